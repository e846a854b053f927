// The channel benchmarks' network: 10,000 trapezoid links of 20 nodes in a
// binary tree whose root is the outlet, filled 0.4 m deep with a first-order
// inflow at its heads.
#pragma once

#include <memory>
#include <vector>

#include "model/process/channel_section.h"
#include "tests/model/channel_routing_support.h"

namespace channel_bench {

constexpr int links = 10000;
constexpr int nodes = 20;

// Link l drains into its parent in a binary tree whose root is the outlet, link `links`.
inline std::unique_ptr<zorva::model_state> tree_network() {
    std::vector<routing_testing::link_shape> shapes(links);
    for (int l = 1; l <= links; ++l) {
        const int h = links - l + 1;
        routing_testing::link_shape& k = shapes[static_cast<std::size_t>(l - 1)];
        k = {nodes, 100.0, 4.0, 1.5, 0.035, 0.002, h == 1 ? 0 : links - h / 2 + 1};
    }
    auto s = routing_testing::network(shapes);
    s->channel.first_order_chan_q = 0.2;
    routing_testing::fill_depth(*s, 0.4);
    zorva::ex_section(*s, 2);
    return s;
}

}  // namespace channel_bench
