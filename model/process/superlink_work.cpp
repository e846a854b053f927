// Sizing of the pipe-network solver's work storage.
#include "model/process/superlink_work.h"

#include <algorithm>

#include "model/core/model_state.h"

namespace zorva {

namespace {

template <class... V>
void grow(std::size_t n, V&... v) {
    ((v.size() < n ? v.assign(n, 0.0) : void()), ...);
}

}  // namespace

void superlink_work::fit(const model_state& s) {
    const auto nodes = static_cast<std::size_t>(s.superlink_max_nodes + 2);
    const auto links = static_cast<std::size_t>(s.nsuperlinks + 1);
    if (nodes > stride) stride = nodes;
    if (Q.size() < stride * links)
        for (auto* v : {&Q, &A, &U, &V, &W, &X, &Y, &Z}) v->assign(stride * links, 0.0);
    grow(stride, top_width, hyd_R, l_veloc, n_veloc, a, b, c, P, E, D);
    grow(links, slink_q_up, slink_q_down, us_gam, us_mu, us_kap, ds_gam, ds_mu, ds_kap, us_alpha, us_beta, us_chi,
         ds_alpha, ds_beta, ds_chi, Dstar, area_up, area_down, yc_up, yn_up, yc_down, yn_down);
    const auto junctions = static_cast<std::size_t>(s.nsuperjunctions + 1);
    grow(junctions, sjunc_rhs, sjunc_fixed_head);
    if (F.m != s.nsuperjunctions) F.resize(s.nsuperjunctions);
}

}  // namespace zorva
