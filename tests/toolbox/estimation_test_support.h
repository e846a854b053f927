// Shell-script models for the end-to-end tests of the estimation modes: the
// script reads the parameter values that the toolbox writes into model.in,
// computes y1..yn with an awk expression of x and the parameters, and writes
// them to model.out; the toolbox is run as a program in the model's folder.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "toolbox_test_fixture.h"

namespace toolbox_test {

struct ScriptModel {
    testing_support::TempDir dir;
    std::vector<std::string> params;
    int nobs = 0;

    // `expression` is awk text in x and the parameter names; `prologue` is
    // shell text run before the model (for example to write a stop file).
    ScriptModel(std::vector<std::string> names, const std::string& expression, int n,
                const std::string& prologue = "")
        : params(std::move(names)), nobs(n) {
        std::string assign;
        for (const auto& p : params) assign += p + " = v[\"" + p + "\"]; ";
        dir.write("model.sh", "#!/bin/sh\n" + prologue + "echo run >> runs.log\n" +
                                  "awk '{ v[$1] = $3 } END { " + assign + "for (x = 1; x <= " + std::to_string(n) +
                                  "; x++) printf \"y%d %.15e\\n\", x, " + expression + " }' model.in > model.out\n");
        std::filesystem::permissions(dir.file("model.sh"), std::filesystem::perms::owner_all);
        std::string tpl = "ptf #\n";
        for (const auto& p : params) tpl += p + " = #" + p + "              #\n";
        dir.write("model.tpl", tpl);
        std::string ins = "pif #\n";
        for (int j = 1; j <= n; ++j) ins += "l1 w !y" + std::to_string(j) + "!\n";
        dir.write("model.ins", ins);
    }

    // Observation rows "y<j> <value> <weight> obs".
    static std::vector<std::string> observations(const std::vector<double>& values,
                                                 const std::vector<double>& weights = {}) {
        std::vector<std::string> rows;
        for (std::size_t j = 0; j < values.size(); ++j) {
            std::ostringstream row;
            row.precision(17);
            row << "y" << j + 1 << " " << values[j] << " " << (weights.empty() ? 1.0 : weights[j]) << " obs";
            rows.push_back(row.str());
        }
        return rows;
    }

    testing_support::RunResult run(const ControlSpec& spec, const std::string& args = "case.pst") {
        dir.write("case.pst", spec.text());
        return testing_support::run_program(TOOLBOX_BIN, args, dir.path());
    }

    // The values of the last model run, as written into model.in.
    double value(const std::string& name) const {
        std::istringstream in(dir.read("model.in"));
        std::string word;
        std::string eq;
        std::string number;
        while (in >> word >> eq >> number) {
            if (word == name) return std::stod(number);
        }
        return -1e300;
    }

    int runs() const {
        if (!dir.exists("runs.log")) return 0;
        const std::string log = dir.read("runs.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
};

// A control spec of one group "g1" (forward differences), observation group
// "obs" and the given parameter rows.
inline ControlSpec script_spec(const std::vector<std::string>& params, const std::vector<std::string>& obs) {
    ControlSpec s;
    s.groups = {"g1 relative 0.01 0.0 always_2 2.0 parabolic"};
    s.params = params;
    s.obs_groups = {"obs"};
    s.obs = obs;
    return s;
}

}  // namespace toolbox_test
