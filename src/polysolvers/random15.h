#ifndef ORV_SRC_POLYSOLVERS_RANDOM15_H
#define ORV_SRC_POLYSOLVERS_RANDOM15_H

namespace orv {

// A pseudo-random value in 0 ... 32767 drawn from the standard rand(),
// whatever the platform's RAND_MAX. The random restarts of Lin-Bairstow scale
// it by 2 / 32767.0, so a larger range would throw the restarts far outside
// [-1, 1]. rand() values are reduced modulo 32768, rejecting the incomplete
// top block when RAND_MAX + 1 is not a multiple of 32768, so every value is
// equally likely (with RAND_MAX = 32767 or 2^31 - 1 nothing is ever rejected
// and each call draws once). Shares rand()'s state with the whole process.
int RandomUpTo32767();

}  // namespace orv

#endif  // ORV_SRC_POLYSOLVERS_RANDOM15_H
