// Shared set-up of the channel input tests: a small grid state, a channel
// input file written into a scratch folder, and the reader run on it with its
// console captured.
#pragma once

#include <memory>
#include <string>

#include "model/input/channel_input.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace channel_testing {

// Global cards of a two-link file with at most `max_nodes` nodes a link.
inline std::string globals(int links = 2, int max_nodes = 3) {
    return "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS " + std::to_string(links) + "\nMAXNODES " +
           std::to_string(max_nodes) + "\n";
}

// A trapezoidal link block of three nodes at elevations top, top - 1, top - 2;
// the section is given at `xsec_node`.
inline std::string trapezoid_link(int link, double n, double width, double top, int xsec_node = 1) {
    std::string text = "LINK " + std::to_string(link) + "\nDX 30.0\nNODES 3\nTRAPEZOID\nMANNINGS_N " +
                       std::to_string(n) + "\n";
    for (int node = 1; node <= 3; ++node) {
        text += "NODE " + std::to_string(node) + "\n";
        if (node == xsec_node)
            text += "XSEC\nBOTTOM_WIDTH " + std::to_string(width) + "\nBANKFULL_DEPTH 1.0\nSIDE_SLOPE 1.5\n";
        text += "ELEV " + std::to_string(top - node + 1) + "\n";
    }
    return text;
}

// Link 1 flows into link 2, which leaves the network.
inline std::string two_link_network() {
    return globals() + "CONNECT 1 2 0\nCONNECT 2 0 1 1\n" + trapezoid_link(1, 0.05, 2.0, 10.0) +
           trapezoid_link(2, 0.04, 3.0, 8.0, 2);
}

struct channel_read {
    testing_support::TempDir dir;
    std::unique_ptr<zorva::model_state> s = soil_testing::grid_state(3, 3);
    int result = -1;
    std::string out;

    // Reads `text` as the channel input file "chan.dat".
    void run(const std::string& text) {
        s->run.options.channel_input = "chan.dat";
        s->channel.channel_input_fp = model_testing::open_text(dir, "chan.dat", text);
        out = testing_support::console_of(
            [&] { result = zorva::read_chan_input(*s, s->channel.channel_input_fp.get()); });
    }
    bool said(const std::string& text) const { return out.find(text) != std::string::npos; }
};

}  // namespace channel_testing
