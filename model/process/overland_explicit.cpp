// The explicit overland router: diffusive-wave face fluxes on the column and
// row faces with an adaptive sub-step, wetlands, channel-network lakes and
// overland lakes. Called by explicit_overland_route (overland_entry.cpp).
#include <algorithm>
#include <bit>
#include <cmath>

#include "common/print_format.h"
#include "model/process/overland_explicit_plain.h"
#include "model/process/overland_face_laws.h"
#include "model/process/overland_kernels.h"

namespace zorva {

namespace {

// One direction of faces: the neighbour, the ground slope, the dike bit and
// the flux array, with the labels of its diagnostics.
struct face_set {
    const int* nb;
    const double* slope0;
    int dike_bit;
    double* flux;
    bool column;
};

// The unit flux of one face (m2/s) and whether the stability test applies.
struct face_flow {
    double q = 0.0;
    bool tested = true;
    double gain_i = 1.0;  // share of -T that cell i takes
    double gain_j = 1.0;  // share of +T that cell j takes
};

enum class step_outcome { go_on, restart };

class explicit_router {
public:
    explicit_router(const ov_router_io& io, explicit_router_memory& mem) : io_(io), g_(io.grid), mem_(mem) {}

    ov_route_result run(double dt);

private:
    double initial_substep(double dt);
    void save_start();
    void restore_start();
    void single_pass(double dt);
    bool pass_took_too_much() const;
    void overland_lake_route(double dt);
    bool sweeps_from_start(double dt);
    void substep_loop(double dt);
    void plain_route(double dt);
    step_outcome sweep(const face_set& f);
    bool divide_substep();
    void divide();
    double start_volume() const;
    bool cleanup_too_large(double cleanup);
    double route_call(double dt, bool plain);
    face_flow face(int i, int j, const face_set& f) const;
    face_flow ordinary_face(int i, int j, double s0) const;
    face_flow wetland_face(int i, int j, double s) const;
    face_flow cell_to_lake(int i, int m, bool column) const;
    face_flow lake_to_cell(int i, int j, int m, bool column) const;
    bool unstable(int i, double q, double t, const face_set& f);
    void lake_pass();
    void set_lake_shares();
    double lake_share(int m) const;
    void apply();
    bool is_wetland(int i) const { return g_.wetland != nullptr && g_.wetland[i] > 0; }
    wetland_params wet(int i) const { return wetland_of(g_.wetland_props[g_.wetland[i]]); }
    face_set columns() const { return {g_.right, g_.slope_x, 2, io_.flux_x, true}; }
    face_set rows() const { return {g_.down, g_.slope_y, 4, io_.flux_y, false}; }

    const ov_router_io& io_;
    const ov_grid& g_;
    explicit_router_memory& mem_;
    double sub_ = 0.0;
    bool keep_going_ = false;
    int divisions_ = 0;
    bool header_printed_ = false;
    double cleanup_ = 0.0;
    double cleared_ = 0.0;        // depth the single pass added to raise negative depths, m
    bool checked_ = false;        // the faces are tested and the call may be divided into sub-steps
    bool fluxes_scaled_ = false;  // the face fluxes are already in m3/s
};

double explicit_router::initial_substep(double dt) {
    if (mem_.reduced_dt_steps > 0) {
        --mem_.reduced_dt_steps;
        mem_.reduced_dt_active = 1;
        return mem_.reduced_dt;
    }
    if (mem_.reduced_dt_active) {
        if (!io_.quiet) rt::print("Resetting time step to %4.2lf for overland flow...\n", dt);
        mem_.reduced_dt_active = 0;
    }
    return dt;
}

void explicit_router::save_start() {
    const auto n = static_cast<std::size_t>(g_.ncells) + 1;
    if (mem_.saved_depth.size() < n) mem_.saved_depth.resize(n);
    std::copy(io_.depth, io_.depth + n, mem_.saved_depth.begin());
    if (io_.lakes.mode == ov_lake_mode::overland) {
        const auto no = static_cast<std::size_t>(io_.lakes.nolakes) + 1;
        if (mem_.saved_olake_added.size() < no) mem_.saved_olake_added.resize(no);
        for (int m = 1; m <= io_.lakes.nolakes; ++m)
            mem_.saved_olake_added[static_cast<std::size_t>(m)] = io_.lakes.olakes[m].added_volume;
    }
    if (io_.lakes.mode != ov_lake_mode::channel) return;
    const auto nl = static_cast<std::size_t>(io_.lakes.nlakes) + 1;
    if (mem_.saved_lake_volume.size() < nl) mem_.saved_lake_volume.resize(nl);
    if (mem_.lake_given.size() < nl) mem_.lake_given.resize(nl);
    std::copy(io_.lakes.lake_volume, io_.lakes.lake_volume + nl, mem_.saved_lake_volume.begin());
}

void explicit_router::restore_start() {
    const auto n = static_cast<std::size_t>(g_.ncells) + 1;
    std::copy(mem_.saved_depth.begin(), mem_.saved_depth.begin() + static_cast<std::ptrdiff_t>(n), io_.depth);
    std::fill(io_.change, io_.change + n, 0.0);
    cleanup_ = 0.0;
    if (io_.lakes.mode == ov_lake_mode::overland) {
        for (int m = 1; m <= io_.lakes.nolakes; ++m)
            io_.lakes.olakes[m].added_volume = mem_.saved_olake_added[static_cast<std::size_t>(m)];
    }
    if (io_.lakes.mode != ov_lake_mode::channel) return;
    std::fill(io_.flux_x, io_.flux_x + n, 0.0);
    std::fill(io_.flux_y, io_.flux_y + n, 0.0);
    const ov_lakes& l = io_.lakes;
    for (int m = 1; m <= l.nlakes; ++m) {
        l.lake_volume[m] = mem_.saved_lake_volume[static_cast<std::size_t>(m)];
        l.lake_inflow[m] = l.lake_outflow[m] = 0.0;
    }
}

face_flow explicit_router::ordinary_face(int i, int j, double s0) const {
    const double* h = io_.depth;
    const bool plain = io_.lakes.mode == ov_lake_mode::plain;
    const double eps = plain ? 1e-30 : 1e-20;
    const double s = floored(s0 - (h[j] - h[i]) / g_.dx + eps);
    if (is_wetland(i)) return wetland_face(i, j, s);
    face_flow f;
    if (io_.lakes.mode != ov_lake_mode::overland && h[i] < g_.reten[i]) {
        f.tested = false;
        return f;
    }
    const int u = s >= 0.0 ? i : j;
    const double d = h[u] - (plain ? g_.reten[i] : g_.reten[u]);
    f.q = manning_unit(s, g_.rough[i], d);
    return f;
}

face_flow explicit_router::wetland_face(int i, int j, double s) const {
    const double* h = io_.depth;
    const wetland_params w = wet(i);
    const bool j_wet = is_wetland(j);
    double e = h[i] - w.thickness;
    if (s < 0.0) e = j_wet ? h[j] - w.thickness : h[j] - g_.reten[j];
    face_flow f;
    if (e > 0.0) {
        // Towards or from an ordinary neighbour the neighbour's Manning law carries the surface water.
        f.q = j_wet ? w.thickness * s * w.layer_k + wetland_surface(s, e, w, five_thirds)
                    : manning_unit(s, g_.rough[j], e);
    } else if (s >= 0.0) {
        f.q = s * h[i] * w.layer_k;
    } else if (j_wet) {
        f.q = s * h[j] * w.layer_k;
    }
    return f;
}

face_flow explicit_router::cell_to_lake(int i, int m, bool column) const {
    const double* h = io_.depth;
    const ov_lakes& l = io_.lakes;
    const bool channel = l.mode == ov_lake_mode::channel;
    const double eps = (!channel || column) ? 1e-20 : 0.0;
    const double stage = l.surface(m);
    const double s = floored((g_.elevation[i] + h[i] - stage) / g_.dx + eps);
    face_flow f;
    f.gain_j = 0.0;
    if (is_wetland(i)) {
        const wetland_params w = wet(i);
        const double e = h[i] - w.thickness;
        f.q = e > 0.0 ? w.thickness * s * w.layer_k + wetland_surface(s, e, w, five_thirds) : s * h[i] * w.layer_k;
        return f;
    }
    const double d = (channel && s <= 0.0) ? stage - g_.elevation[i] : h[i] - g_.reten[i];
    f.q = manning_unit(s, g_.rough[i], d);
    return f;
}

face_flow explicit_router::lake_to_cell(int i, int j, int m, bool column) const {
    const double* h = io_.depth;
    const ov_lakes& l = io_.lakes;
    const bool channel = l.mode == ov_lake_mode::channel;
    const double eps = channel ? 0.0 : 1e-20;
    (void)column;
    const double stage = l.surface(m);
    const double s = floored((stage - (g_.elevation[j] + h[j])) / g_.dx + eps);
    face_flow f;
    f.gain_i = 0.0;
    f.tested = false;
    if (is_wetland(j)) {
        const wetland_params w = wet(j);
        const double e = h[j] - w.thickness;
        double e_surface = e;
        if (channel && s >= 0.0) e_surface = stage - g_.elevation[i] - w.thickness;
        f.q = e > 0.0 ? w.thickness * s * w.layer_k + wetland_surface(s, e_surface, w, five_thirds)
                      : s * h[j] * w.layer_k;
        return f;
    }
    const double d = (channel && s >= 0.0) ? stage - g_.elevation[j] : h[j] - g_.reten[j];
    f.q = manning_unit(s, g_.rough[j], d);
    return f;
}

face_flow explicit_router::face(int i, int j, const face_set& f) const {
    const int mi = io_.lakes.lake_of(i);
    const int mj = io_.lakes.lake_of(j);
    if (mi == 0 && mj == 0) return ordinary_face(i, j, f.slope0[i]);
    if (mi == 0) return cell_to_lake(i, mj, f.column);
    return lake_to_cell(i, j, mi, f.column);
}

bool explicit_router::unstable(int i, double q, double t, const face_set& f) {
    const double u = std::fabs(q) * sub_ / g_.dx;
    const double h_next = io_.depth[i] - t;
    if (u < 0.06 && std::fabs(t) <= 0.1 && h_next >= -0.0001) return false;
    if (!io_.quiet) {
        if (!header_printed_) rt::print("\n");
        header_printed_ = true;
        const char axis = f.column ? 'x' : 'y';
        if (u >= 0.06) {
            rt::print("  ]%c:_U_%2.4lf H%2.4lf Q:%4.2lf dt:%4.2lf j:%d\n", axis, u, t, q, sub_, i);
            rt::print("    -> Cell Exceded Celerity Check\n");
        } else if (std::fabs(t) > 0.1) {
            rt::print("  ]%c:U%2.4lf _H_%2.4lf Q:%4.2lf dt:%4.2lf j:%d\n", axis, u, t, q, sub_, i);
            rt::print("    -> Cell Exceeded Max Height Change\n");
        } else {
            rt::print("  ]%c: h+dh < 0.00   (h+dh=%lf)  j:%d\n", axis, h_next, i);
            rt::print("    -> Outflow Exceeded Water Depth\n");
        }
    }
    return true;
}

step_outcome explicit_router::sweep(const face_set& f) {
    const bool channel = io_.lakes.mode == ov_lake_mode::channel;
    const double per_dx = sub_ / g_.dx;
    for (int i = 1; i <= g_.ncells; ++i) {
        if (channel && io_.depth[i] < 0.0) {
            cleanup_ -= io_.depth[i] * g_.dx * g_.dx;
            io_.depth[i] = 0.0;
        }
        const int j = f.nb[i];
        if (j == 0 || dike_closed(g_.dike, i, f.dike_bit) ||
            (io_.lakes.lake_of(i) != 0 && io_.lakes.lake_of(j) != 0)) {
            f.flux[i] = 0.0;
            continue;
        }
        const face_flow flow = face(i, j, f);
        const double t = flow.q * per_dx;
        f.flux[i] = flow.q;
        io_.change[i] -= flow.gain_i * t;
        io_.change[j] += flow.gain_j * t;
        if (io_.lakes.mode == ov_lake_mode::overland) {
            const int m = io_.lakes.lake_of(flow.gain_j == 0.0 ? j : i);
            if (flow.gain_j == 0.0) io_.lakes.olakes[m].added_volume += t * g_.dx * g_.dx;
            if (flow.gain_i == 0.0) io_.lakes.olakes[m].added_volume -= t * g_.dx * g_.dx;
        }
        if (!f.column && std::isnan(t) && is_wetland(i) && io_.lakes.mode == ov_lake_mode::plain && !io_.quiet)
            rt::print("uh oh...   dhh[%d]: %lf\n", i, t);
        if (!checked_ || !flow.tested || keep_going_ || !unstable(i, flow.q, t, f)) continue;
        if (divide_substep()) return step_outcome::restart;
    }
    return step_outcome::go_on;
}

// Divides the sub-step by three; the next four calls start with it.
void explicit_router::divide() {
    sub_ /= 3.0;
    if (!io_.quiet) rt::print(" *Changing overland time step to %4.2lf seconds...\n", sub_);
    ++divisions_;
    mem_.reduced_dt = sub_;
    mem_.reduced_dt_steps = 4;
}

// After a failed face: divides the sub-step, which restarts the call's
// routing, or, when the sub-step may not be divided further, lets the call
// go on unchecked. True when it divided.
bool explicit_router::divide_substep() {
    if (sub_ <= 0.005) {
        keep_going_ = true;
        return false;
    }
    if (divisions_ >= 5) {
        keep_going_ = true;
        if (!io_.quiet) rt::print(" *Time step to small to divide, continuing with current time step\n");
        return false;
    }
    divide();
    return true;
}

// Books the faces between an ordinary cell and a channel lake into the lake.
// A lake gives the surface no more than it holds: when its faces would take
// more in the sub-step, each face it gives through is cut by the same share
// (the cell receives that much less).
void explicit_router::lake_pass() {
    const ov_lakes& l = io_.lakes;
    const double* h = io_.depth;
    std::vector<double>& given = mem_.lake_given;
    std::fill(given.begin(), given.end(), 0.0);
    const double area = g_.dx * g_.dx;
    for (int round = 1; round <= 2; ++round) {
        for (const face_set& f : {columns(), rows()}) {
            for (int i = 1; i <= g_.ncells; ++i) {
                const int j = f.nb[i];
                if (j == 0 || dike_closed(g_.dike, i, f.dike_bit)) continue;
                const int mi = l.lake_of(i);
                const int mj = l.lake_of(j);
                if ((mi == 0) == (mj == 0)) continue;
                const int cell = mi == 0 ? i : j;
                const int m = mi == 0 ? mj : mi;
                const double v = std::fabs(f.flux[i]) * g_.dx * sub_;
                const double s = g_.elevation[cell] + h[cell] - l.lake_elev[m];
                if (round == 1) {
                    if (s < 0.0) given[static_cast<std::size_t>(m)] += v;
                } else if (s > 0.0) {
                    l.lake_volume[m] += v;
                    l.lake_inflow[m] += v;
                } else if (s < 0.0) {
                    const double share = lake_share(m);
                    io_.change[cell] -= (1.0 - share) * v / area;
                    f.flux[i] *= share;
                    l.lake_volume[m] -= share * v;
                    l.lake_outflow[m] += share * v;
                }
            }
        }
        if (round == 1) set_lake_shares();
    }
}

// After the first round of lake_pass: each lake's share of its faces' demand
// that it can give (1 when it holds enough), kept in lake_given.
void explicit_router::set_lake_shares() {
    const ov_lakes& l = io_.lakes;
    std::vector<double>& given = mem_.lake_given;
    for (int m = 1; m <= l.nlakes; ++m) {
        double& g = given[static_cast<std::size_t>(m)];
        const double held = std::max(l.lake_volume[m], 0.0);
        g = g > held ? held / g : 1.0;
    }
}

double explicit_router::lake_share(int m) const { return mem_.lake_given[static_cast<std::size_t>(m)]; }

void explicit_router::apply() {
    for (int i = 1; i <= g_.ncells; ++i) {
        if (io_.lakes.lake_of(i) == 0) io_.depth[i] += io_.change[i];
        io_.change[i] = 0.0;
    }
}

void explicit_router::single_pass(double dt) {
    sub_ = dt;
    sweep(columns());
    apply();
    sweep(rows());
    apply();
}

// Whether the single pass took from an ordinary cell more than it held: its
// step was too long for the faces, whose fluxes are not tested in it.
bool explicit_router::pass_took_too_much() const {
    for (int i = 1; i <= g_.ncells; ++i)
        if (io_.lakes.lake_of(i) == 0 && io_.depth[i] < -0.0001) return true;
    return false;
}

// Beside overland lakes the call is routed in one unchecked pass over the
// whole step as long as no ordinary cell gives more than it holds. A pass
// that takes more is unstable (a cell left far below empty, its neighbour
// far above its water): the call is routed again from its start, the lakes'
// step volumes put back, in tested sub-steps as on a grid without lakes,
// their stages standing where they stood at the start of the step.
void explicit_router::overland_lake_route(double dt) {
    single_pass(dt);
    if (!pass_took_too_much()) return;
    checked_ = true;
    restore_start();
    divide();
    substep_loop(dt);
}

// Routes the call with the two sweeps from the start. False when a face
// failed and the sub-step was divided: the routing must start again.
bool explicit_router::sweeps_from_start(double dt) {
    restore_start();
    double elapsed = 0.0;
    for (;;) {
        const bool rows_first = mem_.sweep_parity == 1;
        if (sweep(rows_first ? rows() : columns()) == step_outcome::restart ||
            sweep(rows_first ? columns() : rows()) == step_outcome::restart)
            return false;
        if (io_.lakes.mode == ov_lake_mode::channel) lake_pass();
        apply();
        elapsed += sub_;
        if (std::fabs(elapsed - dt) < 0.0001 || elapsed > dt) return true;
    }
}

void explicit_router::substep_loop(double dt) {
    while (!sweeps_from_start(dt)) {
    }
}

// The single pass on a grid of ordinary cells; it gives the numbers of the
// two sweeps. When a face fails, the sub-step is divided as the two sweeps
// would divide it and the single pass routes the restarted call. A quiet run
// divides at once; otherwise the two sweeps find the face they would have
// stopped at and print its messages. The two sweeps route the call when the
// sub-step may not be divided further or a neighbour is out of order.
void explicit_router::plain_route(double dt) {
    const int ring = plain_ring_cells(g_);
    const auto slots = 2 * (static_cast<std::size_t>(ring) + 1);
    if (mem_.inflow_ring.size() < slots) mem_.inflow_ring.resize(slots, 0.0);
    plain_pass p;
    p.depth = io_.depth;
    p.inflow_x = mem_.inflow_ring.data();
    p.inflow_y = p.inflow_x + ring + 1;
    p.ring_mask = ring - 1;
    p.flux_x = io_.flux_x;
    p.flux_y = io_.flux_y;
    p.rows_first = mem_.sweep_parity == 1;
    for (;;) {
        p.sub = sub_;
        const plain_stop why = plain_explicit_route(g_, p, dt, cleared_);
        if (why == plain_stop::done) {
            fluxes_scaled_ = true;
            return;
        }
        std::fill(mem_.inflow_ring.begin(), mem_.inflow_ring.begin() + static_cast<std::ptrdiff_t>(slots), 0.0);
        cleared_ = 0.0;
        if (why == plain_stop::out_of_order) return substep_loop(dt);
        // A quiet run needs no diagnostics, and the division is certain.
        if (io_.quiet && sub_ > 0.005 && divisions_ < 5) {
            divide_substep();
        } else if (sweeps_from_start(dt)) {
            return;
        }
        restore_start();
    }
}

// Water on the ordinary cells at the start of the call, m3.
double explicit_router::start_volume() const {
    double held = 0.0;
    for (int i = 1; i <= g_.ncells; ++i)
        if (io_.lakes.lake_of(i) == 0) held += std::max(mem_.saved_depth[static_cast<std::size_t>(i)], 0.0);
    return held * g_.dx * g_.dx;
}

// The stability test looks at one face at a time, so a cell drained over
// several faces at once can end below zero. Raising it to zero adds water;
// when that exceeds a ten-thousandth of the water of the call's start, the
// sub-step is divided and the call routed again, down to the sub-step that
// may not be divided further.
bool explicit_router::cleanup_too_large(double cleanup) {
    if (!(cleanup > 0.0) || sub_ <= 0.005 || cleanup <= 1e-4 * start_volume()) return false;
    divide();
    restore_start();
    return true;
}

// Routes the whole call once with the sub-step at hand; returns the water
// added to raise negative depths to zero (m3).
double explicit_router::route_call(double dt, bool plain) {
    fluxes_scaled_ = false;
    cleared_ = 0.0;
    if (io_.lakes.mode == ov_lake_mode::overland && !checked_) {
        overland_lake_route(dt);
    } else if (plain) {
        plain_route(dt);
    } else {
        substep_loop(dt);
    }
    const double cleared = fluxes_scaled_ ? cleared_ * g_.dx * g_.dx : clear_negative_depths(g_, io_.lakes, io_.depth);
    return cleanup_ + cleared;
}

ov_route_result explicit_router::run(double dt) {
    mem_.sweep_parity = (mem_.sweep_parity + 1) % 2;
    const auto n = static_cast<std::size_t>(g_.ncells) + 1;
    const bool plain = io_.lakes.mode == ov_lake_mode::plain && g_.wetland == nullptr;
    // The single pass leaves the change array alone; the sweeps, also when
    // they take over from it, start from zero changes.
    if (!plain) std::fill(io_.change, io_.change + n, 0.0);
    sub_ = initial_substep(dt);
    save_start();
    ov_route_result r;
    checked_ = io_.lakes.mode != ov_lake_mode::overland;
    do {
        r.cleanup_volume = route_call(dt, plain);
    } while (checked_ && cleanup_too_large(r.cleanup_volume));
    if (io_.lowspots.count > 0) lowspot_flow(io_.lowspots, g_.elevation, io_.depth, dt, g_.dx);
    if (io_.outlet_drains) {
        const int o = io_.outlet_cell;
        r.outlet_q = drain_outlet(io_.depth[o], io_.outslope, g_.rough[o], 1.666667, g_.dx, dt);
    }
    for (std::size_t i = 1; i < n && !fluxes_scaled_; ++i) {
        io_.flux_x[i] *= g_.dx;
        io_.flux_y[i] *= g_.dx;
    }
    return r;
}

}  // namespace

void start_new_run(explicit_router_memory& mem) {
    mem.sweep_parity = 0;
    mem.reduced_dt = 0.0;
    mem.reduced_dt_steps = 0;
    mem.reduced_dt_active = 0;
    mem.saved_depth.clear();
    mem.saved_lake_volume.clear();
    mem.saved_olake_added.clear();
    mem.lake_given.clear();
    mem.inflow_ring.clear();
}

int plain_ring_cells(const ov_grid& g) {
    int reach = 0;
    for (int i = 1; i <= g.ncells; ++i) reach = std::max({reach, g.right[i] - i, g.down[i] - i});
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(reach) + 1u));
}

ov_route_result explicit_route(const ov_router_io& io, explicit_router_memory& mem, double dt) {
    explicit_router router(io, mem);
    return router.run(dt);
}

}  // namespace zorva
