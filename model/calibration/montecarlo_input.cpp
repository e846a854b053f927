// The Monte Carlo input file: the project, replace-parameter and observation
// file names, the parameter count and each parameter's bounds, one item per
// line. Read when the Monte Carlo driver is created.
#include <string>

#include "common/print_format.h"
#include "model/calibration/calib_input_lines.h"
#include "model/calibration/montecarlo.h"
#include "model/core/file_open.h"
#include "model/core/line_reader.h"

namespace zorva {

namespace {

// A file name: the first word of its line (in double quotes it may hold blanks).
bool read_name(calib_lines& lines, const char* what, std::string& name) {
    std::string line;
    if (!lines.next(line, what)) return false;
    if (!next_word(name, line) || name.empty()) return lines.refuse("the line holds no %s", what);
    if (name.size() > max_montecarlo_name_length)
        return lines.refuse("the %s is longer than %d characters", what, static_cast<int>(max_montecarlo_name_length));
    return true;
}

// The project must exist before the first trial: without it no run can start.
bool project_readable(const calib_lines& lines, const std::string& project_file) {
    std::string name = project_file;
    if (open_file(name, "r")) return true;
    rt::print("Error: the project file %s named in the Monte Carlo input file %s cannot be opened.\n", name.c_str(),
              lines.file_name().c_str());
    return false;
}

bool read_bounds(calib_lines& lines, int parameter, double& low, double& high) {
    std::string line;
    if (!lines.next(line, rt::format("the bounds of parameter %d", parameter).c_str())) return false;
    if (!take_number(line, low) || !take_number(line, high))
        return lines.refuse("parameter %d needs two numbers, its minimum and its maximum", parameter);
    if (low > high)
        return lines.refuse("the minimum %lf of parameter %d lies above its maximum %lf", low, parameter, high);
    return true;
}

}  // namespace

int montecarlo::read_input(const std::string& input_file) {
    std::string name = input_file;
    file_handle in = open_file(name, "r");
    if (!in) {
        rt::print("Error: unable to open the Monte Carlo input file %s for reading.\n", name.c_str());
        return 0;
    }
    calib_lines lines(in.get(), name, "Monte Carlo input file");
    std::string line;
    if (!read_name(lines, "project file name", project_file) || !project_readable(lines, project_file) ||
        !read_name(lines, "replace-parameter file name", replace_file) ||
        !read_name(lines, "observation file name", observation_file) || !lines.next(line, "the parameter count"))
        return 0;
    int n = 0;
    if (!take_count(line, n) || n < 1) return lines.refuse("the first word must be the parameter count, 1 or more");
    param_min.assign(1, 0.0);
    param_max.assign(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        double low = 0.0, high = 0.0;
        if (!read_bounds(lines, i, low, high)) return 0;
        param_min.push_back(low);
        param_max.push_back(high);
    }
    nparams = n;
    params.assign(static_cast<std::size_t>(n) + 1, 0.0);
    return 1;
}

}  // namespace zorva
