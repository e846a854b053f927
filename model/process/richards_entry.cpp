// Entry point of the Richards method for the infiltration step: hands the
// state's columns and settings, and the arrays the driver passes from the
// other members, to the solver and counts what it could not solve; the end of
// each event warns about the count.
#include <vector>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/process/infiltration.h"
#include "model/process/richards_solver.h"

namespace zorva {

namespace {

// Water contents at the start of a sub-step: kept for the process and grown
// when a later run has longer columns.
std::vector<double>& theta_start_work(std::size_t size) {
    std::vector<double>& work = kept<std::vector<double>>(kept_store::richards_column);
    if (work.size() < size) work.resize(size);
    return work;
}

}  // namespace

double richards_solve(model_state& state, const infiltration_args& args) {
    model_state& s = state;
    const richards_cells cells{s.grid.ncells,
                               &s.soil.richards_nodes,
                               richards_bottom_nodes(s),
                               s.soil.richards_dt_hours.data(),
                               s.soil.richards_cell_on.data(),
                               s.soil.recharge_depth.data(),
                               s.soil.net_infil_depth.data(),
                               args.root_depth,
                               args.ov_depth,
                               s.soil.infil_rate.data(),
                               s.soil.ga_pulse_infil_depth.data(),
                               args.et_rate_wet,
                               args.et_rate_dry,
                               args.cum_et_depth,
                               args.rain_rate,
                               args.frozen_ground_index,
                               args.lake_cell,
                               s.run.options.water_table_given ? args.gw_surface_cell : nullptr,
                               s.soil.root_extraction_depth.empty() ? nullptr : s.soil.root_extraction_depth.data()};
    const project_options& o = s.run.options;
    const richards_options opt{o.richards_k_option, o.richards_c_option,   o.richards_upper_option,
                               o.richards_iter_max, o.richards_weight,     o.richards_dtheta_max,
                               s.run.long_term,     o.water_table_given};
    const std::size_t nodes = s.soil.richards_kmean.extent();
    const richards_work work{static_cast<int>(nodes), s.soil.richards_kmean.data(),
                             args.gw_line_super,       args.gw_line_diag,
                             args.gw_line_sub,         args.gw_line_rhs,
                             s.soil.soil_gw_work.data(), s.soil.richards_head_prev.data(),
                             theta_start_work(nodes).data()};
    richards_report report;
    const double et = richards_solve(cells, opt, work, args.dt, report);
    // Counted here, warned about once per event (an interval's own line would
    // repeat thousands of times in a long event).
    s.soil.richards_nan_solutions += report.nan_solutions;
    s.soil.richards_unconverged += report.unconverged;
    book_richards_return(s, report.returned_m * s.grid.gridsize * s.grid.gridsize);
    return et;
}

void report_richards_troubles(model_state& state, int event_number) {
    model_state& s = state;
    if (s.soil.richards_nan_solutions > 0)
        rt::print("Warning: up to the end of event %d the Richards solver found %ld head values that were not "
                  "numbers and kept the old heads\n",
                  event_number, s.soil.richards_nan_solutions);
    if (s.soil.richards_unconverged > 0)
        rt::print("Warning: up to the end of event %d, %ld Richards sub-steps stopped at their iteration limit "
                  "without converging\n",
                  event_number, s.soil.richards_unconverged);
    s.soil.richards_nan_solutions = s.soil.richards_unconverged = 0;
}

}  // namespace zorva
