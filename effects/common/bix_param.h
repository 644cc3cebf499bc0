// Reading and writing parameter values at the component adapters. Values arrive as
// untyped caller bytes with no alignment promise, so every field goes through memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class T>
T bix_read_value(const void* value, std::size_t offset = 0) {
    T v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(value) + offset, sizeof v);
    return v;
}

template <class T>
void bix_write_value(void* value, T v, std::size_t offset = 0) {
    std::memcpy(static_cast<std::uint8_t*>(value) + offset, &v, sizeof v);
}

// What an adapter does with a value: apply it through the component's setter, or only
// check it with the same check that setter applies (nothing stored). An adapter routes an
// id once for both, templated on the operation (and on Obj or const Obj).
enum class BixParamOp { Apply, Check };

template <BixParamOp Op, class O, class Set, class Check, class V>
std::int32_t bix_param_step(O* obj, Set set, Check check, V v) {
    if constexpr (Op == BixParamOp::Apply)
        return set(obj, v);
    else
        return check(v);
}
