// A host of the univariate solver for the tests: f, f', f'' from a callable,
// with counters of evaluations and created values, injected null results,
// and the protected members opened up. A test that stops at a failed
// assertion leaks nothing: the host takes back the samples still held, and
// a ListGuard deletes the nodes of a result list.
#ifndef ORV_TESTS_FUNC_HOST_H
#define ORV_TESTS_FUNC_HOST_H

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "orv/func.h"

namespace orv_test {

// Writes f(x), f'(x), f''(x) to d[0], d[1], d[2].
using Eval = std::function<void(double x, double* d)>;

class Host : public orv::CFunc {
 public:
  Host(double xTol, double fTol, double derivFactor, Eval eval)
      : CFunc(xTol, fTol, derivFactor), eval_(std::move(eval)) {}

  // Gives back to the pool every value this host created that is still held
  // outside it (by a test that stopped at a failed assertion, or by the
  // nodes of a list it did not delete), so that the base destructor frees
  // them all.
  ~Host() override {
    std::set<const orv::CFuncValue*> free;
    for (const orv::CFuncValue* v = m_freeVals; v; v = v->m_nextFree) free.insert(v);
    for (orv::CFuncValue* v : mine_.values)
      if (!free.count(v)) DisposeVal(v);
  }

  orv::CFuncValue* CalcValue(double x, orv::CFuncValue* lo, orv::CFuncValue* hi) override {
    ++evals;
    xs.push_back(x);
    if (!lo || !hi || !(lo->m_x <= x && x <= hi->m_x)) ++bracketViolations;
    if (failAt == evals || (failFrom > 0 && evals >= failFrom)) return nullptr;
    return Sample(x);
  }

  // An end sample for Solve, without counting an evaluation.
  orv::CFuncValue* Sample(double x) {
    orv::CFuncValue* v = NewVal();
    double d[3];
    eval_(x, d);
    v->m_x = x;
    v->m_f = d[0];
    v->m_df = d[1];
    v->m_ddf = d[2];
    return v;
  }

  int PoolSize() const {
    int n = 0;
    for (const orv::CFuncValue* v = m_freeVals; v; v = v->m_nextFree) ++n;
    return n;
  }
  const orv::CFuncValue* PoolHead() const { return m_freeVals; }
  double XTol() const { return m_xTol; }
  double FTol() const { return m_fTol; }
  double DfTol() const { return m_dfTol; }
  double DdfTol() const { return m_ddfTol; }
  void SetAbort(orv::SolveAbort s) { m_abort = s; }

  using CFunc::CalcCubicMonotonic;
  using CFunc::CalcExtreme;
  using CFunc::CalcMonotonic;
  using CFunc::CalcQuinticMonotonic;
  using CFunc::CalcRoot;
  using CFunc::NewRoot;
  using CFunc::NoRoot;
  using CFunc::PerfectRoots;
  using CFunc::SolveExtreme;
  using CFunc::SolveMonotonic;
  using CFunc::SolveRoot;

  int evals = 0;
  int created = 0;
  int bracketViolations = 0;
  int failAt = 0;    // CalcValue returns null at this evaluation only (1-based)
  int failFrom = 0;  // ... and at every evaluation from this one on
  std::vector<double> xs;

 protected:
  orv::CFuncValue* CreateVal() override {
    ++created;
    orv::CFuncValue* v = CFunc::CreateVal();
    mine_.values.push_back(v);
    return v;
  }

 private:
  // The values this host created. A copy of the host starts with none and
  // assignment keeps the target's: values never move between pools.
  struct Created {
    std::vector<orv::CFuncValue*> values;
    Created() = default;
    Created(const Created&) {}
    Created& operator=(const Created&) { return *this; }
  };

  Eval eval_;
  Created mine_;
};

// One result node as plain numbers.
struct Root {
  double lo, hi;
  bool point;
};

// The list from first to last node.
inline std::vector<Root> Roots(orv::CFuncRoot* list) {
  std::vector<Root> out;
  if (!list) return out;
  const orv::CFuncRoot* n = list->m_next;
  do {
    out.push_back({n->m_lower->m_x, n->m_upper->m_x, n->m_lower == n->m_upper});
    n = n->m_next;
  } while (n != list->m_next);
  return out;
}

// Deletes every node; the handle becomes null.
inline void FreeList(orv::CFuncRoot** list) {
  if (!*list) return;
  orv::CFuncRoot* n = (*list)->m_next;
  (*list)->m_next = nullptr;
  while (n) {
    orv::CFuncRoot* next = n->m_next;
    delete n;
    n = next;
  }
  *list = nullptr;
}

// Deletes the nodes of `list` when it goes out of scope (FreeList), so that
// a failing assertion between a solve and the end of the test leaks no node.
// Declared after the host, so that the samples go back to a live pool.
class ListGuard {
 public:
  explicit ListGuard(orv::CFuncRoot*& list) : list_(list) {}
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;
  ~ListGuard() { FreeList(&list_); }

 private:
  orv::CFuncRoot*& list_;
};

// Some functions with their derivatives.
// f = 0 with all derivatives 0.
inline Eval Zero() {
  return [](double, double* d) { d[0] = d[1] = d[2] = 0; };
}

inline Eval Sin() {
  return [](double x, double* d) {
    d[0] = std::sin(x);
    d[1] = std::cos(x);
    d[2] = -std::sin(x);
  };
}
inline Eval Poly(std::vector<double> c) {  // descending powers
  return [c](double x, double* d) {
    double f = 0, df = 0, ddf = 0;
    for (double ci : c) {
      ddf = ddf * x + 2 * df;
      df = df * x + f;
      f = f * x + ci;
    }
    d[0] = f;
    d[1] = df;
    d[2] = ddf;
  };
}
// (x - l)^3 below l, 0 on [l, u], (x - u)^3 above u: a zero stretch with
// continuous f, f', f''.
inline Eval Stretch(double l, double u) {
  return [l, u](double x, double* d) {
    const double t = x < l ? x - l : (x > u ? x - u : 0.0);
    d[0] = t * t * t;
    d[1] = 3 * t * t;
    d[2] = 6 * t;
  };
}

}  // namespace orv_test

#endif  // ORV_TESTS_FUNC_HOST_H
