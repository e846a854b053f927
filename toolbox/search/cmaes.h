// The CMA-ES engine: an ask-and-tell evolution strategy with covariance
// matrix adaptation (cumulative step-size control, rank-one and rank-mu
// updates, weighted recombination of the mu best of lambda candidates). The
// caller asks for a population, evaluates it and tells the fitness values.
// Used by the CMA-ES calibration driver.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/search/cmaes_eigen.h"
#include "toolbox/search/cmaes_random.h"
#include "toolbox/search/cmaes_settings.h"
#include "toolbox/search/cmaes_timing.h"

namespace toolbox {

constexpr const char* cmaes_version = "3.02.03.beta";
constexpr const char* cmaes_signals_file = "signals.par";

struct cmaes_t {
    std::string version = cmaes_version;
    readpara_t sp;
    rng_t rand;
    double sigma = 0.0;
    std::vector<double> xmean;
    std::vector<double> xbestever;               // N coordinates, fitness, evaluation count
    std::vector<std::vector<double>> population;  // lambda candidates of N + 1 (fitness last)
    std::vector<int> index;                       // ranking: index[0] is the best
    std::vector<double> fitness_history;         // newest first
    short flg_stop = 0;
    double chi_n = 0.0;
    std::vector<double> cov;  // N x N row-major, lower triangle used
    std::vector<double> B;    // eigenvectors as columns, N x N row-major
    std::vector<double> D;    // square roots of the eigenvalues
    std::vector<double> path_c;
    std::vector<double> path_sigma;
    std::vector<double> xold;
    std::vector<double> out;  // scratch returned by the queries
    std::vector<double> bdz;
    std::vector<double> tmp;
    std::vector<double> fitness;
    std::vector<double> public_fitness;
    double gen = 0.0;
    double countevals = 0.0;
    double state = 0.0;
    double max_diag_c = 0.0;
    double min_diag_c = 0.0;
    double max_ew = 0.0;
    double min_ew = 0.0;
    short flg_eigensys_uptodate = 0;
    short flg_check_eigen = 0;
    double gen_of_eigensys_update = 0.0;
    timings_record eigen_timings;
    double max_signif_cond = 0.0;
    short flg_resume_done = 0;
    // Seconds on the monotonic clock of the signals file's print and write
    // checks (0: not yet).
    double last_print = 0.0;
    double last_write = 0.0;
    double first_print_check = 0.0;
    double first_write_check = 0.0;
    EigenWork eigen_work;
    std::vector<double> eigen_values;
    std::vector<double> eigen_vectors;
};

int N_of(const cmaes_t& t);
inline double& cov_at(cmaes_t& t, int i, int j) { return t.cov[static_cast<std::size_t>(i * N_of(t) + j)]; }
inline double cov_at(const cmaes_t& t, int i, int j) { return t.cov[static_cast<std::size_t>(i * N_of(t) + j)]; }
inline double& B_at(cmaes_t& t, int i, int j) { return t.B[static_cast<std::size_t>(i * N_of(t) + j)]; }
inline double B_at(const cmaes_t& t, int i, int j) { return t.B[static_cast<std::size_t>(i * N_of(t) + j)]; }

// Set-up: reads the settings, seeds the generator, allocates and initialises
// the state. Returns the array the caller fills with fitness values.
std::vector<double>& cmaes_Setup(cmaes_t& t, int N, const std::vector<double>* xstart,
                                 const std::vector<double>* stddev, unsigned seed, int lambda,
                                 const std::string& settings_file, const ControlRecord& record);
const std::vector<std::vector<double>>& SamplePopulation(cmaes_t& t);
const std::vector<std::vector<double>>& cmaes_ReSampleSingle(cmaes_t& t, int i);
// Tells the fitness values (one per candidate); refuses a value that is not a
// number, naming the candidate.
const std::vector<double>& cmaes_UpdateDistribution(cmaes_t& t, const std::vector<double>& fitness);
// The stop criteria met, one line each; empty when none is met.
std::string cmaes_StopTests(cmaes_t& t);
void cmaes_Release(cmaes_t& t);
std::string cmaes_Banner(const cmaes_t& t);
// Refused between sampling and update.
void cmaes_SetMean(cmaes_t& t, const std::vector<double>& xmean);
// One candidate drawn from the distribution into *x (N entries), or into a
// new vector when x is null; returns the candidate.
std::vector<double> cmaes_SampleOne(cmaes_t& t, std::vector<double>* x);
// One candidate drawn into *x; a null x is fatal.
void cmaes_ReSampleGiven(cmaes_t& t, std::vector<double>* x);

// Largest and smallest diagonal element of cov into max_diag_c, min_diag_c.
void cmaes_DiagonalExtremes(cmaes_t& t);
// Brings B and D up to date with cov (without force: only when due).
void cmaes_UpdateEigensystem(cmaes_t& t, bool force);
// Resumes the distribution from the last resume section of a file.
void cmaes_resume_distribution(cmaes_t& t, const std::string& filename);
// Applies the lines of the signals file (a missing file is no error).
void cmaes_ApplySignals(cmaes_t& t, const std::string& filename);

// Output by key (see cmaes_output.cpp) and queries by key.
void cmaes_WriteToFile(cmaes_t& t, const std::string& keys, const std::string& filename, const char* mode);
void cmaes_AppendToFile(cmaes_t& t, const std::string& keys, const std::string& filename);
void WriteToFilePtr(cmaes_t& t, const std::string& keys, std::FILE* f);
double cmaes_Get(cmaes_t& t, const std::string& key);
const std::vector<double>* cmaes_PointerByKey(cmaes_t& t, const std::string& key);
std::vector<double> cmaes_NewCopyByKey(cmaes_t& t, const std::string& key);
// Copies N elements of the vector of `key` into *target (or a new vector).
std::vector<double> cmaes_CopyByKey(cmaes_t& t, const std::string& key, std::vector<double>* target);

// Ascending ranking of f by insertion sort; among equal values the later
// element comes first.
void AscendingIndexOrder(const std::vector<double>& f, std::vector<int>& index);

}  // namespace toolbox
