// Soil-water relations of the Richards column: conductivity, capacity and the
// head/water-content conversions against the closed forms, for both soil laws
// and every range of head.
#include <gtest/gtest.h>

#include <cmath>

#include "model/process/richards_props.h"

namespace {

using namespace zorva;

// Brooks-Corey with no residual content: its cut-off water content ignores the
// residual content, so only then do the two branches meet at the cut-off.
constexpr double ts = 0.42, lam = 0.4, hb = -15.0;
double tr = 0.0;
constexpr double alpha = 40.0, beta = 2.8, a_hav = 1.2e6, b_hav = 4.7;

// One cell of three nodes with the same soil; the test sets node 1.
struct one_node {
    richards_node_arrays n;
    one_node() {
        for (auto* a : {&n.PHEAD, &n.KHEAD, &n.THETA, &n.WATCAP, &n.THETAS, &n.THETAR, &n.LAM, &n.BP, &n.thehac,
                        &n.BChc, &n.AHAV, &n.BHAV, &n.ALPHA, &n.BETA})
            a->assign_zero(1, 3);
        for (int k = 0; k <= 3; ++k) {
            n.THETAS[1][k] = ts, n.THETAR[1][k] = tr, n.LAM[1][k] = lam, n.BP[1][k] = hb;
            n.thehac[1][k] = ts * 2.0 / (lam + 2.0);
            n.BChc[1][k] = hb * std::pow(2.0 / (lam + 2.0), -1.0 / lam);
            n.ALPHA[1][k] = alpha, n.BETA[1][k] = beta, n.AHAV[1][k] = a_hav, n.BHAV[1][k] = b_hav;
        }
    }
};

double sec() { return (ts * 2.0 / (lam + 2.0) - tr) / (ts - tr); }

// Water content at head h by the closed forms.
double bc_theta(double h) {
    if (h > 0.0) return ts;
    if (h <= hb * std::pow(2.0 / (lam + 2.0), -1.0 / lam)) return tr + (ts - tr) * std::pow(hb / h, lam);
    const double x = std::sqrt(1.0 - sec()) * (h / hb) / std::pow(sec(), -1.0 / lam);
    return tr + (ts - tr) * (1.0 - x * x);
}

double hav_theta(double h) { return h >= 0.0 ? ts : tr + (ts - tr) / (1.0 + std::pow(std::fabs(h) / alpha, beta)); }

void expect_close(double got, double want, const char* what, double h, double rel = 1e-12) {
    EXPECT_NEAR(got, want, rel * std::fabs(want) + 1e-300) << what << " at h = " << h;
}

// Near saturation the head comes from sqrt(1 - Se), which loses digits as Se
// nears 1: the round trip is held to 1e-9.
constexpr double round_trip = 1e-9;

TEST(RichardsSoilLaws, BrooksCoreyMatchesTheClosedFormsInEveryRange) {
    tr = 0.0;
    const double hc = hb * std::pow(2.0 / (lam + 2.0), -1.0 / lam);
    for (double h : {-5000.0, -120.0, hc, hc * 0.999, -10.0, -0.3, 0.0, 2.0}) {
        one_node f;
        f.n.PHEAD[1][1] = h;
        soil_theta_from_head(f.n, 1, 1, 1);
        const double th = f.n.THETA[1][1];
        expect_close(th, bc_theta(h), "theta", h);
        brooks_corey_props(f.n, 1, 2);
        const double se = (th - tr) / (ts - tr);
        double k = 1.0, cap = 0.0;
        if (h <= hc) {
            k = std::pow(h / hb, -(3.0 * lam + 2.0));
            cap = -(lam / hb) * (ts - tr) * std::pow(h / hb, -(lam + 1.0));
        } else if (h <= 0.0) {
            k = std::pow(se, 3.0 + 2.0 / lam);
            const double g = std::sqrt(1.0 - sec()) / (hb * std::pow(sec(), -1.0 / lam));
            cap = -2.0 * h * (ts - tr) * g * g;
        }
        expect_close(f.n.KHEAD[1][1], k, "K", h);
        expect_close(f.n.WATCAP[1][1], cap, "C", h);
        EXPECT_EQ(f.n.KHEAD[1][0], f.n.KHEAD[1][1]);
        if (h < 0.0) {
            f.n.PHEAD[1][1] = 1.0;  // the head comes back from the water content
            soil_head_from_theta(f.n, 1, 1, 1);
            expect_close(f.n.PHEAD[1][1], h, "head", h, round_trip);
        }
    }
}

TEST(RichardsSoilLaws, HavercampMatchesTheClosedForms) {
    tr = 0.05;
    for (double h : {-3000.0, -40.0, -1.5, 0.0, 3.0}) {
        one_node f;
        f.n.PHEAD[1][1] = h;
        soil_theta_from_head(f.n, 1, 1, 2);
        expect_close(f.n.THETA[1][1], hav_theta(h), "theta", h);
        havercamp_props(f.n, 1, 2);
        double k = 1.0, cap = 0.0;
        if (h < 0.0) {
            const double ah = std::fabs(h), x = std::pow(ah / alpha, beta);
            k = a_hav / (a_hav + std::pow(ah, b_hav));
            cap = ((ts - tr) * beta / alpha) * std::pow(ah / alpha, beta - 1.0) / ((1.0 + x) * (1.0 + x));
        }
        expect_close(f.n.KHEAD[1][1], k, "K", h);
        expect_close(f.n.WATCAP[1][1], cap, "C", h);
        if (h < 0.0) {
            f.n.PHEAD[1][1] = 1.0;
            soil_head_from_theta(f.n, 1, 1, 2);
            expect_close(f.n.PHEAD[1][1], h, "head", h, round_trip);
        }
    }
}

TEST(RichardsSoilLaws, DryNodeKeepsItsHeadAndSaturatedHavercampNodeFills) {
    tr = 0.05;
    one_node f;
    f.n.PHEAD[1][1] = -77.0;
    f.n.THETA[1][1] = tr;  // no water above the residual content
    for (int option : {1, 2}) {
        soil_head_from_theta(f.n, 1, 1, option);
        EXPECT_EQ(f.n.PHEAD[1][1], -77.0) << option;
    }
    f.n.PHEAD[1][1] = 0.5;
    f.n.THETA[1][1] = 0.3;
    havercamp_props(f.n, 1, 2);
    EXPECT_EQ(f.n.THETA[1][1], ts);
    EXPECT_EQ(f.n.KHEAD[1][1], 1.0);
    EXPECT_EQ(f.n.WATCAP[1][1], 0.0);
}

}  // namespace
