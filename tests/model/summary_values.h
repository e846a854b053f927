// Reading the numbers of the model's summary file in end-to-end tests.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

namespace summary_values {

// The number printed after `label` in the summary (NaN when the line is missing).
inline double value_after(const std::string& summary, const std::string& label) {
    const auto at = summary.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(summary.c_str() + at + label.size(), nullptr);
}

}  // namespace summary_values
