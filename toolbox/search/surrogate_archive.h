// The archive of model evaluations kept by the "cmaesrbf" mode and the
// surrogate's predictions for a population: for every candidate, one fit to
// the archived points nearest that candidate, evaluated there. Used by the
// CMA-ES calibration driver.
#pragma once

#include <vector>

#include "toolbox/numerics/arrays.h"
#include "toolbox/search/rbf_surrogate.h"

namespace toolbox {

class SurrogateArchive {
public:
    SurrogateArchive(int N, int lambda);

    // One more than the number of points stored (the next free row).
    int next_row() const { return stored_ + 1; }
    int stored() const { return stored_; }
    // Points the surrogate is fitted to, and needed before it is used.
    int threshold() const { return threshold_; }
    // Stores one evaluated point; the archive grows as needed.
    void add(const double* x, double value);
    // predictions[k] = the value at candidate k of the surrogate fitted to
    // the archived points nearest it (one factorisation per candidate).
    void predict(const std::vector<std::vector<double>>& population, std::vector<double>& predictions);
    // Writes "rbftestx.prn", "rbftesty.prn", "rbftest_xsample.prn" and
    // "rbftest_fmodel.prn".
    void write_test_files(const std::vector<std::vector<double>>& population,
                          const std::vector<double>& predictions) const;

private:
    void grow();
    int choose_centres(const double* centre);

    int N_;
    int lambda_;
    int threshold_;
    int stored_ = 0;
    int capacity_ = 0;
    std::vector<double> points_;  // row-major, N per point
    std::vector<double> values_;
    // Work storage, reused from round to round.
    DoubleVector distance_;
    IntVector order_;
    DoubleMatrix centres_;
    DoubleVector centre_values_;
    DoubleVector coefficients_;
    RbfSystem system_;
};

}  // namespace toolbox
