// Measurement, prior-information and regularisation objective functions; see
// objective.h.
#include "toolbox/estimation/objective.h"

#include <string>
#include <vector>

namespace toolbox {
namespace {

// y = X p, p the PARVAL of the adjustable parameters in list order.
std::vector<double> prior_products(const ControlRecord& r, const DoubleMatrix& X, const IntVector& list) {
    std::vector<double> y(static_cast<std::size_t>(r.NPRIOR) + 1, 0.0);
    for (int e = 1; e <= r.NPRIOR; ++e) {
        double sum = 0.0;
        for (int k = 1; k <= r.NADJ; ++k) sum += X[e][k] * r.params[static_cast<std::size_t>(list[k])].PARVAL;
        y[static_cast<std::size_t>(e)] = sum;
    }
    return y;
}

// The first observation group named `name` (0 for none); `repeated` tells
// whether a later group has the same name.
int first_group(const ControlRecord& r, const std::string& name, bool& repeated) {
    int first = 0;
    repeated = false;
    for (int g = 1; g <= r.NOBSGP; ++g) {
        if (r.obs_groups[static_cast<std::size_t>(g)].OBGNME != name) continue;
        if (first != 0) {
            repeated = true;
            break;
        }
        first = g;
    }
    return first;
}

}  // namespace

ErrorFlag CalculateMeasurementPhi(ControlRecord& r, int mode, double& phi) {
    phi = 0.0;
    for (int g = 1; g <= r.NOBSGP; ++g) r.obs_groups[static_cast<std::size_t>(g)].GROUPPHI = 0.0;
    if (mode == 0 || mode == 1) {
        // One pass over the observations; each group still sums its own
        // observations in index order. The group is looked up again only when
        // the name changes from the observation before.
        const std::string* name = nullptr;
        int first = 0;
        bool repeated = false;  // a later group has the same name and takes the term too
        for (int j = 1; j <= r.NOBS; ++j) {
            const Observation& o = r.obs[static_cast<std::size_t>(j)];
            if (name == nullptr || o.OBGNME != *name) {
                name = &o.OBGNME;
                first = first_group(r, *name, repeated);
            }
            if (first == 0) continue;
            const double s = mode == 0 ? o.SIMVAL : o.SIMTRIAL;
            const double t = (o.OBSVAL - s) * o.WEIGHT;
            r.obs_groups[static_cast<std::size_t>(first)].GROUPPHI += t * t;
            for (int g = first + 1; repeated && g <= r.NOBSGP; ++g) {
                ObservationGroup& group = r.obs_groups[static_cast<std::size_t>(g)];
                if (group.OBGNME == *name) group.GROUPPHI += t * t;
            }
        }
    }
    for (int g = 1; g <= r.NOBSGP; ++g) phi += r.obs_groups[static_cast<std::size_t>(g)].GROUPPHI;
    return 0;
}

ErrorFlag CalculatePriorPhi(ControlRecord& r, const DoubleMatrix& X, const IntVector& list, double& phi) {
    const std::vector<double> y = prior_products(r, X, list);
    phi = 0.0;
    for (int g = 1; g <= r.NOBSGP; ++g) {
        ObservationGroup& group = r.obs_groups[static_cast<std::size_t>(g)];
        for (int e = 1; e <= r.NPRIOR; ++e) {
            const PriorEquation& eq = r.prior[static_cast<std::size_t>(e)];
            if (eq.OBGNME != group.OBGNME) continue;
            const double d = (eq.PIVAL - y[static_cast<std::size_t>(e)]) * eq.WEIGHT;
            group.GROUPPHI += d * d;
            phi += d * d;
        }
    }
    return 0;
}

ErrorFlag CalculateRegularisationPhi(ControlRecord& r, const DoubleMatrix& X, const IntVector& list, double& phi) {
    const std::vector<double> y = prior_products(r, X, list);
    const double w = r.WEIGHTFACTOR;
    phi = 0.0;
    for (int g = 1; g <= r.NOBSGP; ++g) {
        ObservationGroup& group = r.obs_groups[static_cast<std::size_t>(g)];
        double weighted = 0.0;
        for (int e = 1; e <= r.NPRIOR; ++e) {
            const PriorEquation& eq = r.prior[static_cast<std::size_t>(e)];
            if (eq.OBGNME != group.OBGNME) continue;
            const double d = eq.PIVAL - y[static_cast<std::size_t>(e)];
            phi += (d * eq.WEIGHT) * (d * eq.WEIGHT);
            weighted += (d * w * eq.WEIGHT) * (d * w * eq.WEIGHT);
        }
        // The group keeps its measurement part and gains its weighted prior terms.
        group.GROUPPHI += weighted;
    }
    return 0;
}

}  // namespace toolbox
