// Channel and lake constituent arrays, channel point inputs and initial
// constituent values. Called by setup_channel_network and init_channel_depths.
#include "model/core/link_kinds.h"
#include "model/input/channel_constituents.h"

#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/channel_lists_scan.h"

namespace zorva {

namespace {

constexpr double seconds_per_day = 86400.0;
constexpr double wet_area = 1.0e-16;


void alloc_totals(int n, std::initializer_list<array1d<double>*> totals) {
    for (auto* a : totals) alloc_1d_double(n, *a);
}

// The step mass books are checked arrays over constituents 1..n, zeroed.
void alloc_books(int n, std::initializer_list<checked_array<double>*> books) {
    for (auto* b : books) {
        b->grow(n - b->n());
        for (int k = 1; k <= n; ++k) (*b)[k] = 0.0;
    }
}

void alloc_channel_arrays(model_state& s, int n, int f) {
    alloc_2d_double_named(s.node_dim, s.link_dim, s.transport.chan_point_Q, "chan_point_Q");
    const std::pair<array2d<double>*, const char*> tables[] = {
        {&s.transport.chan_node_conc, "chan_node_conc"},
        {&s.transport.chan_node_mass, "chan_node_mass"},
        {&s.transport.q_node_mass, "q_node_mass"},
        {&s.transport.chan_point_mass_flux, "chan_point_mass_flux"},
        {&s.transport.conc_qlat, "conc_qlat"},
        {&s.transport.chan_qlat_mass, "chan_qlat_mass"},
        {&s.transport.chan_point_conc, "chan_point_conc"},
        {&s.transport.chan_decay_coef, "chan_decay_coef"},
        {&s.transport.chan_disp_coef, "chan_disp_coef"},
        {&s.transport.chan_disp, "chan_disp"},
        {&s.transport.chan_mass, "chan_mass"},
        {&s.transport.chan_gw_mass, "chan_gw_mass"}};
    for (const auto& t : tables) alloc_2d_double_named(n, f, *t.first, t.second);
    for (auto& w : s.transport.chan_wq_work) alloc_1d_double(f, w);
    alloc_totals(n, {&s.transport.chan_mass_init_run, &s.transport.chan_mass_final, &s.transport.chan_mass_error,
                     &s.transport.chan_mass_init_event});
    alloc_books(
        n, {&s.transport.chan_wq_const_work, &s.transport.chan_decay_mass_run, &s.transport.chan_point_mass_run,
            &s.transport.chan_gw_mass_run, &s.transport.chan_ov_mass_run, &s.transport.chan_outlet_mass_run,
            &s.transport.chan_decay_mass_event, &s.transport.chan_ov_mass_event, &s.transport.chan_gw_mass_event,
            &s.transport.chan_point_mass_event, &s.transport.chan_outlet_mass_event, &s.transport.chan_gw_mass_step,
            &s.transport.chan_outlet_mass_step, &s.transport.chan_point_mass_step, &s.transport.chan_decay_mass_step,
            &s.transport.chan_ov_mass_step});
}

void alloc_lake_arrays(model_state& s, int n) {
    const int lakes = s.nlakes;
    const std::pair<array2d<double>*, const char*> tables[] = {
        {&s.transport.lake_conc, "lake_conc"},
        {&s.transport.lake_mass, "lake_mass"},
        {&s.transport.lake_decay_coef, "lake_decay_coef"},
        {&s.transport.lake_chan_inflow_mass, "lake_chan_inflow_mass"},
        {&s.transport.lake_ov_inflow_mass, "lake_ov_inflow_mass"},
        {&s.transport.lake_point_mass, "lake_point_mass"},
        {&s.transport.lake_decay_mass, "lake_decay_mass"},
        {&s.transport.lake_precip_mass, "lake_precip_mass"},
        {&s.transport.lake_gw_mass, "lake_gw_mass"},
        {&s.transport.lake_chan_outflow_mass, "lake_chan_outflow_mass"},
        {&s.transport.lake_chan_exchange_mass, "lake_chan_exchange_mass"}};
    for (const auto& t : tables) alloc_2d_double_named(n, lakes, *t.first, t.second);
    for (auto& w : s.transport.lake_wq_work) alloc_1d_double(lakes, w);
    alloc_1d_double(s.ncells, s.transport.cell_wq_work);
    alloc_totals(n, {&s.transport.lake_mass_init_run,     &s.transport.lake_mass_final_run,
                     &s.transport.lake_mass_error_run,    &s.transport.lake_decay_mass_run,
                     &s.transport.lake_point_mass_run,    &s.transport.lake_gw_mass_run,
                     &s.transport.lake_precip_mass_run,   &s.transport.lake_outflow_mass_run,
                     &s.transport.lake_inflow_mass_run,   &s.transport.lake_ov_mass_run,
                     &s.transport.lake_exchange_mass_run, &s.transport.lake_mass_init_event,
                     &s.transport.lake_mass_final_event,  &s.transport.lake_mass_error_event,
                     &s.transport.lake_decay_mass_event,  &s.transport.lake_precip_mass_event,
                     &s.transport.lake_gw_mass_event,     &s.transport.lake_point_mass_event,
                     &s.transport.lake_inflow_mass_event, &s.transport.lake_outflow_mass_event,
                     &s.transport.lake_ov_mass_event,     &s.transport.lake_exchange_mass_event,
                     &s.transport.lake_gw_mass_step,      &s.transport.lake_inflow_mass_step,
                     &s.transport.lake_outflow_mass_step, &s.transport.lake_point_mass_step,
                     &s.transport.lake_decay_mass_step,   &s.transport.lake_precip_mass_step,
                     &s.transport.lake_ov_mass_step,      &s.transport.lake_exchange_mass_step});
}

void alloc_qriv_mass(model_state& s, int n, int f) {
    if (!s.transport.qriv_mass) alloc_2d_double_named(n, f, s.transport.qriv_mass, "qriv_mass");
}

bool refuse_point_file(const model_state& s, const number_scanner& scan, scan_result got, const char* what) {
    if (got == scan_result::not_number) {
        refuse_not_number(scan, what, s.options.transport.chan_con_input);
        return false;
    }
    refuse_input("Error: the channel contaminant point-input file %s ends before %s.\n",
                 s.options.transport.chan_con_input.c_str(), what);
    return false;
}

// Point inputs: a count, then per input node, link, discharge and one concentration per constituent.
bool read_point_inputs(model_state& s, std::FILE* in) {
    number_scanner scan(in);
    int count = 0;
    scan_result got = scan.next_int(count);
    if (got != scan_result::number) return refuse_point_file(s, scan, got, "the point-input count");
    for (int i = 1; i <= count; ++i) {
        int node = 0;
        int link = 0;
        double q = 0.0;
        got = scan.next_int(node);
        if (got == scan_result::number) got = scan.next_int(link);
        if (got == scan_result::number) got = scan.next_double(q);
        if (got != scan_result::number) return refuse_point_file(s, scan, got, "a point input's node, link and discharge");
        if (link < 1 || link > s.nlinks || node < 1 || node >= s.node_dim) {
            refuse_input(
                "Error: point input %d of the channel contaminant file %s names node %d of link %d, outside "
                "the channel network.\n",
                i, s.options.transport.chan_con_input.c_str(), node, link);
            return false;
        }
        s.transport.chan_point_Q[node][link] = q;
        const int f = s.node_dim * link + node;
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            got = scan.next_double(s.transport.chan_point_conc[c][f]);
            if (got != scan_result::number) return refuse_point_file(s, scan, got, "a point input's concentrations");
            // The mass the input's water brings to the node every second.
            s.transport.chan_point_mass_flux[c][f] = q * s.transport.chan_point_conc[c][f];
        }
        scan.skip_line();
    }
    return true;
}

void set_lake_start(model_state& s, int k) {
    for (int c = 1; c <= s.transport.nconstituents; ++c) {
        s.transport.lake_conc[c][k] = s.options.transport.init_chan_conc;
        s.transport.lake_mass[c][k] = s.transport.lake_conc[c][k] * s.lake_volume[k];
        const double kg = s.transport.lake_conc[c][k] * s.lake_volume[k] / 1000.0;
        s.transport.lake_mass_init_run[c] += kg;
        s.transport.global_mass_init_run[c] += kg;
        s.transport.lake_decay_coef[c][k] = s.options.transport.chan_decay_coef / seconds_per_day;
    }
}

void set_node_coefficients(model_state& s, int link) {
    for (int node = 1; node <= s.nx1[link]; ++node) {
        const int f = s.node_dim * link + node;
        for (int c = 1; c <= s.transport.nconstituents; ++c) {
            s.transport.chan_decay_coef[c][f] = s.options.transport.chan_decay_coef / seconds_per_day;
            s.transport.chan_disp_coef[c][f] = s.options.transport.chan_disp_coef;
        }
    }
}

}  // namespace

bool alloc_channel_contaminants(model_state& state) {
    model_state& s = state;
    if (!s.options.transport.chan_con_trans) return true;
    const int n = s.transport.nconstituents;
    const int f = s.node_dim * s.link_dim;
    alloc_channel_arrays(s, n, f);
    if (s.stream_loss) alloc_qriv_mass(s, n, f);
    // Without a CHAN_CON_INPUT card there is no file to open and nothing to say.
    std::string in_path = s.options.transport.chan_con_input;
    if (!in_path.empty()) s.transport.chan_con_input_fp = open_file(in_path, "r");
    if (!in_path.empty() && !s.transport.chan_con_input_fp) {
        rt::print("Can't open %s to read channel contaminant file \n", s.options.transport.chan_con_input.c_str());
        rt::print("There will be no point inputs to the channel file \n");
    }
    std::string out_path = s.transport.chan_con_out_path;
    s.transport.chan_con_out_fp = open_file(out_path, "w");
    if (!s.transport.chan_con_out_fp) {
        refuse_input("Can't open %s to write channel contam data \n", out_path.c_str());
        return false;
    }
    if (s.transport.chan_con_input_fp && !read_point_inputs(s, s.transport.chan_con_input_fp.get())) return false;
    if (s.lakes_on) {
        alloc_lake_arrays(s, n);
        if (s.chan_gw_exchange == 1) alloc_qriv_mass(s, n, f);
    }
    // A lake of several lake links starts (and counts its mass) once.
    std::vector<char> lake_started(static_cast<std::size_t>(s.lakes_on ? s.nlakes : 0) + 1, 0);
    for (int link = 1; link <= s.nlinks; ++link) {
        const int type = s.link_type[link];
        if (structure_link(type)) continue;
        if (type != link_code::lake) {
            set_node_coefficients(s, link);
            continue;
        }
        const auto lake = static_cast<std::size_t>(s.link_lake[link]);
        if (lake < lake_started.size()) {
            if (lake_started[lake]) continue;
            lake_started[lake] = 1;
        }
        set_lake_start(s, s.link_lake[link]);
    }
    s.chan_con_active = 1;
    return true;
}

void set_initial_channel_concentrations(model_state& state) {
    model_state& s = state;
    for (int link = 1; link <= s.nlinks; ++link) {
        const int type = s.link_type[link];
        if (structure_link(type) || type == link_code::lake) continue;
        for (int node = 1; node <= s.nx1[link]; ++node) {
            if (s.area[node][link] <= wet_area) continue;
            const int f = s.node_dim * link + node;
            for (int c = 1; c <= s.transport.nconstituents; ++c)
                s.transport.chan_node_conc[c][f] = s.options.transport.init_chan_conc;
        }
    }
}

}  // namespace zorva
