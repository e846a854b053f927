// Parameter kinds, ties, adjustable list and natural values; see parameters.h.
#include "toolbox/estimation/parameters.h"

#include <cmath>

#include "common/print_format.h"

namespace toolbox {

// Classifies parameters from PARTRANS, where "fixed" and "tied" are special and any other text
// counts as adjustable, and resolves ties between them. CountParameterKinds has to run before
// SetTiedParameters, which stops early when NTIED is 0, and before code that relies on NADJ.
// SetTiedParameters stores a parent index and a ratio in each tied parameter, and
// UpdateTiedParameters later applies them to the parent's current value. Indices run from 1, which
// leaves 0 free to mean no parent.
ErrorFlag GetParameterKind(const ControlRecord& r, int i, int& kind) {
    const std::string& t = r.params[static_cast<std::size_t>(i)].PARTRANS;
    kind = t == "fixed" ? kind_fixed : t == "tied" ? kind_tied : kind_adjustable;
    return 0;
}

ErrorFlag CountParameterKinds(ControlRecord& r) {
    // Starting from zero makes a repeated call give the same counts; NFROZEN is only reset here.
    r.NADJ = r.NFIXED = r.NTIED = r.NFROZEN = 0;
    for (int i = 1; i <= r.NPAR; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind == kind_fixed) {
            ++r.NFIXED;
        } else if (kind == kind_tied) {
            ++r.NTIED;
        } else {
            ++r.NADJ;
        }
    }
    return 0;
}

ErrorFlag SetTiedParameters(ControlRecord& r) {
    // Clears ties for all parameters first, so UpdateTiedParameters skips those that are not tied.
    for (int i = 1; i <= r.NPAR; ++i) {
        r.params[static_cast<std::size_t>(i)].TIEPARENT = 0;
        r.params[static_cast<std::size_t>(i)].TIERATIO = 1.0;
    }
    if (r.NTIED <= 0) return 0;
    for (int i = 1; i <= r.NPAR; ++i) {
        Parameter& child = r.params[static_cast<std::size_t>(i)];
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind != kind_tied) continue;
        int parent = 0;
        for (int j = 1; j <= r.NPAR && parent == 0; ++j) {
            // The comparison is exact, including case, and the lowest matching index wins.
            if (r.params[static_cast<std::size_t>(j)].PARNME == child.PARTIED) parent = j;
        }
        if (parent == 0) {
            rt::print("\nParameter %s is tied to \"%s\", which is not a parameter of the control file.\n",
                      child.PARNME.c_str(), child.PARTIED.c_str());
            return 1;
        }
        const double parent_value = NaturalValue(r.params[static_cast<std::size_t>(parent)]);
        if (parent_value == 0.0) {
            rt::print("\nParameter %s is tied to %s, whose value is 0: the tie ratio cannot be formed.\n",
                      child.PARNME.c_str(), child.PARTIED.c_str());
            return 1;
        }
        child.TIEPARENT = parent;
        // The ratio is between natural values: a child of 6 tied to a "log" parent stored as log10
        // of 2 gets ratio 3, and when the parent moves to 5 the child becomes 15. A parent of 0
        // was refused above because of this division.
        child.TIERATIO = NaturalValue(child) / parent_value;
    }
    return 0;
}

ErrorFlag ListAdjustableParameters(const ControlRecord& r, IntVector& list) {
    int k = 0;
    for (int i = 1; i <= r.NPAR; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind == kind_adjustable) list[++k] = i;
    }
    return 0;
}

// The return value is 0 whether or not the index is found, so a caller that needs to know must
// preset position, for instance to 0.
ErrorFlag FindAdjustableIndex(const ControlRecord& r, int index, const IntVector& list, int& position) {
    for (int k = 1; k <= r.NADJ; ++k) {
        if (list[k] == index) {
            position = k;
            return 0;
        }
    }
    return 0;
}

double NaturalOf(const Parameter& p, double value) {
    return p.PARTRANS == "log" ? std::pow(10.0, value) : value;
}

double SlotValue(const Parameter& p, ValueSlot slot) {
    switch (slot) {
        case slot_trial: return p.PARVALTRIAL;
        case slot_second: return p.PARVALSECOND;
        default: return p.PARVAL;
    }
}

void UpdateTiedParameters(ControlRecord& r) {
    for (int i = 1; i <= r.NPAR; ++i) {
        Parameter& p = r.params[static_cast<std::size_t>(i)];
        if (p.TIEPARENT <= 0) continue;
        p.PARVAL = p.TIERATIO * NaturalValue(r.params[static_cast<std::size_t>(p.TIEPARENT)]);
    }
}

}  // namespace toolbox
