// The range check of the parameter catalogue.
#include "pipeline/api-range.h"

#include <cmath>
#include <cstring>

namespace {

// Reads element i of a caller's array of T; the value may sit at any address.
template <typename T>
T element(const void* value, std::int32_t i) {
    T x;
    std::memcpy(&x, static_cast<const unsigned char*>(value) + sizeof(T) * static_cast<std::size_t>(i),
                sizeof(T));
    return x;
}

// Both limits are inclusive, and the first illegal element ends the check, so one bad entry
// rejects the whole array. The step grid starts at zero, not at min: with min 1, max 100 and step
// 10, 20 passes while 1 and 11 fail.
template <typename T>
std::int32_t check_range(const void* value, std::int32_t count, T min, T max, T step) {
    for (std::int32_t i = 0; i < count; ++i) {
        const T x = element<T>(value, i);
        if (x < min || x > max) return VEK_PPP_ERR_RANGE;
        // Testing step > 1 first keeps a step of 0 away from the modulo, which would divide by
        // zero; steps of 0 and 1 both admit every integer between the limits.
        if (step > 1 && x % step != 0) return VEK_PPP_ERR_RANGE;
    }
    return VEK_OK;
}

// T is deduced from the list pointer, so the list's element type also fixes how many bytes are
// read for each element of value.
template <typename T>
std::int32_t check_list(const void* value, std::int32_t count, std::int32_t n, const T* list) {
    if (n <= 0 || list == nullptr) return VEK_PPP_ERR_RANGE;
    for (std::int32_t i = 0; i < count; ++i) {
        const T x = element<T>(value, i);
        bool found = false;
        for (std::int32_t k = 0; k < n && !found; ++k) found = (list[k] == x);
        if (!found) return VEK_PPP_ERR_RANGE;
    }
    return VEK_OK;
}

std::int32_t check_f32(const void* value, std::int32_t count, const vekPppApiRangeF32& r) {
    // Distance from the nearest step, in steps, that still counts as on the grid.
    constexpr float kStepTolerance = 1e-5f;
    constexpr float kNoFraction = 8388608.0f;  // 2^23: from here on floats are integers
    for (std::int32_t i = 0; i < count; ++i) {
        const float x = element<float>(value, i);
        // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
        // rejected; x < min || x > max would let it through.
        if (!(x >= r.min && x <= r.max)) return VEK_PPP_ERR_RANGE;
        if (r.step != 0.0f) {
            const float d = (x - r.min) / r.step;
            // Rounds d to the nearest whole step. With min -6 and step 0.5, x = -4.5 gives d = 3,
            // h = 3.5 and nearest 3, and passes; x = -4.25 gives d = 3.5, h = 4 and nearest 4, and
            // the gap of 0.5 fails.
            const float h = d + 0.5f;
            const float nearest = std::fabs(h) >= kNoFraction ? h : std::floor(h);
            if (std::fabs(d - nearest) > kStepTolerance) return VEK_PPP_ERR_RANGE;
        }
    }
    return VEK_OK;
}

}  // namespace

std::int32_t vekPppApiRangeCheck(const void* value, const vekPppApiRangeRecord* range) {
    if (range == nullptr) return VEK_PPP_ERR_RANGE;
    const std::uint32_t kind = range->kind;
    if (kind == VEK_PPP_API_RANGE_NONE) return VEK_OK;
    // Comes before the count test, so kinds 2 and 5 fail even with a count of 0. It also leaves
    // text as the one kind that can reach the default case below.
    if (kind > VEK_PPP_API_RANGE_STRING || kind == VEK_PPP_API_RANGE_UNUSED2 ||
        kind == VEK_PPP_API_RANGE_UNUSED5)
        return VEK_PPP_ERR_RANGE;
    if (kind != VEK_PPP_API_RANGE_STRING && range->count <= 0) return VEK_OK;
    if (value == nullptr) return VEK_PPP_ERR_RANGE;

    switch (kind) {
        case VEK_PPP_API_RANGE_F32:
            return check_f32(value, range->count, range->u.f32);
        case VEK_PPP_API_RANGE_I32:
            return check_range<std::int32_t>(value, range->count, range->u.i32.min,
                                             range->u.i32.max, range->u.i32.step);
        case VEK_PPP_API_RANGE_I64:
            return check_range<std::int64_t>(value, range->count, range->u.i64.min,
                                             range->u.i64.max, range->u.i64.step);
        case VEK_PPP_API_LIST_I32:
            return check_list(value, range->count, range->u.listI32.n, range->u.listI32.values);
        case VEK_PPP_API_LIST_I64:
            return check_list(value, range->count, range->u.listI64.n, range->u.listI64.values);
        default: {
            // A text longer than maxLength is rejected after reading at most maxLength + 1
            // characters, so an unterminated text is never read past that bound.
            const std::int32_t maxLength = range->u.string.maxLength;
            if (maxLength < 0) return VEK_PPP_ERR_RANGE;
            const std::size_t bound = static_cast<std::size_t>(maxLength) + 1;
            // With maxLength 4, "abcd" gives 4 and passes, while "abcde" gives 5, the bound
            // itself, and fails.
            const std::size_t length = strnlen(static_cast<const char*>(value), bound);
            return length > static_cast<std::size_t>(maxLength) ? VEK_PPP_ERR_RANGE : VEK_OK;
        }
    }
}
