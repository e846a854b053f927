// The implicit pipe-network step: within each superlink the node continuity
// and pipe momentum equations are reduced by forward and backward recurrences
// to linear relations between the end flows and the heads of the two end
// superjunctions; the superjunction continuity equations then give the new
// heads, and the heads give back every node depth and pipe flow. The node
// continuity stores water over each pipe's free surface, first its top width
// at the start; where the water the section holds between the depths at the
// start and those of a pass asks for another surface, the interval is worked
// again over that one, so that the water the equations book is the water the
// depths hold, and the books keep what came in less what went out. A free end
// whose flow moved far from the one its depth relation was worked out at asks
// for another pass too.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/process/superlink_geometry.h"
#include "model/process/superlink_work.h"

namespace zorva {

namespace {

constexpr double g = 9.81;
constexpr double pi = 3.14159;
constexpr double shallowest = 1e-4;
constexpr double full_top_width = 0.01;  // of the diameter: the slot over a full pipe
constexpr int channel_outfall = 999;
constexpr int surface_outfall = 888;
// Passes of an interval at most, the relative change of the pipes' storing
// surfaces under which one more pass ends it, and a change of mean depth too
// small to give a surface of its own (m).
constexpr int storage_passes = 20;
constexpr double settled_surface_change = 1e-3;
constexpr double settled_depth = 1e-6;

// Section of pipe k of superlink l at mean depth `mean` below its crown.
pipe_section part_full(const pipe_view& v, superlink_work& w, int k, int l, double mean) {
    const std::size_t i = w.at(l, k);
    if (w.sec_mean[i] != mean) {
        w.sec_mean[i] = mean;
        w.sec[i] = superlink_section_geom(v.sec_type[k][l], v.diameter[k][l], mean, v.width[k][l]);
    }
    return w.sec[i];
}

// Water held per metre of pipe k of superlink l at mean depth `mean`: the
// section's flow area below the crown; above it the full section and the
// slot of 1 % of the diameter the continuity equations give a full pipe.
double held_area(const pipe_view& v, superlink_work& w, int k, int l, double mean) {
    const double d = v.diameter[k][l];
    if (mean < d) return part_full(v, w, k, l, std::max(mean, 0.0)).area;
    return superlink_section_geom(v.sec_type[k][l], d, d, v.width[k][l]).area + full_top_width * d * (mean - d);
}

// Mean depth, area, top width, radius and velocity of every pipe of superlink l.
void pipe_geometry(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    for (int k = 1; k <= n + 1; ++k) v.slink_node_depth[k][l] = std::max(v.slink_node_depth[k][l], shallowest);
    for (int k = 1; k <= n; ++k) {
        const double d = v.diameter[k][l];
        const double mean = 0.5 * (v.slink_node_depth[k][l] + v.slink_node_depth[k + 1][l]);
        pipe_section sec;
        if (d <= mean) {
            sec = {pi * d * d / 4.0, pi * d, full_top_width * d};
        } else {
            sec = part_full(v, w, k, l, mean);
        }
        const std::size_t i = w.at(l, k);
        w.A[i] = sec.area;
        w.top_width[static_cast<std::size_t>(k)] = sec.top_width;
        w.hyd_R[static_cast<std::size_t>(k)] = sec.perimeter > 0.0 ? sec.area / sec.perimeter : 0.0;
        w.l_veloc[static_cast<std::size_t>(k)] = sec.area > 0.0 ? w.Q[i] / sec.area : 0.0;
    }
    const auto L = static_cast<std::size_t>(l);
    w.area_up[L] =
        superlink_section_geom(v.sec_type[1][l], v.diameter[1][l], v.slink_node_depth[1][l], v.width[1][l]).area;
    w.area_down[L] =
        superlink_section_geom(v.sec_type[n][l], v.diameter[n][l], v.slink_node_depth[n + 1][l], v.width[n][l]).area;
}

// The water every node of superlink l holds at its current depths beyond what
// its continuity equations booked: the equations store over the top width at
// the start of an interval, so a pipe whose section widens or narrows as it
// fills holds a little more or less than they booked; and depths raised to
// their floors add water no equation brought. Each pipe's difference goes
// half to either end node; the books then start again from the sections.
void unbooked_water(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    double* const* y = v.slink_node_depth;
    double before = 0.0;  // half the difference of the pipe above the node
    for (int k = 1; k <= n + 1; ++k) {
        const std::size_t i = w.at(l, k);
        const double at_node = v.As[k][l] * y[k][l];
        double here = 0.0;
        if (k <= n) {
            const double held = held_area(v, w, k, l, 0.5 * (y[k][l] + y[k + 1][l])) * v.dx[k][l];
            here = 0.5 * (held - w.pipe_held[i]);
            w.pipe_held[i] = held;
        }
        w.unbooked[i] = at_node - w.node_held[i] + before + here;
        w.node_held[i] = at_node;
        before = here;
    }
}

// The free surface every pipe of superlink l stores over in the first pass
// of an interval: its top width at the start.
void start_surfaces(const pipe_view& v, superlink_work& w, int l) {
    for (int k = 1; k <= v.superlink_nodes[l]; ++k)
        w.pipe_surface[w.at(l, k)] = w.top_width[static_cast<std::size_t>(k)] * v.dx[k][l];
}

// Keeps the depths, heads and flows at the start of the interval, which every
// pass starts from.
void keep_interval_start(const pipe_view& v, superlink_work& w) {
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        w.q_up_start[L] = w.lin_q_up[L] = w.slink_q_up[L];
        w.q_down_start[L] = w.lin_q_down[L] = w.slink_q_down[L];
        for (int k = 1; k <= v.superlink_nodes[l] + 1; ++k) {
            w.y_start[w.at(l, k)] = v.slink_node_depth[k][l];
            w.Q_start[w.at(l, k)] = w.Q[w.at(l, k)];
        }
    }
    for (int j = 1; j <= v.nsuperjunctions; ++j) w.H_start[static_cast<std::size_t>(j)] = v.sjunc_head[j];
}

void back_to_interval_start(const pipe_view& v, superlink_work& w) {
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        w.slink_q_up[L] = w.q_up_start[L];
        w.slink_q_down[L] = w.q_down_start[L];
        for (int k = 1; k <= v.superlink_nodes[l] + 1; ++k) {
            v.slink_node_depth[k][l] = w.y_start[w.at(l, k)];
            w.Q[w.at(l, k)] = w.Q_start[w.at(l, k)];
        }
    }
    for (int j = 1; j <= v.nsuperjunctions; ++j) v.sjunc_head[j] = w.H_start[static_cast<std::size_t>(j)];
}

// The free surface every pipe would store over in a next pass: the water its
// section holds between the mean depths at the start and those of this pass,
// per metre of depth. Returns the largest relative change of a surface.
double secant_surfaces(const pipe_view& v, superlink_work& w) {
    double change = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const double* const* y = v.slink_node_depth;
        for (int k = 1; k <= v.superlink_nodes[l]; ++k) {
            const std::size_t i = w.at(l, k);
            const double from = 0.5 * (w.y_start[i] + w.y_start[i + 1]), to = 0.5 * (y[k][l] + y[k + 1][l]);
            w.next_surface[i] = w.pipe_surface[i];
            if (std::fabs(to - from) < settled_depth) continue;
            const double held = held_area(v, w, k, l, to) - held_area(v, w, k, l, from);
            const double surface = held / (to - from) * v.dx[k][l];
            const double old = w.pipe_surface[i];
            change = std::max(change, std::fabs(surface - old) / std::max(std::fabs(old), std::fabs(surface)));
            w.next_surface[i] = surface;
        }
    }
    return change;
}

// Momentum (a, b, c, P) of every pipe and continuity (E, D) of every node.
void equation_coefficients(const pipe_view& v, superlink_work& w, int l, double dt) {
    const int n = v.superlink_nodes[l];
    auto* u = w.n_veloc.data();
    const auto* lv = w.l_veloc.data();
    u[1] = lv[1];
    u[n + 1] = lv[n];
    for (int k = 2; k <= n; ++k)
        u[k] = (lv[k] * v.dx[k][l] + lv[k - 1] * v.dx[k - 1][l]) / (v.dx[k][l] + v.dx[k - 1][l]);
    for (int k = 1; k <= n; ++k) {
        const auto K = static_cast<std::size_t>(k);
        const double A = w.A[w.at(l, k)], Q = w.Q[w.at(l, k)], dx = v.dx[k][l], nm = v.M_n[k][l];
        const double a = u[k] > 0.0 ? -u[k] : 0.0;
        const double c = u[k + 1] < 0.0 ? u[k + 1] : 0.0;
        const double R = w.hyd_R[K];
        const double friction = (A > 0.0 && R > 0.0) ? g * nm * nm * std::fabs(Q) * dx / (R * std::cbrt(R) * A) : 0.0;
        const double loss = A > 0.0 ? std::fabs(Q) * A / (A * A) : 0.0;
        w.a[K] = a;
        w.c[K] = c;
        w.b[K] = dx / dt + friction + loss - a - c;
        w.P[K] = Q * dx / dt + A * g * v.S0[k][l] * dx;
    }
    for (int k = 1; k <= n + 1; ++k) {
        const auto K = static_cast<std::size_t>(k);
        const double here = k <= n ? w.pipe_surface[w.at(l, k)] / 2.0 : 0.0;
        const double before = k > 1 ? w.pipe_surface[w.at(l, k - 1)] / 2.0 : 0.0;
        const double surface = here + before + v.As[k][l];
        w.E[K] = surface / dt;
        w.D[K] = (surface * v.slink_node_depth[k][l] - w.unbooked[w.at(l, k)]) / dt + v.Q_node[k][l];
    }
}

void recurrences(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    const double* a = w.a.data();
    const double* b = w.b.data();
    const double* c = w.c.data();
    const double* P = w.P.data();
    const double* E = w.E.data();
    const double* D = w.D.data();
    double* U = w.U.data() + w.at(l, 0);
    double* V = w.V.data() + w.at(l, 0);
    double* W = w.W.data() + w.at(l, 0);
    double* X = w.X.data() + w.at(l, 0);
    double* Y = w.Y.data() + w.at(l, 0);
    double* Z = w.Z.data() + w.at(l, 0);
    const double* A = w.A.data() + w.at(l, 0);
    // The upwind terms at the two ends reach into the end nodes, whose
    // continuity both sweeps use, so that they solve one system.
    double T = a[1] + b[1] + c[1];
    U[1] = (E[2] * c[1] - g * A[1]) / T;
    V[1] = (P[1] + a[1] * D[1] - D[2] * c[1]) / T;
    W[1] = (g * A[1] - a[1] * E[1]) / T;
    for (int k = 2; k <= n; ++k) {
        const double G = (g * A[k] - E[k] * a[k]) / (U[k - 1] - E[k]);
        T = a[k] + b[k] + c[k] - G;
        U[k] = (E[k + 1] * c[k] - g * A[k]) / T;
        V[k] = (D[k] * a[k] + P[k] - c[k] * D[k + 1] - (V[k - 1] + D[k]) * G) / T;
        W[k] = -G * W[k - 1] / T;
    }
    double O = a[n] + b[n] + c[n];
    X[n] = (g * A[n] - E[n] * a[n]) / O;
    Y[n] = (D[n] * a[n] + P[n] - c[n] * D[n + 1]) / O;
    Z[n] = (c[n] * E[n + 1] - g * A[n]) / O;
    for (int k = n - 1; k >= 1; --k) {
        const double H = (g * A[k] - c[k] * E[k + 1]) / (X[k + 1] + E[k + 1]);
        O = a[k] + b[k] + c[k] + H;
        X[k] = (g * A[k] - E[k] * a[k]) / O;
        Y[k] = (a[k] * D[k] + P[k] - c[k] * D[k + 1] - H * (D[k + 1] - Y[k + 1])) / O;
        Z[k] = H * Z[k + 1] / O;
    }
}

// End-flow relations of superlink l whose downstream end is closed: its end
// node keeps what pipe n brings, Q[n] = E[n+1] y[n+1] - D[n+1], so that
// y[n+1] follows y[1] and the flows depend on the upstream head alone.
void close_down_end(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    const auto L = static_cast<std::size_t>(l);
    const auto N1 = static_cast<std::size_t>(n + 1);
    const double X1 = w.X[w.at(l, 1)], Y1 = w.Y[w.at(l, 1)], Z1 = w.Z[w.at(l, 1)];
    const double Un = w.U[w.at(l, n)], Vn = w.V[w.at(l, n)], Wn = w.W[w.at(l, n)];
    const double held = w.E[N1] - Un;
    const double slope = held != 0.0 ? Wn / held : 0.0, base = held != 0.0 ? (Vn + w.D[N1]) / held : 0.0;
    w.closed_slope[L] = slope;
    w.closed_base[L] = base;
    const double ug = w.us_gam[L], um = w.us_mu[L], uk = w.us_kap[L];
    const double Xe = X1 + Z1 * slope, Ye = Y1 + Z1 * base;  // Q[1] = Xe y[1] + Ye
    const double ds = 1.0 - ug * Xe;
    const double rest = (uk + ug * Ye) / ds;  // y[1] = um H_up / ds + rest
    const double down = Un * slope + Wn;      // Q[n] = down y[1] + Un base + Vn
    w.Dstar[L] = ds;
    w.us_alpha[L] = Xe * um / ds;
    w.us_beta[L] = 0.0;
    w.us_chi[L] = Xe * rest + Ye;
    w.ds_alpha[L] = down * um / ds;
    w.ds_beta[L] = 0.0;
    w.ds_chi[L] = down * rest + Un * base + Vn;
    const double E1 = w.E[1], D1 = w.D[1], up_factor = 1.0 + E1 * ug;
    w.leave_alpha[L] = up_factor * w.us_alpha[L] + E1 * um;
    w.leave_beta[L] = 0.0;
    w.leave_chi[L] = up_factor * w.us_chi[L] + E1 * uk - D1;
    w.enter_alpha[L] = w.enter_beta[L] = w.enter_chi[L] = 0.0;
}

// End-depth relations y = gam Q + mu H + kap at both ends, then the end-flow
// relations in the two superjunction heads.
void end_relations(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    const auto L = static_cast<std::size_t>(l);
    const double qu = w.lin_q_up[L], qd = w.lin_q_down[L];
    const double h_up = v.sjunc_head[v.superlink_up_junction[l]];
    const double h_down = v.sjunc_head[v.superlink_down_junction[l]];
    // An end whose flow enters the superlink follows its superjunction, and
    // the normal depth matters only below critical depth: the Newton
    // iterations run where their result is used (arch sections always, for
    // their messages).
    const bool arch_up = v.sec_type[1][l] == 2, arch_down = v.sec_type[n][l] == 2;
    bool follows_up = qu >= 0.0;
    if (!follows_up || arch_up) {
        superlink_crit_calc(v.sec_type[1][l], v.diameter[1][l], v.width[1][l], std::fabs(qu), w.yc_up[L]);
        follows_up = follows_up || w.yc_up[L] <= h_up - v.superlink_up_invert[l];
    }
    if (!follows_up || arch_up)
        superlink_norm_calc(v.sec_type[1][l], v.diameter[1][l], v.width[1][l], v.M_n[1][l], std::fabs(qu),
                            std::fabs(v.S0[1][l]), w.yn_up[L]);
    bool follows_down = qd <= 0.0;
    if (!follows_down || arch_down) {
        superlink_crit_calc(v.sec_type[n][l], v.diameter[n][l], v.width[n][l], std::fabs(qd), w.yc_down[L]);
        follows_down = follows_down || w.yc_down[L] <= h_down - v.superlink_down_invert[l];
    }
    if (!follows_down || arch_down)
        superlink_norm_calc(v.sec_type[n][l], v.diameter[n][l], v.width[n][l], v.M_n[n][l], std::fabs(qd),
                            std::fabs(v.S0[n][l]), w.yn_down[L]);
    if (follows_up) {
        w.us_gam[L] = 0.0, w.us_mu[L] = 1.0, w.us_kap[L] = -v.superlink_up_invert[l];
    } else {
        w.us_mu[L] = w.us_kap[L] = 0.0;
        w.us_gam[L] = std::fabs(qu) < 1e-11 ? 0.0 : std::min(w.yc_up[L], w.yn_up[L]) / qu;
    }
    if (follows_down) {
        w.ds_mu[L] = 1.0, w.ds_kap[L] = -v.superlink_down_invert[l];
        const double den = 2.0 * w.area_down[L] * w.area_down[L] * g;
        w.ds_gam[L] = std::fabs(den) <= 1e-9 ? 0.0 : std::fabs(qd) / den;
    } else {
        w.ds_mu[L] = w.ds_kap[L] = 0.0;
        w.ds_gam[L] = std::fabs(qd) < 1e-11 ? 0.0 : std::min(w.yc_down[L], w.yn_down[L]) / qd;
    }
    const double X1 = w.X[w.at(l, 1)], Y1 = w.Y[w.at(l, 1)], Z1 = w.Z[w.at(l, 1)];
    const double Un = w.U[w.at(l, n)], Vn = w.V[w.at(l, n)], Wn = w.W[w.at(l, n)];
    const double ug = w.us_gam[L], um = w.us_mu[L], uk = w.us_kap[L];
    const double dg = w.ds_gam[L], dm = w.ds_mu[L], dk = w.ds_kap[L];
    const double ds = (1.0 - X1 * ug) * (1.0 - Un * dg) - Z1 * dg * Wn * ug;
    const double up_rest = Z1 * dk + X1 * uk + Y1, down_rest = Un * dk + Wn * uk + Vn;
    w.Dstar[L] = ds;
    w.us_alpha[L] = (dg * Z1 * Wn * um + (1.0 - Un * dg) * X1 * um) / ds;
    w.us_beta[L] = (dg * Z1 * Un * dm + (1.0 - Un * dg) * Z1 * dm) / ds;
    w.us_chi[L] = (dg * Z1 * down_rest + (1.0 - Un * dg) * up_rest) / ds;
    w.ds_alpha[L] = (Wn * X1 * ug * um + (1.0 - X1 * ug) * Wn * um) / ds;
    w.ds_beta[L] = (Wn * ug * Z1 * dm + (1.0 - X1 * ug) * Un * dm) / ds;
    w.ds_chi[L] = (ug * Wn * up_rest + (1.0 - X1 * ug) * down_rest) / ds;
    // The end nodes hold water too: the upstream superjunction gives
    // Q[1] + E[1] y[1] - D[1], the downstream one takes Q[n] - E[n+1] y[n+1] + D[n+1].
    const double E1 = w.E[1], D1 = w.D[1];
    const auto N1 = static_cast<std::size_t>(n + 1);
    const double En1 = w.E[N1], Dn1 = w.D[N1];
    const double up_factor = 1.0 + E1 * ug, down_factor = 1.0 - En1 * dg;
    w.leave_alpha[L] = up_factor * w.us_alpha[L] + E1 * um;
    w.leave_beta[L] = up_factor * w.us_beta[L];
    w.leave_chi[L] = up_factor * w.us_chi[L] + E1 * uk - D1;
    w.enter_alpha[L] = down_factor * w.ds_alpha[L];
    w.enter_beta[L] = down_factor * w.ds_beta[L] - En1 * dm;
    w.enter_chi[L] = down_factor * w.ds_chi[L] - En1 * dk + Dn1;
    if (w.closed_down[L] != 0.0) close_down_end(v, w, l);
}

// Continuity of every superjunction in the new heads; fixed-head ones keep theirs.
int solve_heads(const pipe_view& v, superlink_work& w, double dt) {
    const int m = v.nsuperjunctions;
    lu_system& F = w.F;
    std::fill(F.a.begin(), F.a.end(), 0.0);
    for (int j = 1; j <= m; ++j) {
        const auto J = static_cast<std::size_t>(j);
        if (v.sjunc_inlet_flag[j] == 1) {
            F.at(j, j) = 1.0;
            F.rhs[J] = w.sjunc_fixed_head[J];
            continue;
        }
        // A head raised to the invert gave back water the equation had not
        // booked: the equation starts from what it holds.
        F.at(j, j) = v.sjunc_area[j] / dt;
        F.rhs[J] = (v.sjunc_area[j] * v.sjunc_invert_elev[j] + w.sjunc_held[J]) / dt + v.sjunc_inflow[j];
    }
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        const int up = v.superlink_up_junction[l], down = v.superlink_down_junction[l];
        if (v.sjunc_inlet_flag[down] != 1) {
            F.at(down, down) -= w.enter_beta[L];
            F.at(down, up) -= w.enter_alpha[L];
            F.rhs[static_cast<std::size_t>(down)] += w.enter_chi[L];
        }
        if (up != down && v.sjunc_inlet_flag[up] != 1) {
            F.at(up, up) += w.leave_alpha[L];
            F.at(up, down) += w.leave_beta[L];
            F.rhs[static_cast<std::size_t>(up)] -= w.leave_chi[L];
        }
    }
    if (ludcmp(F) != 0) {
        stop_run(error_already_printed);
        return -1;
    }
    lu_back_substitute(F);
    for (int j = 1; j <= m; ++j) {
        double h = F.rhs[static_cast<std::size_t>(j)];
        if (h < v.sjunc_invert_elev[j] - 0.001) h = v.sjunc_invert_elev[j];
        v.sjunc_head[j] = h;
    }
    return 0;
}

// A node depth that is not a finite number stops the run naming the pipe.
bool depth_finite(double y, int l, int k) {
    if (std::isfinite(y)) return true;
    rt::print("Error: the pipe network solver computed a depth that is not a finite number (%lf m) at node %d of "
              "superlink %d.\n",
              y, k, l);
    stop_run(error_already_printed);
    return false;
}

// Books the change of every node's depth over the interval as its continuity
// equation stored it: over its surface area and half the free surface of
// each pipe it ends.
void book_depth_changes(const pipe_view& v, superlink_work& w) {
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        for (int k = 1; k <= n + 1; ++k) {
            const std::size_t i = w.at(l, k);
            w.node_held[i] += v.As[k][l] * w.dy[i];
            if (k <= n) w.pipe_held[i] += 0.5 * w.pipe_surface[i] * w.dy[i];
            if (k > 1) w.pipe_held[i - 1] += 0.5 * w.pipe_surface[i - 1] * w.dy[i];
        }
    }
}

// End flows and depths from the new heads, then the interior depths and
// flows. A node deeper than its pipe is surcharged: it keeps its depth as
// pressure head, so its water stays in the network's books (it goes back to
// the surface once the head stands above the ground). False when a depth is
// not a finite number (run stopped).
bool back_to_superlink(const pipe_view& v, superlink_work& w, int l) {
    const int n = v.superlink_nodes[l];
    const auto L = static_cast<std::size_t>(l);
    const double hu = v.sjunc_head[v.superlink_up_junction[l]];
    const double hd = v.sjunc_head[v.superlink_down_junction[l]];
    const double qu = w.us_alpha[L] * hu + w.us_beta[L] * hd + w.us_chi[L];
    const double qd = w.ds_alpha[L] * hu + w.ds_beta[L] * hd + w.ds_chi[L];
    w.slink_q_up[L] = qu;
    w.slink_q_down[L] = qd;
    w.q_enter[L] = w.enter_alpha[L] * hu + w.enter_beta[L] * hd + w.enter_chi[L];
    w.q_leave[L] = w.leave_alpha[L] * hu + w.leave_beta[L] * hd + w.leave_chi[L];
    double* Q = w.Q.data() + w.at(l, 0);
    Q[1] = qu;
    Q[n] = qd;
    double* const* y = v.slink_node_depth;
    const double y1 = w.us_gam[L] * qu + w.us_mu[L] * hu + w.us_kap[L];
    const double yn1 = w.closed_down[L] != 0.0 ? w.closed_slope[L] * y1 + w.closed_base[L]
                                               : w.ds_gam[L] * qd + w.ds_mu[L] * hd + w.ds_kap[L];
    if (!depth_finite(y1, l, 1) || !depth_finite(yn1, l, n + 1)) return false;
    w.dy[w.at(l, 1)] = y1 - y[1][l];
    w.dy[w.at(l, n + 1)] = yn1 - y[n + 1][l];
    y[1][l] = y1;
    y[n + 1][l] = yn1;
    const double* X = w.X.data() + w.at(l, 0);
    const double* Yc = w.Y.data() + w.at(l, 0);
    const double* Z = w.Z.data() + w.at(l, 0);
    const double* U = w.U.data() + w.at(l, 0);
    const double* V = w.V.data() + w.at(l, 0);
    const double* W = w.W.data() + w.at(l, 0);
    for (int k = n; k >= 2; --k) {
        double yk = (Q[k] - Yc[k] - Z[k] * yn1) / X[k];
        if (!depth_finite(yk, l, k)) return false;
        w.dy[w.at(l, k)] = yk - y[k][l];
        if (yk < 0.0) yk = 1e-7;
        y[k][l] = yk;
        if (k > 2) Q[k - 1] = W[k - 1] * y1 + U[k - 1] * yk + V[k - 1];
    }
    return true;
}

// Books what every superjunction's continuity took in over the interval, at
// the heads the superlinks used (a head raised to the invert gives water no
// equation brought: its books stay below what it holds until it is repaid).
void book_junctions(const pipe_view& v, superlink_work& w, double dt) {
    for (int j = 1; j <= v.nsuperjunctions; ++j)
        if (v.sjunc_inlet_flag[j] != 1) w.sjunc_held[static_cast<std::size_t>(j)] += v.sjunc_inflow[j] * dt;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        const int up = v.superlink_up_junction[l], down = v.superlink_down_junction[l];
        if (v.sjunc_inlet_flag[down] != 1) w.sjunc_held[static_cast<std::size_t>(down)] += w.q_enter[L] * dt;
        if (up != down && v.sjunc_inlet_flag[up] != 1)
            w.sjunc_held[static_cast<std::size_t>(up)] -= w.q_leave[L] * dt;
    }
}

void outfalls(const pipe_view& v, superlink_work& w, double dt) {
    const double cell_area = v.gridsize * v.gridsize;
    for (int j = 1; j <= v.nsuperjunctions; ++j) v.sjunc_outlet_q[j] = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int j = v.superlink_down_junction[l];
        const double q = w.q_enter[static_cast<std::size_t>(l)];
        if (v.inlet_type[0][j] == channel_outfall) {
            v.sjunc_outlet_q[j] += q;
            w.outfall_volume += q * dt;
            w.channel_outfall_volume += q * dt;
        } else if (v.inlet_type[0][j] == surface_outfall) {
            v.ov_depth[v.sjunc_gnum[j]] += q * dt / cell_area;
            w.outfall_volume += q * dt;
            w.given_cells.emplace_back(v.sjunc_gnum[j], q * dt);
        }
    }
}

}  // namespace

void superlink_hold_stored(const pipe_view& v, superlink_work& w) {
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        const double* const* y = v.slink_node_depth;
        for (int k = 1; k <= n + 1; ++k) {
            const std::size_t i = w.at(l, k);
            w.node_held[i] = v.As[k][l] * y[k][l];
            if (k <= n) w.pipe_held[i] = held_area(v, w, k, l, 0.5 * (y[k][l] + y[k + 1][l])) * v.dx[k][l];
        }
    }
    for (int j = 1; j <= v.nsuperjunctions; ++j)
        w.sjunc_held[static_cast<std::size_t>(j)] =
            v.sjunc_inlet_flag[j] != 1 ? (v.sjunc_head[j] - v.sjunc_invert_elev[j]) * v.sjunc_area[j] : 0.0;
}

double superlink_held_volume(const pipe_view& v, const superlink_work& w) {
    double total = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        for (int k = 1; k <= n + 1; ++k)
            total += w.node_held[w.at(l, k)] + (k <= n ? w.pipe_held[w.at(l, k)] : 0.0);
    }
    for (int j = 1; j <= v.nsuperjunctions; ++j) total += w.sjunc_held[static_cast<std::size_t>(j)];
    return total;
}

// A node whose water surface lies below its invert (the end node of a pipe
// that drops into a deeper superjunction) and a superjunction whose head lies
// below its invert hold nothing: water let out beyond what the network held
// shows as created, not as a negative store.
double superlink_water_volume(const pipe_view& v, superlink_work& w) {
    double total = 0.0;
    const double* const* y = v.slink_node_depth;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        for (int k = 1; k <= n + 1; ++k) {
            total += v.As[k][l] * std::max(y[k][l], 0.0);
            if (k <= n) total += held_area(v, w, k, l, 0.5 * (y[k][l] + y[k + 1][l])) * v.dx[k][l];
        }
    }
    for (int j = 1; j <= v.nsuperjunctions; ++j)
        if (v.sjunc_inlet_flag[j] != 1)
            total += std::max(v.sjunc_head[j] - v.sjunc_invert_elev[j], 0.0) * v.sjunc_area[j];
    return total;
}

// A free outfall lets water out only: every superlink whose flow would enter
// the network from its fixed-head downstream superjunction has that end
// closed for the interval. True when a further end was closed.
bool close_reverse_outfalls(const pipe_view& v, superlink_work& w) {
    bool closed = false;
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        if (w.closed_down[L] != 0.0 || v.sjunc_inlet_flag[v.superlink_down_junction[l]] != 1 || w.q_enter[L] >= 0.0)
            continue;
        w.closed_down[L] = 1.0;
        closed = true;
    }
    return closed;
}

// An end that does not follow its superjunction takes the critical or normal
// depth of its flow through a relation linear in the flow, worked out at the
// flow it had before: from a nearly dry pipe, whose flow grows by orders of
// magnitude in one interval, that line runs far above the depth the new flow
// gives. Every free end whose flow moved by more than a tenth from the one its
// relation was worked out at gets its relation again at the new flow; true
// when one did.
bool relinearize_free_ends(const pipe_view& v, superlink_work& w) {
    bool moved = false;
    auto check = [&moved](double& lin, double q) {
        if (std::fabs(q - lin) <= 0.1 * std::max(std::fabs(q), std::fabs(lin)) || std::fabs(q - lin) < 1e-9) return;
        lin = q;
        moved = true;
    };
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const auto L = static_cast<std::size_t>(l);
        if (w.us_mu[L] == 0.0) check(w.lin_q_up[L], w.slink_q_up[L]);
        if (w.ds_mu[L] == 0.0 && w.closed_down[L] == 0.0) check(w.lin_q_down[L], w.slink_q_down[L]);
    }
    return moved;
}

// Created water that the outflows were cut by is the network's now: the books
// take it in where they were short of the depths (nodes first, then heads),
// so that the equations do not take it back.
void book_paid_water(const pipe_view& v, superlink_work& w) {
    if (!(w.created_paid > 0.0)) return;
    double short_of = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l)
        for (int k = 1; k <= v.superlink_nodes[l] + 1; ++k) short_of += std::max(w.unbooked[w.at(l, k)], 0.0);
    if (short_of > 0.0) {
        const double taken = std::min(w.created_paid, short_of), f = taken / short_of;
        for (int l = 1; l <= v.nsuperlinks; ++l)
            for (int k = 1; k <= v.superlink_nodes[l] + 1; ++k) {
                double& u = w.unbooked[w.at(l, k)];
                if (u > 0.0) u -= f * u;
            }
        w.created_paid -= taken;
    }
    for (int j = 1; j <= v.nsuperjunctions && w.created_paid > 0.0; ++j) {
        if (v.sjunc_inlet_flag[j] == 1) continue;
        const auto J = static_cast<std::size_t>(j);
        const double gap = std::max(v.sjunc_head[j] - v.sjunc_invert_elev[j], 0.0) * v.sjunc_area[j] - w.sjunc_held[J];
        if (!(gap > 0.0)) continue;
        const double taken = std::min(gap, w.created_paid);
        w.sjunc_held[J] += taken;
        w.created_paid -= taken;
    }
}

int superlink_advance(const pipe_view& v, superlink_work& w, double dt) {
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        pipe_geometry(v, w, l);
        unbooked_water(v, w, l);
        start_surfaces(v, w, l);
        w.closed_down[static_cast<std::size_t>(l)] = 0.0;
    }
    book_paid_water(v, w);
    keep_interval_start(v, w);
    for (int pass = 1;; ++pass) {
        for (int l = 1; l <= v.nsuperlinks; ++l) {
            if (pass > 1) pipe_geometry(v, w, l);
            equation_coefficients(v, w, l, dt);
            recurrences(v, w, l);
            end_relations(v, w, l);
        }
        if (solve_heads(v, w, dt) != 0) return -1;
        for (int l = 1; l <= v.nsuperlinks; ++l)
            if (!back_to_superlink(v, w, l)) return -1;
        // The pass is worked again with the reversed outfalls closed (each
        // end closes once, so this ends).
        if (close_reverse_outfalls(v, w)) {
            back_to_interval_start(v, w);
            --pass;
            continue;
        }
        const bool settled = secant_surfaces(v, w) <= settled_surface_change;
        const bool relinearized = relinearize_free_ends(v, w);
        if (pass == storage_passes || (settled && !relinearized)) break;
        w.pipe_surface.swap(w.next_surface);
        back_to_interval_start(v, w);
    }
    book_depth_changes(v, w);
    book_junctions(v, w, dt);
    outfalls(v, w, dt);
    w.stored_volume = superlink_held_volume(v, w);
    return 0;
}

}  // namespace zorva
