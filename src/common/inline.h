#ifndef ORV_SRC_COMMON_INLINE_H
#define ORV_SRC_COMMON_INLINE_H

// ORV_FORCE_INLINE marks the small routines of inner loops that must be
// expanded in their callers: only then can the compiler keep the working
// scalars of an iteration in registers across them rather than storing and
// reloading them through the state they share.
#if defined(__GNUC__) || defined(__clang__)
#define ORV_FORCE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ORV_FORCE_INLINE __forceinline
#else
#define ORV_FORCE_INLINE inline
#endif

#endif  // ORV_SRC_COMMON_INLINE_H
