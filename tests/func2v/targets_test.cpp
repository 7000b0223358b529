// Start lists and targets: which samples a step aims at, and what reaching
// one does to the lists.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "hosts.h"

namespace orv {
namespace {

// The line v = 0.5 in the unit square, traced in orientation true along
// (1, 0) from cur = (0.1, 0.5); posTol 0.01.
class Targets : public ::testing::Test {
 protected:
  Targets() : f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1, Line(0.5)) {
    f.m_currRegion = f.m_regions;
    f.m_maxStep = 1;
    cur = f.At(0.1, 0.5);
  }
  ~Targets() override {
    DisposeAll(sv);
    cur->Dispose();
    EXPECT_EQ(f.PoolSize(), f.created) << "a sample was not given back";
  }
  CFuncValue2V* On(double u) { return f.At(u, 0.5); }
  static void FreeTargets(TargetVal* t) {
    while (t != nullptr) {
      TargetVal* next = t->m_next;
      if (t->m_kind == 3) t->m_val->Dispose();
      delete t;
      t = next;
    }
  }

  CFunc2VProbe f;
  CFuncValue2V* cur;
  StartValues sv;
  const CVec2<double> d{1, 0};
};

TEST_F(Targets, BuildCalcPosSingleTargets) {
  struct Case {
    const char* label;
    double u, v;
    bool target;
  };
  const Case cases[] = {
      {"0.4 ahead on the curve", 0.5, 0.5, true},      {"only 5e-5 ahead", 0.1 + 5e-5, 0.5, false},
      {"9.9e-5 ahead", 0.1 + 9.9e-5, 0.5, false},      {"behind", 0.05, 0.5, false},
      {"beside: distance ahead 0", 0.1, 0.505, false}, {"outside the region", 1.2, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* t = f.At(c.u, c.v);
    double best = 1e100;
    EXPECT_EQ(f.BuildCalcPos(cur, t, d, true, best), c.target);
    EXPECT_EQ(best, c.target ? c.u - 0.1 : 1e100);
    if (c.target) {
      EXPECT_EQ(f.m_targetPos.x, c.u);
    }
    t->Dispose();
  }
}

TEST_F(Targets, BuildCalcPosKeepsOnlyTargetsNearTheBest) {
  CFuncValue2V* far = On(0.6);   // 0.5 ahead
  CFuncValue2V* near = On(0.4);  // 0.3 ahead
  double best = 1e100;
  EXPECT_TRUE(f.BuildCalcPos(cur, far, d, true, best));
  EXPECT_TRUE(f.BuildCalcPos(cur, near, d, true, best));
  EXPECT_NEAR(best, 0.3, 1e-15);
  EXPECT_EQ(f.m_targetPos.x, 0.4);
  best = 1e100;
  EXPECT_TRUE(f.BuildCalcPos(cur, near, d, true, best));
  EXPECT_FALSE(f.BuildCalcPos(cur, far, d, true, best));  // 0.5 is not below 0.31
  EXPECT_EQ(f.m_targetPos.x, 0.4);
  // Within the position tolerance of the best, a farther one still counts.
  CFuncValue2V* close = On(0.405);
  EXPECT_TRUE(f.BuildCalcPos(cur, close, d, true, best));
  EXPECT_EQ(f.m_targetPos.x, 0.4);
  far->Dispose();
  near->Dispose();
  close->Dispose();
}

TEST_F(Targets, BuildCalcPosTestsAChordDirectionOnACopy) {
  CFuncValue2V* t = On(0.5);
  t->m_dirBuilt[1] = true;
  t->m_dirType[1] = udtChord;
  t->m_dir[1] = {-1, 0};  // a chord of another curve, pointing backwards
  CFuncValue2V* spare = f.NewVal();
  spare->Dispose();
  double best = 1e100;
  EXPECT_TRUE(f.BuildCalcPos(cur, t, d, true, best));  // the copy's own tangent is (1, 0)
  EXPECT_TRUE(t->m_dirBuilt[1]);
  EXPECT_EQ(t->m_dirType[1], udtChord);
  EXPECT_EQ(t->m_dir[1].x, -1.0);
  EXPECT_EQ(f.PoolTop(), spare);  // the copy was taken from the pool and is back
  // The same sample with a built tangent is tested as it is.
  t->m_dirType[1] = udtTangent;
  EXPECT_FALSE(f.BuildCalcPos(cur, t, d, true, best));
  t->Dispose();
}

TEST_F(Targets, StartListsAreScannedInOrder) {
  // All within the position tolerance of the nearest, so all are listed.
  sv.m_trueOnly = On(0.5);
  sv.m_falseOnly = List({On(0.95), On(0.502)});
  sv.m_bothJoined = On(0.504);
  sv.m_bothSeparate = On(0.506);
  sv.m_critical = On(0.508);
  double best = 1e100;
  TargetVal* targets = nullptr;
  f.BuildStartValsCalcPos(cur, sv, d, true, best, &targets);
  // The list runs from the last record pushed to the first.
  const StartValueType order[] = {svtCritical, svtBothSeparate, svtBothJoined, svtFalseOnly, svtTrueOnly};
  const CFuncValue2V* vals[] = {sv.m_critical, sv.m_bothSeparate, sv.m_bothJoined, sv.m_falseOnly->m_next,
                                sv.m_trueOnly};
  const CFuncValue2V* prevs[] = {nullptr, nullptr, nullptr, sv.m_falseOnly, nullptr};
  TargetVal* t = targets;
  for (int i = 0; i < 5; ++i, t = t->m_next) {
    SCOPED_TRACE(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_kind, 1);
    EXPECT_EQ(t->m_type, order[i]);
    EXPECT_EQ(t->m_val, vals[i]);
    EXPECT_EQ(t->m_prev, prevs[i]);
  }
  EXPECT_EQ(t, nullptr);  // 0.95 is too far behind the best
  EXPECT_NEAR(best, 0.4, 1e-15);
  FreeTargets(targets);
}

TEST_F(Targets, AdjustCriticalValProposesATarget) {
  // A critical sample behind cur is not a target; the host proposes one ahead
  // instead, which belongs to its record. A proposal outside goes back.
  sv.m_critical = List({On(0.05), On(0.07)});
  int calls = 0;
  f.adjustCritical = [&](CFuncValue2V*, CFuncValue2V* crit) {
    ++calls;
    return f.At(crit->m_u < 0.06 ? 0.3 : 5.0, 0.5);
  };
  double best = 1e100;
  TargetVal* targets = nullptr;
  f.BuildValsCalcPos(cur, sv.m_critical, svtCritical, d, true, best, &targets);
  EXPECT_EQ(calls, 2);
  ASSERT_NE(targets, nullptr);
  EXPECT_EQ(targets->m_next, nullptr);
  EXPECT_EQ(targets->m_kind, 3);
  EXPECT_EQ(targets->m_val->m_u, 0.3);
  // Other lists never ask.
  f.BuildValsCalcPos(cur, sv.m_critical, svtTrueOnly, d, true, best, &targets);
  EXPECT_EQ(calls, 2);
  FreeTargets(targets);
}

TEST_F(Targets, CurveEndsAreTargets) {
  // The curve being traced starts at 0.6; found holds two curves.
  CFuncValue2V* start = On(0.6);
  CFuncRoot2V* curve = Curve(true, {start, On(0.02)});
  CFuncRoot2V* found = nullptr;
  CFuncRoot2V* a = Curve(true, {On(0.603), On(0.601)});  // first, last
  CFuncRoot2V* b = Curve(false, {On(0.605), On(0.02), On(0.604)});
  f.AddRoot(a, &found);
  f.AddRoot(b, &found);  // found designates b
  double best = 1e100;
  TargetVal* targets = nullptr;
  f.BuildRootsCalcPos(cur, curve, found, d, true, best, &targets);
  // Pushed: curve's first; b's last, b's first; a's last, a's first.
  const double want[] = {0.603, 0.601, 0.605, 0.604, 0.6};
  TargetVal* t = targets;
  for (double u : want) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_kind, 2);
    EXPECT_EQ(t->m_val->m_u, u);
    t = t->m_next;
  }
  EXPECT_EQ(t, nullptr);
  FreeTargets(targets);

  CFuncValue2V* probe = On(0.6045);
  EXPECT_TRUE(f.SeekRoots(probe, nullptr, found));
  EXPECT_TRUE(f.SeekRoots(probe, curve, nullptr));
  probe->m_u = 0.3;
  EXPECT_FALSE(f.SeekRoots(probe, curve, found));
  probe->Dispose();
  delete curve;
  delete a;
  delete b;
}

TEST_F(Targets, SeekStartValsByListAndOrientation) {
  struct Case {
    const char* label;
    StartValueType type;
    bool dir;
    bool stop;
    int left;       // samples left in the list reached
    int movedTrue;  // samples in m_trueOnly afterwards (list reached not counted)
    int movedFalse;
  };
  const Case cases[] = {
      {"separate, true: moves to true-only", svtBothSeparate, true, true, 1, 1, 0},
      {"separate, false: moves to false-only", svtBothSeparate, false, true, 1, 0, 1},
      {"true-only, true: kept", svtTrueOnly, true, true, 2, -1, 0},
      {"true-only, false: removed", svtTrueOnly, false, true, 1, -1, 0},
      {"false-only, true: removed", svtFalseOnly, true, true, 1, 0, -1},
      {"false-only, false: kept", svtFalseOnly, false, true, 2, 0, -1},
      {"joined, true: removed, goes on", svtBothJoined, true, false, 1, 0, 0},
      {"joined, false: removed, goes on", svtBothJoined, false, false, 1, 0, 0},
      {"critical: kept, stops", svtCritical, true, true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StartValues s;
    CFuncValue2V* lists[5] = {};
    CFuncValue2V* first = On(0.3);
    CFuncValue2V* second = On(0.7);
    lists[c.type] = List({first, second});
    s.m_bothSeparate = lists[0];
    s.m_trueOnly = lists[1];
    s.m_falseOnly = lists[2];
    s.m_bothJoined = lists[3];
    s.m_critical = lists[4];
    EXPECT_EQ(f.SeekStartVals(s, c.type, first, c.dir), c.stop);  // reaches `second`
    CFuncValue2V* heads[5] = {s.m_bothSeparate, s.m_trueOnly, s.m_falseOnly, s.m_bothJoined, s.m_critical};
    EXPECT_EQ(ListSize(heads[c.type]), c.left);
    EXPECT_EQ(heads[c.type], first);
    if (c.movedTrue >= 0) {
      EXPECT_EQ(ListSize(s.m_trueOnly), c.movedTrue);
    }
    if (c.movedFalse >= 0) {
      EXPECT_EQ(ListSize(s.m_falseOnly), c.movedFalse);
    }
    if (c.type == svtBothSeparate) {
      EXPECT_EQ(c.dir ? s.m_trueOnly : s.m_falseOnly, second);
    }
    DisposeAll(s);
  }
  // The head of a list is reached with a null predecessor.
  sv.m_bothJoined = List({On(0.3), On(0.7)});
  EXPECT_FALSE(f.SeekStartVals(sv, svtBothJoined, nullptr, true));
  EXPECT_EQ(sv.m_bothJoined->m_u, 0.7);
}

TEST_F(Targets, SeekTargetValUpdatesOneStartSample) {
  CFuncValue2V* end = On(0.5);  // the end of some curve
  sv.m_bothSeparate = On(0.502);
  sv.m_bothJoined = On(0.6);
  TargetVal kind1{1, svtBothSeparate, nullptr, sv.m_bothSeparate, nullptr};
  TargetVal kind2{2, svtCritical, nullptr, end, &kind1};
  CFuncValue2V* val = On(0.501);
  bool stop = false;
  // The curve end stops the curve; the start sample at the same place is then
  // still updated (it moves to true-only).
  f.SeekTargetVal(val, sv, &kind2, true, stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(sv.m_bothSeparate, nullptr);
  EXPECT_EQ(ListSize(sv.m_trueOnly), 1);
  // A joined start sample is removed and the curve goes on.
  TargetVal joined{1, svtBothJoined, nullptr, sv.m_bothJoined, nullptr};
  val->m_u = 0.6;
  stop = false;
  f.SeekTargetVal(val, sv, &joined, true, stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(sv.m_bothJoined, nullptr);
  // Nothing at val's place: nothing changes.
  val->m_u = 0.9;
  f.SeekTargetVal(val, sv, &kind2, true, stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(ListSize(sv.m_trueOnly), 1);
  val->Dispose();
  end->Dispose();
}

TEST_F(Targets, GetStartValOrder) {
  sv.m_bothJoined = On(0.4);
  sv.m_trueOnly = On(0.2);
  sv.m_critical = On(0.1);
  int mask = 0;
  bool separate = false;
  CFuncValue2V* t = f.GetStartVal(sv, mask, separate);
  EXPECT_EQ(t->m_u, 0.2);
  EXPECT_EQ(mask, 1);
  EXPECT_TRUE(separate);
  CFuncValue2V* j = f.GetStartVal(sv, mask, separate);
  EXPECT_EQ(j->m_u, 0.4);
  EXPECT_EQ(mask, 3);
  EXPECT_FALSE(separate);
  EXPECT_EQ(f.GetStartVal(sv, mask, separate), nullptr);  // critical is never taken
  EXPECT_EQ(mask, 3);
  EXPECT_TRUE(separate);
  EXPECT_EQ(sv.m_trueOnly, nullptr);
  EXPECT_EQ(sv.m_bothJoined, nullptr);
  t->Dispose();
  j->Dispose();
  sv.m_falseOnly = On(0.3);
  sv.m_bothSeparate = On(0.35);
  CFuncValue2V* x = f.GetStartVal(sv, mask, separate);
  EXPECT_EQ(x->m_u, 0.35);
  EXPECT_EQ(mask, 3);
  EXPECT_TRUE(separate);
  x->Dispose();
  x = f.GetStartVal(sv, mask, separate);
  EXPECT_EQ(mask, 2);
  x->Dispose();
}

TEST_F(Targets, DelSameStartVals) {
  sv.m_bothSeparate = List({On(0.2), On(0.8)});
  sv.m_bothJoined = List({On(0.2 + 0.005), On(0.5)});
  sv.m_trueOnly = On(0.3);
  sv.m_falseOnly = On(0.3);
  sv.m_critical = List({On(0.6), On(0.6), On(0.601)});
  CFuncValue2V* firstCritical = sv.m_critical;
  f.DelSameStartVals(sv);
  EXPECT_EQ(ListSize(sv.m_critical), 1);  // three equal: the first remains
  EXPECT_EQ(sv.m_critical, firstCritical);
  EXPECT_EQ(ListSize(sv.m_trueOnly), 1);  // true-only and false-only not compared
  EXPECT_EQ(ListSize(sv.m_falseOnly), 1);
  EXPECT_EQ(ListSize(sv.m_bothSeparate), 2);
  ASSERT_EQ(ListSize(sv.m_bothJoined), 1);  // the joined duplicate of 0.2 is gone
  EXPECT_EQ(sv.m_bothJoined->m_u, 0.5);
}

TEST_F(Targets, DelSameStartValsKeepsTheLowerNumbers) {
  // The survivor has the greater f (signed): it takes the removed sample's
  // numbers. Two survivors in different lists both take them.
  sv.m_critical = f.Make(0.5, 0.5, 2e-9, 0, 1);
  sv.m_trueOnly = f.Make(0.504, 0.5, 3e-9, 0, 1);
  sv.m_bothSeparate = f.Make(0.502, 0.501, -1e-9, 0.25, 1, 0.5, 0.75, 1.25);
  f.DelSameStartVals(sv);
  ASSERT_NE(sv.m_critical, nullptr);
  EXPECT_EQ(sv.m_trueOnly, nullptr);  // coincides with the critical sample
  EXPECT_EQ(sv.m_bothSeparate, nullptr);
  // The true-only sample (f 3e-9) was removed first without effect (2e-9 is
  // lower); the separate one (f -1e-9) then gave its numbers.
  EXPECT_EQ(sv.m_critical->m_u, 0.502);
  EXPECT_EQ(sv.m_critical->m_v, 0.501);
  EXPECT_EQ(sv.m_critical->m_f, -1e-9);
  EXPECT_EQ(sv.m_critical->m_fu, 0.25);
  EXPECT_EQ(sv.m_critical->m_fvv, 1.25);
}

TEST_F(Targets, SeekStartValsByPosition) {
  struct Case {
    const char* label;
    int list;  // 0..4 as StartValueType
    bool dir, result;
    int leftIn, trueOnly, falseOnly;
  };
  const Case cases[] = {
      {"opposite single list: removed", svtFalseOnly, true, true, 0, 0, 0},
      {"same single list: kept", svtTrueOnly, true, true, 1, 1, 0},
      {"separate: moved to the same orientation", svtBothSeparate, false, true, 0, 0, 1},
      {"joined: removed, goes on", svtBothJoined, true, false, 0, 0, 0},
      {"critical: kept", svtCritical, true, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StartValues s;
    CFuncValue2V** heads[5] = {&s.m_bothSeparate, &s.m_trueOnly, &s.m_falseOnly, &s.m_bothJoined, &s.m_critical};
    *heads[c.list] = List({On(0.9), f.Make(0.5, 0.5, 7e-7, 0, 2)});
    CFuncValue2V* val = On(0.503);
    EXPECT_EQ(f.SeekStartVals(val, s, c.dir), c.result);
    if (c.list != svtTrueOnly && c.list != svtFalseOnly) {
      EXPECT_EQ(ListSize(*heads[c.list]), 1 + c.leftIn);
    }
    EXPECT_EQ(ListSize(s.m_trueOnly), c.trueOnly + (c.list == svtTrueOnly ? 1 : 0));
    EXPECT_EQ(ListSize(s.m_falseOnly), c.falseOnly + (c.list == svtFalseOnly ? 1 : 0));
    if (c.list == svtCritical) {
      EXPECT_EQ(val->m_u, 0.5);  // val takes the critical sample's numbers
      EXPECT_EQ(val->m_fv, 2);
    }
    val->Dispose();
    DisposeAll(s);
  }
  CFuncValue2V* val = On(0.3);
  EXPECT_FALSE(f.SeekStartVals(val, sv, true));  // empty lists
  val->Dispose();
}

TEST_F(Targets, FindWithinAChainSegment) {
  CFuncValue2V* a = f.Make(0.2, 0.5, 1e-7, 0, 1);
  CFuncValue2V* b = f.Make(0.5, 0.5, 5e-7, 0, 1);
  CFuncValue2V* c = f.Make(0.8, 0.5, 0, 0, 1);
  List({a, b, c});
  CFuncValue2V* val = f.Make(0.505, 0.5, -2e-7, 0, 1);
  EXPECT_FALSE(f.Find(val, a, b, true));  // b excluded
  EXPECT_FALSE(f.Find(val, b, b, true));  // empty segment
  EXPECT_TRUE(f.Find(val, a, nullptr, false));
  EXPECT_EQ(b->m_u, 0.5);  // not kept lower
  EXPECT_TRUE(f.Find(val, a, c, true));
  EXPECT_EQ(b->m_u, 0.505);
  EXPECT_EQ(b->m_f, -2e-7);
  EXPECT_EQ(b->m_next, c);  // links untouched
  for (CFuncValue2V* s : {a, b, c, val}) s->Dispose();
}

}  // namespace
}  // namespace orv
