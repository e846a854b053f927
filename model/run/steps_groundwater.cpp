// The groundwater step: the saturated flow over one groundwater interval, the
// soil column that follows the water table, the groundwater books and the
// exchange between the aquifer and the channels.
#include <cmath>

#include "common/print_format.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/gw_boundary_codes.h"
#include "model/core/link_kinds.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "model/core/step_support.h"

namespace zorva {

namespace {

constexpr double longest_chan_interval = 3600.0;

void set_storage_coefficients(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (s.soil.inf_redist) {
            const double u = s.grid.elevation[i] - s.groundwater.water_table[i];
            double c = 1.0;
            if (u > 0.0) c = u > s.soil.soil_moist_depth_cm / 100.0 ? s.groundwater.gw_porosity[i] : s.soil.porosity[i];
            if (c <= 0.0) {
                c = s.groundwater.gw_porosity[i];
                rt::print("there is a problem with groundwater storage term");
            }
            s.groundwater.gw_storage_coef[i] = c;
        }
        s.groundwater.water_table_prev[i] = s.groundwater.water_table[i];
    }
}

// Fills newly exposed soil of x cm at the moisture given to such soil, the
// part above the top-layer depth to the top layer.
void fill_exposed_soil(model_state& s, int i, double old_depth, double x) {
    const double water = x * s.soil.ga_column6[i];
    s.soil.column_water_cm[i] += water;
    const double top = s.soil.top_layer_depth_cm;
    const double to_top = old_depth >= top ? 0.0 : (old_depth + x <= top ? x : top - old_depth);
    s.soil.top_layer_water_cm[i] += to_top * s.soil.ga_column6[i];
    s.soil.lower_layer_water_cm[i] += (x - to_top) * s.soil.ga_column6[i];
    s.soil.recharge_depth[i] -= water;
}

// Holds the column's mean moisture within the residual-porosity range.
void limit_column_moisture(model_state& s, int i) {
    const double depth = s.soil.soil_column_depth_cm[i];
    if (!(depth > 1e-16)) return;
    const double theta = s.soil.column_water_cm[i] / depth;
    double bound = theta;
    if (theta > s.soil.porosity[i]) bound = s.soil.porosity[i];
    if (theta < s.soil.residual_sat[i]) bound = s.soil.residual_sat[i];
    if (bound == theta) return;
    s.soil.recharge_depth[i] += (theta - bound) * depth;
    const double top = depth < s.soil.top_layer_depth_cm ? depth : s.soil.top_layer_depth_cm;
    s.soil.column_water_cm[i] = bound * depth;
    s.soil.top_layer_water_cm[i] = bound * top;
    s.soil.lower_layer_water_cm[i] = bound * (depth - top);
}

// Marks a cell whose water table reached the surface.
bool at_surface(model_state& s, int i, double depth_cm) {
    if (depth_cm > 1e-16) return false;
    if (takes_part(s, i)) s.groundwater.gw_surface_cell[i] = s.groundwater.gw_surface_any = 1;
    return true;
}

// The aquifer's share (cm) of a moved water table: the soil between the
// accounting depth and the table holds the specific yield, and the aquifer
// gives it (negative) or takes it back at its next solve.
void move_specific_yield(model_state& s, int i, double cm) {
    s.groundwater.gw_to_unsat_depth[i] += s.soil.cell_specific_yield[i] * cm;
    s.groundwater.gw_coupling_depth[i] += s.soil.cell_specific_yield[i] * cm;
}

void follow_water_table(model_state& s, int i) {
    double dwt = s.groundwater.water_table[i] - s.groundwater.water_table_prev[i];
    const double d = (s.grid.elevation[i] - s.groundwater.water_table[i]) * 100.0;
    const double col = s.soil.soil_column_depth_cm[i];
    const double smd = s.soil.soil_moist_depth_cm;
    // A table that rose from below the accounting depth into the column
    // returns the soil's yield over that part.
    const double below = (s.grid.elevation[i] - s.groundwater.water_table_prev[i]) * 100.0 - smd;
    if (below > 0.0 && d < smd) move_specific_yield(s, i, below);
    if (at_surface(s, i, d)) {
        s.soil.recharge_depth[i] += s.soil.column_water_cm[i];
        s.soil.soil_column_depth_cm[i] = s.soil.column_water_cm[i] = s.soil.top_layer_water_cm[i] =
            s.soil.lower_layer_water_cm[i] = 0.0;
    } else if (col > d) {
        s.soil.soil_column_depth_cm[i] = d;
        // A column no deeper than the top layer is one layer: the moisture
        // accounting keeps no lower-layer water for it.
        if (!(s.soil.top_layer_depth_cm < d)) {
            s.soil.top_layer_water_cm[i] += s.soil.lower_layer_water_cm[i];
            s.soil.lower_layer_water_cm[i] = 0.0;
        }
    } else if (col < d && d > smd) {
        s.soil.soil_column_depth_cm[i] = smd;
        if (col < smd) {
            fill_exposed_soil(s, i, col, smd - col);
            dwt += (smd - col) / 100.0;
        }
        move_specific_yield(s, i, dwt * 100.0);
    } else if (col < d) {
        s.soil.soil_column_depth_cm[i] = d;
        if (dwt < 1e-16) fill_exposed_soil(s, i, col, d - col);
    }
    limit_column_moisture(s, i);
    book_gw_trickle_volume(s, s.groundwater.gw_to_unsat_depth[i] / 100.0 * cell_area(s));
}

// The soil columns after the solve (the redistribution column follows the
// water table; the other methods keep none, so only surface cells are marked);
// false (reported) for a water table that is not a number.
bool update_soil_columns(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (s.groundwater.gw_boundary[i] == gw_head_boundary) {
            if (s.soil.recharge_depth) book_recharge_to_run(s, i, false);
            continue;
        }
        s.groundwater.gw_surface_cell[i] = 0;
        s.groundwater.gw_to_unsat_depth[i] = 0.0;
        book_cell_recharge(s, i, s.groundwater.gw_boundary[i] != gw_no_recharge_boundary);
        if (s.groundwater.gw_boundary[i] == gw_no_recharge_boundary) continue;
        if (std::isnan(s.groundwater.water_table[i])) {
            rt::print("elevgw NaN in main()- point 6, grid cell %d\n", i);
            stop_run(error_already_printed);
            return false;
        }
        if (s.soil.inf_redist) {
            follow_water_table(s, i);
        } else {
            at_surface(s, i, (s.grid.elevation[i] - s.groundwater.water_table[i]) * 100.0);
        }
    }
    return true;
}

// Any cell whose water table reached the surface marks the run's flag.
void mark_surface_any(model_state& s) {
    for (int i = 1; i <= s.grid.ncells; ++i)
        if (s.groundwater.gw_surface_cell[i] == 1) s.groundwater.gw_surface_any = 1;
}

// A water table reaching the surface outside an event wakes the event clocks.
void wake_event_clocks(model_state& s) {
    if (s.groundwater.gw_surface_any != 1 || s.clock.event_continue != 0 || s.clock.event_mode != 0) return;
    s.clock.event_mode = 1;
    for (process_clock* c : {&s.overland.ov_clock, &s.soil.infil_clock}) {
        c->set_interval(s.run.dt_copy);
        c->advance(s.clock.now);
    }
    if (s.soil.inf_redist) s.et.et_clock = s.soil.infil_clock;
    if (s.transport.ov_con_on) {
        s.transport.con_clock = s.overland.ov_clock;
        s.transport.src_mass_clock.next_time = s.soil.infil_clock.next_time;
        if (s.run.mt_contaminant_transport)
            s.transport.con_source_clock.next_time = s.transport.con_exchange_clock.next_time =
                s.overland.ov_clock.next_time;
    }
}

// Channel areas after the exchange with the aquifer; a node cannot give more
// than it holds, the rest goes back to its cell.
void exchange_orthogonal(model_state& s, double dt) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            const int cell = s.channel.con_vect[n][l];
            const double dx = s.channel.link_dx[l];
            double v = s.channel.area[n][l] * dx + s.channel.qriv[n][l] * dt * dx;
            s.groundwater.stream_gw_work[cell] += s.channel.qriv[n][l] * dt * dx;
            if (v <= 0.0) {
                s.groundwater.stream_gw_work[cell] -= v;
                v = 0.0;
            }
            s.channel.area[n][l] = v / dx;
        }
    }
}


// Aquifer water of the channel-network lakes' cells over dt.
void exchange_lake_cells(model_state& s, double dt) {
    book_lake_exchange(s);
    for (int c = 1; c <= s.grid.ncells; ++c) {
        const int l = s.channel.lake_cell[c];
        if (l <= 0) continue;
        book_lake_seepage_volume(s, l, c, s.channel.lake_seepage_rate[c] * dt * s.grid.gridsize);
    }
    book_lake_exchange(s);
}

// A node that would lose more than it holds takes its exchange again from its
// grid-stream entries, each loss scaled down to what the node holds.
void limit_node_loss(model_state& s, double dt, int l, int n) {
    const double dx = s.channel.link_dx[l];
    const double loss = -s.channel.qriv[n][l] * dt * dx;
    if (!(s.channel.qriv[n][l] < 0.0 && loss > s.channel.gst_Vp[n][l])) return;
    s.channel.qriv[n][l] = 0.0;
    for (int c = 1; c <= s.channel.nstream_cells; ++c) {
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) {
            if (s.channel.gst_link[c][e] != l || s.channel.gst_node[c][e] != n) continue;
            if (s.channel.gst_qriv[c][e] < 0.0) s.channel.gst_qriv[c][e] *= s.channel.gst_Vp[n][l] / loss;
            s.channel.qriv[n][l] += s.channel.gst_qriv[c][e] * s.channel.gst_pct[c][e];
            if (s.transport.chan_con_on)
                s.channel.gst_qriv_vol[c][e] += s.channel.gst_qriv[c][e] * dx * s.channel.gst_pct[c][e] * dt;
        }
    }
}

// Channel areas after the exchange through the grid-stream entries; false
// (reported, fatal) for a node left with a negative area.
bool exchange_non_orthogonal_areas(model_state& s, double dt) {
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        const double dx = s.channel.link_dx[l];
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            s.channel.gst_Vp[n][l] = s.channel.area[n][l] * dx;
            limit_node_loss(s, dt, l, n);
            s.channel.gst_Vp[n][l] += s.channel.qriv[n][l] * dt * dx;
            double a = s.channel.gst_Vp[n][l] / dx;
            if (std::fabs(a) < 1e-15) a = 0.0;
            s.channel.area[n][l] = a;
            if (a < 0.0) {
                rt::print("Error undating channels for groundwater influence without routing: node %d link %d \n", n,
                          l);
                stop_run(error_already_printed, "channel area after the aquifer exchange", {}, n, l);
                return false;
            }
        }
    }
    return true;
}

// Stream-cell water of the exchange through the grid-stream entries.
void book_entry_exchange(model_state& s, double dt) {
    for (int c = 1; c <= s.channel.nstream_cells; ++c) {
        for (int e = 1; e <= s.channel.stream_cell_nnodes[c]; ++e) {
            const int l = s.channel.gst_link[c][e], n = s.channel.gst_node[c][e], g = s.channel.gst_gnum[c][e];
            if (l < 1 || !routable_link(s.channel.link_type[l]) || n > s.channel.nx1[l]) continue;
            if (s.groundwater.gw_boundary[g] == gw_stream_boundary) {
                s.groundwater.stream_gw_work[g] +=
                    s.channel.gst_qriv[c][e] * dt * s.channel.link_dx[l] * s.channel.gst_pct[c][e];
            } else if (is_lake_cell(s, g)) {
                s.groundwater.stream_gw_work[g] = 0.0;
            }
        }
    }
}

// The exchange of channels that cross the cells at any angle; false when it stopped the run.
bool exchange_non_orthogonal(model_state& s, double dt) {
    if (s.channel.lakes_on == 1) exchange_lake_cells(s, dt);
    if (s.channel.chan_exchange_state == exchange_code::channels_lose) {
        if (!exchange_non_orthogonal_areas(s, dt)) return false;
        book_entry_exchange(s, dt);
    } else if (s.channel.chan_exchange_state == exchange_code::channels_gain) {
        for (int i = 1; i <= s.grid.ncells; ++i) s.groundwater.stream_gw_work[i] = 0.0;
    }
    return true;
}

void start_channel_event_clock(model_state& s) {
    s.channel.chan_event_clock = 1;
    double interval = s.groundwater.gw_clock.interval;
    while (interval > longest_chan_interval) interval /= 2.0;
    s.channel.chan_clock.set_interval(interval);
    s.channel.chan_clock.next_time = s.clock.now;
    s.channel.chan_clock.last_time = s.clock.now - s.groundwater.gw_clock.interval_days;
    if (!s.transport.chan_con_on) return;
    for (process_clock* c :
         {&s.transport.chan_wq_clock, &s.transport.chan_outlet_mass_clock, &s.transport.stream_gw_con_clock})
        *c = s.channel.chan_clock;
    if (s.run.mt_contaminant_transport) s.transport.chan_decay_clock = s.channel.chan_clock;
}

void stream_aquifer_exchange(model_state& s, double dt) {
    if (!s.channel.chan_explic || !(s.channel.stream_loss || s.channel.chan_gw_exchange) ||
        s.channel.chan_event_clock != 0)
        return;
    s.channel.chan_exchange_state = physics().river_aquifer_exchange(s, groundwater_args_for(s, dt));
    if (err_rec.fatal) return;
    if (s.channel.non_ortho_channels) {
        if (!exchange_non_orthogonal(s, dt)) return;
    } else if (s.channel.chan_exchange_state == exchange_code::channels_lose) {
        exchange_orthogonal(s, dt);
    } else if (s.channel.chan_exchange_state == exchange_code::channels_gain) {
        for (int l = 1; l <= s.channel.nlinks; ++l)
            for (int n = 1; n <= s.channel.nx1[l]; ++n) s.groundwater.stream_gw_work[s.channel.con_vect[n][l]] = 0.0;
    }
    if (s.channel.chan_exchange_state == exchange_code::channels_gain) {
        start_channel_event_clock(s);
    } else if (s.channel.chan_exchange_state == exchange_code::channels_lose) {
        physics().ex_section(s, 1);
    }
}

// The Richards columns after the solve: time step capped, node properties
// from the new heads, recharge booked.
void update_richards_columns(model_state& s) {
    constexpr double longest_richards_hours = 1.0 / 360.0;
    const physics_table& p = physics();
    for (int i = 1; i <= s.grid.ncells; ++i) {
        if (s.soil.richards_dt_hours[i] > longest_richards_hours) s.soil.richards_dt_hours[i] = longest_richards_hours;
        if (s.run.options.richards_c_option == richards_code::brooks_corey) {
            p.brooks_corey_props(s, i);
        } else {
            p.havercamp_props(s, i);
        }
        // Every solve's recharge is the event's: its sum started below the
        // recharge pending at the event's start.
        if (s.soil.recharge_depth) {
            book_recharge_depth_sum(s, i);
            book_recharge_to_run(s, i,
                                 s.groundwater.gw_boundary[i] != gw_head_boundary &&
                                     s.groundwater.gw_boundary[i] != gw_no_recharge_boundary);
        }
    }
    if (s.groundwater.gw_to_unsat_sum != 0.0) {
        book_gw_trickle_volume(s, s.groundwater.gw_to_unsat_sum / 100.0 * cell_area(s));
        s.groundwater.gw_to_unsat_sum = 0.0;
    }
}

// Water (m3) the steps moved toward (positive) or out of the aquifer at cell
// i since its last solve: the stores the solve would read.
double pending_aquifer_water(const model_state& s, int i, double area) {
    double v = s.groundwater.gw_coupling_depth.empty() ? 0.0 : s.groundwater.gw_coupling_depth[i] / 100.0 * area;
    if (s.channel.chan_explic && !s.groundwater.stream_gw_work.empty()) v -= s.groundwater.stream_gw_work[i];
    if (s.channel.lakes_on && s.channel.chan_gw_exchange == 1 && !s.channel.lake_stream_loss_work.empty())
        v -= s.channel.lake_stream_loss_work[i];
    if (!s.overland.exfil_depth.empty()) v -= s.overland.exfil_depth[i] * area;
    if (!s.pipes.tile_cell_work.empty()) v -= s.pipes.tile_cell_work[i];
    if (s.soil.recharge_depth) v += s.soil.recharge_depth[i] / 100.0 * area;
    return v;
}

}  // namespace

gw_solve_args groundwater_args_for(model_state& s, double dt) {
    gw_solve_args a{dt};
    a.recharge_depth = s.soil.recharge_depth.data();
    a.inf_richards = s.soil.inf_richards;
    a.richards_node_dim = s.soil.richards_node_dim;
    a.cell_soil_type = s.soil.cell_soil_type.data();
    a.soil_types = s.soil.soil_types.data();
    a.layer1_last_node = s.soil.layer1_last_node.data();
    a.layer2_last_node = s.soil.layer2_last_node.data();
    a.layer3_last_node = s.soil.layer3_last_node.data();
    a.richards_nodes = &s.soil.richards_nodes;
    a.cell_wt_node = s.soil.cell_wt_node.data();
    a.soil_conductivity = s.soil.conductivity.data();
    a.exfil_depth = s.overland.exfil_depth.data();
    a.tile_cell_work = s.pipes.tile_cell_work.data();
    a.chan_explic = s.channel.chan_explic;
    a.lakes_on = s.channel.lakes_on;
    a.chan_gw_exchange = s.channel.chan_gw_exchange;
    a.lake_stream_loss_work = s.channel.lake_stream_loss_work.data();
    a.channel = &s.channel;
    a.lake_seepage_rate = s.channel.lake_seepage_rate.data();
    a.qriv = s.channel.qriv.rows_table();
    a.gst_qriv = s.channel.gst_qriv.rows_table();
    return a;
}

int routed_aquifer_exchange(model_state& s, const gw_solve_args& args) {
    return physics().river_aquifer_exchange(s, groundwater_args_for(s, args.dt));
}

void settle_groundwater(model_state& s) {
    // A run whose aquifer was never set up has nothing pending.
    if (s.groundwater.gw_simulation != 1 || s.groundwater.gw_boundary.empty() || s.groundwater.gw_dist_col.empty() ||
        s.groundwater.gw_dist_row.empty())
        return;
    if (s.channel.stream_loss) book_previous_aquifer_exchange(s);
    double pending = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const int code = s.groundwater.gw_boundary[i];
        const bool fixed_head = code == gw_head_boundary || code == gw_no_recharge_boundary;
        if (!fixed_head)
            pending += pending_aquifer_water(s, i, s.groundwater.gw_dist_col[i] * s.groundwater.gw_dist_row[i]);
        if (s.soil.recharge_depth) book_recharge_to_run(s, i, !fixed_head);
    }
    book_gw_pending_volume(s, pending);
}

void groundwater_step(model_state& s) {
    if (s.groundwater.gw_simulation != 1 || !s.groundwater.gw_clock.due(s.clock.now)) return;
    s.groundwater.gw_surface_any = 0;
    const double dt = (s.groundwater.gw_clock.next_time - s.groundwater.gw_clock.last_time) * clock_seconds_per_day;
    // A clock due with no time behind it (a long-term run's first pass can
    // find it so) has nothing to solve: every source is a volume over dt.
    if (!(dt > 0.0)) {
        s.groundwater.gw_clock.advance(s.clock.now);
        return;
    }
    if (s.channel.stream_loss) book_previous_aquifer_exchange(s);
    if (!s.soil.inf_richards) set_storage_coefficients(s);
    book_gw_solve_volume(s, physics().gw_solve(s, groundwater_args_for(s, dt)));
    if (err_rec.fatal) return;
    if (s.soil.inf_richards) {
        s.groundwater.gw_sweep = s.groundwater.gw_sweep == 1 ? 2 : 1;
        update_richards_columns(s);
        if (err_rec.fatal) return;
    } else if (!update_soil_columns(s)) {
        return;
    }
    book_gw_fluxes(s, dt);
    mark_surface_any(s);
    wake_event_clocks(s);
    stream_aquifer_exchange(s, dt);
    if (err_rec.fatal) return;
    s.groundwater.gw_clock.advance(s.clock.now);
}

}  // namespace zorva
