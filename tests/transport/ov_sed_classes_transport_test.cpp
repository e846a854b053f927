// The overland transport of erosion runs on a small hand-made plane: mass
// balances of the size classes and of a contaminant that travels with them,
// the snowmelt and rain loadings, dry cells, constituents after the classes
// and flow detachment at the critical shear.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/transport/ov_sed_classes_kernels.h"

namespace zorva::sed_classes {
namespace {

// One row of cells numbered from the left, flowing to the right into the
// outlet, the last cell. Constituent 1 is a contaminant, 2..1+classes the
// size classes and any further one a dissolved species.
struct sed_plane {
    int n, N, classes;
    double dx = 10.0;
    std::vector<int> up, down, left, right;
    std::vector<double> slope_x, slope_y, depth, depth_start, cell_work, flux_x, flux_y, melt_volume, infil, rain;
    std::vector<std::vector<double>> conc, mass, equil, decay, disp, uptake, load, melt_mass;
    std::vector<double*> conc_r, mass_r, equil_r, decay_r, disp_r, uptake_r, load_r, melt_r, none_r;
    std::vector<double> out, point, decay_t, infil_t, qlat, uptake_t;
    std::vector<double> diameter, gravity_of;
    std::vector<double> tc_coef, tc_exp, crit, splash, dcoef, dexp, dcrit, factor;
    // [cell][class][0..4] in one block, sized exactly for the classes.
    std::vector<double> fract_block, pools_block;
    std::vector<double*> fract_rows, pools_rows;
    std::vector<double**> fract_cells, pools_cells;
    std::vector<std::vector<double>> work;
    double outlet_volume = 0.0;

    sed_plane(int cells, int nclasses, int extra = 0) : n(cells), N(1 + nclasses + extra), classes(nclasses) {
        const auto size = static_cast<std::size_t>(n) + 1;
        for (auto* a : {&up, &down, &left, &right}) a->assign(size, 0);
        for (int i = 1; i < n; ++i) {
            right[i] = i + 1;
            left[i + 1] = i;
        }
        for (auto* a : {&slope_x, &slope_y, &depth, &depth_start, &cell_work, &flux_x, &flux_y, &melt_volume, &infil,
                        &rain, &tc_coef, &tc_exp, &crit, &splash, &dcoef, &dexp, &dcrit, &factor})
            a->assign(size, 0.0);
        const auto rows = static_cast<std::size_t>(N) + 1;
        for (auto* t : {&conc, &mass, &equil, &decay, &disp, &uptake, &load, &melt_mass})
            t->assign(rows, std::vector<double>(size, 0.0));
        for (auto* a : {&out, &point, &decay_t, &infil_t, &qlat, &uptake_t}) a->assign(rows, 0.0);
        none_r.assign(rows, nullptr);
        diameter.assign(static_cast<std::size_t>(classes) + 1, 0.0);
        gravity_of.assign(static_cast<std::size_t>(classes) + 1, 0.0);
        fract_block.assign(size * (static_cast<std::size_t>(classes) + 1) * 5, 0.0);
        pools_block.assign(fract_block.size(), 0.0);
        fract_rows.assign(size * (static_cast<std::size_t>(classes) + 1), nullptr);
        pools_rows.assign(fract_rows.size(), nullptr);
        for (std::size_t r = 0; r < fract_rows.size(); ++r) {
            fract_rows[r] = fract_block.data() + 5 * r;
            pools_rows[r] = pools_block.data() + 5 * r;
        }
        for (std::size_t c = 0; c < size; ++c) {
            fract_cells.push_back(fract_rows.data() + c * (static_cast<std::size_t>(classes) + 1));
            pools_cells.push_back(pools_rows.data() + c * (static_cast<std::size_t>(classes) + 1));
        }
        work.assign(7, std::vector<double>(size, 0.0));
        for (int k = 1; k <= N; ++k)
            for (int i = 1; i <= n; ++i) equil[k][i] = 1e6;
    }

    double area() const { return dx * dx; }
    double* pools(int i, int c) { return pools_cells[i][c]; }

    // Still water h deep everywhere with the contaminant at c g/m3.
    void fill(double h, double c) {
        for (int i = 1; i <= n; ++i) {
            depth[i] = depth_start[i] = h;
            conc[1][i] = c;
            mass[1][i] = c * h * area();
        }
    }
    // Flow q (m3/s) through every face to the right and out of the outlet over dt.
    void flow(double q, double dt) {
        for (int i = 1; i < n; ++i) {
            flux_x[i] = q;
            slope_x[i] = 0.05;
        }
        outlet_volume = q * dt;
    }
    void soil(int c, double d_mm, double share) {
        diameter[c] = d_mm;
        gravity_of[c] = 2.65;
        for (int i = 1; i <= n; ++i) fract_cells[i][c][1] = share;
    }

    double water(int k) const {
        double m = 0.0;
        for (int i = 1; i <= n; ++i) m += mass[k][i];
        return m;
    }
    double pool_sum(int c, int p) {
        double m = 0.0;
        for (int i = 1; i <= n; ++i) m += pools(i, c)[p];
        return m;
    }

    static std::vector<double*>& rows_of(std::vector<std::vector<double>>& t, std::vector<double*>& r) {
        r.clear();
        for (auto& row : t) r.push_back(row.data());
        return r;
    }

    ov_sed_view view(int sweep) {
        ov_sed_view v;
        v.ncells = n;
        v.dx = dx;
        v.cell_up = up.data();
        v.cell_down = down.data();
        v.cell_left = left.data();
        v.cell_right = right.data();
        v.slope_x = slope_x.data();
        v.slope_y = slope_y.data();
        v.ov_depth = depth.data();
        v.ov_depth_start = depth_start.data();
        v.cell_work = cell_work.data();
        v.ov_flux_x = flux_x.data();
        v.ov_flux_y = flux_y.data();
        v.melt_volume = melt_volume.data();
        v.infil_volume = infil.data();
        v.rain_rate = rain.data();
        v.outlet_volume = outlet_volume;
        v.outlet_cell = n;
        v.con_sweep = sweep;
        v.nconstituents = N;
        v.ncontaminants = 1;
        v.nclasses = classes;
        v.ov_conc = rows_of(conc, conc_r).data();
        v.ov_mass = rows_of(mass, mass_r).data();
        v.ov_equil_conc = rows_of(equil, equil_r).data();
        v.ov_decay_coef = rows_of(decay, decay_r).data();
        v.ov_disp_coef = rows_of(disp, disp_r).data();
        v.ov_uptake_rate = rows_of(uptake, uptake_r).data();
        v.ov_mass_load = rows_of(load, load_r).data();
        v.melt_mass = rows_of(melt_mass, melt_r).data();
        v.ov_point_conc = v.gw_exchange_mass = v.chan_exchange_mass = none_r.data();
        v.out_dmt = out.data();
        v.point_dmt = point.data();
        v.decay_dmt = decay_t.data();
        v.infil_dmt = infil_t.data();
        v.qlat_dmt = qlat.data();
        v.uptake_dmt = uptake_t.data();
        v.class_diameter = diameter.data();
        v.specific_gravity = gravity_of.data();
        v.sed_fract = fract_cells.data();
        v.mass_sed = pools_cells.data();
        v.tc_coef = tc_coef.data();
        v.tc_exp = tc_exp.data();
        v.crit_stream_power = crit.data();
        v.splash_coef = splash.data();
        v.detach_coef = dcoef.data();
        v.detach_exp = dexp.data();
        v.detach_crit = dcrit.data();
        v.tc_factor = factor.data();
        v.water_kin_viscosity = 1e-6;
        v.depth_star = work[0].data();
        v.flux_disp = work[1].data();
        v.flux_adv = work[2].data();
        v.conc_star = work[3].data();
        v.mass_star = work[4].data();
        v.decay_mass = work[5].data();
        v.sed_mean_depth = work[6].data();
        return v;
    }

    // `intervals` intervals of dt, sweeping each way in turn; returns the outlet mass.
    double run(int intervals, double dt) {
        double left_out = 0.0;
        for (int j = 0; j < intervals; ++j) left_out += ov_contaminant_transport(view(1 + j % 2), dt);
        return left_out;
    }
};

// Four cells of 10 m under 120 mm/h with 0.01 m of water flowing to the
// outlet; a fine and a coarse class in the soil, a contaminant at 5 g/m3.
sed_plane stormy_plane() {
    sed_plane p(4, 2);
    p.fill(0.01, 5.0);
    p.flow(0.002, 10.0);
    p.soil(1, 0.05, 0.6);
    p.soil(2, 0.5, 0.4);
    for (int i = 1; i <= p.n; ++i) {
        p.rain[i] = 120.0;
        p.tc_coef[i] = 0.3;
        p.tc_exp[i] = 1.2;
        p.factor[i] = 1.0;
        p.disp[1][i] = 0.01;
    }
    return p;
}

TEST(OvSedClassTransport, UnderIntenseRainEveryClassBalancesAndTheContaminantIsConserved) {
    for (const int method : {1, 3}) {
        SCOPED_TRACE(method);
        sed_plane p = stormy_plane();
        const double contaminant = p.water(1);
        double total_out = 0.0;
        for (int j = 0; j < 12; ++j) {
            ov_sed_view v = p.view(1 + j % 2);
            v.capacity_method = method;
            total_out += ov_contaminant_transport(v, 10.0);
        }
        double class_out = 0.0;
        for (int c = 1; c <= 2; ++c) {
            SCOPED_TRACE(c);
            const int k = 1 + c;
            const double eroded = p.pool_sum(c, 1);
            const double out = p.pool_sum(c, 4);
            EXPECT_GT(out, 0.0);  // sediment of every class leaves the outlet
            EXPECT_NEAR(out, p.out[static_cast<std::size_t>(k)], 1e-12 * out);
            const double held = p.pool_sum(c, 3) + p.water(k) + out;
            EXPECT_NEAR(eroded, held, 1e-12 * eroded);
            class_out += out;
        }
        EXPECT_NEAR(contaminant, p.water(1) + p.out[1], 1e-12 * contaminant);
        EXPECT_GT(p.out[1], 0.0);
        EXPECT_NEAR(total_out, class_out + p.out[1], 1e-12 * total_out);
    }
}

TEST(OvSedClassTransport, DecayFasterThanTheIntervalTakesNoMoreThanThereIs) {
    // Decay rates of 0.16 and 0.42 per second over 10 s intervals, in still
    // and in flowing water: the decay books what the water held, no more.
    for (const double rate : {0.16, 0.42}) {
        for (const bool flowing : {false, true}) {
            SCOPED_TRACE(rate);
            SCOPED_TRACE(flowing);
            sed_plane p(4, 0);
            p.fill(0.01, 5.0);
            if (flowing) p.flow(0.002, 10.0);
            for (int i = 1; i <= p.n; ++i) p.decay[1][i] = rate;
            const double before = p.water(1);
            p.run(6, 10.0);
            EXPECT_LE(p.decay_t[1], before * (1.0 + 1e-12));
            EXPECT_NEAR(p.water(1) + p.decay_t[1] + p.out[1], before, 1e-12 * before);
            for (int i = 1; i <= p.n; ++i) EXPECT_GE(p.mass[1][i], 0.0) << i;
        }
    }
}

TEST(OvSedClassTransport, WaitingSnowmeltMassEntersTheWaterOnce) {
    sed_plane p(1, 0);
    p.fill(0.01, 5.0);
    const double before = p.water(1);
    p.melt_mass[1][1] = 3.0;
    p.run(2, 10.0);
    EXPECT_NEAR(p.water(1), before + 3.0, 1e-12);
    EXPECT_EQ(p.melt_mass[1][1], 0.0);
}

TEST(OvSedClassTransport, ADryCellKeepsItsContaminantAndSettlesItsSediment) {
    sed_plane p(2, 1);
    p.soil(1, 0.05, 1.0);
    p.depth[2] = p.depth_start[2] = 0.01;
    p.mass[1][1] = 4.0;  // contaminant on the dry cell 1
    p.mass[2][1] = 2.0;  // sediment in suspension there
    p.pools(1, 1)[2] = 2.0;
    p.run(1, 10.0);
    EXPECT_EQ(p.mass[1][1], 4.0);
    EXPECT_EQ(p.conc[1][1], 0.0);
    EXPECT_EQ(p.mass[2][1], 0.0);
    EXPECT_EQ(p.pools(1, 1)[2], 0.0);
    EXPECT_EQ(p.pools(1, 1)[3], 2.0);
    EXPECT_EQ(p.decay_t[2], 2.0);  // settled with the class's settling, so the books see it
}

// Without channels the infiltrated water still takes its contaminant: at the
// interval's starting concentration, and all that is left when the cell drains.
TEST(OvSedClassTransport, InfiltrationTakesItsMassWithoutChannels) {
    struct infiltration_case {
        double end_depth, volume, infiltrated;  // m, m3, g expected in the infiltration total
    };
    for (const infiltration_case& c : {infiltration_case{0.008, 0.2, 1.0}, infiltration_case{0.0, 1.0, 5.0}}) {
        SCOPED_TRACE(c.end_depth);
        sed_plane p(1, 0);
        p.fill(0.01, 5.0);  // 5 g in 1 m3 of water
        p.depth[1] = c.end_depth;
        p.infil[1] = c.volume;
        p.run(1, 10.0);
        EXPECT_NEAR(p.infil_t[1], c.infiltrated, 1e-12);
        EXPECT_NEAR(p.water(1) + p.infil_t[1], 5.0, 1e-12);
    }
}

TEST(OvSedClassTransport, AConstituentAfterTheClassesTravelsDissolved) {
    // Contaminant, one size class, then a nutrient species with its own decay.
    sed_plane p(4, 1, 1);
    p.fill(0.01, 5.0);
    p.flow(0.002, 10.0);
    p.soil(1, 0.05, 1.0);
    for (int i = 1; i <= p.n; ++i) {
        p.rain[i] = 120.0;
        p.tc_coef[i] = 0.3;
        p.tc_exp[i] = 1.2;
        p.factor[i] = 1.0;
        p.conc[3][i] = 2.0;
        p.mass[3][i] = 2.0 * 0.01 * p.area();
        p.decay[3][i] = 1e-4;
    }
    const double species = p.water(3);
    for (int j = 0; j < 4; ++j) {
        ov_sed_view v = p.view(1 + j % 2);
        v.capacity_method = 3;
        ov_contaminant_transport(v, 10.0);
    }
    for (int i = 1; i <= p.n; ++i) {
        EXPECT_EQ(p.decay[3][i], 1e-4);  // no settling rate written over it
        EXPECT_EQ(p.uptake[3][i], 0.0);
        EXPECT_EQ(p.load[3][i], 0.0);
    }
    EXPECT_GT(p.uptake[2][1], 0.0);  // the class itself is entrained
    const double decayed = p.decay_t[3];
    EXPECT_GT(decayed, 0.0);
    EXPECT_NEAR(species, p.water(3) + p.out[3] + decayed, 1e-12 * species);
}

TEST(OvSedClassDetachment, TheFlowDetachesNothingAtOrBelowTheCriticalShear) {
    // One cell 0.02 m deep on a 0.05 slope with flow and no rain: shear
    // 9792.342 x 0.02 x 0.05 = 9.792342 N/m2.
    struct row {
        double critical, exponent;
        bool detaches;
    };
    const row rows[] = {
        {20.0, 1.5, false},  // a non-integer power of a negative excess
        {20.0, 0.0, false},  // the default square of a negative excess
        {5.0, 1.5, true},
        {5.0, 0.0, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.critical + r.exponent);
        sed_plane p(1, 1);
        p.soil(1, 0.05, 1.0);
        p.depth[1] = p.depth_start[1] = 0.02;
        p.slope_x[1] = 0.05;
        p.flux_x[1] = 0.1;
        p.dcrit[1] = r.critical;
        p.dexp[1] = r.exponent;
        ov_sed_view v = p.view(1);
        v.capacity_method = 3;
        p.work[6][1] = 0.02;
        ov_sed_cell(v, 1, 10.0, 0.0);
        const double detached = p.load[2][1];
        EXPECT_TRUE(std::isfinite(detached));
        if (r.detaches)
            EXPECT_GT(detached, 0.0);
        else
            EXPECT_EQ(detached, 0.0);
    }
}

}  // namespace
}  // namespace zorva::sed_classes
