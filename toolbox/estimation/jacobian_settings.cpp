// Group lookup and the start-up check of the derivative settings; see jacobian.h.
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/parameters.h"

namespace toolbox {
namespace {

// Vets derivative settings by walking the adjustable parameters, resolving each one's group by
// name and then testing the words stored in that group. A group that no adjustable parameter uses
// is not examined, so an odd word there passes. Words must match exactly, including case. The
// first failure prints its message and returns 1, so a call reports one problem at most, and the
// record is left unchanged.
bool known(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (word == w) return true;
    }
    return false;
}

// FORCEN of a group that adjustable parameters use, and DERMTHD where
// three-point differences may be taken.
ErrorFlag check_group(const ParameterGroup& group) {
    if (!known(group.FORCEN, {"always_2", "always_3", "switch"})) {
        rt::print("\nParameter group %s: FORCEN \"%s\" is not one of always_2, always_3 and switch.\n",
                  group.PARGPNME.c_str(), group.FORCEN.c_str());
        return 1;
    }
    // With always_2 the DERMTHD word is ignored, whatever it holds; switch is checked like
    // always_3 because it may reach three-point differences.
    if (group.FORCEN != "always_2" && !known(group.DERMTHD, {"outside_pts", "parabolic", "best_fit"})) {
        rt::print("\nParameter group %s: DERMTHD \"%s\" is not one of outside_pts, parabolic and best_fit.\n",
                  group.PARGPNME.c_str(), group.DERMTHD.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Entries count from 1, which leaves 0 free to mean no match. The name comparison is exact, and
// with duplicate group names the lowest index wins.
int ParameterGroupIndex(const ControlRecord& r, int i) {
    const std::string& name = r.params[static_cast<std::size_t>(i)].PARGP;
    for (int g = 1; g <= r.NPARGP; ++g) {
        if (r.param_groups[static_cast<std::size_t>(g)].PARGPNME == name) return g;
    }
    return 0;
}

bool ModeComputesJacobian(const std::string& mode) {
    return mode == "estimation" || mode == "regularization" || mode == "regularisation";
}

ErrorFlag CheckDerivativeSettings(const ControlRecord& r) {
    for (int i = 1; i <= r.NPAR; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind != kind_adjustable) continue;
        const Parameter& p = r.params[static_cast<std::size_t>(i)];
        const int g = ParameterGroupIndex(r, i);
        // This test must precede check_group, which would otherwise be handed element 0, an entry
        // that is no listed group.
        if (g == 0) {
            rt::print("\nParameter %s belongs to group %s, which is not a parameter group of the control file.\n",
                      p.PARNME.c_str(), p.PARGP.c_str());
            return 1;
        }
        if (check_group(r.param_groups[static_cast<std::size_t>(g)]) != 0) return 1;
    }
    if (r.BROYDEN != 0 && r.BROYDEN != 1) {
        rt::print("\nBROYDEN must be 0 or 1, not %d.\n", r.BROYDEN);
        return 1;
    }
    // NADJ must already be set in the record. With NADJ = 5, values 0 to 5 pass and 6 is refused;
    // with BROYDEN = 0 any value passes.
    if (r.BROYDEN == 1 && (r.NPARRECALC < 0 || r.NPARRECALC > r.NADJ)) {
        rt::print("\nNPARRECALC must lie between 0 and the number of adjustable parameters (%d), not %d.\n", r.NADJ,
                  r.NPARRECALC);
        return 1;
    }
    return 0;
}

}  // namespace toolbox
