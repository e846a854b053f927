// The CMA-ES settings record: read by keyword from "initials.par", completed by
// the default rules, partly replaced by the values the toolbox imposes, and
// appended as used to "actparcmaes.par". Called by the engine's set-up.
#pragma once

#include <string>
#include <vector>

#include "toolbox/estimation/control_record.h"

namespace toolbox {

constexpr const char* cmaes_settings_file = "initials.par";
constexpr const char* cmaes_actual_settings_file = "actparcmaes.par";

struct readpara_t {
    int N = 0;
    unsigned seed = 0;
    std::vector<double> initialX;  // empty: not given
    std::vector<double> typicalX;
    int start_made_up = 0;
    std::vector<double> initialStandardDeviations;
    std::vector<double> diffMinChange;
    double stopMaxFunEvals = -1.0;
    double facMaxFunEvals = 1.0;
    double stopMaxIter = -1.0;
    int stopFitnessGiven = -1;
    double stopFitness = 0.0;
    double stopTolFun = 1e-12;
    double stopTolFunHist = 1e-13;
    double stopTolX = 0.0;
    double stopTolUpXFactor = 1e3;
    int lambda = 0;
    int mu = -1;
    double mucov = -1.0;
    double mueff = 0.0;
    std::vector<double> weights;  // mu entries once made
    double damps = -1.0;
    double cs = -1.0;
    double ccumcov = -1.0;
    double ccov = -1.0;
    double updatecov = -1.0;
    double maxTimeFractionForEigendecompostion = -1.0;
    double facUpdatecov = 1.0;
    std::string weigkey = "log";
    std::string resume = "_no_";
};

// Longest texts of the "weights" and "resume" keys.
constexpr std::size_t weights_word_limit = 5;
constexpr std::size_t resume_name_limit = 59;

// Fills the settings: the file's keys (unless the name is "non" or
// "writeonly"), the caller's values, the toolbox's values (N = NADJ, lambda,
// mu and the two function-value tolerances), then the default rules, and
// appends them to "actparcmaes.par" (unless the name is "non").
void readpara_readpara_t(readpara_t& sp, int N, unsigned seed, const std::vector<double>* xstart,
                         const std::vector<double>* sigma, int lambda, const std::string& filename,
                         const ControlRecord& record);
void readpara_ReadFromFile(readpara_t& sp, const std::string& filename);
void readpara_FillDefaults(readpara_t& sp);
void readpara_SetWeights(readpara_t& sp, const std::string& weigkey);
void readpara_SaveActual(const readpara_t& sp, const std::string& output, const std::string& source);

}  // namespace toolbox
