// rpoly and solveQuartic keep all their working storage in fixed-size arrays
// of the call's frame. This executable replaces the global allocation
// functions with counting ones and checks that none is called while a batch of
// solves runs. It is a separate executable so that the replacement stays out of
// every other test.
#include <cstddef>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "orv/rpoly.h"

namespace {

// Allocation calls while armed. Plain ints: the batch runs on one thread.
bool g_armed = false;
long g_calls = 0;

void* Allocate(std::size_t size) {
  if (g_armed) ++g_calls;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_armed) ++g_calls;
  const std::size_t a = static_cast<std::size_t>(align);
  const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Keeps the probe allocation observable, so the compiler cannot drop it.
int* volatile g_sink = nullptr;

TEST(NoAllocation, TheCountingReplacementIsInEffect) {
  g_calls = 0;
  g_armed = true;
  g_sink = new int(3);
  g_armed = false;
  delete g_sink;
  EXPECT_EQ(g_calls, 1);
}

TEST(NoAllocation, BatchOfSolves) {
  // Degrees 1 ... 10 (x^d - 2 x + 1 mixes real roots and pairs), scaled and
  // rejected inputs, and every branch of the quartic solver.
  double p[11][12] = {};
  for (int d = 1; d <= 10; ++d) {
    p[d][0] = 1.0;
    p[d][d - 1] += -2.0;
    p[d][d] += 1.0;
  }
  double huge[] = {1e300, -6e300, 11e300, -6e300};
  double tiny[] = {1e-300, 0, -1e-300};
  double zeros[] = {0, 0, 0};
  double roots[16];
  int counts[32];
  int n = 0;

  g_calls = 0;
  g_armed = true;
  for (int d = 1; d <= 10; ++d) counts[n++] = orv::rpoly(p[d], d, roots);
  counts[n++] = orv::rpoly(huge, 3, roots);
  counts[n++] = orv::rpoly(tiny, 2, roots);
  counts[n++] = orv::rpoly(zeros, 2, roots);
  counts[n++] = orv::rpoly(p[10], 11, roots);
  counts[n++] = orv::solveQuartic(1, 0, -5, 0, 4, 0, roots);
  counts[n++] = orv::solveQuartic(0, 1, -6, 11, -6, 0, roots);
  counts[n++] = orv::solveQuartic(0, 1, 0, 0, -8, 0, roots);
  counts[n++] = orv::solveQuartic(0, 0, 1, -3, 2, 0, roots);
  counts[n++] = orv::solveQuartic(0, 0, 0, 2, -4, 0, roots);
  g_armed = false;

  EXPECT_EQ(g_calls, 0);
  // The batch did real work: every degree found its real roots.
  for (int d = 1; d <= 10; ++d) EXPECT_GE(counts[d - 1], 1) << "degree " << d;
  EXPECT_EQ(counts[10], 3);
  EXPECT_EQ(counts[11], 2);
  EXPECT_EQ(counts[12], -1);
  EXPECT_EQ(counts[13], -1);
  EXPECT_EQ(counts[14], 4);
  EXPECT_EQ(counts[15], 3);
  EXPECT_EQ(counts[16], 1);
  EXPECT_EQ(counts[17], 2);
  EXPECT_EQ(counts[18], 1);
}

}  // namespace
