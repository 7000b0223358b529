// BernsteinSolve over the hard cases of data/bernstein_families.h, against the
// mpmath truth for the rounded coefficients.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/bernstein_families.h"
#include "orv/bernstein.h"

namespace {

using polytest::BernsteinCase;
using polytest::kBernsteinFamilies;

constexpr double kTol = 1e-12;

// Every root comes back in ascending order inside [0, 1] and in a cluster of
// the table (no root where the rounded polynomial has none); every cluster
// holds between its least and most real roots, exactly its count where the
// rounded coefficients decide it (simple roots and exact end zeros, found
// within twice their radius plus the tolerance); exact end zeros come first
// and last.
TEST(BernsteinSolveFamilies, CountsAndErrorsAgainstTheMpmathTable) {
  int decidedCases = 0;
  for (const BernsteinCase* fc : kBernsteinFamilies) {
    SCOPED_TRACE(std::string(fc->family) + ": " + fc->label);
    std::vector<double> c = fc->Coefficients();
    std::vector<double> roots;
    orv::BernsteinSolve(c.data(), fc->degree, kTol, roots);
    for (size_t i = 0; i < roots.size(); ++i) {
      EXPECT_TRUE(roots[i] >= 0.0 && roots[i] <= 1.0) << roots[i];
      if (i > 0) {
        EXPECT_LE(roots[i - 1], roots[i]);
      }
    }
    if (c.front() == 0.0) {
      ASSERT_FALSE(roots.empty());
      EXPECT_LE(roots.front(), kTol);
    }
    if (c.back() == 0.0) {
      ASSERT_FALSE(roots.empty());
      EXPECT_GE(roots.back(), 1.0 - kTol);
    }
    std::vector<int> inCluster(fc->clusterCount, 0);
    for (double r : roots) {
      int owner = -1;
      for (int k = 0; k < fc->clusterCount && owner < 0; ++k)
        if (r >= fc->clusters[k].lo - kTol && r <= fc->clusters[k].hi + kTol) owner = k;
      EXPECT_GE(owner, 0) << "root " << r << " is in no cluster of the rounded polynomial";
      if (owner >= 0) ++inCluster[owner];
    }
    for (int k = 0; k < fc->clusterCount; ++k) {
      const auto& cl = fc->clusters[k];
      SCOPED_TRACE(testing::Message() << "cluster [" << cl.lo << ", " << cl.hi << "]");
      EXPECT_GE(inCluster[k], cl.minIn);
      EXPECT_LE(inCluster[k], cl.maxIn);
    }
    // Simple decided roots: the error is within the conditioning.
    for (int i = 0; i < fc->realCount; ++i) {
      const auto& root = fc->roots[i];
      const auto& cl = fc->clusters[root.cluster];
      if (cl.minIn != 1 || cl.maxIn != 1) continue;
      double best = INFINITY;
      for (double r : roots) best = std::fmin(best, std::fabs(r - root.re));
      EXPECT_LE(best, 2 * root.radius + kTol) << "root " << root.re << " radius " << root.radius;
    }
    if (fc->CountDecided()) {
      ++decidedCases;
      EXPECT_EQ(static_cast<int>(roots.size()), fc->DecidedCount());
    }
  }
  EXPECT_GT(decidedCases, 40);  // the table is mostly decided cases
}

// The cases of the clipping's corners, by name: the counts they must give.
TEST(BernsteinSolveFamilies, SplitPointAndEndRootsAreFoundOnce) {
  struct Expect {
    const char* label;
    int count;
  };
  const Expect expects[] = {{"t(1 - t): control values 0, -1/2, 0", 2},
                            {"(t - 0.2)(t - 0.5)(t - 0.9)", 3},
                            {"(t - 0.25)(t - 0.5)(t - 0.75)", 3},
                            {"t^4 - (1 - t)^4: control values -1, 0, 0, 0, 1", 1},
                            {"prod (t - k/16), k = 1..15", 15},
                            {"prod (t - k/20), k = 1..19", 19},
                            {"prod (t - k/10), k = 0..10 (both ends)", 11}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.label);
    const BernsteinCase* found = nullptr;
    for (const BernsteinCase* fc : kBernsteinFamilies)
      if (std::string(fc->label) == e.label) found = fc;
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->CountDecided());
    ASSERT_EQ(found->DecidedCount(), e.count);
    std::vector<double> c = found->Coefficients();
    std::vector<double> roots;
    orv::BernsteinSolve(c.data(), found->degree, kTol, roots);
    EXPECT_EQ(static_cast<int>(roots.size()), e.count);
  }
}

}  // namespace
