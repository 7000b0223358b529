#ifndef ORV_TESTS_SUPPORT_CHECKS_H
#define ORV_TESTS_SUPPORT_CHECKS_H

// Checks shared by the test executables.

#include <algorithm>

#include <gtest/gtest.h>

namespace orvtest {

// A call that writes at most `hi` entries of an output array of `size`
// entries filled with `sentinel`: its count lies in [lo, hi] and every entry
// from max(count, 0) on still holds the sentinel.
inline ::testing::AssertionResult CountInRangeTailUntouched(int count, int lo, int hi, const double* out, int size,
                                                            double sentinel) {
  if (count < lo || count > hi)
    return ::testing::AssertionFailure() << "count " << count << " outside [" << lo << ", " << hi << "]";
  for (int i = std::max(count, 0); i < size; ++i)
    if (!(out[i] == sentinel))
      return ::testing::AssertionFailure()
             << "entry " << i << " past the count " << count << " was written: " << out[i];
  return ::testing::AssertionSuccess();
}

}  // namespace orvtest

#endif  // ORV_TESTS_SUPPORT_CHECKS_H
