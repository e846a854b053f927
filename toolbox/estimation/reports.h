// The reports of the estimation and regularisation drivers: the run header on
// the console, the run record (.rec) with its start, iteration headers,
// weight-factor lines and optimisation results, and the sensitivity file
// (.sen). M, R and phi are the measurement objective, the regularisation
// objective and the total phi (the estimation driver passes its phi for all
// three). All values shown are natural values.
#pragma once

#include <cstdio>
#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

ErrorFlag PrintRunHeader(double M, double R, double phi, const ControlRecord& record, const std::string& case_name);
ErrorFlag WriteOptimisationRecordStart(std::FILE* rec, std::FILE* par, double M, double R, double phi,
                                       const ControlRecord& record);
ErrorFlag PrintIterationHeader(const ControlRecord& record, int iteration, int total_runs, double M, double R,
                               double phi);
ErrorFlag WriteIterationHeader(const ControlRecord& record, std::FILE* rec, int iteration, int total_runs, double M,
                               double R, double phi);
ErrorFlag PrintWeightFactor(const ControlRecord& record, int iteration, int total_runs, double M, double R,
                            double phi);
ErrorFlag WriteWeightFactor(const ControlRecord& record, std::FILE* rec, int iteration, int total_runs, double M,
                            double R, double phi);

// Per iteration (completion 0) the COMPSENS of each adjustable parameter; at
// completion (1) the composite sensitivities per observation group and over
// all rows, computed from J and X and stored in COMPSENS.
ErrorFlag WriteSensitivities(ControlRecord& record, const DoubleMatrix& J, const DoubleMatrix& X,
                             const OutputFileNames& names, int iteration, std::FILE* sen, int completion);

// The results section: estimates with 95 percent confidence limits (when the
// statistics exist), tied and fixed parameters, observations, phi and the
// covariance, correlation and eigenvector tables with the eigenvalues.
// `singular` is one of the statistics states of statistics.h; `dependent`
// names the parameters that cannot be told apart.
ErrorFlag WriteOptimisationResults(std::FILE* rec, double phi, const DoubleMatrix& K, const DoubleMatrix& R,
                                   const DoubleMatrix& V, const DoubleVector& eigenvalues,
                                   const ControlRecord& record, int singular, const std::string& dependent = {});

// Replaces the content of the parameter file `name` (open as `par`) by each
// parameter's natural value with "%lf\n": of `values` (stored space, 1..NPAR)
// or of PARVAL.
void WriteParameterFile(std::FILE* par, const std::string& name, const ControlRecord& record,
                        const DoubleVector* values = nullptr);

}  // namespace toolbox
