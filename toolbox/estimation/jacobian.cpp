// CalculateJacobian and SelectJacobianParameters: the model runs of the
// finite-difference Jacobian and the columns they give; see jacobian.h.
#include "toolbox/estimation/jacobian.h"

#include <algorithm>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/perturbation.h"
#include "toolbox/estimation/stop_file.h"
#include "toolbox/numerics/lu.h"

namespace toolbox {
namespace {

// Fills the columns of a finite-difference Jacobian by running the model with one adjustable
// parameter moved at a time, together with the parameters tied to it. The entry function decides
// which columns to renew, announces the number of runs, and then takes the parameters in order,
// with a forward or a three-point difference according to their group. A run writes the inputs
// from one value slot and reads the outputs back into the matching slot, so the simulated values
// of the current parameters stay available as the base. The number announced and the method chosen
// follow the same group rules and must be changed together.
int runs_for_group(const ControlRecord& r, int i, int switched) {
    const int g = ParameterGroupIndex(r, i);
    if (g == 0) return 2;
    const std::string& forcen = r.param_groups[static_cast<std::size_t>(g)].FORCEN;
    if (forcen == "always_2") return 1;
    if (forcen == "always_3") return 2;
    if (forcen == "switch") return switched == 0 ? 1 : 2;
    return 2;
}

bool in_list(const IntVector& recalc, int m, int i) {
    for (int k = 1; k <= m; ++k) {
        // Unfilled places hold -999, which matches no parameter index.
        if (recalc[k] == i) return true;
    }
    return false;
}

// Every adjustable parameter is recomputed (rather than the listed ones).
bool all_columns(const ControlRecord& r, int iteration) {
    // With BROYDEN 0 this holds at every iteration. With BROYDEN 1 it holds at the first, and
    // later when BROYDENCOND is 1 and PHIRATIO exceeds BROYDENPHIRAT: a PHIRATIO of 0.9 against a
    // BROYDENPHIRAT of 0.7 renews every column, while 0.6 does not.
    return r.BROYDEN == 0 || (r.BROYDEN == 1 && iteration == 1) ||
           (r.BROYDEN == 1 && r.BROYDENCOND == 1 && r.BROYDENPHIRAT < r.PHIRATIO);
}

// Successive blocks of NPARRECALC adjustable parameters, walked cyclically.
void build_recalc_list(const ControlRecord& r, int iteration, int& rotation, IntVector& recalc) {
    const int m = r.NPARRECALC;
    for (int k = 1; k <= m; ++k) recalc[k] = -999;
    const bool wanted = iteration >= 2 && r.BROYDEN == 1 && m > 0 &&
                        (r.BROYDENCOND == 0 || (r.BROYDENCOND == 1 && r.BROYDENPHIRAT >= r.PHIRATIO));
    // Without the NADJ test the loop below would not end when no parameter is adjustable, since it
    // stops only after taking m of them.
    if (!wanted || r.NADJ == 0) return;
    int taken = 0;
    int i = rotation;
    while (taken < m) {
        // Starts after the last parameter taken by the previous block and wraps at NPAR. With 5
        // parameters, number 3 fixed, m = 2 and a rotation of 2, it takes 4 and 5; the next call
        // takes 1 and 2.
        i = i >= r.NPAR ? 1 : i + 1;
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind == kind_adjustable) recalc[++taken] = i;
    }
    rotation = i;
}

class JacobianRuns {
public:
    JacobianRuns(ControlRecord& r, const IntVector& list, const OutputFileNames& names, DoubleMatrix& J,
                 int& total_runs, TemplateFileTable& templates, InstructionFileTable& instructions)
        : r_(r), list_(list), names_(names), J_(J), total_runs_(total_runs), templates_(templates),
          instructions_(instructions) {}

    ErrorFlag forward(int i);
    ErrorFlag three_point(int i, const std::string& method);

private:
    ErrorFlag run(ValueSlot slot);
    void set_children(int i, double t, ValueSlot slot);
    void reset_perturbed_values();
    int column(int i) const {
        int k = 0;
        FindAdjustableIndex(r_, i, list_, k);
        return k;
    }
    ErrorFlag refuse(int i) const;

    ControlRecord& r_;
    const IntVector& list_;
    const OutputFileNames& names_;
    DoubleMatrix& J_;
    int& total_runs_;
    TemplateFileTable& templates_;
    InstructionFileTable& instructions_;
    // Counts the runs of this Jacobian for the progress line, whereas total_runs_ goes on over the
    // caller's whole count.
    int local_count_ = 1;
};

ErrorFlag JacobianRuns::run(ValueSlot slot) {
    // Old output files are removed first, so that a model that writes nothing cannot have its
    // previous results read as new ones.
    if (RemoveModelOutputFiles(r_) != 0) return 1;
    if (WriteModelInputFiles(r_, names_, slot, templates_) != 0) return 1;
    if (RunModelCommand(r_.MODELCOMMAND) != 0) return 1;
    // Counted once the command has succeeded, so a run whose output then cannot be read is still
    // included.
    ++total_runs_;
    PrintJacobianProgress(local_count_);
    if (ReadModelOutputFiles(r_, names_, slot, instructions_) != 0) return 1;
    CheckStopFile();
    ++local_count_;
    return 0;
}

// Tied parameters follow their parent: each gets its ratio times the parent's natural value at t.
// Here t is on the scale of PARVAL, so NaturalOf has to convert it first.
void JacobianRuns::set_children(int i, double t, ValueSlot slot) {
    const Parameter& parent = r_.params[static_cast<std::size_t>(i)];
    for (int c = 1; c <= r_.NPAR; ++c) {
        Parameter& child = r_.params[static_cast<std::size_t>(c)];
        if (child.PARTRANS != "tied" || child.PARTIED != parent.PARNME) continue;
        (slot == slot_second ? child.PARVALSECOND : child.PARVALTRIAL) = child.TIERATIO * NaturalOf(parent, t);
    }
}

// Undoes the previous column's change, tied parameters included. Without it, two parameters would
// differ from the base in the same run and the difference could not be assigned to one of them.
void JacobianRuns::reset_perturbed_values() {
    for (int c = 1; c <= r_.NPAR; ++c) {
        Parameter& p = r_.params[static_cast<std::size_t>(c)];
        p.PARVALTRIAL = p.PARVAL;
        p.PARVALSECOND = p.PARVAL;
    }
}

ErrorFlag JacobianRuns::refuse(int i) const {
    const Parameter& p = r_.params[static_cast<std::size_t>(i)];
    rt::print("\nParameter %s cannot be perturbed for the Jacobian: no trial value different from its value %E\n"
              "lies within its bounds. Widen its bounds or fix it.\n",
              p.PARNME.c_str(), NaturalValue(p));
    return 1;
}

ErrorFlag JacobianRuns::forward(int i) {
    reset_perturbed_values();
    Parameter& p = r_.params[static_cast<std::size_t>(i)];
    const double v = p.PARVAL;
    double t = 0.0;
    if (!ForwardTrialValue(p, t)) return refuse(i);
    p.PARVALTRIAL = t;
    set_children(i, t, slot_trial);
    if (run(slot_trial) != 0) return 1;
    const int k = column(i);
    for (int j = 1; j <= r_.NOBS; ++j) {
        const Observation& o = r_.obs[static_cast<std::size_t>(j)];
        // SIMVAL must still hold the results at the current values. With v = 2, t = 2.5, SIMVAL =
        // 5 and SIMTRIAL = 6, the entry is 1 / 0.5 = 2.
        J_[j][k] = (o.SIMTRIAL - o.SIMVAL) / (t - v);
    }
    return 0;
}

ErrorFlag JacobianRuns::three_point(int i, const std::string& method) {
    reset_perturbed_values();
    if (method == "best_fit") {
        rt::print("\n");
        rt::print("The toolbox does not support the 'best_fit' method\n");
        rt::print("of three point derivatives calculation.\n\n");
        rt::print("The toolbox does support the 'outside_pts' and\n");
        rt::print("'parabolic' methods of three point derivatives calculation.\n\n");
        rt::print("If you are using three point derivatives calculation,\n");
        rt::print("please alter DERMTHD in the control file accordingly.\n");
        return 1;
    }
    if (method != "outside_pts" && method != "parabolic") return 0;
    Parameter& p = r_.params[static_cast<std::size_t>(i)];
    const double v = p.PARVAL;
    double t1 = 0.0;
    double t2 = 0.0;
    if (!ThreePointValues(p, t1, t2)) return refuse(i);
    p.PARVALTRIAL = t1;
    p.PARVALSECOND = t2;
    set_children(i, t1, slot_trial);
    set_children(i, t2, slot_second);
    // The two runs keep their results in separate slots, SIMTRIAL for t1 and SIMSECOND for t2, so
    // both are there when the differences are taken.
    if (run(slot_trial) != 0 || run(slot_second) != 0) return 1;
    const int k = column(i);
    if (method == "outside_pts") {
        for (int j = 1; j <= r_.NOBS; ++j) {
            const Observation& o = r_.obs[static_cast<std::size_t>(j)];
            J_[j][k] = (o.SIMTRIAL - o.SIMSECOND) / (t1 - t2);
        }
        return 0;
    }
    DoubleMatrix A = double_matrix(1, 3, 1, 3);
    DoubleMatrix B = double_matrix(1, 3, 1, r_.NOBS);
    DoubleMatrix X = double_matrix(1, 3, 1, r_.NOBS);
    // Index 0 is a filler for the 1-based rows. The order t2, v, t1 must match the rows of B
    // below.
    const double xs[4] = {0.0, t2, v, t1};
    // Each row states a*x*x + b*x + c = output at one of the three points. The matrix is the same
    // for every observation, so one solve with NOBS right-hand sides serves them all.
    for (int row = 1; row <= 3; ++row) {
        A[row][1] = xs[row] * xs[row];
        A[row][2] = xs[row];
        A[row][3] = 1.0;
    }
    for (int j = 1; j <= r_.NOBS; ++j) {
        const Observation& o = r_.obs[static_cast<std::size_t>(j)];
        B[1][j] = o.SIMSECOND;
        B[2][j] = o.SIMVAL;
        B[3][j] = o.SIMTRIAL;
    }
    dmsolve(A, 3, B, r_.NOBS, X);
    // The slope of the parabola at v is 2*a*v + b. Outputs 1, 4 and 9 at the points 1, 2 and 3
    // give a = 1 and b = 0, hence 4 at v = 2.
    for (int j = 1; j <= r_.NOBS; ++j) J_[j][k] = 2.0 * X[1][j] * v + X[2][j];
    return 0;
}

}  // namespace

void PrintJacobianProgress(int count) {
    if (count >= 10000) return;
    // Equals the length of the text just printed, 16 characters plus the digits of the count, so
    // the next message overwrites this one.
    const int backspaces = count < 10 ? 17 : count < 100 ? 18 : count < 1000 ? 19 : 20;
    rt::print("%d runs completed.", count);
    rt::print("%s", std::string(static_cast<std::size_t>(backspaces), '\b').c_str());
}

ErrorFlag SelectJacobianParameters(const ControlRecord& r, int switched, const IntVector& recalc, int iteration,
                                   int& runs) {
    runs = 0;
    if (all_columns(r, iteration)) {
        for (int i = 1; i <= r.NPAR; ++i) {
            int kind = 0;
            GetParameterKind(r, i, kind);
            if (kind == kind_adjustable) runs += runs_for_group(r, i, switched);
        }
        return 0;
    }
    for (int k = 1; k <= r.NPARRECALC; ++k) {
        // The range test passes over the -999 places of a list that was not filled.
        if (recalc[k] >= 1 && recalc[k] <= r.NPAR) runs += runs_for_group(r, recalc[k], switched);
    }
    return 0;
}

ErrorFlag CalculateJacobian(ControlRecord& r, const IntVector& list, const OutputFileNames& names, DoubleMatrix& J,
                            int& total_runs, int switched, TemplateFileTable& templates,
                            InstructionFileTable& instructions, int iteration, int& rotation) {
    const int m = std::max(r.NPARRECALC, 0);
    IntVector recalc = ivector(1, m);
    // Has to come before the runs are counted, since the count reads this list. The caller keeps
    // `rotation` between calls so that the next block goes on from this one.
    build_recalc_list(r, iteration, rotation, recalc);
    int runs = 0;
    if (!(r.BROYDEN == 1 && r.BROYDENPHIRAT >= r.PHIRATIO && r.NPARRECALC == 0)) {
        SelectJacobianParameters(r, switched, recalc, iteration, runs);
    }
    rt::print("Calculating Jacobian matrix: running model %d times ...\n", runs);
    // With nothing to run, J keeps the columns it came with and the call succeeds.
    if (runs <= 0) return 0;
    JacobianRuns work(r, list, names, J, total_runs, templates, instructions);
    ErrorFlag flag = 0;
    const bool all = all_columns(r, iteration);
    // Stops at the first column that fails; columns finished before it have already been replaced
    // in J.
    for (int i = 1; i <= r.NPAR && flag == 0; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind != kind_adjustable) continue;
        // A column that is passed over here keeps its earlier values in J.
        if (r.BROYDEN != 0 && !(r.BROYDEN == 1 && (all || in_list(recalc, m, i)))) continue;
        const int g = ParameterGroupIndex(r, i);
        if (g == 0) continue;
        const ParameterGroup& group = r.param_groups[static_cast<std::size_t>(g)];
        // A "switch" group takes one run per parameter while `switched` is 0 and two afterwards.
        if (group.FORCEN == "always_2" || (group.FORCEN == "switch" && switched == 0)) {
            flag = work.forward(i);
        } else if (group.FORCEN == "always_3" || (group.FORCEN == "switch" && switched != 0)) {
            flag = work.three_point(i, group.DERMTHD);
        }
    }
    rt::print("\n\n");
    return flag;
}

}  // namespace toolbox
