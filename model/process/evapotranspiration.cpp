// Hourly potential evapotranspiration rates: the evaporation of a surface
// whose temperature closes its energy balance, or a Penman-Monteith rate with
// an hourly and seasonal canopy resistance. Called by the hourly
// hydro-meteorological step.
#include <cmath>

#include "common/print_format.h"
#include "model/process/evapotranspiration_kernels.h"
#include "model/process/interception.h"

namespace zorva {

namespace {

// Turns one hour of weather into an evapotranspiration rate for each cell. evapo_trans first works
// out the sun, sky and air terms that all cells share, then goes through the cells: net shortwave
// on the sloping surface, a Newton search for the surface temperature that balances the energy
// fluxes, and a rate. That rate is the evaporation from the balance itself or, with the penman
// option, a Penman-Monteith rate built on the net radiation and temperature the balance returned.
// Pressures are in kPa and fluxes inside the balance in kW/m2.
constexpr double pi = 3.14159265358979323846;
constexpr double solar_constant = 1376.0;  // W/m2
constexpr double sigma = 5.67e-8;
constexpr double latent = 2.50036;  // MJ/kg
constexpr double vapour_r = 461.0;
constexpr double cp = 1.013;
constexpr double ce = 0.0025;
constexpr double von_karman = 0.41;

// Hourly factor of the canopy resistance, by hour 0..23.
constexpr double hourly_rs[24] = {4.023803564, 3.837220945, 3.588557905, 3.210454452, 2.430375714, 1.617231413,
                                  1.196049428, 1.066950368, 1.014336754, 0.995198325, 0.976059896, 0.976059896,
                                  1.0,         1.052613613, 1.167444189, 1.354095078, 1.636506383, 2.043283344,
                                  2.660309947, 3.215256127, 3.507134242, 3.688915186, 3.818082516, 3.923343877};

// Saturation vapour pressure in kPa for a temperature in degrees Celsius, about 2.34 at 20;
// callers holding kelvin subtract 273.15 first.
double sat_vapour(double t_c) { return 0.6108 * std::exp(17.27 * t_c / (t_c + 237.3)); }

// Sign of the time-zone offset; an offset of 0 counts as positive.
double zone_sign(double gmt) { return gmt < 0.0 ? -1.0 : 1.0; }

// Sun and sky terms shared by every cell of the hour.
struct sky {
    double alpha = 0.0, azimuth = 0.0, air_mass = 0.0, tau = 0.0, e0 = 0.0, lw_cloud = 0.0, transmission = 0.0;
    double cloud = 0.0, rh = 0.0, wind = 0.0, ta = 0.0, ta_k = 0.0, rs_season = 1.0;
};

sky sky_of_hour(const et_hour& w, const et_options& opt) {
    sky k;
    const int n = day_of_year(w.year, w.month, w.day);
    k.rs_season = opt.seasonal_rs ? seasonal_divisor(w.month, w.latitude) : 1.0;
    k.ta = w.temperature;
    k.ta_k = w.temperature + 273.15;
    k.rh = w.rel_humidity / 100.0;
    k.cloud = w.cloud_cover / 10.0;
    // Cloud cover arrives in tenths; a value above 10 is reported and then treated as a fully
    // covered sky.
    if (k.cloud > 1.0) {
        rt::print("WARNING: Cloud cover > 1.0 in evapo_trans - possible problem with hmet file \n");
        k.cloud = 1.0;
    }
    // The floor of 1 keeps the turbulent exchange going in calm air and the wind out of a zero
    // divisor in the aerodynamic resistance.
    k.wind = w.wind_speed < 1.0 ? 1.0 : w.wind_speed;
    // Declination, largest at +23.45 degrees on day 172.
    const double delta = (23.45 * pi / 180.0) * std::cos(2.0 * pi * (172.0 - n) / 365.0);
    // Hours since noon at the start of the clock hour: hour 13 gives 24, a full turn and so noon,
    // and hour 14 gives 1. Hours 0 and 24 both give 11.
    const double h = (w.hour - 1) <= 12 ? (w.hour - 1) + 12.0 : (w.hour - 1) - 12.0;
    // Hours the sun lags the zone clock. With gmt = -6 and longitude 93, l = -(90 - 93) / 15 =
    // 0.2, or 12 minutes.
    const double l = zone_sign(w.gmt) * (15.0 * std::fabs(w.gmt) - w.longitude) / 15.0;
    const double omega = 15.0 * (h - l) * pi / 180.0;
    const double phi = w.latitude * pi / 180.0;
    const double sin_alpha = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega);
    // Clamped because rounding can push the sum just past 1, where asin returns NaN.
    k.alpha = std::asin(std::fmax(-1.0, std::fmin(1.0, sin_alpha)));
    const double cos_alpha = std::cos(k.alpha);
    const double az = cos_alpha > 0.0 ? std::sin(omega) * std::cos(delta) / cos_alpha : 0.0;
    k.azimuth = std::asin(std::fmax(-1.0, std::fmin(1.0, az)));
    // Only for a sun above the horizon: well below it the base of the power turns negative and the
    // result would be NaN. net_shortwave returns before using these terms at night.
    if (k.alpha > 0.0) {
        const double alpha_deg = k.alpha * 180.0 / pi;
        k.air_mass = 1.0 / (std::sin(k.alpha) + 0.15 * std::pow(alpha_deg + 3.885, -1.253));
        k.tau = 0.128 - 0.054 * std::log10(k.air_mass);
    }
    const double g = 2.0 * pi * (n - 1) / 365.0;
    k.e0 = 1.00011 + 0.034221 * std::cos(g) + 0.00128 * std::sin(g) + 0.000719 * std::cos(2.0 * g) +
           0.000077 * std::sin(2.0 * g);
    k.lw_cloud = 1.0 + 0.17 * k.cloud * k.cloud;
    // A full cloud cover still lets 0.30795 of the beam through; half cover gives about 0.654.
    k.transmission = 1.0 - (1.0 - 0.30795) * k.cloud;
    return k;
}

double net_shortwave(const et_cells& c, int i, const et_hour& w, const et_options& opt, const sky& k, double a) {
    if (!(k.alpha > 0.0)) return 0.0;
    const double sx = c.slope_x[i], sy = c.slope_y[i];
    const double beta = std::atan(std::sqrt(sx * sx + sy * sy));
    // A zero x slope would divide by zero, so the aspect is set to 0 there.
    const double aspect = sx == 0.0 ? 0.0 : pi / 2.0 - std::atan(-sy / sx);
    const double cos_theta =
        std::sin(beta) * std::cos(k.alpha) * std::cos(k.azimuth - aspect) + std::cos(beta) * std::sin(k.alpha);
    double beam = solar_constant * k.e0 * cos_theta * std::exp(-2.0 * k.tau * k.air_mass) * k.transmission;
    // A negative beam means the sun stands behind the slope; the cell then gets only the diffuse
    // part. A transmission coefficient of 0 leaves the beam unreduced.
    if (beam < 0.0) {
        beam = 0.0;
    } else if (opt.penman && c.tcoeff && c.tcoeff[i] != 0.0) {
        beam *= c.tcoeff[i];
    }
    // cos^2(beta / 2) is the share of the sky a tilted surface sees, 1 when it is flat.
    const double cb = std::cos(beta / 2.0);
    return (1.0 - a) * (beam + cb * cb * w.global_rad);
}

// Air terms of the surface balance.
struct air {
    double ea, ld, rho, qa, p;
};

double specific_humidity(double e, double p) { return 0.622 * e / (p - 0.378 * e); }

// Surface energy balance closed by Newton's method: the surface temperature,
// the evaporation E (kg/m2/s) and the net radiation there (kW/m2).
struct surface_balance {
    double ts, e, rn;
    bool converged;
};

// Starts at the air temperature and applies Newton steps until one is no larger than 0.001 K. At
// the pass limit the last estimate is returned with converged false.
surface_balance close_surface(double rs, const air& a, const sky& k) {
    const double hc = a.rho * (4.0 / 3.0) * cp * ce * k.wind;
    surface_balance b{k.ta_k, 0.0, 0.0, false};
    for (int pass = 0; pass < surface_temp_pass_limit; ++pass) {
        const double ts = b.ts;
        const double es = sat_vapour(ts - 273.15);
        const double qs = specific_humidity(es, a.p);
        b.rn = (rs + a.ld - sigma * ts * ts * ts * ts) / 1000.0;
        // No condensation: E is 0 unless the surface is moister than the air.
        b.e = qs > a.qa ? ce * a.rho * k.wind * (qs - a.qa) : 0.0;
        const double f = b.e * latent * 1000.0 + hc * (ts - k.ta_k) - b.rn;
        // Slope of f in the temperature: emitted radiation, sensible heat and latent heat. The 1e9
        // is 1e3 times 1e6, as one latent heat is needed in kJ/kg and the other in J/kg.
        const double df = 4.0 * sigma * ts * ts * ts / 1000.0 + hc +
                          latent * ce * a.rho * k.wind * (latent / (vapour_r * ts * ts)) * (a.p / (a.p - 0.388 * es)) *
                              qs * 1e9;
        const double d = f / df;
        b.ts = ts - d;
        // Written as a negation so that a NaN step also ends the loop; isfinite then marks it as
        // not converged.
        if (!(std::fabs(d) > 0.001)) {
            b.converged = std::isfinite(d);
            break;
        }
    }
    return b;
}

double aerodynamic_resistance(double h, double wind) {
    // Wind height, 2 m above the canopy, less a displacement of 0.67 h. For h = 0.12 and a wind of
    // 1 m/s the resistance is about 212 s/m.
    const double top = h + 2.0 - 0.67 * h;
    return std::log(top / (0.123 * h)) * std::log(top / (0.0123 * h)) / (von_karman * von_karman * wind);
}

// Penman-Monteith rate (kg/m2/s). The available energy is the net radiation
// at the closed surface temperature (no ground heat flux).
double penman_monteith(const et_cells& c, int i, const et_hour& w, const sky& k, const air& a,
                       const surface_balance& b) {
    // The deficit runs from saturation at the surface temperature to the vapour pressure of the
    // air, while the slope below is taken at the air temperature.
    const double vpd = sat_vapour(b.ts - 273.15) - a.ea;
    const double es_a = sat_vapour(k.ta);
    const double slope = 4098.0 * es_a / ((k.ta + 237.3) * (k.ta + 237.3));
    const double gamma = 0.0016286 * a.p / latent;
    // The logarithms need a height above zero. The 1 mm is written into the caller's array and so
    // stays there for later hours.
    if (!(c.vheight[i] > 0.0)) c.vheight[i] = 0.001;
    const double ra = aerodynamic_resistance(c.vheight[i], k.wind);
    if (ra < 0.0) rt::print("%d %lf %lf\n", i, ra, k.wind);
    if (std::isnan(ra)) rt::print("Ra is not a number in evapo-trans \n");
    // Hour 24 falls outside the table and takes the midnight entry, index 0.
    const int hour = w.hour >= 0 && w.hour < 24 ? w.hour : 0;
    const double rs = hourly_rs[hour] * c.canopy[i] * k.rs_season;
    // Numerator in kW/m2 times kPa/K; latent * 1000 is in kJ/kg, so the result is in kg/m2/s.
    return (slope * b.rn + cp * a.rho * vpd / ra) / (latent * 1000.0 * (slope + gamma * (1.0 + rs / ra)));
}

}  // namespace

int day_of_year(int year, int month, int day) {
    static constexpr int lengths[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    int n = day;
    // The bound on m keeps the index inside the 11 lengths, December's not being needed. 1 March
    // 2024 gives 1 + 31 + 28, plus the leap day, = 61.
    for (int m = 1; m < month && m <= 11; ++m) n += lengths[m - 1];
    if (month > 2 && year % 4 == 0) n += 1;
    return n;
}

// Returns the number of cells whose balance did not converge; those cells still get a temperature
// and a rate.
int evapo_trans(const et_cells& cells, const et_hour& w, const et_options& opt) {
    const sky k = sky_of_hour(w, opt);
    air a{};
    a.p = w.pressure;
    a.ea = sat_vapour(k.ta) * k.rh;
    // The factor 10 turns the vapour pressure from kPa into millibars for the emissivity of the
    // air.
    a.ld = sigma * k.ta_k * k.ta_k * k.ta_k * k.ta_k * (0.74 + 0.0049 * 10.0 * a.ea) * k.lw_cloud;
    a.rho = 3.486 * a.p / (k.ta + 275.0);
    a.qa = specific_humidity(a.ea, a.p);
    int unconverged = 0;
    for (int i = 1; i <= cells.ncells; ++i) {
        cells.surface_temp[i] = k.ta_k;
        // Depth at which surface water covers the cell and sets its albedo: the vegetation height
        // with penman, otherwise 1 mm.
        const double h0 = opt.penman ? cells.vheight[i] : 0.001;
        double albedo = cells.albedo[i];
        if (cells.ov_depth[i] >= h0) {
            albedo = 0.08;
            if (opt.snow_present && cells.snow_water_equiv[i] >= h0) albedo = 0.5;
        }
        const double rs = net_shortwave(cells, i, w, opt, k, albedo);
        const surface_balance b = close_surface(rs, a, k);
        if (!b.converged) ++unconverged;
        cells.surface_temp[i] = b.ts;
        const double et = opt.penman ? penman_monteith(cells, i, w, k, a, b) : b.e;
        // 1 kg/m2/s of water is 1 mm/s, so dividing by 10 gives cm/s.
        double rate = et / 10.0;
        if (cells.area_reduction) rate *= cells.area_reduction[i];
        // Negative rates become 0, and so does NaN, which fails every comparison.
        if (!(rate > 0.0)) rate = 0.0;
        cells.et_rate_wet[i] = rate;
        cells.et_rate_dry[i] = rate;
    }
    return unconverged;
}

}  // namespace zorva
