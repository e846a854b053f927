// Green-Ampt infiltration: the ponded column against the implicit Green-Ampt
// equation, the layered method against the single layer, the time to ponding
// of the redistribution method and the surface/soil accounting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid_test_support.h"
#include "model/core/model_state.h"
#include "model/input/soil_tables.h"
#include "model/process/green_ampt.h"
#include "support/test_support.h"

namespace {

using namespace zorva;

// These are in cm and hours, while the cell arrays hold m and m/s, so a conductivity is divided by
// 360000 and a head by 100. Suction times deficit gives S = 3.3 cm.
constexpr double ks_cm_h = 1.0, psi_cm = 11.0, deficit = 0.3;

// Cumulative depth (cm) of a ponded column after t hours from
// K t = F - S ln(1 + F/S), S = psi x deficit, by bisection.
double implicit_ga_depth(double t_h) {
    const double s = psi_cm * deficit;
    // The left side of the equation grows steadily with F, its slope being F / (S + F), so there
    // is one root to close in on. The upper end must lie above the answer. After one hour the root
    // is about 3.27 cm.
    double lo = 0.0, hi = 1000.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (mid - s * std::log(1.0 + mid / s) < ks_cm_h * t_h ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// One cell's surface and soil arrays (1-based).
struct column {
    // Element 0 is padding for the 1-based cells. The 10 m pond outlasts the longest run of six
    // hours, so the column stays ponded throughout, as the implicit equation assumes.
    std::vector<double> ov{0.0, 10.0}, f{0.0, 0.0}, rate{0.0, 0.0};
    std::vector<double> k{0.0, ks_cm_h / 360000.0}, psi{0.0, psi_cm / 100.0}, m{0.0, deficit};
    // The views returned here and by soil() point into this column's vectors, so the column must
    // outlive them, and a kernel's writes show up directly in ov, f and rate.
    infil_surface surface() { return {1, ov.data(), f.data(), rate.data()}; }
    green_ampt_soil soil() { return {k.data(), psi.data(), m.data(), nullptr}; }
};

// Two identical layers over a third, as a layered soil class.
std::array<soil_type_rec, soil_type_count> layered_class(double l1, double l2) {
    // Only entry 1 is filled, so a cell has to carry soil type 1 to use these layers.
    std::array<soil_type_rec, soil_type_count> t{};
    for (int layer = 0; layer < 3; ++layer) {
        // The three layers of a property sit in consecutive slots, so the layer number is added to
        // the property's first slot.
        auto set = [&](int slot, double v) { t[1].value[static_cast<std::size_t>(slot + layer)] = v; };
        set(soil_slot_ks, ks_cm_h);
        set(soil_slot_capillary, psi_cm);
        set(soil_slot_thetas, 0.45);
        set(soil_slot_theta, 0.45 - deficit);
        set(soil_slot_thickness, layer == 0 ? l1 : l2);
    }
    return t;
}

TEST(GreenAmpt, PondedColumnFollowsTheImplicitEquation) {
    column c;
    const double dt = 60.0;
    int steps = 0;
    for (double t_h : {0.5, 1.0, 3.0, 6.0}) {
        // The step count carries on from one checkpoint to the next, stopping at 30, 60, 180 and
        // 360 steps in total. The small margin keeps rounding from adding a step.
        for (; steps * dt < t_h * 3600.0 - 1e-9; ++steps) green_ampt_infil(c.surface(), c.soil(), dt);
        const double expected = implicit_ga_depth(t_h);
        EXPECT_NEAR(c.f[1] * 100.0, expected, 0.01 * expected) << t_h << " h";
        EXPECT_NEAR(c.ov[1] + c.f[1], 10.0, 1e-12);  // the surface lost what the soil gained
    }
}

TEST(GreenAmpt, LayeredIdenticalLayersMatchTheSingleLayer) {
    column single, layered;
    const auto table = layered_class(5.0, 10.0);
    std::vector<double> z{0.0, 0.0};
    const std::vector<int> type{0, 1};
    // The front depth z is passed by pointer and kept between calls, so the same vector has to
    // serve the whole run.
    const layered_soil soil{&table, type.data(), z.data()};
    const double dt = 60.0;
    int step = 0;
    for (double t_h : {0.5, 1.0, 3.0, 6.0}) {
        for (; step * dt < t_h * 3600.0 - 1e-9; ++step) {
            green_ampt_infil(single.surface(), single.soil(), dt);
            ASSERT_EQ(layered_green_ampt(layered.surface(), soil, dt), 0);
            ASSERT_NEAR(layered.ov[1] + layered.f[1], 10.0, 1e-12);
        }
        // Relative difference of the two infiltrated depths. Layers with equal properties should
        // make no difference, so half a percent is allowed for the layer crossings.
        const double bias = layered.f[1] / single.f[1] - 1.0;
        EXPECT_LT(std::fabs(bias), 0.005) << t_h << " h";
        std::printf("layered vs single layer after %.1f h: %+.5f\n", t_h, bias);
    }
    // After six hours about 10.8 cm has soaked in, and at a deficit of 0.3 that puts the front
    // near 36 cm. The boundaries lie at 5 and 15 cm, so without this check the comparison might
    // never leave the first layer.
    EXPECT_GT(z[1], 15.0);  // the front crossed both layer boundaries
}

TEST(GreenAmpt, LayeredSurfaceLosesExactlyWhatTheSoilGains) {
    column c;
    // 0.4 cm of water, against the 3.27 cm or so that a ponded column would take in an hour.
    c.ov[1] = 0.004;  // runs dry within the hour
    const auto table = layered_class(5.0, 10.0);
    std::vector<double> z{0.0, 0.0};
    const std::vector<int> type{0, 1};
    for (int step = 0; step < 60; ++step) {
        const double before = c.ov[1];
        layered_green_ampt(c.surface(), {&table, type.data(), z.data()}, 60.0);
        // The rate is in cm/h and is turned into metres over the 60 s step. In the step that
        // empties the pond, the reported rate must therefore be cut to the water that was left.
        EXPECT_NEAR(before - c.ov[1], c.rate[1] / 100.0 * 60.0 / 3600.0, 1e-15);
    }
    EXPECT_DOUBLE_EQ(c.ov[1], 0.0);
    EXPECT_NEAR(c.f[1], 0.004, 1e-15);
}

TEST(GreenAmpt, DryCellAndSmallPondCases) {
    column c;
    // A film this thin counts as dry: the old rate of 7 is reset to 0, while the cumulative depth
    // stays untouched.
    c.ov[1] = 5e-11;
    c.f[1] = 0.02;
    c.rate[1] = 7.0;
    green_ampt_infil(c.surface(), c.soil(), 60.0);
    EXPECT_EQ(c.rate[1], 0.0);
    EXPECT_EQ(c.f[1], 0.02);
    // At the conductivity alone a minute takes 0.0167 cm, and the pond holds 0.001 cm. All of it
    // goes in, and the rate follows from the supply: 0.06 cm/h.
    c.ov[1] = 1e-5;  // less than one interval's capacity
    green_ampt_infil(c.surface(), c.soil(), 60.0);
    EXPECT_EQ(c.ov[1], 0.0);
    EXPECT_DOUBLE_EQ(c.rate[1], 1e-5 / 60.0 * 360000.0);
    EXPECT_DOUBLE_EQ(c.f[1], 0.02 + 1e-5);
}

// Redistribution cell of one column with rain at a fixed rate.
struct redist_column {
    column c;
    std::vector<double> phi{0.0, 0.45}, thr{0.0, 0.05}, lam{0.0, 0.4}, theta_f{0.0, 0.0}, fd{0.0, 0.0};
    std::vector<int> state{0, 0}, start{0, 0}, pond{0, 0}, wet{0, 0};
    redist_column() {
        c.ov[1] = 0.0;
        // The redistribution method reads this array as the initial water content, not as the
        // deficit. With a porosity of 0.45 the value 0.15 leaves the same deficit of 0.3.
        c.m[1] = 0.45 - deficit;
    }
    // Steps are numbered from 1 by the caller. The empty skip set leaves every cell active.
    void step(int n, double dt) {
        green_ampt_redist(c.surface(), {c.soil(), phi.data(), thr.data(), lam.data()},
                          {theta_f.data(), fd.data(), state.data(), start.data(), pond.data(), wet.data()}, {}, n,
                          dt);
    }
};

TEST(GreenAmptRedistribution, PondingStartsAtTheGreenAmptPondingTime) {
    for (double q_cm_h : {2.0, 5.0}) {
        redist_column r;
        const double dt = 10.0, q = q_cm_h / 360000.0, k = ks_cm_h / 360000.0;
        // Ponding time under steady rain, tp = K S / (q (q - K)), valid only for q above K. For 2
        // cm/h it is 1.65 h or 5940 s, and for 5 cm/h 594 s.
        const double tp = k * (psi_cm / 100.0) * deficit / (q * (q - k));
        int first_ponded = 0;
        for (int n = 1; n <= 20000 && first_ponded == 0; ++n) {
            // The rain is counted before the step, so the balance below covers surface and soil
            // together whether or not the cell has ponded.
            const double before = r.c.ov[1] + r.c.f[1] + q * dt;
            r.c.ov[1] += q * dt;
            r.step(n, dt);
            EXPECT_NEAR(r.c.ov[1] + r.c.f[1], before, 1e-12);
            if (r.c.ov[1] > 0.0) first_ponded = n;
        }
        // The method stores the step number at which ponding began, so it is multiplied by dt to
        // compare it with a time.
        EXPECT_NEAR(r.pond[1] * dt, tp, 0.01 * tp + dt) << q_cm_h;  // within a step
        EXPECT_NEAR(first_ponded * dt, tp, 0.01 * tp + 2 * dt) << q_cm_h;
    }
}

TEST(GreenAmptRedistribution, SkippedAndSaturatedCells) {
    redist_column r;
    std::vector<int> olake{0, 1}, lake{0, 0}, sat{0, 0};
    std::vector<double> frozen{0.0, 0.0};
    // Each run starts again from the same pond and front content, so one skip cannot hide the
    // effect of the next.
    auto run = [&](const redist_skips& skip) {
        r.c.ov[1] = 0.01;
        r.theta_f[1] = 0.2;
        green_ampt_redist(r.c.surface(), {r.c.soil(), r.phi.data(), r.thr.data(), r.lam.data()},
                          {r.theta_f.data(), r.fd.data(), r.state.data(), r.start.data(), r.pond.data(),
                           r.wet.data()},
                          skip, 3, 60.0);
    };
    run({olake.data(), nullptr, nullptr, nullptr});
    EXPECT_EQ(r.c.ov[1], 0.01);
    frozen[1] = 83.5;
    run({nullptr, nullptr, frozen.data(), nullptr});
    EXPECT_EQ(r.c.ov[1], 0.01);
    sat[1] = 1;
    // A saturated cell also keeps its pond, but unlike the other two its front content is raised
    // to the porosity of 0.45.
    run({nullptr, lake.data(), nullptr, sat.data()});
    EXPECT_EQ(r.c.ov[1], 0.01);
    EXPECT_EQ(r.theta_f[1], 0.45);
}

TEST(GreenAmptRedistribution, FrontRedistributesBetweenPulses) {
    redist_column r;
    const double dt = 60.0;
    int n = 1;
    for (; n <= 60; ++n) {  // one hour of heavy rain
        // At 3 cm/h ponding starts after about 0.55 h, so a pond is still standing when the hour
        // of rain ends.
        r.c.ov[1] += 3.0 / 360000.0 * dt;
        r.step(n, dt);
    }
    const double f_after_rain = r.c.f[1] + r.c.ov[1];
    for (int k = 0; k < 120; ++k, ++n) r.step(n, dt);  // dry: the pond soaks in, the front drains
    EXPECT_EQ(r.c.ov[1], 0.0);
    EXPECT_NEAR(r.c.f[1], f_after_rain, 1e-12);
    // The front may drain no further than the initial content of 0.15, and falling below the
    // porosity of 0.45 shows that it has redistributed.
    EXPECT_GE(r.theta_f[1], 0.15);
    EXPECT_LT(r.theta_f[1], 0.45);
    EXPECT_GT(r.start[1], 0);
}

TEST(GreenAmptSetup, RefusesMissingSoilParametersNamingTheSoilType) {
    auto s = grid_testing::make_state(1, 2, 10.0);
    s->soil.green_ampt_on = 1;
    s->grid.ncells = 2;
    // Both maps are marked as given, so the check gets past the missing cards and looks at the
    // single cells.
    s->soil.conductivity_given = s->soil.capillary_given = 1;
    s->soil.conductivity.assign_zero(2);
    s->soil.capillary.assign_zero(2);
    s->soil.cell_soil_type.assign_zero(2);
    s->soil.conductivity[1] = s->soil.conductivity[2] = 1e-6;
    // Cell 1 is complete. Cell 2 keeps the zero capillary head from assign_zero, and only its soil
    // type can supply the 7 in the message.
    s->soil.capillary[1] = 0.1;
    s->soil.cell_soil_type[2] = 7;
    clear_error(err_rec);
    const std::string out = testing_support::console_of([&] { check_green_ampt_soils(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("soil type 7 (grid cell 2) has no capillary head"), std::string::npos) << out;
    clear_error(err_rec);
}

// A parameter map given neither by its card nor by the mapping table: the
// arrays were never made, and the refusal names the method and the card.
TEST(GreenAmptSetup, RefusesAMapNoCardGivesNamingTheCard) {
    struct missing_case {
        int redist, conductivity, capillary, porosity;
        const char* message;
    };
    const missing_case cases[] = {
        {0, 0, 1, 1, "Error: GREEN_AMPT needs the CONDUCTIVITY card"},
        {0, 1, 0, 1, "Error: GREEN_AMPT needs the CAPILLARY card"},
        {1, 0, 1, 1, "Error: INF_REDIST needs the CONDUCTIVITY card"},
        {1, 1, 1, 0, "Error: INF_REDIST needs the POROSITY card (or the GREEN_AMPT_INFILTRATION card of the mapping "
                     "table).\n"},
    };
    for (const missing_case& c : cases) {
        auto s = grid_testing::make_state(1, 2, 10.0);
        s->grid.ncells = 2;
        // One method is switched on per case, because the message names the method that needs the
        // card.
        s->soil.green_ampt_on = !c.redist;
        s->soil.inf_redist = c.redist;
        s->soil.conductivity_given = c.conductivity;
        s->soil.capillary_given = c.capillary;
        s->soil.porosity_given = c.porosity;
        s->soil.pore_index_given = s->soil.residual_sat_given = 1;
        // All five maps are sized in every case, so the expected message depends on the given flag
        // alone.
        for (auto* a :
             {&s->soil.conductivity, &s->soil.capillary, &s->soil.porosity, &s->soil.pore_index, &s->soil.residual_sat})
            a->assign_zero(2);
        clear_error(err_rec);
        const std::string out = testing_support::console_of([&] { check_green_ampt_soils(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << c.message;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    clear_error(err_rec);
}

}  // namespace
