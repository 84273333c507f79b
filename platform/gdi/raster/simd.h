// The raster core's fast paths, chosen at run time.
//
// A row kernel is written once, as a plain loop for the vectoriser, marked
// UHR_ROW_KERNEL.  FastPaths<&Kernel>::Pick() gives the copy of it compiled
// for AVX2 when the processor has it, else the copy compiled for any x86-64
// (or any processor at all); the tables of kernels are filled with what it
// picks.  Built with UHR_SIMD=OFF (or for another processor) there is only
// the portable copy.
#pragma once

#ifndef UHR_SIMD
#define UHR_SIMD 1
#endif

#if UHR_SIMD && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define UHR_HAVE_AVX2 1
#else
#define UHR_HAVE_AVX2 0
#endif

// A kernel's loop, inlined into each copy and compiled there.
#define UHR_ROW_KERNEL [[gnu::always_inline]] inline

namespace gdi {

// Whether the AVX2 copies are built and this processor runs them (simd.cpp).
bool UseAvx2();

template <auto Kernel>
struct FastPaths;

template <class R, class... Args, R (*Kernel)(Args...)>
struct FastPaths<Kernel> {
    static R Portable(Args... args) { return Kernel(args...); }
#if UHR_HAVE_AVX2
    __attribute__((target("avx2"))) static R Avx2(Args... args) { return Kernel(args...); }
#endif
    static R (*Pick())(Args...) {
#if UHR_HAVE_AVX2
        if (UseAvx2()) return &Avx2;
#endif
        return &Portable;
    }
};

// Runs the copy of `Kernel` this processor runs best.
template <auto Kernel, class... Args>
void RunFast(Args... args) {
    FastPaths<Kernel>::Pick()(args...);
}

}  // namespace gdi
