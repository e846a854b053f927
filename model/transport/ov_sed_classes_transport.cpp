// The constituent interval of erosion runs: channel losses, inputs, the two
// directional predictor-corrector passes with the outlet, and the final
// concentrations (see ov_sed_classes_kernels.h).
#include <algorithm>

#include "model/transport/ov_sed_classes_kernels.h"

namespace zorva::sed_classes {

namespace {

// The faces of one directional pass: each cell's upstream neighbour j (the
// face above or left of the cell), its downstream neighbour n and the face
// flows q (q[j] enters the cell, q[i] leaves it).
struct pass_faces {
    const int* upstream;
    const int* downstream;
    const double* q;
};

double value_or_zero(const double* a, int i) { return a ? a[i] : 0.0; }

// The dissolved constituents' mass that the infiltrated water of the
// interval took into the soil, at the concentration the interval started
// with (never more than the cell holds).
void infiltration_losses(const ov_sed_view& v) {
    if (!v.infil_volume) return;
    for (int k = 1; k <= v.nconstituents; ++k) {
        if (v.is_class(k)) continue;
        double* M = v.ov_mass[k];
        const double* C = v.ov_conc[k];
        for (int i = 1; i <= v.ncells; ++i) {
            const double loss = std::min(C[i] * v.infil_volume[i], std::max(M[i], 0.0));
            M[i] -= loss;
            v.infil_dmt[k] += loss;
        }
    }
}

// A cell that the infiltration drained in the interval gives the soil the
// dissolved mass its water still held.
void drained_cell_losses(const ov_sed_view& v) {
    if (!v.infil_volume) return;
    for (int k = 1; k <= v.nconstituents; ++k) {
        if (v.is_class(k)) continue;
        double* M = v.ov_mass[k];
        for (int i = 1; i <= v.ncells; ++i) {
            if (v.ov_depth[i] > dry_depth || v.infil_volume[i] <= dry_depth || M[i] <= 0.0) continue;
            v.infil_dmt[k] += M[i];
            M[i] = 0.0;
        }
    }
}

// Water of the interval that went to the channels, and the constituent mass
// that went with it.
void channel_losses(const ov_sed_view& v) {
    const double area = v.dx * v.dx;
    for (int i = 1; i <= v.ncells; ++i) v.ov_depth_start[i] -= value_or_zero(v.chan_exchange_volume, i) / area;
    for (int k = 1; k <= v.nconstituents; ++k) {
        double* M = v.ov_mass[k];
        const double* lateral = v.chan_exchange_mass[k];
        if (!lateral) continue;
        for (int i = 1; i <= v.ncells; ++i) {
            M[i] -= lateral[i];
            v.qlat_dmt[k] += lateral[i];
        }
    }
}

// A dry cell keeps no suspended sediment: the class's water mass settles.
// The settled mass leaves the water as the class's settling does, so it is
// booked with it.
void settle_all(const ov_sed_view& v, int k, int i) {
    double* pools = v.mass_sed[i][v.class_of(k)];
    pools[deposited_pool] += v.ov_mass[k][i];
    pools[suspended_pool] = 0.0;
    v.decay_dmt[k] += v.ov_mass[k][i];
    v.ov_mass[k][i] = 0.0;
}

// Start depths with the interval's point-source, snowmelt and groundwater
// water, and the masses they bring; snowmelt mass enters the water here (the
// rain loading is in it already). Returns the deposited sediment of the
// watershed (g).
double add_inputs(const ov_sed_view& v, double dt) {
    const double area = v.dx * v.dx;
    for (int i = 1; i <= v.ncells; ++i)
        v.cell_work[i] = (dt * value_or_zero(v.source_flux, i) + value_or_zero(v.melt_volume, i) +
                          value_or_zero(v.gw_exchange_volume, i)) / area + v.ov_depth_start[i];
    double deposited = 0.0;
    for (int k = 1; k <= v.nconstituents; ++k) {
        double* M = v.ov_mass[k];
        double* C = v.ov_conc[k];
        for (int i = 1; i <= v.ncells; ++i) {
            const double point = value_or_zero(v.ov_point_conc[k], i) * value_or_zero(v.source_flux, i) * dt;
            v.point_dmt[k] += point;
            M[i] += value_or_zero(v.gw_exchange_mass[k], i) + point;
            if (double* melt = v.melt_mass[k]) {
                M[i] += melt[i];
                melt[i] = 0.0;
            }
            if (M[i] < 0.0) M[i] = 0.0;
            const double hs = v.cell_work[i];
            if (hs > dry_depth) {
                C[i] = M[i] / (hs * area);
                continue;
            }
            C[i] = 0.0;
            if (v.is_class(k)) settle_all(v, k, i);
        }
        if (!v.is_class(k)) continue;
        for (int i = 1; i <= v.ncells; ++i) deposited += std::max(0.0, v.mass_sed[i][v.class_of(k)][deposited_pool]);
    }
    return deposited;
}

// Uptake (g) of constituent k into the water of cell i at depth h and
// concentration C; only in the first pass. A contaminant of the mapping table
// takes it through the interval's mean depth of water, as the soil exchange
// of runs without erosion does; this is its only uptake in erosion runs.
double uptake(const ov_sed_view& v, int k, int i, double h, double C, double dt, bool first) {
    if (!first || h <= uptake_min_depth) return 0.0;
    const double E = v.ov_equil_conc[k][i];
    if (E <= C) return 0.0;
    double u = (E - C) * v.ov_uptake_rate[k][i] * v.dx * v.dx * dt;
    if (v.exchanges_with_soil(k))
        u *= std::max(0.0, 0.5 * (v.ov_depth_start[i] + v.ov_depth[i]));
    else
        u /= water_density_g;
    if (v.is_class(k)) u /= v.specific_gravity[v.class_of(k)];
    return std::max(0.0, std::min(u, v.ov_mass_load[k][i]));
}

// The lake covering cell i when constituent k meets lakes, else 0.
int lake_of(const ov_sed_view& v, int k, int i) { return v.meets_lakes(k) ? v.lake_cell[i] : 0; }

// Advective flux of constituent k over the face from j into i (flow qj) when
// a channel lake covers either cell (lj, li its lakes, 0 for none): the lake's
// concentration leaves with the water, the cell's concentration C enters it,
// and nothing crosses between two lake cells.
double lake_face(const ov_sed_view& v, int k, const double* C, double qj, int j, int i, int lj, int li) {
    if (lj != 0 && li != 0) return 0.0;
    const double* lake = v.lake_conc[k];
    const double up = qj < 0.0 ? (li != 0 ? lake[li] : C[i]) : (lj != 0 ? lake[lj] : C[j]);
    return up * qj;
}

// Dispersive and advective fluxes of constituent k over the face above each
// cell for the concentrations C at depths h(i); a face with a lake cell
// carries no dispersion.
template <class Depth>
void face_fluxes(const ov_sed_view& v, const pass_faces& f, int k, const double* D, const double* C, Depth h) {
    v.flux_disp[0] = v.flux_adv[0] = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0) {
            v.flux_disp[i] = v.flux_adv[i] = 0.0;
            continue;
        }
        const double qj = f.q[j];
        const int lj = lake_of(v, k, j);
        const int li = lake_of(v, k, i);
        if ((lj | li) != 0) {
            v.flux_disp[i] = 0.0;
            v.flux_adv[i] = lake_face(v, k, C, qj, j, i, lj, li);
            continue;
        }
        v.flux_disp[i] = D[i] * std::min(h(i), h(j)) * (C[j] - C[i]);
        v.flux_adv[i] = (qj < 0.0 ? C[i] : C[j]) * qj;
    }
}

// The mass the final fluxes of constituent k carry over lake faces in the
// interval goes to (or comes from) the lakes.
void lake_face_masses(const ov_sed_view& v, const pass_faces& f, int k, double dt) {
    double* taken = v.lake_ov_inflow_mass[k];
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0) continue;
        const double m = v.flux_adv[i] * dt;
        if (const int li = v.lake_cell[i]) taken[li] += v.lake_cell[j] ? 0.0 : m;
        if (const int lj = v.lake_cell[j]) taken[lj] -= v.lake_cell[i] ? 0.0 : m;
    }
}

// Cuts the final fluxes over which the lakes give the land water so that no
// lake gives more of constituent k than it holds (its mass and what it has
// taken from, or given to, the land since its pools were last released): a
// lake nearly empty of water has a concentration far above what its water
// can carry.
void limit_lake_outflow(const ov_sed_view& v, const pass_faces& f, int k, double dt) {
    if (!v.lake_mass || !v.lake_mass[k] || !v.lake_scratch) return;
    const int* lake = v.lake_cell;
    double* out = v.lake_scratch;
    for (int L = 0; L <= v.nlakes; ++L) out[L] = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0 || (lake[j] != 0) == (lake[i] != 0)) continue;
        const double m = v.flux_adv[i] * dt;
        if (lake[j] != 0 && m > 0.0) out[lake[j]] += m;
        if (lake[i] != 0 && m < 0.0) out[lake[i]] -= m;
    }
    for (int L = 1; L <= v.nlakes; ++L) {
        const double held = std::max(v.lake_mass[k][L] + v.lake_ov_inflow_mass[k][L], 0.0);
        out[L] = out[L] > held ? held / out[L] : 1.0;
    }
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0 || (lake[j] != 0) == (lake[i] != 0)) continue;
        if (lake[j] != 0 && v.flux_adv[i] > 0.0) v.flux_adv[i] *= out[lake[j]];
        if (lake[i] != 0 && v.flux_adv[i] < 0.0) v.flux_adv[i] *= out[lake[i]];
    }
}

// Scales the final fluxes so that no cell gives its neighbours more than it
// holds after its decay (on a nearly dry cell the concentration of the
// corrector can ask for far more): the faces a cell feeds are cut in the
// ratio of what it holds to what they would take. `out` is scratch. A lake
// cell's water is the lake's and is not limited here.
void limit_outflow(const ov_sed_view& v, const pass_faces& f, const double* M, double* out, bool lakes, double dt) {
    for (int i = 0; i <= v.ncells; ++i) out[i] = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0) continue;
        const double F = (v.flux_disp[i] + v.flux_adv[i]) * dt;
        if (F > 0.0) out[j] += F;
        if (F < 0.0) out[i] -= F;
    }
    for (int i = 1; i <= v.ncells; ++i) {
        const double held = std::max(M[i] - v.decay_mass[i], 0.0);
        const bool lake = lakes && v.lake_cell[i] != 0;
        out[i] = (lake || out[i] <= held) ? 1.0 : held / out[i];
    }
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        if (j == 0) continue;
        const double r = v.flux_disp[i] + v.flux_adv[i] > 0.0 ? out[j] : out[i];
        if (r == 1.0) continue;
        v.flux_disp[i] *= r;
        v.flux_adv[i] *= r;
    }
}

double net_flux(const ov_sed_view& v, const pass_faces& f, int i) {
    const int n = f.downstream[i];
    return v.flux_disp[i] - v.flux_disp[n] + v.flux_adv[i] - v.flux_adv[n];
}

// Moves deposited sediment of cell i into suspension; a deposited pool that
// cannot cover it draws the rest from the soil.
void entrain(const ov_sed_view& v, int k, int i, double u) {
    double* pools = v.mass_sed[i][v.class_of(k)];
    pools[deposited_pool] -= u;
    pools[suspended_pool] += u;
    if (pools[deposited_pool] < 0.0) {
        if (v.soil_eroded) v.soil_eroded[v.class_of(k)] -= pools[deposited_pool];
        pools[eroded_pool] -= pools[deposited_pool];
        pools[deposited_pool] = 0.0;
    }
}

// Half the interval's outlet water leaves with constituent k in each pass
// (none when the channels drain the grid); returns the mass it takes, never
// more than the outlet cell still holds.
double outlet_loss(const ov_sed_view& v, int k) {
    if (v.chan_explic || v.outlet_cell <= 0) return 0.0;
    const int o = v.outlet_cell;
    double* M = v.ov_mass[k];
    const double out = std::min(0.5 * v.outlet_volume * v.ov_conc[k][o], std::max(M[o], 0.0));
    v.out_dmt[k] += out;
    M[o] -= out;
    if (v.is_class(k)) {
        double* pools = v.mass_sed[o][v.class_of(k)];
        pools[suspended_pool] = M[o];
        pools[exited_pool] += out;
    }
    return out;
}

// One directional pass of constituent k over depths hs (start) and
// v.depth_star (end); returns the mass that left through the outlet.
double pass_constituent(const ov_sed_view& v, const pass_faces& f, int k, double dt, bool first) {
    const double area = v.dx * v.dx;
    const double* hs = v.cell_work;
    const double* hstar = v.depth_star;
    double* M = v.ov_mass[k];
    double* C = v.ov_conc[k];
    const double* D = v.ov_disp_coef[k];
    const double* decay = v.ov_decay_coef[k];
    const bool sediment = v.is_class(k);
    const bool lakes = v.meets_lakes(k);

    face_fluxes(v, f, k, D, C, [hs](int i) { return hs[i]; });
    for (int i = 1; i <= v.ncells; ++i) {
        if (lakes && v.lake_cell[i] != 0) continue;
        double m = net_flux(v, f, i) * dt + M[i] - decay[i] * M[i] * dt * 0.5;
        double c = 0.0;
        if (hstar[i] <= dry_depth) {
            m = 0.0;
        } else {
            m += uptake(v, k, i, hstar[i], C[i], dt, first);
            c = m / (hstar[i] * area);
        }
        if (m < 0.0) m = c = 0.0;
        v.mass_star[i] = m;
        v.conc_star[i] = c;
    }

    auto hcorr = [hs, hstar](int i) { return 0.5 * (hs[i] + hstar[i]); };
    for (int i = 1; i <= v.ncells; ++i) {
        // A lake cell's water is the lake's: its concentration stays as it is.
        if (lakes && v.lake_cell[i] != 0) continue;
        const double h = hcorr(i);
        double m = 0.5 * (M[i] + v.mass_star[i]);
        if (h <= dry_depth) m = 0.0;
        v.conc_star[i] = h <= dry_depth ? 0.0 : m / (h * area);
        // Decay takes at most what the cell held at the pass's start: a rate
        // near or above 1/dt would otherwise take more than there is.
        const double d = std::min(decay[i] * dt * 0.5 * m, std::max(M[i], 0.0));
        v.decay_mass[i] = d;
        v.decay_dmt[k] += d;
        if (sediment) {
            double* pools = v.mass_sed[i][v.class_of(k)];
            pools[suspended_pool] -= d;
            pools[deposited_pool] += d;
        }
    }
    face_fluxes(v, f, k, D, v.conc_star, hcorr);
    limit_outflow(v, f, M, v.mass_star, lakes, dt);
    if (lakes) {
        limit_lake_outflow(v, f, k, dt);
        lake_face_masses(v, f, k, dt);
    }

    for (int i = 1; i <= v.ncells; ++i) {
        if (lakes && v.lake_cell[i] != 0) continue;
        M[i] += net_flux(v, f, i) * dt - v.decay_mass[i];
        if (hstar[i] <= dry_depth) {
            C[i] = 0.0;
            if (sediment) settle_all(v, k, i);
            continue;
        }
        const double u = uptake(v, k, i, hstar[i], sediment ? C[i] : v.conc_star[i], dt, first);
        v.uptake_dmt[k] += u;
        M[i] += u;
        v.ov_mass_load[k][i] -= u;
        if (sediment) entrain(v, k, i, u);
        C[i] = M[i] / (hstar[i] * area);
    }

    const double out = outlet_loss(v, k);
    for (int i = 1; i <= v.ncells; ++i)
        if (M[i] < 0.0) M[i] = C[i] = 0.0;
    // A class's suspended pool is the class's mass in the cell's water: the
    // water carries it between the cells, to the channels and to the outlet.
    if (sediment)
        for (int i = 1; i <= v.ncells; ++i) v.mass_sed[i][v.class_of(k)][suspended_pool] = M[i];
    return out;
}

// One directional pass of every constituent; the water depth moves on once.
double directional_pass(const ov_sed_view& v, const pass_faces& f, double dt, bool first) {
    const double area = v.dx * v.dx;
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = f.upstream[i];
        const double qin = j ? f.q[j] : 0.0;
        v.depth_star[i] = ((qin - f.q[i]) * dt - 0.5 * value_or_zero(v.infil_volume, i)) / area + v.cell_work[i];
    }
    double out = 0.0;
    for (int k = 1; k <= v.nconstituents; ++k) out += pass_constituent(v, f, k, dt, first);
    for (int i = 1; i <= v.ncells; ++i) v.cell_work[i] = v.depth_star[i];
    if (!v.chan_explic && v.outlet_cell > 0) v.cell_work[v.outlet_cell] -= v.outlet_volume / (2.0 * area);
    return out;
}

}  // namespace

double ov_contaminant_transport(const ov_sed_view& v, double dt) {
    // The channels take the mass their exchange counted first; infiltration
    // then takes its mass, never more than the cell still holds, whether or
    // not channels drain the grid.
    if (v.chan_explic) channel_losses(v);
    infiltration_losses(v);
    const double deposited = add_inputs(v, dt);
    if (v.nclasses > 0) ov_sed_transport(v, dt, deposited);

    const pass_faces y{v.cell_up, v.cell_down, v.ov_flux_y};
    const pass_faces x{v.cell_left, v.cell_right, v.ov_flux_x};
    const bool y_first = v.con_sweep == 1;
    double out = directional_pass(v, y_first ? y : x, dt, true);
    out += directional_pass(v, y_first ? x : y, dt, false);

    drained_cell_losses(v);
    const double area = v.dx * v.dx;
    for (int k = 1; k <= v.nconstituents; ++k)
        for (int i = 1; i <= v.ncells; ++i)
            v.ov_conc[k][i] = v.ov_depth[i] > dry_depth ? v.ov_mass[k][i] / (v.ov_depth[i] * area) : 0.0;
    return out;
}

}  // namespace zorva::sed_classes
