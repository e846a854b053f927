// The one driver behind both estimation modes. The regularisation mode is the
// estimation driver with another layout: J without the prior rows, the prior
// equations weighted by the weight factor, phi summed over the groups after
// the measurement and regularisation functions, the unscaled upgrade without
// length scaling, the regularisation Broyden update, restart layout and
// covariance, and the extra report lines. Used by estimation_driver.cpp.
#pragma once

#include <cstdio>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/restart_file.h"
#include "toolbox/estimation/templates.h"
#include "toolbox/estimation/upgrade_system.h"

namespace toolbox {

struct DriverFiles {
    const OutputFileNames& names;
    std::FILE* rec;
    std::FILE* sen;
    std::FILE* par;
    TemplateFileTable& templates;
    InstructionFileTable& instructions;
};

class GlmDriver {
public:
    GlmDriver(bool regularisation, bool restart, ControlRecord& record, const DriverFiles& files);
    ErrorFlag run();

private:
    // Set-up, objective and model runs (glm_driver.cpp).
    ErrorFlag check_lambda_settings() const;
    void set_up();
    void build_prior_matrix();
    void compute_phi(int mode);
    // Returns output_not_finite (after the stop-file check) when the model
    // wrote a non-finite value, 1 on any other failure.
    ErrorFlag model_run(ValueSlot write, ValueSlot read, bool stop_check, int& counter);
    void refresh_normal_matrix();
    UpgradeSystem system() const;
    void copy_observation_rows(DoubleMatrix& to, const DoubleMatrix& from) const;
    void record_best();
    void set_adjustable(const DoubleVector& base, const DoubleVector* step);
    void both(const char* format, double value) const;
    void completion();

    // The iterations (glm_iteration.cpp).
    ErrorFlag iterate();
    ErrorFlag iteration_body(bool& leave);
    void reset_bounds();
    void start_iteration();
    ErrorFlag converged_end();
    void count_small_changes();
    ErrorFlag limit_end();
    void write_final_lines(bool with_limit_line);

    // The lambda search (glm_lambda_search.cpp).
    ErrorFlag lambda_search();
    ErrorFlag try_lambda(int n);
    void reject_lambda(int n);
    void accept_lambda(int s, int n);
    void undo_trial();
    void write_parameter_table();

    bool reg_;
    bool restart_;
    ControlRecord& r_;
    DriverFiles f_;
    int rows_ = 0;
    IntVector list_;
    RestartState s_;  // the state a restart file carries; s_.phi is the current phi
    DoubleMatrix X_;
    DoubleMatrix N_;
    DoubleVector Q_;
    DoubleVector Qp_;
    DoubleVector u_;
    double M_ = 0.0;  // measurement objective
    double R_ = 0.0;  // regularisation objective
    double previous_start_phi_ = 0.0;
    double start_phi_ = 0.0;
    int has_switch_ = 0;
    int all_frozen_ = 0;
    int reversal_ = 0;
    int rotation_ = 0;
    double start_lambda_ = 0.0;
    double previous_lambda_ = 0.0;
    DoubleVector lambda_phi_;
    DoubleVector lambda_value_;
    DoubleMatrix lambda_sim_;  // NOBS x lambdas
    DoubleMatrix lambda_u_;    // lambdas x NADJ
    DoubleVector best_trial_sim_;
    double best_trial_phi_ = 0.0;
};

}  // namespace toolbox
