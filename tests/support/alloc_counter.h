// Counts every heap allocation of the test program that includes this header (one source
// file per program): the allocation functions are replaced, or under AddressSanitizer the
// runtime's allocation hook counts them. Read vek_test::allocations() before and after the
// calls that must allocate nothing.
#pragma once

#include <atomic>
#include <cstddef>

namespace vek_test {
inline std::atomic<long> g_allocations{0};
inline long allocations() { return g_allocations.load(); }
}  // namespace vek_test

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace vek_test {
inline void count_malloc(const volatile void*, std::size_t) { ++g_allocations; }
inline void ignore_free(const volatile void*) {}
inline const int g_alloc_hooks = __sanitizer_install_malloc_and_free_hooks(count_malloc, ignore_free);
}  // namespace vek_test
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* malloc(std::size_t n) {
    ++vek_test::g_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
    ++vek_test::g_allocations;
    return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
    ++vek_test::g_allocations;
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
#endif
