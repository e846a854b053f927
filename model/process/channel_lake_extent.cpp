// Channel-network lakes on the channel view: the cells a lake covers as its
// volume changes (update_lake_extent) and the hourly lake evaporation. The
// entry points in channel_entry.cpp fill the view and book the evaporation
// these return.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/process_memory.h"
#include "model/process/channel_route_kernels.h"

namespace zorva {

namespace {

constexpr int lake_boundary = 7;               // groundwater boundary code of a lake cell
constexpr double beyond_last_cell = 999.9;     // m; the rise to a cell past the search order
constexpr double stage_tolerance = 1e-07;
constexpr double least_area_km2 = 0.0005;
constexpr double m2_per_km2 = 1000000.0;
// Saturation vapour pressure (mb) 6.11 exp(17.3 T / (T + 273.3)): the lake
// evaporation has always used 273.3 here, and stored projects rely on it.
constexpr double vapour_offset = 273.3;

int search_cell(const channel_view& s, int lake, int k) {
    return s.cell_number[s.lake_search[lake][1][k]][s.lake_search[lake][2][k]];
}

struct lake_stage {
    double elev, area, volume, change;
    int ncells;
};

void release_cell(const channel_view& s, int c) {
    rt::print("Removing cell %d from lake\n", c);
    s.lake_cell[c] = 0;
    s.lake_cell_flag[c] = -1;
    s.ov_depth[c] = 0.0;
    if (s.gw_simulation && s.gw_boundary_og) s.gw_boundary[c] = s.gw_boundary_og[c];
}

void fall(const channel_view& s, int lake, lake_stage& g) {
    const double g2 = s.gridsize * s.gridsize;
    while (g.change < 0.0 && g.ncells >= 1) {
        const int c = search_cell(s, lake, g.ncells);
        const double d = g.elev - s.elevation[c];
        const double drop = std::fabs(g.change / g.area);
        if (drop < d) {
            g.elev -= drop;
            return;
        }
        --g.ncells;
        g.change += d * g.area;
        g.elev -= d;
        g.area = g.ncells * g2;
        release_cell(s, c);
    }
}

// The overland constituent mass of lake cell c joins lake `lake`, also
// where the cell's water has gone (mass left by water that infiltrated).
void move_cell_mass(const channel_view& s, int lake, int c) {
    if (!s.chan_con_trans) return;
    for (int k = 1; k <= s.nconstituents; ++k) {
        double* mass = s.ov_mass_cells->row(k);
        double* conc = s.ov_conc_cells->row(k);
        if (!mass) continue;
        s.lake_ov_inflow_mass[k][lake] += mass[c];
        mass[c] = 0.0;
        if (conc) conc[c] = 0.0;
    }
}

// The surface water (and overland constituent mass) of lake cell c joins
// lake `lake`; the volume moved (m3).
double move_cell_water(const channel_view& s, int lake, int c) {
    const double v = s.ov_depth[c] * s.gridsize * s.gridsize;
    s.lake_volume[lake] += v;
    if (s.flags) s.flags->lake_taken_water += v;
    move_cell_mass(s, lake, c);
    s.ov_depth[c] = 0.0;
    return v;
}

// The surface water of a newly taken cell joins the lake.
void take_cell_water(const channel_view& s, int lake, int c, lake_stage& g) {
    if (s.ov_depth[c] <= 0.0) {
        move_cell_mass(s, lake, c);
        return;
    }
    rt::print("Lake %d is taking cell %d with depth %lf\n", lake, c, s.ov_depth[c]);
    const double v = move_cell_water(s, lake, c);
    g.volume += v;
    g.change += v;
}

void warn_max_extent(const channel_view& s, int lake, int npts) {
    if (process_mem.lake_extent_warned) return;
    process_mem.lake_extent_warned = true;
    rt::print("Warning: Lake #%d has reached your specified maximum areal extent\n", lake);
    rt::print("This likely means you should increase the maximum water surface elevation\n");
    rt::print("The last grid cell coordinates defined in your input file are: [%d][%d] \n",
              s.lake_search[lake][1][npts], s.lake_search[lake][2][npts]);
}

// False after the merge stop.
bool rise(const channel_view& s, int lake, lake_stage& g) {
    const int npts = s.lake_search_npts[lake];
    while (g.change > 0.0) {
        int c = 0;
        double d = beyond_last_cell;
        if (g.ncells < npts) {
            c = search_cell(s, lake, g.ncells + 1);
            d = s.elevation[c] - g.elev;
        } else {
            c = search_cell(s, lake, npts);
            warn_max_extent(s, lake, npts);
        }
        if (g.change / g.area < d + stage_tolerance) {
            g.elev += g.change / g.area;
            return true;
        }
        ++g.ncells;
        g.change -= d * g.area;
        g.elev += d;
        if (s.lake_cell[c] > 0) {
            rt::print("Your lake has potentially merged with another lake.....\n");
            rt::print("Current ZORVA formulation is not up for this. Will be soon.\n");
            rt::print("ZORVA Terminating.\n");
            stop_run(error_already_printed);
            return false;
        }
        s.lake_cell[c] = lake;
        s.lake_cell_flag[c] = 1;
        if (s.gw_simulation) s.gw_boundary[c] = lake_boundary;
        g.area = g.ncells * s.gridsize * s.gridsize;
        take_cell_water(s, lake, c, g);
    }
    return true;
}

void store_lake(const channel_view& s, int lake, const lake_stage& g) {
    s.lake_volume[lake] = s.lake_volume_prev[lake] = g.volume;
    s.lake_area[lake] = g.ncells * s.gridsize * s.gridsize;
    s.lake_elev[lake] = g.elev;
    s.lake_ncells[lake] = g.ncells;
    if (!s.chan_con_trans) return;
    for (int k = 1; k <= s.nconstituents; ++k)
        // a dry lake holds no concentration
        s.lake_conc[k][lake] = g.volume > 0.0 ? s.lake_mass[k][lake] / g.volume : 0.0;
}

}  // namespace

bool update_lake_extent(const channel_view& s) {
    for (int c = 1; c <= s.ncells; ++c) s.lake_cell_flag[c] = 0;
    for (int lake = 1; lake <= s.nlakes; ++lake) {
        lake_stage g{s.lake_elev[lake], s.lake_area[lake], s.lake_volume[lake], 0.0, s.lake_ncells[lake]};
        g.change = g.volume - s.lake_volume_prev[lake];
        if (g.change < 0.0)
            fall(s, lake, g);
        else if (!rise(s, lake, g))
            return false;
        store_lake(s, lake, g);
    }
    return true;
}

void gather_lake_cell_water(const channel_view& s) {
    for (int lake = 1; lake <= s.nlakes; ++lake) {
        for (int k = 1; k <= s.lake_ncells[lake]; ++k) {
            const int c = search_cell(s, lake, k);
            if (c >= 1 && s.lake_cell[c] == lake && s.ov_depth[c] > 0.0) move_cell_water(s, lake, c);
        }
    }
}

double evaporate_lake(const channel_view& s, int lake) {
    const double t = s.hmet_temperature;
    const double es = 6.11 * std::exp(17.3 * t / (t + vapour_offset));
    const double wind_per_day = s.hmet_wind_speed * 0.001 * 86400.0;
    const double area = s.lake_area[lake];
    const double akm = std::max(area / m2_per_km2, least_area_km2);
    const double e =
        std::pow(akm, -0.05) * 0.000169 * wind_per_day * (1.0 - s.hmet_rel_humidity / 100.0) * es / 24.0 * area / 100.0;
    // A dry lake (or one whose books ran below zero) gives off nothing.
    const double held = std::max(s.lake_volume[lake], 0.0);
    const double v = e >= held ? held : e;
    s.lake_volume[lake] -= v;
    return v;
}

}  // namespace zorva
