/*
 * Builds and runs a filter cascade whose object and state are carved from one memory block. The
 * same carve routine serves the size query and creation, so both agree on the layout. Creation
 * leaves the coefficients null and the state uncleared; InitObj must supply a set before Process
 * changes a sample, and it clears the sections that come into use. From then on the state carries
 * the signal's history from block to block.
 */
#include "effects/common/bix_iir.h"

#include <cstdint>
#include <cstring>

#include "effects/common/bix_filters.h"
#include "effects/common/bix_math.h"
#include "effects/common/bix_object.h"
#include "effects/common/bix_types.h"

// The object's fields in their documented order and widths (on 32-bit targets the
// pointers take 4 bytes, which gives the documented header size).
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(_BIXIIRObj) == 20);
#endif

namespace {

bool max_order_ok(int maxOrder) { return maxOrder >= 1 && maxOrder <= kBixMaxFilterOrder; }

// An odd order rounds up to a whole section: order 4 gives 2, order 5 gives 3.
std::int32_t sections_for(int order) { return (order + 1) / 2; }

void zero_sections(float* state, std::int32_t from, std::int32_t to) {
    // Needed when the order shrinks: a negative count would turn into a huge size in the cast
    // below.
    if (to <= from) return;
    std::memset(state + 2 * from, 0, static_cast<std::size_t>(to - from) * 2 * sizeof(float));
}

}  // namespace

_BIXIIRObj* bix_iir_carve(vek_carver_t& c, int maxOrder) {
    auto* o = static_cast<_BIXIIRObj*>(vek_carve(c, sizeof(_BIXIIRObj)));
    auto* state = vek_carve_array<float>(c, 2 * static_cast<std::uint64_t>(sections_for(maxOrder)));
    // Tested only after both carves, so that a measuring carver counts the state too.
    if (!o) return nullptr;
    o->enable = 1;
    o->maxOrder = maxOrder;
    o->nSections = 0;
    o->coefs = nullptr;
    o->state = state;
    return o;
}

std::uint32_t BIX_IIR_GetObjSize(int maxOrder) {
    if (!max_order_ok(maxOrder)) return 0;
    vek_carver_t c = vek_carver_begin(nullptr);
    bix_iir_carve(c, maxOrder);
    return static_cast<std::uint32_t>(vek_carver_size(c));
}

std::int32_t BIX_IIR_CreateObj(_BIXIIRObj** obj, void* mem, VEK_TovraAllocFn alloc,
                               void* allocCtx, int maxOrder) {
    *obj = nullptr;
    if (!max_order_ok(maxOrder)) return BIX_ERR_OUT_OF_RANGE;
    if (mem) {
        if (!bix_block_ok(mem)) return BIX_ERR_OUT_OF_RANGE;
    } else {
        mem = alloc ? alloc(BIX_IIR_GetObjSize(maxOrder), 0, allocCtx) : nullptr;
        if (!bix_block_ok(mem)) return BIX_ERR_NO_MEMORY;
    }
    vek_carver_t c = vek_carver_begin(mem);
    *obj = bix_iir_carve(c, maxOrder);
    return BIX_OK;
}

std::int32_t BIX_IIR_CheckOrder(const _BIXIIRObj* obj, int order) {
    return order < 1 || order > obj->maxOrder ? BIX_ERR_OUT_OF_RANGE : BIX_OK;
}

std::int32_t BIX_IIR_InitObj(_BIXIIRObj* obj, int order, const float* coefs) {
    const std::int32_t r = BIX_IIR_CheckOrder(obj, order);
    if (r != BIX_OK) return r;
    // Read before nSections is overwritten. Going from order 4 to 8 clears sections 2 and 3,
    // floats 4 to 7; going from 4 to 2 clears nothing, but a later return to 4 clears section 1.
    const std::int32_t previous = obj->nSections;
    obj->coefs = coefs;
    obj->nSections = sections_for(order);
    zero_sections(obj->state, previous, obj->nSections);
    return BIX_OK;
}

void BIX_IIR_SetEnable(_BIXIIRObj* obj, std::uint32_t enable) { obj->enable = enable; }
std::uint32_t BIX_IIR_GetEnable(const _BIXIIRObj* obj) { return obj->enable; }
void BIX_IIR_SetControlDefaults(_BIXIIRObj* obj) { obj->enable = 1; }
std::int32_t BIX_IIR_GetMaxOrder(const _BIXIIRObj* obj) { return obj->maxOrder; }

void BIX_IIR_Process(_BIXIIRObj* obj, float* buf, int n) {
    if (obj->enable == 0 || obj->coefs == nullptr) return;
    BIX_Iir2ndTdf2Cascaded(buf, n, obj->coefs, obj->state, obj->nSections);
}

void BIX_IIR_ProcessStereo(_BIXIIRObj* left, _BIXIIRObj* right, float* bufLeft, float* bufRight, int n) {
    // The joint call comes last, so it runs only when both cascades are ready and equally long. If
    // it returns false, the code below filters both buffers from their start, so it must not have
    // altered samples or state by then.
    if (left->enable != 0 && right->enable != 0 && left->coefs != nullptr && right->coefs != nullptr &&
        left->nSections == right->nSections &&
        BIX_Iir2ndTdf2CascadedStereo(bufLeft, bufRight, n, left->coefs, left->state, right->coefs, right->state,
                                     left->nSections))
        return;
    BIX_IIR_Process(left, bufLeft, n);
    BIX_IIR_Process(right, bufRight, n);
}

std::int32_t VEK_IIR_CleanInternalBuffers(_BIXIIRObj* obj, int order) {
    if (order < 1 || order > obj->maxOrder) return BIX_ERR_OUT_OF_RANGE;
    zero_sections(obj->state, 0, sections_for(order));
    return BIX_OK;
}
