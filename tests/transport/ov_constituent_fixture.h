// A small rectangular plane of cells (numbered row by row) with one
// constituent, for the overland constituent kernels: it owns every array and
// hands the kernels their view.
#pragma once

#include <array>
#include <vector>

#include "model/transport/ov_constituent_kernels.h"

namespace ov_constituent_testing {

// Supplies the grid and constituent arrays for kernel tests, along with the totals their mass
// balances compare. A test builds the plane, sets depths, fluxes and masses directly or through
// fill, adds any lakes, and then passes view() to a kernel. The view holds raw pointers into these
// vectors, so kernel results appear here at once and the plane must outlive the view. Lakes go in
// before the view is taken, because add_lake may reallocate the lake vectors and decides whether
// the view has lakes on.
struct constituent_plane {
    int rows = 1, cols = 1, n = 1;
    double dx = 10.0;
    std::vector<int> up, down, left, right, lake_cell;
    std::vector<double> depth, depth_start, flux_x, flux_y, infil_volume, rain, net_rain;
    std::vector<double> conc, mass, equil, decay, uptake, load, disp, exit_mass;
    std::vector<double> precip_mass, melt_mass, infil_mass, uptake_mass, decay_mass, chan_mass;
    std::vector<double> source;
    std::array<std::vector<double>, 6> work;
    std::vector<double> lake_conc, lake_inflow;
    std::vector<double> lake_mass, lake_scratch;  // what each lake holds: set to limit what it gives

    constituent_plane(int r, int c, double cell = 10.0) : rows(r), cols(c), n(r * c), dx(cell) {
        // Cells count from 1, so each cell array has an unused slot 0: a 5 x 6 plane has 30 cells
        // and 31 entries.
        const auto size = static_cast<std::size_t>(n) + 1;
        for (auto* a : {&up, &down, &left, &right, &lake_cell}) a->assign(size, 0);
        for (auto* a : {&depth, &depth_start, &flux_x, &flux_y, &infil_volume, &rain, &net_rain, &conc, &mass,
                        &equil, &decay, &uptake, &load, &disp, &precip_mass, &melt_mass, &infil_mass, &uptake_mass,
                        &decay_mass, &chan_mass, &source})
            a->assign(size, 0.0);
        for (auto& w : work) w.assign(size, 0.0);
        exit_mass.assign(1, 0.0);
        // Edge cells keep the 0 assigned above as their neighbour, which no real cell uses as its
        // number.
        for (int row = 1; row <= r; ++row) {
            for (int col = 1; col <= c; ++col) {
                const int i = id(row, col);
                if (col < c) right[i] = id(row, col + 1);
                if (col > 1) left[i] = id(row, col - 1);
                if (row < r) down[i] = id(row + 1, col);
                if (row > 1) up[i] = id(row - 1, col);
            }
        }
    }

    // Row and column both start at 1: on a plane 6 columns wide, row 2, column 3 is cell (2 - 1) *
    // 6 + 3 = 9.
    int id(int row, int col) const { return (row - 1) * cols + col; }
    double area() const { return dx * dx; }

    // Water depth h everywhere (now and at the last interval) holding concentration c.
    void fill(double h, double c) {
        for (int i = 1; i <= n; ++i) {
            depth[i] = depth_start[i] = h;
            conc[i] = c;
            // Keeps mass equal to concentration times water volume: 20 g/m3 at 0.05 m on a 10 m
            // cell gives 100 g.
            mass[i] = c * h * area();
        }
    }

    // Cells i of the list covered by channel lake `lake` (lakes are numbered from 1).
    void add_lake(int lake, std::initializer_list<int> cells, double concentration) {
        // Grows only when needed, so lakes may be added in any order without losing earlier
        // entries; slot 0 stays zero.
        if (lake_conc.size() <= static_cast<std::size_t>(lake)) {
            lake_conc.resize(static_cast<std::size_t>(lake) + 1, 0.0);
            lake_inflow.resize(static_cast<std::size_t>(lake) + 1, 0.0);
        }
        lake_conc[lake] = concentration;
        for (int i : cells) {
            lake_cell[i] = lake;
            // Emptying the covered cells keeps water_mass() a total of the land's water alone.
            // Calling fill afterwards would put mass back into them.
            mass[i] = conc[i] = 0.0;
        }
    }

    double water_mass() const {
        double m = 0.0;
        for (int i = 1; i <= n; ++i) m += mass[i];
        return m;
    }
    double lake_intake() const {
        double m = 0.0;
        // Signed sum: a lake that gave more to the land than it took counts as negative, so adding
        // this to water_mass() closes the balance.
        for (double x : lake_inflow) m += x;
        return m;
    }

    zorva::ov_kernels::ov_constituent_view view() {
        zorva::ov_kernels::ov_constituent_view v;
        v.ncells = n;
        v.dx = dx;
        v.cell_up = up.data();
        v.cell_down = down.data();
        v.cell_left = left.data();
        v.cell_right = right.data();
        v.ov_depth = depth.data();
        v.ov_depth_start = depth_start.data();
        v.ov_flux_x = flux_x.data();
        v.ov_flux_y = flux_y.data();
        v.infil_volume = infil_volume.data();
        v.rain_rate = rain.data();
        v.net_rain_rate = net_rain.data();
        v.lakes_on = !lake_conc.empty();
        v.lake_cell = lake_cell.data();
        v.ov_conc = conc.data();
        v.ov_mass = mass.data();
        v.ov_equil_conc = equil.data();
        v.ov_decay_coef = decay.data();
        v.ov_uptake_rate = uptake.data();
        v.ov_mass_load = load.data();
        v.ov_disp_coef = disp.data();
        v.ov_exit_mass = exit_mass.data();
        v.precip_mass = precip_mass.data();
        v.melt_mass = melt_mass.data();
        v.infil_mass = infil_mass.data();
        v.uptake_mass = uptake_mass.data();
        v.decay_mass = decay_mass.data();
        v.chan_exchange_mass = chan_mass.data();
        v.con_work_source = source.data();
        for (std::size_t w = 0; w < work.size(); ++w) v.work[w] = work[w].data();
        if (v.lakes_on) {
            v.lake_conc = lake_conc.data();
            v.lake_ov_inflow_mass = lake_inflow.data();
            // An empty lake_mass leaves these view fields at their defaults. add_lake does not
            // size it, so a test that sets it must allow one entry per lake plus slot 0.
            if (!lake_mass.empty()) {
                lake_scratch.assign(lake_mass.size(), 0.0);
                v.nlakes = static_cast<int>(lake_mass.size()) - 1;
                v.lake_mass = lake_mass.data();
                v.lake_scratch = lake_scratch.data();
            }
        }
        return v;
    }
};

}  // namespace ov_constituent_testing
