// Richards equation in head form on each cell's soil column: a flux or
// ponded-head top, root-zone evapotranspiration, a fixed-head bottom at a
// water table or free drainage. Sub-steps adapt to the water-content change;
// each is solved by Picard iteration over a tridiagonal system, and water
// contents follow from the face fluxes so the column keeps its water.
// Columns are advanced two at a time, each with its own sub-steps, iteration
// counts and work vectors: their Picard iterations take turns and their head
// systems are solved in one loop, so the serial division chains of the two
// eliminations overlap. A column that is done hands its lane to the next.
//
// Compiled once for each instruction set of kernel_isa.h (the files
// richards_solver_v3.cpp and _v4.cpp compile it again); its storage is kept
// by richards_lane_store.cpp.
#include "model/process/richards_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <new>
#include <optional>

#include "model/core/method_codes.h"
#include "model/process/richards_lane_store.h"
#include "model/process/richards_soil_law.h"

namespace zorva::ZORVA_KERNEL_ISA {

namespace {

constexpr double ponded_sub_step = 0.001388888888888889;  // h (5 s)
constexpr double dry_surface_sub_step = 0.02;             // h
constexpr double min_sub_step = 1e-7;                     // h: the interval always moves on
constexpr int power_block = 4;                            // nodes whose powers are taken together

// One column and what its sub-steps share.
struct column {
    const richards_cells& cells;
    const richards_options& opt;
    const richards_work& w;
    richards_node_arrays& n;
    richards_report& report;
    int c;
    int last;         // bottom node N
    double e;         // potential evapotranspiration, cm/h
    double et_cm;     // evapotranspiration of the interval, cm
    struct node_work* nw;  // constants of nodes 0..N
    struct power_queue* queue;
    soil_node_law* laws;   // relations of the first node of each soil layer
    double* inv_dz;        // 1/DZ of nodes 0..N
};

// What a conversion of a node between head and water content started from and
// gave; a node whose input has not changed since takes its result again.
struct node_memo {
    int kind = 0;  // 0 none, 1 head from water content, 2 water content from head
    double in = 0.0, h = 0.0, theta = 0.0;
    soil_node_props props;
};

// Constants of one node of the column being solved, worked out when the
// column's interval starts: its spacing factors and its soil-water relations
// (shared by the nodes of a layer, so the node constants of two columns stay
// small enough to be kept close at hand together).
struct node_work {
    double up = 0.0;      // 1/(DZ_k d+)
    double down = 0.0;    // 1/(DZ_k d-)
    double inv_dm = 0.0;  // 1/d-
    const soil_node_law* law = nullptr;
    node_memo memo;
};

// Brooks-Corey nodes whose head follows from their water content and whose
// conversion needs a power of their saturation: on the dry side Se^(1/lambda)
// (giving the head), near saturation Se^(3 + 2/lambda) (the conductivity at
// a head already known). Their logarithms and exponentials are taken together
// in loops of independent calls, then each node's head and properties follow.
struct power_queue {
    int* node = nullptr;
    double* base = nullptr;      // Se, at most 1 on the dry side
    double* exponent = nullptr;  // 1/lambda on the dry side
    double* power = nullptr;
    double* head = nullptr;      // the head near saturation
};

// True when node j has the soil-water parameters of node j - 1 (the nodes of
// one layer), so its relations are the same.
bool same_soil_as_above(const richards_node_arrays& n, int c, int j, int option) {
    const int i = j - 1;
    if (n.THETAS[c][j] != n.THETAS[c][i] || n.THETAR[c][j] != n.THETAR[c][i]) return false;
    if (option == richards_code::havercamp) {
        return n.ALPHA[c][j] == n.ALPHA[c][i] && n.BETA[c][j] == n.BETA[c][i] && n.AHAV[c][j] == n.AHAV[c][i] &&
               n.BHAV[c][j] == n.BHAV[c][i];
    }
    return n.BP[c][j] == n.BP[c][i] && n.LAM[c][j] == n.LAM[c][i] && n.BChc[c][j] == n.BChc[c][i] &&
           n.thehac[c][j] == n.thehac[c][i];
}

void build_node_work(column& col) {
    const double* dz = col.n.DZ[col.c];
    for (int j = 0; j <= col.last; ++j) {
        node_work& w = col.nw[j];
        if (j > 0 && same_soil_as_above(col.n, col.c, j, col.opt.c_option)) {
            w.law = col.nw[j - 1].law;
        } else {
            col.laws[j] = make_soil_node_law(col.n, col.c, j, col.opt.c_option);
            w.law = &col.laws[j];
        }
        w.memo.kind = 0;
        col.inv_dz[j] = 1.0 / dz[j];
        if (j == 0) continue;
        const double dm = 0.5 * (dz[j - 1] + dz[j]);
        w.inv_dm = 1.0 / dm;
        w.down = 1.0 / (dz[j] * dm);
        if (j < col.last) w.up = 1.0 / (dz[j] * 0.5 * (dz[j] + dz[j + 1]));
    }
}

// Conductivity and capacity of node j from its head (Havercamp sets a node at
// or above zero head to saturation).
soil_node_props node_props(column& col, int j) {
    const soil_node_law& L = *col.nw[j].law;
    if (col.opt.c_option == richards_code::havercamp)
        return hav_props(L, col.n.PHEAD[col.c][j], col.n.THETA[col.c][j]);
    return bc_props(L, col.n.PHEAD[col.c][j], col.n.THETA[col.c][j]);
}

void store_props(column& col, int j, soil_node_props p) {
    col.n.KHEAD[col.c][j] = p.k;
    col.n.WATCAP[col.c][j] = p.cap;
}

void copy_top_props(column& col) {
    col.n.KHEAD[col.c][0] = col.n.KHEAD[col.c][1];
    col.n.WATCAP[col.c][0] = col.n.WATCAP[col.c][1];
}

void column_props(column& col) {
    for (int j = 1; j <= col.last; ++j) store_props(col, j, node_props(col, j));
    copy_top_props(col);
}

bool memo_holds(const node_memo& m, int kind, double in) { return m.kind == kind && m.in == in; }

void remember(node_memo& m, int kind, double in, double h, double theta, soil_node_props p) {
    m.kind = kind;
    m.in = in;
    m.h = h;
    m.theta = theta;
    m.props = p;
}

// Head of node j from its water content, with its properties. A node without
// water above its residual content keeps its head, so its result is not kept.
inline soil_node_props head_from_theta(column& col, int j) {
    node_work& w = col.nw[j];
    double& h = col.n.PHEAD[col.c][j];
    double& th = col.n.THETA[col.c][j];
    const double in = th;
    if (memo_holds(w.memo, 1, in)) {
        h = w.memo.h;
        th = w.memo.theta;
        return w.memo.props;
    }
    const soil_node_props p =
        col.opt.c_option == richards_code::havercamp ? hav_head_from_theta(*w.law, th, h)
                                                     : bc_head_from_theta(*w.law, th, h);
    if (in > w.law->tr || !(w.law->ts > w.law->tr)) remember(w.memo, 1, in, h, th, p);
    return p;
}

// Queues node j when the conversion of its water content to head needs a
// power of its saturation (Brooks-Corey, not taken from an earlier conversion
// of the same water content); returns false when the node is converted on its
// own.
bool queue_head(column& col, int j, int& queued) {
    if (col.opt.c_option == richards_code::havercamp) return false;
    const soil_node_law& L = *col.nw[j].law;
    const double th = col.n.THETA[col.c][j];
    if (memo_holds(col.nw[j].memo, 1, th)) return false;
    const power_queue& q = *col.queue;
    double se = 0.0;
    if (bc_head_needs_power(L, th, se)) {
        q.exponent[queued] = L.inv_lam;
    } else {
        se = saturation(L, th);
        if (!(se > 0.0)) return false;
        const double h = L.head_near * std::sqrt(1.0 - std::min(se, 1.0));
        if (h > 0.0 || h <= L.hc) return false;
        q.exponent[queued] = L.k_near_exp;
        q.head[queued] = h;
    }
    q.node[queued] = j;
    q.base[queued] = se;
    ++queued;
    return true;
}

// power[i] = base[i]^exponent[i]: the logarithms in one loop, the
// exponentials in another (each loop's chain of dependent operations is
// short enough for the nodes' calls to overlap).
void powers(const double* __restrict base, const double* __restrict exponent, double* __restrict power, int count) {
    for (int i = 0; i < count; ++i) power[i] = soil_log(base[i]);
    for (int i = 0; i < count; ++i) power[i] = soil_exp(exponent[i] * power[i]);
}

// Heads and properties of the queued nodes.
void queued_heads(column& col, int queued) {
    const power_queue& q = *col.queue;
    // The loops take whole blocks of nodes; the places past the last queued
    // node take 1^1.
    const int padded = (queued + power_block - 1) / power_block * power_block;
    for (int i = queued; i < padded; ++i) q.base[i] = q.exponent[i] = 1.0;
    powers(q.base, q.exponent, q.power, padded);
    double* h = col.n.PHEAD[col.c];
    const double* th = col.n.THETA[col.c];
    for (int i = 0; i < queued; ++i) {
        const int j = q.node[i];
        node_work& w = col.nw[j];
        soil_node_props p;
        if (th[j] > w.law->theta_c) {
            h[j] = q.head[i];
            p = bc_props_near_from_power(*w.law, h[j], q.power[i]);
        } else {
            p = bc_head_from_power(*w.law, th[j], q.base[i], q.power[i], h[j]);
        }
        if (th[j] > w.law->tr || !(w.law->ts > w.law->tr)) remember(w.memo, 1, th[j], h[j], th[j], p);
        store_props(col, j, p);
    }
}

// Water content of node j from its head, with its properties.
inline soil_node_props theta_from_head(column& col, int j) {
    node_work& w = col.nw[j];
    const double h = col.n.PHEAD[col.c][j];
    double& th = col.n.THETA[col.c][j];
    if (memo_holds(w.memo, 2, h)) {
        th = w.memo.theta;
        return w.memo.props;
    }
    const soil_node_props p =
        col.opt.c_option == richards_code::havercamp ? hav_theta_from_head(*w.law, h, th)
                                                     : bc_theta_from_head(*w.law, h, th);
    remember(w.memo, 2, h, h, th, p);
    return p;
}

// The top of the column for one sub-step.
struct top_boundary {
    bool head = false;
    double h0 = 0.0;       // head of the ghost node at a head boundary
    double supply = 0.0;   // surface water available over the sub-step, cm
    bool exhausted = false;
};

// Result of one converged (or stopped) sub-step.
struct sub_step_result {
    double q_top = 0.0, q_bottom = 0.0, max_change = 0.0, extraction = 0.0;
    double sources = 0.0;  // what the sources below the top face gave the nodes, cm/h
    bool exhausted = false;
    bool surface_water = false;  // water stood on the surface for the sub-step
    bool pushed_up = false;      // a head top over a dry surface let soil water out through it
};

// Where a column stands in its interval and in its sub-step between the
// rounds of the lanes.
struct column_progress {
    double dt_h = 0.0;       // the interval, h
    double s = 0.0;          // the sub-step, h
    double remaining = 0.0;  // time left in the interval, h
    double carried = 0.0;    // sub-step carried to the next interval, h
    double a = 0.0;          // surface water available over the sub-step, cm
    top_boundary top;
    bool switched = false;   // the flux boundary gave way to a head boundary
    bool numbers = true;     // every solution value of the iteration was a number
    int iter = 0;
    double largest = 0.0;    // largest water-content change of the last iteration
};

// One of the columns advanced together, with its own work vectors and node
// constants; empty once no column is left for it.
struct lane {
    std::optional<column> col;
    column_progress p;
    richards_work w;
    node_work* nw = nullptr;
    power_queue queue;
    soil_node_law* laws = nullptr;
    double* inv_dz = nullptr;
};

// Columns advanced together: their rounds of Picard iterations interleave.
constexpr int lane_count = 2;

// Each array of a lane's block starts at a multiple of this many bytes.
constexpr std::size_t granule = 64;

// Lays `count` value-initialised objects of T out at `at` and moves `at`
// past them (to the next multiple of the granule).
template <class T>
T* lay_out(unsigned char*& at, std::size_t count) {
    static_assert(alignof(T) <= 16 && granule % alignof(T) == 0);
    T* first = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        T* made = ::new (static_cast<void*>(at + i * sizeof(T))) T{};
        if (i == 0) first = made;
    }
    at += (count * sizeof(T) + granule - 1) / granule * granule;
    return first;
}

// Bytes lay_out takes for `count` objects of T.
template <class T>
std::size_t laid_out_bytes(std::size_t count) {
    return (count * sizeof(T) + granule - 1) / granule * granule;
}

// Node constants, power queue and (but for the first lane, which takes the
// caller's) work vectors of lane i, in the lane's block of the process's
// storage (richards_lane_store.h) for columns of work.size nodes.
void lay_out_lane(lane& l, int i, const richards_work& work) {
    const std::size_t size = static_cast<std::size_t>(std::max(work.size, 1));
    const std::size_t queue = size + power_block;
    const std::size_t own_work = i > 0 ? 8 * size : 0;
    const std::size_t bytes = laid_out_bytes<node_work>(size) + laid_out_bytes<soil_node_law>(size) +
                              laid_out_bytes<int>(size) + 4 * laid_out_bytes<double>(queue) +
                              laid_out_bytes<double>(size) + laid_out_bytes<double>(own_work);
    unsigned char* at = richards_lane_block(i, bytes);
    l.nw = lay_out<node_work>(at, size);
    l.laws = lay_out<soil_node_law>(at, size);
    l.queue.node = lay_out<int>(at, size);
    l.queue.base = lay_out<double>(at, queue);
    l.queue.exponent = lay_out<double>(at, queue);
    l.queue.power = lay_out<double>(at, queue);
    l.queue.head = lay_out<double>(at, queue);
    l.inv_dz = lay_out<double>(at, size);
    if (i == 0) {
        l.w = work;
        return;
    }
    double* d = lay_out<double>(at, own_work);
    l.w = {work.size, d, d + size, d + 2 * size, d + 3 * size, d + 4 * size, d + 5 * size, d + 6 * size,
           d + 7 * size};
}

void interface_conductivities(column& col, const top_boundary& top) {
    const double* k = col.n.KHEAD[col.c];
    const double* ks = col.n.KS[col.c];
    double* km = col.w.kmean;
    if (col.opt.k_option == richards_code::geometric_mean) {
        for (int j = 1; j <= col.last; ++j) km[j] = ks[j] * std::sqrt(k[j - 1] * k[j]);
    } else {
        const double w_up = col.opt.weight, w_down = 1.0 - col.opt.weight;
        for (int j = 1; j <= col.last; ++j) km[j] = ks[j] * (w_up * k[j - 1] + w_down * k[j]);
    }
    if (!top.head) {
        col.w.kmean[1] = 0.0;
    } else if (col.opt.upper_option == richards_code::upper_average) {
        col.w.kmean[1] = col.opt.k_option == richards_code::geometric_mean
                             ? ks[1] * std::sqrt(k[1])
                             : ks[1] * (col.opt.weight + (1.0 - col.opt.weight) * k[1]);
    } else if (col.opt.upper_option == richards_code::upper_saturated) {
        col.w.kmean[1] = ks[1];
    } else {
        col.w.kmean[1] = ks[1] * k[1];
    }
}

// Assembly and elimination of the head system of one column, row by row:
// rows 1..N-1 are assembled and the lower diagonal eliminated as they come;
// super, diag and rhs keep the upper diagonal (0 in the last row), the
// eliminated pivots and right-hand sides for the back-substitution.
struct elimination {
    const double* cap;
    const double* src;
    const double* km;
    const double* h_start;
    const double* inv_dz;
    const node_work* nw;
    double* super;
    double* diag;
    double* rhs;
    double inv_s, h_last, h0;
    bool head_top, table;
    int m;
    double pivot = 0.0, upper = 0.0, right = 0.0;  // the row above, eliminated
};

elimination start_elimination(const column& col, const column_progress& p) {
    const int c = col.c;
    return {col.n.WATCAP[c],
            col.n.SOURCE[c],
            col.w.kmean,
            col.w.head_start,
            col.inv_dz,
            col.nw,
            col.w.super,
            col.w.diag,
            col.w.rhs,
            1.0 / p.s,
            col.n.PHEAD[c][col.last],
            p.top.h0,
            p.top.head,
            col.opt.water_table_given != 0,
            col.last - 1};
}

inline void eliminate_row(elimination& e, int j) {
    const double k_up = e.km[j], k_down = e.km[j + 1], storage = e.cap[j] * e.inv_s;
    const double a = k_down * e.nw[j].up, b = k_up * e.nw[j].down;
    double sup = -a, dg = b + storage + a;
    double r = (k_up - k_down) * e.inv_dz[j] + storage * e.h_start[j] + e.src[j];
    if (j == 1 && e.head_top) r -= -b * e.h0;
    if (j == e.m) {
        if (e.table) {
            r -= e.h_last * sup;
        } else {
            dg += sup;
        }
        sup = 0.0;
    }
    if (j > 1) {
        const double f = -b / e.pivot;
        dg -= f * e.upper;
        r -= f * e.right;
    }
    e.super[j] = e.upper = sup;
    e.diag[j] = e.pivot = dg;
    e.rhs[j] = e.right = r;
}

// Face flux of node j's upper face (cm/h, downward positive).
inline double face_flux(const double* km, const node_work* nw, const double* h, int j) {
    const double k = km[j];
    return k - (h[j] - h[j - 1]) * k * nw[j].inv_dm;
}

// Back-substitution of the heads of nodes N-1..1 of one column, row by row,
// with the face fluxes below each head as it is known. A solution value that
// is not a number keeps the old head and is counted.
struct substitution {
    double* h;
    double* q;
    const double* super;
    const double* diag;
    const double* rhs;
    const double* km;
    const node_work* nw;
    int m;
    bool free_drainage;
    int j;
    double x;
    int nans = 0;
};

substitution start_substitution(const column& col) {
    const int c = col.c, m = col.last - 1;
    return {col.n.PHEAD[c], col.n.WATFLUX[c], col.w.super, col.w.diag, col.w.rhs, col.w.kmean, col.nw, m,
            !col.opt.water_table_given, m, col.w.rhs[m] / col.w.diag[m]};
}

inline void substitute_row(substitution& b) {
    const int j = b.j;
    if (std::isnan(b.x)) {
        ++b.nans;
    } else {
        b.h[j] = b.x;
    }
    if (j == b.m && b.free_drainage) b.h[j + 1] = b.h[j];
    b.q[j + 1] = face_flux(b.km, b.nw, b.h, j + 1);
    b.j = j - 1;
    if (j > 1) b.x = (b.rhs[j - 1] - b.super[j - 1] * b.x) / b.diag[j - 1];
}

// The ghost node's head and the flux through the top face once the heads are
// known; records whether every solution value was a number.
void finish_substitution(column& col, column_progress& p, const substitution& b) {
    double* h = col.n.PHEAD[col.c];
    h[0] = p.top.head ? p.top.h0 : h[1];
    col.n.WATFLUX[col.c][1] = face_flux(col.w.kmean, col.nw, h, 1);
    col.report.nan_solutions += b.nans;
    p.numbers = b.nans == 0;
}

// Solves the heads of nodes 1..N-1 and the face fluxes of nodes 1..N of the
// lane's column.
void solve_heads(lane& l) {
    elimination e = start_elimination(*l.col, l.p);
    for (int j = 1; j <= e.m; ++j) eliminate_row(e, j);
    substitution b = start_substitution(*l.col);
    while (b.j >= 1) substitute_row(b);
    finish_substitution(*l.col, l.p, b);
}

// The same for two lanes at once: the rows the columns have in common are
// eliminated and substituted in one loop, so the division chains of the two
// columns overlap; each column's arithmetic is the same as when it is solved
// alone.
void solve_heads(lane& l0, lane& l1) {
    elimination e0 = start_elimination(*l0.col, l0.p);
    elimination e1 = start_elimination(*l1.col, l1.p);
    const int common = std::min(e0.m, e1.m);
    for (int j = 1; j <= common; ++j) {
        eliminate_row(e0, j);
        eliminate_row(e1, j);
    }
    for (int j = common + 1; j <= e0.m; ++j) eliminate_row(e0, j);
    for (int j = common + 1; j <= e1.m; ++j) eliminate_row(e1, j);
    substitution b0 = start_substitution(*l0.col);
    substitution b1 = start_substitution(*l1.col);
    while (b0.j > common) substitute_row(b0);
    while (b1.j > common) substitute_row(b1);
    for (int j = common; j >= 1; --j) {
        substitute_row(b0);
        substitute_row(b1);
    }
    finish_substitution(*l0.col, l0.p, b0);
    finish_substitution(*l1.col, l1.p, b1);
}

// True when the flux boundary cannot hold: node 1 cannot take the supply, or
// a node is impossibly dry for its water content.
bool flux_boundary_fails(const column& col) {
    const int c = col.c;
    const double* ks = col.n.KS[c];
    const double* k = col.n.KHEAD[c];
    const double capacity = ks[1] * k[1];  // gravity flux through the top face
    if (col.n.DZ[c][1] * col.n.SOURCE[c][1] > capacity) return true;
    for (int j = 1; j < col.last; ++j)
        if (col.n.PHEAD[c][j] < -1e7 && col.n.THETA[c][j] > 0.95 * col.n.THETAS[c][j]) return true;
    return false;
}

// Largest of a non-negative change and the largest so far, on their bits
// (non-negative doubles order as their bit patterns do), so that the loop
// below runs several nodes at a time; a change that is not a number counts 0.
inline std::uint64_t larger_change(std::uint64_t largest, double change) {
    const std::uint64_t bits = change == change ? std::bit_cast<std::uint64_t>(change) : 0;
    return std::max(largest, bits);
}

// New water contents of nodes first..m from their face fluxes q and sources
// over a sub-step of s hours, not below the residual contents; returns the
// largest change.
double new_contents(const double* __restrict q, const double* __restrict src, const double* __restrict inv_dz,
                    const double* __restrict start, const double* __restrict residual, double* __restrict th,
                    int first, int m, double s) {
    std::uint64_t largest = 0;
    for (int j = first; j <= m; ++j) {
        double v = start[j] + ((q[j] - q[j + 1]) * inv_dz[j] + src[j]) * s;
        v = v < residual[j] ? residual[j] : v;
        th[j] = v;
        largest = larger_change(largest, std::fabs(v - start[j]));
    }
    return std::bit_cast<double>(largest);
}

// New water contents from the face fluxes, then heads or contents by node state.
double update_contents(column& col, double s, top_boundary& top) {
    const int c = col.c, last = col.last;
    double* th = col.n.THETA[c];
    double* h = col.n.PHEAD[c];
    const double* ts = col.n.THETAS[c];
    // Node 1's source enters through the top face while the flux boundary holds.
    const int first = top.head ? 1 : 2;
    double largest = new_contents(col.n.WATFLUX[c], col.n.SOURCE[c], col.inv_dz, col.w.theta_start,
                                  col.n.THETAR[c], th, first, last - 1, s);
    if (first == 2) {
        static constexpr double no_source[2] = {};
        largest = std::max(largest, new_contents(col.n.WATFLUX[c], no_source, col.inv_dz, col.w.theta_start,
                                                 col.n.THETAR[c], th, 1, 1, s));
    }
    th[0] = th[1];
    int queued = 0;
    for (int j = 1; j < last; ++j) {
        const bool unsaturated = (th[j - 1] < ts[j - 1]) & (th[j] < ts[j]) & (th[j + 1] < ts[j + 1]);
        bool from_theta = unsaturated;
        if (j == 1 && top.exhausted && th[1] < 0.999999 * ts[1] && h[1] >= 0.0) {
            top.exhausted = false;
            from_theta = true;
        }
        if (!from_theta) {
            store_props(col, j, theta_from_head(col, j));
        } else if (!queue_head(col, j, queued)) {
            store_props(col, j, head_from_theta(col, j));
        }
    }
    if (queued > 0) queued_heads(col, queued);
    if (!col.opt.water_table_given) {
        h[last] = h[last - 1];
        th[last] = th[last - 1];
    }
    store_props(col, last, node_props(col, last));
    copy_top_props(col);
    if (top.head) h[0] = top.h0;
    th[0] = th[1];
    return largest;
}

// True when no head of nodes 1..N-1 moved by more than 0.1 % against the
// previous iteration (a node at zero head does not count).
bool heads_settled(const column& col) {
    const double* h = col.n.PHEAD[col.c];
    for (int j = 1; j < col.last; ++j) {
        if (h[j] == 0.0) continue;
        if (std::fabs((h[j] - col.w.head_iter[j]) / h[j]) * 100.0 > 0.1) return false;
    }
    return true;
}

void save_start(column& col) {
    for (int j = 0; j <= col.last; ++j) {
        col.w.head_start[j] = col.n.PHEAD[col.c][j];
        col.w.theta_start[j] = col.n.THETA[col.c][j];
        col.n.SOURCE[col.c][j] = 0.0;
    }
}

void restore_start(column& col, bool heads) {
    for (int j = 0; j <= col.last; ++j) {
        col.n.THETA[col.c][j] = col.w.theta_start[j];
        if (heads) col.n.PHEAD[col.c][j] = col.w.head_start[j];
    }
    column_props(col);
}

// Root-zone extraction of a (negative) supply over the nodes within the root depth.
void root_extraction(column& col, double a, double s) {
    const double r = col.cells.root_depth[col.c] * 100.0;
    if (!(r > 0.0)) return;
    const int c = col.c;
    double top_of_node = 0.0;
    for (int j = 1; j < col.last && top_of_node < r; ++j) {
        const double th = col.n.THETA[c][j], wp = col.n.THETAWP[c][j], fc = col.n.THETAFC[c][j];
        double f = 1.0;
        if (th <= wp) f = 0.0;
        else if (th < fc) f = (th - wp) / (fc - wp);
        col.n.SOURCE[c][j] = a / (r * s) * f;
        top_of_node += col.n.DZ[c][j];
    }
}

top_boundary choose_boundary(column& col, double a, double s) {
    top_boundary top;
    top.supply = a;
    const int c = col.c;
    const int state = col.cells.top_state[c];
    const double dz0 = col.n.DZ[c][0];
    if (state == 2 && a > 1e-10) {
        top.head = true;
        top.h0 = a - 0.5 * dz0;
    } else if ((state == 2 && col.n.PHEAD[c][1] >= 0.0) || state == 3) {
        top.head = true;
        top.h0 = -0.5 * dz0;
    } else if (a > 0.0) {
        col.n.SOURCE[c][1] = a / s / col.n.DZ[c][1];
        col.cells.top_state[c] = 1;
    } else {
        root_extraction(col, a, s);
    }
    return top;
}

// Starts a sub-step of length p.s (h): saves the start state, takes the
// evapotranspiration demand from the surface water and sets the top boundary.
void begin_sub_step(column& col, column_progress& p) {
    if (!(p.s > 0.0)) p.s = std::min(p.remaining, min_sub_step);
    const double s = p.s;
    const int c = col.c;
    save_start(col);
    double& ov = col.cells.ov_depth[c];
    const double demand = col.e * s;
    double a = ov * 100.0 - demand;
    if (col.opt.long_term) {
        const double taken = std::min(demand, std::max(ov * 100.0, 0.0));
        col.cells.cum_et_depth[c] += taken;
        col.et_cm += taken;
    }
    if (a < 0.0 && col.cells.et_rate_dry) a = std::max(a, -3600.0 * col.cells.et_rate_dry[c] * s);
    p.a = a;
    p.top = choose_boundary(col, a, s);
    p.switched = false;
    p.iter = 0;
    p.largest = 0.0;
}

// Work of a Picard iteration before its head system is solved.
void begin_iteration(column& col, const column_progress& p) {
    for (int j = 0; j <= col.last; ++j) col.w.head_iter[j] = col.n.PHEAD[col.c][j];
    interface_conductivities(col, p.top);
}

// Work of a Picard iteration after its head system is solved: the top flux,
// the water contents and the convergence test. Returns true when the sub-step
// is done (converged or at its iteration limit).
bool end_iteration(column& col, column_progress& p) {
    const int c = col.c;
    const double s = p.s;
    if (!p.top.head) {
        if (!p.switched && (!p.numbers || flux_boundary_fails(col))) {
            p.switched = true;
            col.cells.top_state[c] = 2;
            restore_start(col, true);
            for (int j = 0; j <= col.last; ++j) col.n.SOURCE[c][j] = 0.0;
            p.top.head = true;
            p.top.h0 = (p.a > 1e-10 ? p.a : 0.0) - 0.5 * col.n.DZ[c][0];
            p.iter = 0;
            return false;
        }
        // Node 1's source enters through the top face instead.
        col.n.WATFLUX[c][1] = col.n.DZ[c][1] * col.n.SOURCE[c][1];
    } else {
        const double cap = std::max(p.a / s, 0.0);
        if (col.n.WATFLUX[c][1] > cap) {
            col.n.WATFLUX[c][1] = cap;
            p.top.exhausted = true;
        }
    }
    p.largest = update_contents(col, s, p.top);
    ++p.iter;
    col.report.node_solutions += col.last - 1;
    if (heads_settled(col)) return true;
    const int limit = p.top.head ? 5 : std::max(1, col.opt.iter_max);
    if (p.iter >= limit) {
        ++col.report.unconverged;
        return true;
    }
    for (int j = 0; j <= col.last; ++j) col.n.THETA[c][j] = col.w.theta_start[j];
    return false;
}

// Flux out of the column's bottom over the sub-step (cm/h): what entered at the
// top and through the sources less what the nodes above the bottom node kept.
// Nodes whose content follows their head (next to saturated nodes) take or
// give water the face fluxes do not carry; that water is the water table's.
// The sources' own part goes to source_rate.
double bottom_outflow(const column& col, const column_progress& p, double& source_rate) {
    const int c = col.c;
    const int first = p.top.head ? 1 : 2;  // node 1's source enters through the top face
    const double* th = col.n.THETA[c];
    const double* dz = col.n.DZ[c];
    const double* src = col.n.SOURCE[c];
    double kept = 0.0, sources = 0.0;
    for (int j = 1; j < col.last; ++j) {
        kept += (th[j] - col.w.theta_start[j]) * dz[j];
        if (j >= first) sources += src[j] * dz[j];
    }
    source_rate = sources;
    return col.n.WATFLUX[c][1] + sources - kept / p.s;
}

sub_step_result sub_step_outcome(const column& col, const column_progress& p) {
    const int c = col.c;
    sub_step_result r;
    if (!p.top.head && p.a <= 0.0) {
        for (int j = 1; j < col.last; ++j) r.extraction -= col.n.SOURCE[c][j] * col.n.DZ[c][j] * p.s;
    }
    r.surface_water = p.a > 0.0;
    r.q_top = col.n.WATFLUX[c][1];
    r.pushed_up = p.top.head && !r.surface_water && r.q_top < 0.0;
    r.q_bottom = bottom_outflow(col, p, r.sources);
    r.max_change = p.largest;
    r.exhausted = p.top.exhausted;
    return r;
}

// Surface water after a sub-step and the boundary state it leaves; returns
// the longest next sub-step the surface allows.
double settle_surface(column& col, const sub_step_result& r, double s, double next) {
    const int c = col.c;
    double& ov = col.cells.ov_depth[c];
    col.cells.infil_rate[c] = r.q_top;
    if (r.surface_water && ov > 0.0) {
        const double depth = ov - (col.e + r.q_top) * s / 100.0;
        if (depth <= 1e-16) {
            ov = 0.0;
            const bool saturated = col.cells.top_state[c] == 2 && col.n.THETA[c][1] >= col.n.THETAS[c][1];
            col.cells.top_state[c] = saturated ? 3 : 1;
            if (saturated) next = std::min(next, dry_surface_sub_step);
        } else {
            ov = depth;
            const double out_rate = col.e + r.q_top;
            if (out_rate > 0.0) next = std::min(next, depth * 100.0 / out_rate);
        }
    } else if (r.pushed_up) {
        // The water a saturated top lets out stands on the surface it left.
        ov = -r.q_top * s / 100.0;
        col.cells.top_state[c] = 2;
    } else {
        ov = 0.0;
        col.cells.top_state[c] = 1;
        // The roots' extraction is the column's loss even when the top node,
        // dry to its wilting point, gives nothing through the top face.
        if (r.q_top < 0.0 || r.extraction > 0.0) col.cells.infil_rate[c] = -r.extraction / s;
    }
    return next;
}

void book_sub_step(column& col, const sub_step_result& r, double s) {
    const int c = col.c;
    const double q = col.cells.infil_rate[c];
    if (q > 0.0) {
        col.cells.infil_depth[c] += q * s / 100.0;
    } else {
        // Under ponded water, or out of a head top over a dry surface, a
        // negative rate is the column's water pushed up onto the surface, not
        // evapotranspired; without either, it is the roots' extraction.
        if (r.surface_water || r.pushed_up)
            col.report.returned_m -= q * s / 100.0;
        else
            col.et_cm -= q * s;
    }
    col.cells.cum_infil[c] += r.q_top * s / 100.0;
    if (col.cells.root_extraction) col.cells.root_extraction[c] -= r.sources * s / 100.0;
    col.cells.recharge[c] += r.q_bottom * s;
}

// Books a finished sub-step and chooses the next; returns true when the
// column's interval is used up.
bool end_sub_step(column& col, column_progress& p) {
    const double s = p.s;
    const sub_step_result r = sub_step_outcome(col, p);
    ++col.report.sub_steps;
    double next = s * col.opt.dtheta_max / std::max(r.max_change, 0.0001);
    if (r.exhausted) next = std::min(next, dry_surface_sub_step);
    next = std::max(settle_surface(col, r, s, next), min_sub_step);
    book_sub_step(col, r, s);
    p.remaining -= s;
    p.carried = next;
    p.s = std::min(next, p.dt_h);
    if (p.remaining < p.s || p.remaining - p.s < 1e-8) p.s = p.remaining;
    return !(p.remaining > 1e-16);
}

// Starts a column's interval; returns false when there is no time to march.
bool start_column(column& col, column_progress& p, double dt_h) {
    const int c = col.c;
    build_node_work(col);
    p.dt_h = dt_h;
    p.s = std::min(col.cells.sub_step[c], dt_h);
    if (p.s > 0.001 && col.n.PHEAD[c][1] > 0.0) p.s = ponded_sub_step;
    p.remaining = dt_h;
    p.carried = col.cells.sub_step[c];
    return p.remaining > 1e-16;
}

bool skipped(const richards_cells& cells, int c) {
    if (cells.frozen_ground_index && cells.frozen_ground_index[c] > 83.0) return true;
    return cells.lake_cell && cells.lake_cell[c] > 0;
}

// The columns of one call, handed to the lanes in cell order. Each cell's
// evapotranspired depth is kept by cell and summed in cell order at the end.
struct column_source {
    const richards_cells& cells;
    const richards_options& opt;
    richards_report& report;
    double dt_h;
    double* et_cm;  // per cell, cm
    int next = 1;

    // Puts the next column that needs solving into the lane (cells whose water
    // table is at the surface only lose evapotranspiration on the way);
    // returns false when none is left.
    bool load(lane& l) {
        l.col.reset();
        for (; next <= cells.ncells; ++next) {
            const int c = next;
            if (skipped(cells, c)) continue;
            const bool dry_sky = !cells.rain_rate || cells.rain_rate[c] <= 1e-16;
            const double e = dry_sky && opt.long_term ? cells.et_rate_wet[c] * 3600.0 : 0.0;
            if (cells.sat_source_cell && cells.sat_source_cell[c] == 1) {
                if (opt.long_term) {
                    const double taken = std::min(e * dt_h, std::max(cells.ov_depth[c] * 100.0, 0.0));
                    cells.ov_depth[c] -= taken / 100.0;
                    cells.cum_et_depth[c] += taken;
                    et_cm[c] = taken;
                }
                continue;
            }
            const int last = std::min(cells.wt_node[c], l.w.size - 1);
            if (last < 2) continue;
            column& col = l.col.emplace(
                column{cells, opt, l.w, *cells.nodes, report, c, last, e, 0.0, l.nw, &l.queue, l.laws, l.inv_dz});
            if (start_column(col, l.p, dt_h)) {
                ++next;
                begin_sub_step(col, l.p);
                return true;
            }
            cells.sub_step[c] = l.p.carried;
            l.col.reset();
        }
        return false;
    }

    // Ends the lane's column and loads the next.
    void finish(lane& l) {
        column& col = *l.col;
        cells.sub_step[col.c] = l.p.carried;
        et_cm[col.c] = col.et_cm;
        load(l);
    }
};

// Solves the head systems of the lanes that hold a column, several at a time.
void solve_lanes(lane* const* active, int count) {
    int i = 0;
    for (; i + 2 <= count; i += 2) solve_heads(*active[i], *active[i + 1]);
    for (; i < count; ++i) solve_heads(*active[i]);
}

}  // namespace

double richards_solve(const richards_cells& cells, const richards_options& opt, const richards_work& work, double dt,
                      richards_report& report) {
    std::array<lane, lane_count> lanes;
    for (int i = 0; i < lane_count; ++i) lay_out_lane(lanes[static_cast<std::size_t>(i)], i, work);
    column_source source{cells, opt, report, dt / 3600.0, richards_et_block(cells.ncells)};
    for (lane& l : lanes) source.load(l);
    std::array<lane*, lane_count> active{};
    for (;;) {
        int count = 0;
        for (lane& l : lanes) {
            if (!l.col) continue;
            begin_iteration(*l.col, l.p);
            active[static_cast<std::size_t>(count++)] = &l;
        }
        if (count == 0) break;
        solve_lanes(active.data(), count);
        for (int i = 0; i < count; ++i) {
            lane& l = *active[static_cast<std::size_t>(i)];
            if (!end_iteration(*l.col, l.p)) continue;
            if (end_sub_step(*l.col, l.p)) {
                source.finish(l);
            } else {
                begin_sub_step(*l.col, l.p);
            }
        }
    }
    double total_cm = 0.0;
    for (int c = 1; c <= cells.ncells; ++c) total_cm += source.et_cm[c];
    return total_cm / 100.0;
}

}  // namespace zorva::ZORVA_KERNEL_ISA
