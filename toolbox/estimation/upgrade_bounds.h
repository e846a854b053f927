// Application of an upgrade within the parameter bounds: parameters that pass
// a bound are held at it, those whose upgrade and steepest-descent direction
// both point outside are frozen there, and the upgrade is solved again for the
// parameters still free; tied parameters follow their parents. Called by the
// drivers for each lambda.
#pragma once

#include <cstdio>

#include "toolbox/estimation/upgrade_system.h"

namespace toolbox {

// Changes PARVAL of the adjustable and tied parameters, the bound flags,
// FROZEN and NFROZEN, and leaves in u the change applied to each adjustable
// parameter (0 for a frozen one). With NNOEFFECT > 0 it solves for u itself.
ErrorFlag ApplyUpgradeWithBounds(const UpgradeSystem& sys, ControlRecord& record, DoubleVector& u,
                                 const IntVector& list, std::FILE* rec);
// The same in the regularisation layout (no length scaling; the descent
// direction is taken at the values as they stand when it is tested).
ErrorFlag ApplyUpgradeWithBoundsReg(const UpgradeSystem& sys, ControlRecord& record, DoubleVector& u,
                                    const IntVector& list, std::FILE* rec);

}  // namespace toolbox
