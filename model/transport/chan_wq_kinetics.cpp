// Kinetics of the channel constituents: first-order decay of the nodes and
// lakes, exchange with the groundwater under the streams and lakes, and the
// release of the pending pools into the nodes and lakes as source rates over
// a water-quality interval.
#include <algorithm>

#include "model/core/link_kinds.h"
#include "model/transport/chan_wq_kernels.h"

namespace zorva::chan_wq {

namespace {

constexpr double period_tolerance = 0.01;  // s
constexpr int stream_boundary = 4;         // gw_boundary code of a stream cell
constexpr int lake_boundary = 7;           // gw_boundary code of a lake cell

// Share of a pool due over the interval: all of it, unless it was gathered
// over a longer period.
double pool_share(double pool, double period, double interval) {
    return period - interval > period_tolerance ? pool * interval / period : pool;
}

// Lake link j is the first link of its lake met from the top of the network,
// so that each lake decays once per call however many links it has.
bool first_link_of_lake(const wq_network& net, int j) {
    for (int m = net.nlinks; m > j; --m)
        if (net.link_type[m] == link_code::lake && net.link_lake[m] == net.link_lake[j]) return false;
    return true;
}

// A signed pool that may take from the node: what it gives is added in full,
// what it takes is limited to the available mass A. What it could not take is
// dropped, or, with `keep_debt`, left in the pool for a later interval (the
// lateral pool's mass was booked when the plane's water gained it).
double release_limited(double& pool, double period, double D, double& A, bool keep_debt = false) {
    double a = pool_share(pool, period, D);
    if (a >= 0.0 || A + a >= 0.0) {
        pool -= a;
        if (a < 0.0) A += a;
        return a;
    }
    a = -A;
    pool = keep_debt ? pool - a : 0.0;
    A = 0.0;
    return a;
}

double released(double* pool, double period, double D, double* total) {
    if (pool == nullptr) return 0.0;
    const double r = release_pool(*pool, period, D);
    if (total) *total += r;
    return r;
}

// Groundwater without a concentration of its own brings clean water.
double groundwater(const double* gw_conc, int cell) { return gw_conc ? gw_conc[cell] : 0.0; }

double never_below_zero(double rate, double mass, double D) { return mass + rate * D >= 0.0 ? rate : -mass / D; }

}  // namespace

wq_decay_faults chan_constituent_decay(const wq_network& net, const wq_decay_view& v, double dt) {
    wq_decay_faults faults;
    for (int j = net.nlinks; j >= 1; --j) {
        const int type = net.link_type[j];
        if (structure_link(type) || type == link_code::lake_taken) continue;
        if (type == link_code::lake) {
            if (v.lake_pool == nullptr || !first_link_of_lake(net, j)) continue;
            const int L = net.link_lake[j];
            v.lake_pool[L] += v.lake_conc[L] * v.lake_volume[L] * v.lake_decay_coef[L] * dt;
            continue;
        }
        for (int i = net.nx1[j]; i >= 1; --i) {
            const int k = net.key(i, j);
            const double a = net.area[i][j];
            const double a_old = net.area_old[i][j];
            if (a < 0.0 || a_old < 0.0) ++faults.negative_areas;
            const double vol = net.link_dx[j] * std::min(a, a_old);
            if (!(vol > wq_tiny)) continue;
            v.pool[k] += vol * v.conc[k] * v.decay_coef[k] * dt;
            if (v.pool[k] < 0.0) ++faults.negative_pools;
        }
    }
    return faults;
}

void stream_gw_constituent_exchange(const wq_network& net, const wq_stream_gw_view& v, double dt) {
    if (!v.water_table_given) {
        // qriv is per metre of channel: each node exchanges over its own length.
        for (int j = 1; j <= net.nlinks; ++j) {
            const int type = net.link_type[j];
            if (type == link_code::structure || type == link_code::lake) continue;
            for (int i = 1; i <= net.nx1[j]; ++i) {
                const int k = net.key(i, j);
                v.pool[k] += v.qriv[i][j] * net.link_dx[j] * v.conc[k] * dt;
            }
        }
        return;
    }
    for (int s = 1; s <= v.nstream_cells; ++s) {
        for (int n = 1; n <= v.stream_cell_nnodes[s]; ++n) {
            const int j = v.gst_link[s][n];
            const int type = net.link_type[j];
            if (!routable_link(type)) continue;
            const int cell = v.gst_gnum[s][n];
            if (v.gw_simulation && v.gw_boundary[cell] != stream_boundary) continue;
            const int k = net.key(v.gst_node[s][n], j);
            const double vol = v.gst_qriv_vol[s][n];
            v.pool[k] += (vol < 0.0 ? v.conc[k] : groundwater(v.gw_conc, cell)) * vol;
        }
    }
}

void lake_gw_constituent_exchange(const wq_lake_gw_view& v) {
    for (int L = 1; L <= v.nlakes; ++L) {
        if (!v.lake_losses[L]) continue;
        for (int q = 1; q <= v.lake_ncells[L]; ++q) {
            const int cell = v.cell_number[(*v.lake_search)[L][1][q]][(*v.lake_search)[L][2][q]];
            if (v.gw_simulation && v.gw_boundary[cell] != lake_boundary) continue;
            const double vol = v.cell_volume[cell];
            v.pool[L] += (vol <= 0.0 ? v.lake_conc[L] : groundwater(v.gw_conc, cell)) * vol;
            if (v.last_constituent) v.cell_volume[cell] = 0.0;
        }
    }
}

double release_pool(double& pool, double period, double interval) {
    const double r = pool_share(pool, period, interval);
    pool -= r;
    return r;
}

double chan_node_pool_transfer(const wq_node_pools& p, double node_mass, double D) {
    double A = node_mass;
    double o = 0.0;
    if (p.outlet) {
        o = pool_share(*p.outlet, p.outlet_period, D);
        if (o > A) {
            o = A;
            *p.outlet = 0.0;
            A = 0.0;
        } else {
            *p.outlet -= o;
            if (o > 0.0) A -= o;
        }
        *p.outlet_total += o;
    }
    const double a = release_limited(*p.lateral, p.lateral_period, D, A, true);
    *p.lateral_total += a;
    double g = 0.0;
    if (p.gw) {
        g = release_limited(*p.gw, p.gw_period, D, A);
        *p.gw_total += g;
    }
    double d = 0.0;
    if (p.decay) {
        d = pool_share(*p.decay, p.decay_period, D);
        if (d <= 0.0 || d <= A) {
            *p.decay -= d;
        } else {
            d = A;
            *p.decay = 0.0;
        }
        *p.decay_total += d;
    }
    const double pools = (a - o - d + g) / D;
    const double rate = never_below_zero(pools + p.point_rate, node_mass, D);
    // The point input's mass enters here: all of an inflow, of a withdrawal
    // what the node holds.
    if (p.point_total) *p.point_total += (p.point_rate < 0.0 ? rate - pools : p.point_rate) * D;
    return rate;
}

namespace {

// A pool that takes from the lake takes no more than the lake has (A, what
// it holds with the gains released before); what it gives adds to A. With
// `keep_debt` what it could not take waits in the pool (mass the plane or the
// nodes have already gained from the lake), else it is dropped. The released
// part goes to the pool's total.
double lake_release(double* pool, double period, double D, double* total, double& A, bool keep_debt) {
    if (pool == nullptr) return 0.0;
    double a = pool_share(*pool, period, D);
    if (a >= 0.0 || A + a >= 0.0) {
        *pool -= a;
    } else {
        a = -std::max(A, 0.0);
        *pool = keep_debt ? *pool - a : 0.0;
    }
    A += a;
    if (total) *total += a;
    return a;
}

// Decay takes at most what the lake has; what it could not take is dropped.
double lake_decay_release(const wq_lake_pools& p, double D, double& A) {
    if (p.decay == nullptr) return 0.0;
    double d = pool_share(*p.decay, p.decay_period, D);
    if (d <= 0.0 || d <= A) {
        *p.decay -= d;
    } else {
        d = std::max(A, 0.0);
        *p.decay = 0.0;
    }
    A -= d;
    if (p.decay_total) *p.decay_total += d;
    return d;
}

}  // namespace

double lake_constituent_rate(const wq_lake_pools& p, double lake_mass, double D) {
    double A = lake_mass;
    const double pp = released(p.precip, p.precip_period, D, p.precip_total);
    A += pp;
    const double ov = lake_release(p.ov, p.ov_period, D, p.ov_total, A, true);
    const double x = lake_release(p.exchange, p.exchange_period, D, p.exchange_total, A, true);
    const double g = lake_release(p.gw, p.gw_period, D, p.gw_total, A, false);
    const double d = lake_decay_release(p, D, A);
    return never_below_zero((pp - d + g + ov + x) / D, lake_mass, D);
}

}  // namespace zorva::chan_wq
