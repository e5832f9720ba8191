// Whether the byte paths use SSE2, which every x86-64 processor has. Built
// with TAV_PORTABLE, they take their plain C++ forms instead, the ones other
// processors run, so that those are built and tested on this machine too.
#ifndef TAV_PLATFORM_SIMD_H
#define TAV_PLATFORM_SIMD_H

#if defined(__SSE2__) && !defined(TAV_PORTABLE)
#define TAV_SSE2 1
#include <emmintrin.h>
#else
#define TAV_SSE2 0
#endif

#endif
