// Samples, result nodes, the pool, the root list and the solver's
// construction and copying.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "func_host.h"

namespace {

using orv::CFunc;
using orv::CFuncRoot;
using orv::CFuncValue;
using orv_test::FreeList;
using orv_test::Host;
using orv_test::Roots;

// Checks how the solver stores its data: tolerances derived at construction, samples drawn from
// and returned to a pool, and result nodes that own their samples. A host hands out values through
// NewVal or Sample and the tests give them back, so PoolSize and created together show whether a
// value was lost or needlessly made. Result nodes form a ring whose handle is the newest node. The
// order of calls matters in the pool tests, because the value returned last is handed out first.
const double kInf = std::numeric_limits<double>::infinity();

Host MakeHost(double xTol = 1e-6, double fTol = 1e-9) { return Host(xTol, fTol, 1.0, orv_test::Sin()); }

TEST(FuncTolerances, DerivedFromPositionValueAndFactor) {
  struct Case {
    const char* label;
    double xTol, fTol, k;
    double dfTol, ddfTol;
  };
  const Case cases[] = {
      {"(0.5, 0.25, 2): 0.25/0.5*2 = 1, 1/0.5*2 = 4", 0.5, 0.25, 2.0, 1.0, 4.0},
      {"slope below the floor is raised to 1e-12", 1.0, 1e-15, 1.0, 1e-12, 1e-12},
      {"0/0 gives the floor, then 1e-12/0 is infinite", 0.0, 0.0, 1.0, 1e-12, kInf},
      {"xTol 0, fTol > 0: both infinite", 0.0, 1e-9, 1.0, kInf, kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(c.xTol, c.fTol, c.k, orv_test::Sin());
    EXPECT_EQ(h.XTol(), c.xTol);
    EXPECT_EQ(h.FTol(), c.fTol);
    // The slope tolerance is fTol / xTol * k, but at least 1e-12. For 0/0 the quotient is NaN, so
    // the floor has to replace NaN as well as small numbers.
    EXPECT_EQ(h.DfTol(), c.dfTol);
    // This one is derived from the finished slope tolerance, floor included: the second case gives
    // 1e-12 / 1 * 1, not 1e-15.
    EXPECT_EQ(h.DdfTol(), c.ddfTol);
    EXPECT_EQ(h.Abort(), orv::saNone);
    EXPECT_FALSE(h.Aborted());
  }
}

TEST(FuncPool, LastInFirstOutThenCreates) {
  Host h = MakeHost();
  CFuncValue* p = h.NewVal();
  CFuncValue* q = h.NewVal();
  EXPECT_EQ(h.created, 2);
  EXPECT_EQ(p->m_func, &h);
  EXPECT_EQ(p->m_nextFree, nullptr);
  // Both values are marked before they go back, so the cleared flags seen later can only come from
  // the reuse.
  p->m_isRoot = q->m_isExtreme = true;
  p->m_x = 7.5;
  h.DisposeVal(p);
  q->Dispose();
  EXPECT_EQ(h.PoolSize(), 2);
  // q went back last, so it comes out first and p second; only the third request has to create a
  // value.
  EXPECT_EQ(h.NewVal(), q);
  CFuncValue* again = h.NewVal();
  EXPECT_EQ(again, p);
  // Initialize cleared the flags and the link; the numbers stay.
  EXPECT_FALSE(again->m_isRoot);
  EXPECT_FALSE(q->m_isExtreme);
  EXPECT_EQ(again->m_nextFree, nullptr);
  EXPECT_EQ(again->m_x, 7.5);
  CFuncValue* fresh = h.NewVal();
  EXPECT_EQ(h.created, 3);
  h.DisposeVal(p);
  h.DisposeVal(q);
  h.DisposeVal(fresh);
}

TEST(FuncPool, CloneCopiesNumbersAndFlagsFromTheOwnersPool) {
  Host h = MakeHost();
  CFuncValue* v = h.Sample(0.25);
  v->m_isRoot = true;
  v->m_isExtreme = true;
  CFuncValue* c = v->Clone();
  EXPECT_NE(c, v);
  EXPECT_EQ(c->m_x, 0.25);
  EXPECT_EQ(c->m_f, std::sin(0.25));
  EXPECT_EQ(c->m_df, std::cos(0.25));
  EXPECT_EQ(c->m_ddf, -std::sin(0.25));
  EXPECT_TRUE(c->m_isRoot);
  EXPECT_TRUE(c->m_isExtreme);
  EXPECT_EQ(c->m_nextFree, nullptr);
  EXPECT_EQ(c->m_func, &h);
  // The copy constructor copies every member, the pool members included.
  CFuncValue plain(*v);
  // plain lives on the stack although its m_func names h. It must not go to DisposeVal, or the
  // pool would keep a pointer to it beyond its scope.
  EXPECT_EQ(plain.m_func, &h);
  EXPECT_EQ(plain.m_x, 0.25);
  h.DisposeVal(v);
  h.DisposeVal(c);
}

TEST(FuncPool, BaseSolverCalcValueReturnsNull) {
  CFunc f(1e-6, 1e-9, 1.0);
  CFuncValue* lo = f.NewVal();
  CFuncValue* hi = f.NewVal();
  lo->m_x = 0;
  hi->m_x = 1;
  // Null is how an evaluation reports failure, so Solve on a plain CFunc ends aborted; a host has
  // to override CalcValue.
  EXPECT_EQ(f.CalcValue(0.5, lo, hi), nullptr);
  f.DisposeVal(lo);
  f.DisposeVal(hi);
}

// Hosts derive from these classes: the members must sit in the documented
// order.
TEST(FuncLayout, DataMembersInDocumentedOrder) {
  Host h = MakeHost();
  CFuncValue v(&h);
  const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  EXPECT_LT(at(&v.m_x), at(&v.m_f));
  EXPECT_LT(at(&v.m_f), at(&v.m_df));
  EXPECT_LT(at(&v.m_df), at(&v.m_ddf));
  EXPECT_LT(at(&v.m_ddf), at(&v.m_isRoot));
  EXPECT_LT(at(&v.m_isRoot), at(&v.m_isExtreme));
  EXPECT_LT(at(&v.m_isExtreme), at(&v.m_nextFree));
  EXPECT_LT(at(&v.m_nextFree), at(&v.m_func));
  CFuncRoot r(&v);
  EXPECT_LT(at(&r.m_lower), at(&r.m_upper));
  EXPECT_LT(at(&r.m_upper), at(&r.m_next));
  // A node returns its samples to their pool when it is destroyed. Clearing both pointers keeps
  // the stack value v out of h's pool.
  r.m_lower = r.m_upper = nullptr;  // v is not pooled
  struct Probe : CFunc {
    Probe() : CFunc(1, 1, 1) {}
    bool Ordered() const {
      const auto p = [](const void* q) { return reinterpret_cast<std::uintptr_t>(q); };
      return p(&m_xTol) < p(&m_fTol) && p(&m_fTol) < p(&m_dfTol) && p(&m_dfTol) < p(&m_ddfTol) &&
             p(&m_ddfTol) < p(&m_abort) && p(&m_abort) < p(&m_freeVals);
    }
  };
  EXPECT_TRUE(Probe().Ordered());
  static_assert(sizeof(orv::SolveAbort) == 4, "abort state is 32 bits");
  // A copied node would own the same samples as its source, and both destructors would return
  // them.
  static_assert(!std::is_copy_constructible<CFuncRoot>::value, "nodes are not copyable");
  static_assert(!std::is_copy_assignable<CFuncRoot>::value, "nodes are not copyable");
}

TEST(FuncCopy, CopyHasOwnEmptyPoolAndSameState) {
  Host h(0.5, 0.25, 2.0, orv_test::Sin());
  h.SetAbort(orv::saAborted);
  h.DisposeVal(h.NewVal());
  h.DisposeVal(h.NewVal());
  // One value, not two: the second NewVal took back the value that the first DisposeVal had just
  // returned.
  ASSERT_EQ(h.PoolSize(), 1);

  Host copy(h);
  EXPECT_EQ(copy.PoolSize(), 0);
  EXPECT_EQ(copy.DfTol(), 1.0);
  EXPECT_EQ(copy.DdfTol(), 4.0);
  EXPECT_TRUE(copy.Aborted());
  CFuncValue* v = copy.NewVal();
  EXPECT_EQ(v->m_func, &copy);  // not a value of the source's pool
  copy.DisposeVal(v);

  // Assignment copies the tolerances and the abort state; each solver keeps
  // its own pool. Both are destroyed afterwards: no value is freed twice.
  Host other = MakeHost(1, 1);
  other.DisposeVal(other.NewVal());
  // With a value in its own pool, other has a head that differs from h's. If assignment copied the
  // head, this value would be lost and h's would have two owners.
  const orv::CFuncValue* otherHead = other.PoolHead();
  other = h;
  EXPECT_EQ(other.XTol(), 0.5);
  EXPECT_EQ(other.DdfTol(), 4.0);
  EXPECT_TRUE(other.Aborted());
  EXPECT_EQ(other.PoolHead(), otherHead);
  EXPECT_EQ(h.PoolSize(), 1);
}

TEST(FuncRootList, InsertionOrderAndTailDuplicateTest) {
  Host h = MakeHost(1e-6);
  CFuncValue* v1 = h.Sample(1.0);
  CFuncValue* v2 = h.Sample(1.0 + 1e-9);
  CFuncValue* v3 = h.Sample(3.0);
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);

  h.NewRoot(v1, &list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_next, list);
  EXPECT_NE(list->m_lower, v1) << "the node holds a copy";
  h.NewRoot(v2, &list);  // same abscissa as the point tail: dropped
  EXPECT_EQ(Roots(list).size(), 1u);

  // With an interval tail the duplicate test does not apply.
  h.NewRoot(v1, v3, &list);
  // Only the tail is compared. The list already holds a point at 1.0, within xTol of this one, but
  // the interval now stands at the tail, so the point is added.
  h.NewRoot(v2, &list);
  const auto r = Roots(list);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].point);
  EXPECT_FALSE(r[1].point);
  EXPECT_EQ(r[1].lo, 1.0);
  EXPECT_EQ(r[1].hi, 3.0);
  EXPECT_TRUE(r[2].point);
  EXPECT_EQ(r[2].lo, 1.0 + 1e-9);
  FreeList(&list);
  // The nodes held copies, so the three samples passed in still belong to the test.
  h.DisposeVal(v1);
  h.DisposeVal(v2);
  h.DisposeVal(v3);
}

TEST(FuncRootList, ThreePointsHandleIsTheThird) {
  Host h = MakeHost();
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  for (double x : {1.0, 2.0, 3.0}) {
    CFuncValue* v = h.Sample(x);
    h.NewRoot(v, &list);
    h.DisposeVal(v);
  }
  // The handle is the tail and its m_next is the head, so appending needs no walk and reading in
  // order starts at m_next.
  EXPECT_EQ(list->m_lower->m_x, 3.0);
  EXPECT_EQ(list->m_next->m_lower->m_x, 1.0);
  EXPECT_EQ(list->m_next->m_next->m_lower->m_x, 2.0);
  FreeList(&list);
}

TEST(FuncRootList, DeletingANodeReturnsItsSamples) {
  Host h = MakeHost();
  CFuncRoot* point = new CFuncRoot(h.NewVal());
  // The constructors take over the values they are given instead of cloning them, which is why
  // created ends at 3.
  CFuncRoot* interval = new CFuncRoot(h.NewVal(), h.NewVal());
  ASSERT_EQ(h.PoolSize(), 0);
  delete point;
  EXPECT_EQ(h.PoolSize(), 1);
  delete interval;
  EXPECT_EQ(h.PoolSize(), 3);
  EXPECT_EQ(h.created, 3);
}

}  // namespace
