// Reading the numbers of a run's summary and of its column files, for the
// whole-run tests of the erosion and nutrient projects.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace verification_testing {

// The numbers after `label` on every line that begins with it, in order.
inline std::vector<double> values_after(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    std::string line;
    std::vector<double> values;
    while (std::getline(in, line))
        if (line.rfind(label, 0) == 0) values.push_back(std::strtod(line.c_str() + label.size(), nullptr));
    return values;
}

// The text between the first `from` and the first `to` after it (to the end
// when `to` is not there); empty without `from`.
inline std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return "";
    const auto end = text.find(to, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// One constituent balance block of a summary, summed from its printed terms:
// inputs and initial mass against outputs and final mass (kg), and its
// printed error line after the label.
struct printed_block {
    std::string heading;  // the line above "Amounts are total ..." (may be empty)
    double in = 0.0, out = 0.0;
    std::string error;  // e.g. "0.00 percent"
};

// Every constituent balance block of a summary (event and run), in order.
inline std::vector<printed_block> printed_blocks(const std::string& text) {
    static const std::set<std::string> inputs = {
        "Initial Mass on Overland", "Point source mass gain", "Exfiltration mass gain", "Precipitation mass gain",
        "Uptake from soil", "Initial Mass in Channels", "Mass gain from overland", "Flux from lake",
        "Flow from lake to channel", "Groundwater mass gain/loss", "Initial Mass in Lakes", "Mass channel trib inflow",
        "Lake inflow mass", "Lake chan exchange mass", "Lake chan cell exchange", "Precip mass flux", "Precip Mass",
        "Total initial mass", "Point source inputs", "Precipitation inputs", "GW flux", "Soil entrainment inputs"};
    static const std::set<std::string> outputs = {
        "Final Mass on Overland", "Mass loss to infiltration", "Mass loss to stream", "Outlet mass flux",
        "Mass decay loss", "Lateral flow to lake", "Flux to lake", "Final Mass in Channels", "Exchange with lake",
        "Exchange with lakes (-)", "Flows to lake", "Final Mass in Lakes", "Mass lake outlet flow",
        "Lake outflow mass", "Total final Mass"};
    std::istringstream in(text);
    std::string line, previous;
    std::vector<printed_block> blocks;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.rfind("Amounts are total", 0) == 0) {
            blocks.push_back({previous, 0.0, 0.0, ""});
            open = true;
        } else if (open && line.rfind("Contam mass balance error", 0) == 0) {
            const auto first = line.find_first_not_of(' ', 25);
            blocks.back().error = first == std::string::npos ? "" : line.substr(first);
            open = false;
        } else if (open && line.size() > 30) {
            std::string label = line.substr(0, 30);
            label.erase(label.find_last_not_of(' ') + 1);
            const double v = std::strtod(line.c_str() + 30, nullptr);
            if (inputs.count(label)) blocks.back().in += v;
            else if (outputs.count(label)) blocks.back().out += v;
        }
        if (!line.empty() && line != " ") previous = line;
    }
    return blocks;
}

// Every block closes when its printed terms are summed (each printed to
// 0.01 kg, so a few hundredths of rounding), and a block with outputs or a
// final mass has inputs or an initial mass. Returns the number of blocks.
inline std::size_t expect_every_block_closes(const std::string& text, double tolerance = 0.03) {
    const auto blocks = printed_blocks(text);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const printed_block& p = blocks[b];
        SCOPED_TRACE("block " + std::to_string(b + 1) + " after \"" + p.heading + "\"");
        EXPECT_NEAR(p.in, p.out, tolerance + 1e-4 * p.in) << p.error;
        if (p.out > 0.005) {
            EXPECT_GT(p.in, 0.005) << p.error;
        }
    }
    return blocks.size();
}

// The rows of a file of number columns.
inline std::vector<std::vector<double>> number_rows(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double x = 0.0; fields >> x;) row.push_back(x);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace verification_testing
