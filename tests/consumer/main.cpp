// Links against orv the way a host does: the public header only, one call of
// each family, and a host class derived from the exported solver base so that
// its vtable and type information must resolve through the library.
#include <cmath>
#include <cstdio>
#include <vector>

#include <orv/orv.h>

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::printf("consumer: %s failed\n", what);
    ++failures;
  }
}

// f(x) = x^2 - 2 with its derivatives.
class Parabola : public orv::CFunc {
 public:
  Parabola() : CFunc(1e-10, 1e-12, 1.0) {}
  orv::CFuncValue* CalcValue(double x, orv::CFuncValue*, orv::CFuncValue*) override {
    orv::CFuncValue* v = NewVal();
    v->m_x = x;
    v->m_f = x * x - 2;
    v->m_df = 2 * x;
    v->m_ddf = 2;
    return v;
  }
};

}  // namespace

int main() {
  double m[6] = {1, 1, 3, 1, -1, 1};  // x + y = 3, x - y = 1
  Check(orv::Gaussian_Elimination_Aux(m, 2, 3) == 0 && std::fabs(m[2] - 2) < 1e-15 && std::fabs(m[5] - 1) < 1e-15,
        "linear solve");

  double bern[] = {-1, 2};  // 3t - 1
  std::vector<double> roots;
  orv::BernsteinSolve(bern, 1, 1e-12, roots);
  Check(roots.size() == 1 && std::fabs(roots[0] - 1.0 / 3) < 1e-12, "Bernstein roots");

  double poly[] = {1, -3, 2};  // (x - 1)(x - 2)
  double r[2];
  Check(orv::rpoly(poly, 2, r) == 2 && std::fabs(r[0] + r[1] - 3) < 1e-12, "rpoly");

  const orv::CQuaternion q(3.14159265f / 2, orv::CVec3<float>{0, 0, 1});
  Check(std::fabs(q.Dot(q) - 1) < 1e-6f, "quaternion");

  orv::CVec3<double> c{};
  Check(orv::IntersectInnerRayBox3d({0.5, 0.5, 0.5}, {1, 0, 0}, {{0, 0, 0}, {1, 1, 1}}, c) == orv::bfnMaxX,
        "ray-box exit");

  {
    Parabola f;
    orv::CFuncValue* a = f.CalcValue(0, nullptr, nullptr);
    orv::CFuncValue* b = f.CalcValue(2, nullptr, nullptr);
    orv::CFuncRoot* list = nullptr;
    f.Solve(a, b, 10, &list);
    int count = 0;
    bool near = false;
    if (list) {
      orv::CFuncRoot* n = list->m_next;
      list->m_next = nullptr;
      while (n) {
        near = std::fabs(n->m_lower->m_x - std::sqrt(2.0)) < 1e-9;
        ++count;
        orv::CFuncRoot* next = n->m_next;
        delete n;
        n = next;
      }
    }
    f.DisposeVal(a);
    f.DisposeVal(b);
    Check(count == 1 && near && !f.Aborted(), "function solver");
  }

  if (failures) return 1;
  std::printf("consumer: ok\n");
  return 0;
}
