// Sacramento soil-moisture accounting step: evapotranspiration from the upper
// zone, zone rebalancing, then percolation, interflow, baseflow and surface
// runoff in increments of at most about 5 mm. Called by the Sacramento step.
#include "model/process/sacramento.h"

#include <algorithm>
#include <cmath>

#include "model/core/model_state.h"

namespace zorva {

namespace {

// a / b, or 0 when b is not positive (an empty zone).
double ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

double contents(const sac_params& r) { return r.uztwc + r.uzfwc + r.lztwc + r.lzfsc + r.lzfpc; }

// Upper-zone evapotranspiration; returns E1 + E2. E1 never exceeds the
// tension water held, so no water is created when the demand empties it.
double upper_zone_et(sac_params& r, double ep) {
    double e1 = ep * ratio(r.uztwc, r.uztwm);
    double e2 = 0.0;
    if (e1 > r.uztwc) e1 = r.uztwc;
    r.uztwc -= e1;
    if (r.uztwc <= 0.0) {
        r.uztwc = 0.0;
        const double red = ep - e1;
        if (r.uzfwc >= red) {
            e2 = red;
            r.uzfwc -= red;
        } else {
            e2 = r.uzfwc;
            r.uzfwc = 0.0;
        }
    }
    return e1 + e2;
}

void rebalance_zones(sac_params& r) {
    if (ratio(r.uztwc, r.uztwm) < ratio(r.uzfwc, r.uzfwm)) {
        const double u = ratio(r.uztwc + r.uzfwc, r.uztwm + r.uzfwm);
        r.uztwc = r.uztwm * u;
        r.uzfwc = r.uzfwm * u;
    }
    const double ratlzt = ratio(r.lztwc, r.lztwm);
    const double ratlz = ratio(r.lztwc + r.lzfpc + r.lzfsc - r.saved, r.lztwm + r.lzfpm + r.lzfsm - r.saved);
    if (ratlzt < ratlz) {
        const double del = (ratlz - ratlzt) * r.lztwm;
        r.lztwc += del;
        r.lzfsc -= del;
        if (r.lzfsc < 0.0) {
            r.lzfpc += r.lzfsc;
            r.lzfsc = 0.0;
        }
    }
}

struct sac_rates {
    double duz, dlzp, dlzs, dinc;
};

// Percolation out of the upper free water for one increment, limited so that
// the lower zone never holds more than its capacity.
double percolation(sac_params& r, double dinc, double duz, double& interflow) {
    const double lz_capacity = r.lztwm + r.lzfsm + r.lzfpm;
    const double defr = std::max(0.0, ratio(lz_capacity - (r.lztwc + r.lzfsc + r.lzfpc), lz_capacity));
    double perc = dinc * r.sac_pbase * ratio(r.uzfwc, r.uzfwm) * (1.0 + r.zperc * std::pow(defr, r.rexp));
    const bool interflow_due = perc <= r.uzfwc;
    if (!interflow_due) perc = r.uzfwc;
    r.uzfwc -= perc;
    const double check = r.lztwc + r.lzfsc + r.lzfpc + perc - lz_capacity;
    if (check > 0.0) {
        perc -= check;
        r.uzfwc += check;
    }
    if (interflow_due) {
        const double del = duz * r.uzfwc;
        interflow += del;
        r.uzfwc -= del;
    }
    return perc;
}

// Splits the percolation between the lower-zone tension and free stores.
void fill_lower_zone(sac_params& r, double perc) {
    const double perct = perc * (1.0 - r.pfree);
    double percf = 0.0;
    if (r.lztwm - r.lztwc < perct) {
        percf = perct - (r.lztwm - r.lztwc);
        r.lztwc = r.lztwm;
    } else {
        r.lztwc += perct;
    }
    percf += perc * r.pfree;
    if (percf <= 0.0) return;
    const double hpl = ratio(r.lzfpm, r.lzfpm + r.lzfsm);
    const double room_p = 1.0 - ratio(r.lzfpc, r.lzfpm);
    const double room_s = 1.0 - ratio(r.lzfsc, r.lzfsm);
    const double denom = room_p + room_s;
    const double fracp = denom > 0.0 ? std::clamp(2.0 * hpl * room_p / denom, 0.0, 1.0) : hpl;
    double percs = percf - fracp * percf;
    r.lzfsc += percs;
    if (r.lzfsc > r.lzfsm) {
        percs -= r.lzfsc - r.lzfsm;
        r.lzfsc = r.lzfsm;
    }
    r.lzfpc += percf - percs;
    if (r.lzfpc > r.lzfpm) {  // keep the overflow in the stores that have room
        double excess = r.lzfpc - r.lzfpm;
        r.lzfpc = r.lzfpm;
        const double to_s = std::min(excess, r.lzfsm - r.lzfsc);
        r.lzfsc += to_s;
        excess -= to_s;
        r.lztwc += excess;
    }
}

}  // namespace

void sac_sma_step(sac_params& rec, double& pet, double& deep, double pxv) {
    sac_params& r = rec;
    const double s0 = contents(r);
    const double et = upper_zone_et(r, pet);
    rebalance_zones(r);

    double twx = pxv - (r.uztwm - r.uztwc);
    if (twx < 0.0) {
        r.uztwc += pxv;
        twx = 0.0;
    } else {
        r.uztwc = r.uztwm;
    }
    const int ninc = static_cast<int>((twx + r.uzfwc) / 5.0 + 1.00001);
    const double dinc = 1.0 / ninc;
    const double pinc = twx * dinc;
    double duz = r.uzk, dlzp = r.lzpk, dlzs = r.lzsk;
    if (ninc > 1) {
        duz = 1.0 - std::pow(1.0 - r.uzk, dinc);
        dlzp = 1.0 - std::pow(1.0 - r.lzpk, dinc);
        dlzs = 1.0 - std::pow(1.0 - r.lzsk, dinc);
    }
    double bf = 0.0, interflow = 0.0, sur = 0.0;
    for (int k = 0; k < ninc; ++k) {
        bf += dlzp * r.lzfpc + dlzs * r.lzfsc;
        r.lzfpc *= 1.0 - dlzp;
        r.lzfsc *= 1.0 - dlzs;
        if (pinc + r.uzfwc <= 0.01) {
            r.uzfwc += pinc;  // too little to percolate, but kept
            continue;
        }
        fill_lower_zone(r, percolation(r, dinc, duz, interflow));
        if (pinc > 0.0) {
            if (r.uzfwm - r.uzfwc <= pinc) {
                sur += pinc - (r.uzfwm - r.uzfwc);
                r.uzfwc = r.uzfwm;
            } else {
                r.uzfwc += pinc;
            }
        }
    }
    r.sac_channel_inflow_mm = sur + bf + interflow;
    pet = et;
    deep = 0.0;
    r.sac_residual += (s0 + pxv) - (contents(r) + et + r.sac_channel_inflow_mm);
}

void sac_sma_step(model_state& state, const sac_step_args& args) {
    double deep = 0.0;
    sac_sma_step(state.soil.sac, *args.evap_mm, deep, args.input_mm);
    if (args.deep_recharge_mm) *args.deep_recharge_mm = deep;
    if (args.channel_inflow_mm) *args.channel_inflow_mm = state.soil.sac.sac_channel_inflow_mm;
}

}  // namespace zorva
