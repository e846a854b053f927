// The overland step with erosion on a bare 3 x 3 plane under intense rain,
// without channel routing: the water stands still (the router keeps the
// hand-set face flows and outlet discharge), the erosion and the outlet
// computation are the model's own. Sediment is eroded, carried to the outlet
// cell and leaves; every class balances.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "tests/model/grid_test_support.h"

namespace {

using namespace zorva;

constexpr int side = 3;
constexpr int classes = 2;
constexpr double outlet_discharge = 0.05;  // m3/s

double still_water(model_state&, const overland_route_args&) { return outlet_discharge; }

const physics_table& still_surface() {
    static const physics_table table = [] {
        physics_table t = real_physics();
        t.explicit_overland_route = still_water;
        t.ade_overland_route = still_water;
        return t;
    }();
    return table;
}

// 10 m cells 1 cm deep, every face carrying 0.05 m3/s towards the next
// column and row down slopes of 0.01, 100 mm/h of rain; the outlet is the
// south-east cell. Two classes (0.05 mm silt, 0.5 mm sand), the soil half
// of each.
std::unique_ptr<model_state> bare_plane(int method) {
    auto s = grid_testing::make_state(side, side, 10.0);
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= side; ++r)
        for (int c = 1; c <= side; ++c) cells.emplace_back(r, c);
    grid_testing::number_mask(*s, cells);
    const int n = s->grid.ncells;
    for (auto* a : {&s->overland.ov_depth, &s->overland.ov_flux_x, &s->overland.ov_flux_y, &s->grid.slope_x,
                    &s->grid.slope_y, &s->overland.rain_rate, &s->overland.ov_depth_change, &s->overland.max_ov_depth})
        a->assign_zero(static_cast<std::size_t>(n));
    for (auto* a : {&s->grid.cell_right, &s->grid.cell_down, &s->grid.cell_left, &s->grid.cell_up})
        a->assign_zero(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const int col = (i - 1) % side + 1, row = (i - 1) / side + 1;
        if (col < side) s->grid.cell_right[i] = i + 1;
        if (row < side) s->grid.cell_down[i] = i + side;
        s->overland.ov_depth[i] = 0.01;
        s->overland.ov_flux_x[i] = s->grid.cell_right[i] ? outlet_discharge : 0.0;
        s->overland.ov_flux_y[i] = s->grid.cell_down[i] ? outlet_discharge : 0.0;
        s->grid.slope_x[i] = s->grid.slope_y[i] = 0.01;
        s->overland.rain_rate[i] = 100.0;
    }
    s->grid.outlet_cell = n;
    s->grid.outslope = 0.01;
    s->run.options.overtype = 1;
    s->channel.chan_explic = 0;
    s->precip.rain_this_event = 1;
    s->clock.now = 2450000.0;
    s->overland.ov_clock.set_interval(60.0);
    s->overland.ov_clock.last_time = s->clock.now - s->overland.ov_clock.interval_days;
    s->overland.ov_clock.next_time = s->clock.now;

    sediment_options& o = s->transport.sed_options;
    s->run.options.transport.soil_erosion_given = 1;
    o.capacity_method = method;
    o.nsed_classes = classes;
    o.water_kin_viscosity = 1e-6;
    o.max_sed_flux_on = o.net_sed_volume_on = o.vol_sed_susp_on = 1;
    s->transport.erosion_mode = 1;
    sediment_set& sed = s->transport.sediments;
    const auto cells_n = static_cast<std::size_t>(n), classes_n = static_cast<std::size_t>(classes);
    for (auto* a : {&sed.tc_coef, &sed.tc_exp, &sed.crit_stream_power, &sed.splash_coef, &sed.detach_coef,
                    &sed.detach_exp, &sed.detach_crit, &sed.tc_factor, &sed.capacity_x, &sed.capacity_y})
        a->assign_zero(cells_n);
    sed.class_diameter.assign_zero(classes_n);
    sed.specific_gravity.assign_zero(classes_n);
    sed.class_diameter[1] = 0.05;
    sed.class_diameter[2] = 0.5;
    sed.specific_gravity[1] = sed.specific_gravity[2] = 2.65;
    sed.sed_fract.assign_zero_extents(cells_n + 1, classes_n + 1, 5);
    sed.mass_sed.assign_zero_extents(cells_n + 1, classes_n + 1, 5);
    for (auto* a : {&sed.ov_qsmax, &sed.ov_qsvol, &sed.ov_qsconc}) a->assign_zero(cells_n, classes_n);
    sed.tot_sed.assign_zero(classes_n, 4);
    for (int i = 1; i <= n; ++i) {
        sed.tc_factor[i] = 1.0;
        sed.tc_coef[i] = 0.5;
        sed.tc_exp[i] = 1.2;
        for (int k = 1; k <= classes; ++k) sed.sed_fract[i][k][1] = 0.5;
    }
    return s;
}

// Pool p of class k over the plane.
double pool_total(model_state& s, int k, int p) {
    double t = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) t += s.transport.sediments.mass_sed[i][k][p];
    return t;
}

TEST(OvErosionPlane, RainErodesTheBarePlaneAndSedimentLeavesThroughTheOutlet) {
    for (int method : {2, 3}) {
        SCOPED_TRACE(method);
        clear_error(err_rec);
        auto s = bare_plane(method);
        physics_override use(still_surface());
        for (int step = 0; step < 5; ++step) {
            overland_step(*s);
            s->clock.now = s->overland.ov_clock.next_time;
        }
        ASSERT_FALSE(err_rec.fatal);
        sediment_set& sed = s->transport.sediments;
        const int o = s->grid.outlet_cell;
        double out = 0.0, outlet_eroded = 0.0;
        for (int k = 1; k <= classes; ++k) {
            SCOPED_TRACE(k);
            const double eroded = pool_total(*s, k, 1);
            EXPECT_GT(eroded, 0.0);
            EXPECT_GT(sed.tot_sed[k][1], 0.0);
            EXPECT_NEAR(eroded, pool_total(*s, k, 2) + pool_total(*s, k, 3) + sed.tot_sed[k][1], 1e-12 * eroded);
            out += sed.tot_sed[k][1];
            outlet_eroded += sed.mass_sed[o][k][1];
        }
        // More left than the outlet cell eroded: the rest came from upslope.
        EXPECT_GT(out, outlet_eroded);
        EXPECT_GT(sed.outlet_sed_volume, 0.0);
        EXPECT_GE(sed.ov_qsmax[o][0], sed.outlet_sed_volume / 60.0 * (1.0 - 1e-12));
        // The output arrays show the pools.
        EXPECT_DOUBLE_EQ(sed.ov_qsconc[1][0], sed.mass_sed[1][1][2] + sed.mass_sed[1][2][2]);
        EXPECT_DOUBLE_EQ(sed.ov_qsvol[1][2], sed.mass_sed[1][2][1] + sed.mass_sed[1][2][3]);
    }
}

}  // namespace
