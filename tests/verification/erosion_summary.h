// Reading the numbers of a run's summary and of its column files, for the
// whole-run tests of the erosion and nutrient projects.
#pragma once

#include <cstdlib>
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
