// Samples, the pool, curves and the solver's derived tolerances.
#include <cmath>
#include <type_traits>

#include <gtest/gtest.h>

#include "hosts.h"

namespace orv {
namespace {

// Pins down who owns what around the solver: samples come out of its pool through NewVal and go
// back through Dispose or DisposeVal, a curve returns its ring when deleted, and the solver's
// destructor frees the pool and the region chain. Plain arithmetic is checked beside this, with
// tolerances, slopes and coincidence compared against hand-computed values. Each test builds its
// own solver, and samples and curves must be given back while that solver still lives, because
// they return to its pool. The PoolSize and created counters show whether a sample was reused or
// newly made.
static_assert(!std::is_copy_constructible<CFunc2V>::value, "the solver owns its pool and regions");
static_assert(!std::is_copy_assignable<CFunc2V>::value, "the solver owns its pool and regions");
// A curve's destructor gives its samples back, so two copies sharing one ring would return each
// sample twice.
static_assert(!std::is_copy_constructible<CFuncRoot2V>::value, "a curve owns its ring");
static_assert(!std::is_copy_assignable<CFuncRoot2V>::value, "a curve owns its ring");
static_assert(std::is_copy_constructible<CFuncValue2V>::value, "samples copy member by member");
static_assert(sizeof(UVDirType) == 4, "direction types are 32-bit");

// The caller deletes the solver; the rectangle goes with it, since the solver owns its regions.
CFunc2VProbe* NewProbe(double posTol, double valTol, double derivFactor) {
  return new CFunc2VProbe(new Rect(0, 1, 0, 1), posTol, valTol, derivFactor);
}

// The expected numbers follow grad = factor * valTol / posTol and hess = factor * grad / posTol,
// each with a floor of 1e-12. For the "factor 2" row that is 2 * 1e-3 / 0.1 = 2e-2, then 2 * 2e-2
// / 0.1 = 4e-1, so the factor enters the second one twice.
TEST(Func2VObjects, DerivedTolerances) {
  struct Case {
    const char* label;
    double posTol, valTol, factor, grad, hess;
  };
  const Case cases[] = {
      {"posTol 0.01, valTol 1e-6", 0.01, 1e-6, 1, 1e-4, 1e-2},
      // The gradient tolerance falls to the floor; the second-derivative one is
      // still divided by posTol: 1e-12 / 0.01 = 1e-10.
      {"valTol 0, posTol 0.01", 0.01, 0, 1, 1e-12, 1e-10},
      {"valTol 0, posTol 1: both at the floor", 1, 0, 1, 1e-12, 1e-12},
      {"factor 2", 0.1, 1e-3, 2, 2e-2, 4e-1},
      // 0 / 0 is NaN and takes the floor; 1e-12 / 0 is infinite and is kept.
      {"posTol 0 and valTol 0", 0, 0, 1, 1e-12, HUGE_VAL},
      {"NaN factor", 0.01, 1e-6, std::nan(""), 1e-12, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFunc2VProbe* f = NewProbe(c.posTol, c.valTol, c.factor);
    EXPECT_NEAR(f->m_gradTol, c.grad, c.grad * 1e-12);
    // Infinity needs an exact comparison: EXPECT_NEAR would subtract infinity from infinity, get
    // NaN and fail.
    if (std::isinf(c.hess)) {
      EXPECT_EQ(f->m_hessTol, c.hess);
    } else {
      EXPECT_NEAR(f->m_hessTol, c.hess, c.hess * 1e-12);
    }
    EXPECT_EQ(f->m_calcFlags, 0u);
    EXPECT_EQ(f->m_currRegion, nullptr);
    EXPECT_EQ(f->PoolTop(), nullptr);
    delete f;
  }
}

TEST(Func2VObjects, PoolIsLastInFirstOut) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  CFuncValue2V* a = f.NewVal();
  CFuncValue2V* b = f.NewVal();
  EXPECT_EQ(f.created, 2);
  EXPECT_EQ(a->m_func, &f);
  EXPECT_EQ(a->m_next, nullptr);
  EXPECT_FALSE(a->m_dirBuilt[0] || a->m_dirBuilt[1]);
  EXPECT_EQ(a->m_dir[1].x, 0.0);

  // Leaves a number, a link and both flags set on the sample, so that the checks after its reuse
  // can tell what NewVal resets from what it keeps.
  a->m_u = 7;
  a->m_next = b;
  a->m_dirBuilt[0] = a->m_dirBuilt[1] = true;
  // b goes back first and a second, so a lies on top and must come out before b.
  f.DisposeVal(b);
  a->Dispose();
  EXPECT_EQ(f.PoolSize(), 2);
  // The last one given back comes out first, re-initialised, numbers kept.
  CFuncValue2V* x = f.NewVal();
  EXPECT_EQ(x, a);
  EXPECT_EQ(x->m_next, nullptr);
  EXPECT_FALSE(x->m_dirBuilt[0] || x->m_dirBuilt[1]);
  EXPECT_EQ(x->m_u, 7);
  EXPECT_EQ(f.NewVal(), b);
  EXPECT_EQ(f.created, 2);
  CFuncValue2V* c = f.NewVal();  // empty pool: a new sample
  EXPECT_EQ(f.created, 3);
  a->Dispose();
  b->Dispose();
  c->Dispose();
  // Frees the three pooled samples, so a and b must not be used from here on; the next NewVal has
  // to create a fourth.
  f.ClearCache();
  EXPECT_EQ(f.PoolSize(), 0);
  c = f.NewVal();
  EXPECT_EQ(c->m_func, &f);
  EXPECT_EQ(f.created, 4);
  f.DisposeVal(c);  // the destructor frees it
}

// CopyTo moves the eight numbers and clears the target's built flags, because directions computed
// from the old numbers no longer hold. The direction vectors and types themselves stay, unused
// until they are built again.
TEST(Func2VObjects, CopyToAndCloneKeepLinksAndDirectionsOfTheTarget) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  CFuncValue2V* src = f.Make(1, 2, 3, 4, 5, 6, 7, 8);
  CFuncValue2V* dst = f.Make(0, 0, 0, 0, 0);
  CFuncValue2V* link = f.NewVal();
  dst->m_next = link;
  dst->m_dirBuilt[0] = dst->m_dirBuilt[1] = true;
  dst->m_dirType[0] = udtHessian;
  dst->m_dir[0] = {0.6, 0.8};
  src->CopyTo(dst);
  const double want[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const double got[8] = {dst->m_u, dst->m_v, dst->m_f, dst->m_fu, dst->m_fv, dst->m_fuu, dst->m_fuv, dst->m_fvv};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << i;
  EXPECT_FALSE(dst->m_dirBuilt[0] || dst->m_dirBuilt[1]);
  EXPECT_EQ(dst->m_next, link);
  EXPECT_EQ(dst->m_dirType[0], udtHessian);
  EXPECT_EQ(dst->m_dir[0].y, 0.8);

  dst->Dispose();  // the clone reuses it
  // Set on the source so that the clone's cleared flag shows it was not carried over.
  src->m_dirBuilt[1] = true;
  CFuncValue2V* c = src->Clone();
  EXPECT_EQ(c, dst);
  EXPECT_EQ(c->m_fvv, 8);
  EXPECT_EQ(c->m_next, nullptr);
  EXPECT_FALSE(c->m_dirBuilt[1]);
  EXPECT_EQ(c->m_func, &f);

  // Copy construction copies every member, owner and link included.
  CFuncValue2V byValue(*dst);
  // This copy lives on the stack and was never taken from the pool, so it must not be disposed
  // even though it names f as its owner.
  EXPECT_EQ(byValue.m_func, &f);
  EXPECT_EQ(byValue.m_dir[0].x, 0.6);
  c->ClearDirBuildeds();
  src->Dispose();
  c->Dispose();
  link->Dispose();
}

// By implicit differentiation dv/du = -fu / fv = -2 / 2 = -1, and d2v/du2 = -(fuu + 2 fuv v' + fvv
// v'^2) / fv = -(2 + 0 + 2) / 2 = -2.
TEST(Func2VObjects, LevelCurveSlopes) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  // Circle u^2 + v^2 = 2 at (1, 1): v = sqrt(2 - u^2), dv/du = -1,
  // d2v/du2 = -2 / v^3 = -2; by symmetry the same for u(v).
  CFuncValue2V* s = f.Make(1, 1, 0, 2, 2, 2, 0, 2);
  EXPECT_DOUBLE_EQ(s->Vu(), -1);
  EXPECT_DOUBLE_EQ(s->Uv(), -1);
  EXPECT_DOUBLE_EQ(s->Vuu(), -2);
  EXPECT_DOUBLE_EQ(s->Uvv(), -2);
  // A zero denominator is not guarded: infinity or NaN, no trap.
  s->m_fu = 0;
  EXPECT_FALSE(std::isfinite(s->Uv()));
  EXPECT_FALSE(std::isfinite(s->Uvv()));
  s->Dispose();
}

// Each coordinate is compared on its own and the limit is inclusive: the offset (0.1, 0.1) passes
// with tolerance 0.1 although its length is about 0.141. With tolerance 0 a rounding allowance
// remains, 1e-12 near zero and 1e-12 times the coordinate at 1e6, which gives 1e-6. That scale is
// taken from the first sample, separately for u and v.
TEST(Func2VObjects, SameValIsASquarePerCoordinate) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  struct Case {
    const char* label;
    double au, av, bu, bv, tol;
    bool same;
  };
  const Case cases[] = {
      {"corner of the square", 0, 0, 0.1, 0.1, 0.1, true},
      {"just outside on u", 0, 0, 0.11, 0, 0.1, false},
      {"tol 0 at u=0: 1e-12 absolute", 0, 5, 1e-12, 5, 0, true},
      {"tol 0 at u=0: 2e-12 too far", 0, 5, 2e-12, 5, 0, false},
      {"tol 0 at u=1e6: 1e-6 relative", 1e6, 0, 1e6 + 9e-7, 0, 0, true},
      {"tol 0 at u=1e6: 2e-6 too far", 1e6, 0, 1e6 + 2e-6, 0, 0, false},
      {"tol 0: v tolerance from a.v (1e6), not a.u (0)", 0, 1e6, 0, 1e6 + 9e-7, 0, true},
      {"tol 0: v tolerance from a.v (0)", 1e6, 0, 1e6, 9e-7, 0, false},
      {"NaN never coincides", std::nan(""), 0, std::nan(""), 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* a = f.Make(c.au, c.av, 0, 0, 0);
    CFuncValue2V* b = f.Make(c.bu, c.bv, 0, 0, 0);
    EXPECT_EQ(f.SameVal(a, b, c.tol), c.same);
    a->Dispose();
    b->Dispose();
  }
}

// The caller's pointer names the last curve of a circular list, so the first is always
// ring->m_next. Adding c1, c2, c3 moves the pointer along while the last link keeps returning to
// c1.
TEST(Func2VObjects, AddRootAndCurveDeletion) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  CFuncRoot2V* ring = nullptr;
  CFuncRoot2V* c1 = new CFuncRoot2V(true);
  EXPECT_EQ(c1->m_tail, nullptr);
  EXPECT_EQ(c1->m_next, nullptr);
  EXPECT_TRUE(c1->m_dirFlag);
  f.AddRoot(c1, &ring);
  EXPECT_EQ(ring, c1);
  EXPECT_EQ(c1->m_next, c1);
  CFuncRoot2V* c2 = new CFuncRoot2V(false);
  f.AddRoot(c2, &ring);
  EXPECT_EQ(ring, c2);
  EXPECT_EQ(c2->m_next, c1);
  EXPECT_EQ(c1->m_next, c2);
  CFuncRoot2V* c3 = new CFuncRoot2V(false);
  f.AddRoot(c3, &ring);
  EXPECT_EQ(c3->m_next, c1);  // the first curve stays first
  EXPECT_EQ(c2->m_next, c3);

  // A ring of three samples goes back to the pool with its curve.
  CFuncValue2V* s[3] = {f.NewVal(), f.NewVal(), f.NewVal()};
  s[0]->m_next = s[1];
  s[1]->m_next = s[2];
  s[2]->m_next = s[0];
  c1->m_tail = s[2];
  EXPECT_EQ(RingSize(c1), 3);
  EXPECT_EQ(f.PoolSize(), 0);
  // Deleting a curve releases its samples but not its neighbours, which is why c2 and c3 are
  // deleted one by one. c3 still links to the deleted c1, so the list must not be walked any more.
  delete c1;
  EXPECT_EQ(f.PoolSize(), 3);
  delete c2;  // empty ring: nothing to give back
  delete c3;
  EXPECT_EQ(f.PoolSize(), 3);
  EXPECT_EQ(f.created, 3);
}

// Regions count their own destruction so that the solver's release of its
// chain can be seen.
struct CountedRect : Rect {
  explicit CountedRect(int* deleted) : Rect(0, 1, 0, 1), deleted(deleted) {}
  // Runs when the solver deletes its regions through the base class, which works because the base
  // destructor is virtual.
  ~CountedRect() override { ++*deleted; }
  int* deleted;
};

struct CountedValue : CFuncValue2V {
  CountedValue(CFunc2V* f, int* deleted) : CFuncValue2V(f), deleted(deleted) {}
  ~CountedValue() override { ++*deleted; }
  int* deleted;
};

// Replaces only the creation hook; NewVal calls it when the pool has nothing to reuse, so each
// sample of this solver reports its destruction.
struct CountingSolver : CFunc2V {
  CountingSolver(CFuncRegion2V* r, int* deleted) : CFunc2V(r, 0.01, 1e-6, 1), deleted(deleted) {}
  CFuncValue2V* CreateVal() override { return new CountedValue(this, deleted); }
  int* deleted;
};

// The counters are declared before the solver and outlive it, because destructors write to them.
// Sample a is pooled and freed by ClearCache, which makes the count 1; b is still in use then and
// is not touched. Once b is given back, deleting the solver frees it as the second, along with all
// three regions, though only the head of the chain was handed over.
TEST(Func2VObjects, DestructorReleasesPoolAndRegionChain) {
  int regionsDeleted = 0, samplesDeleted = 0;
  CFuncRegion2V* chain =
      Chain({new CountedRect(&regionsDeleted), new CountedRect(&regionsDeleted), new CountedRect(&regionsDeleted)});
  CFunc2V* f = new CountingSolver(chain, &samplesDeleted);
  CFuncValue2V* a = f->NewVal();
  CFuncValue2V* b = f->NewVal();
  // Shows that NewVal went through the overridden CreateVal; otherwise the sample counts below
  // would mean nothing.
  EXPECT_NE(dynamic_cast<CountedValue*>(a), nullptr);
  a->Dispose();
  f->ClearCache();
  EXPECT_EQ(samplesDeleted, 1);
  b->Dispose();
  delete f;
  EXPECT_EQ(samplesDeleted, 2);
  EXPECT_EQ(regionsDeleted, 3);
}

}  // namespace
}  // namespace orv
