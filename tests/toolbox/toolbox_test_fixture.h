// Shared helpers of the toolbox tests: a control-file builder with sensible
// defaults, a scoped change of working folder and the in-memory set-up of the
// template and instruction tables.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/control_record.h"

namespace toolbox_test {

// Text of a control file; counts follow from the rows given.
struct ControlSpec {
    std::string rstfle = "norestart";
    std::string mode = "estimation";
    std::string broyden = "0 0 0.5 0";
    int noptmax = 5;
    // RLAMBDA1 RLAMFAC PHIRATSUF PHIREDLAM NUMLAM
    std::string lambdas = "5.0 2.0 0.3 0.03 10";
    // PHIREDSTP NPHISTP NPHINORED RELPARSTP NRELPAR
    std::string stops = "0.01 3 3 0.01 3";
    bool svd = false;
    std::vector<std::string> groups = {"g1 relative 0.01 0.0 always_2 2.0 parabolic"};
    std::vector<std::string> params = {"a none relative 2.0 -10.0 10.0 g1 1.0 0.0 1",
                                       "b log factor 100.0 1.0 10000.0 g1 1.0 0.0 1"};
    std::vector<std::string> ties;
    std::vector<std::string> obs_groups = {"heads"};
    std::vector<std::string> obs = {"y1 10.0 1.0 heads", "y2 30.0 1.0 heads", "y3 60.0 0.5 heads"};
    std::string command = "./model.sh";
    std::vector<std::string> templates = {"model.tpl model.in"};
    std::vector<std::string> instructions = {"model.ins model.out"};
    std::vector<std::string> prior;
    std::string regularisation;  // empty: the file ends after the prior-information header

    std::string text() const {
        auto n = [](const std::vector<std::string>& v) { return std::to_string(v.size()); };
        std::string t = "pcf\n* control data\n";
        t += rstfle + " " + mode + "\n";
        t += n(params) + " " + n(obs) + " " + n(groups) + " " + n(prior) + " " + n(obs_groups) + "\n";
        t += n(templates) + " " + n(instructions) + " single point 1 0 0\n";
        t += lambdas + "\n3.0 3.0 0.001 0\n0.1 noaui\n";
        t += std::to_string(noptmax) + " " + stops + "\n1 1 1\n" + broyden + "\n0.0\n";
        if (svd) t += "* singular value decomposition\n1\n10 5e-7\n0\n";
        t += "* parameter groups\n";
        for (const auto& s : groups) t += s + "\n";
        t += "* parameter data\n";
        for (const auto& s : params) t += s + "\n";
        for (const auto& s : ties) t += s + "\n";
        t += "* observation groups\n";
        for (const auto& s : obs_groups) t += s + "\n";
        t += "* observation data\n";
        for (const auto& s : obs) t += s + "\n";
        t += "* model command line\n" + command + "\n";
        t += "* model input/output\n";
        for (const auto& s : templates) t += s + "\n";
        for (const auto& s : instructions) t += s + "\n";
        t += "* prior information\n";
        for (const auto& s : prior) t += s + "\n";
        if (!regularisation.empty()) t += "* regularisation\n" + regularisation + "\n";
        return t;
    }
};

// Changes the working folder for the life of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() { std::filesystem::current_path(old_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

// Reads control text into a record; the flag is returned.
inline int read_control(toolbox::ControlRecord& r, const std::string& text) {
    return toolbox::ReadControlText(r, "case.pst", text);
}

}  // namespace toolbox_test

#include "support/test_support.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/templates.h"

namespace toolbox_test {

// The small shell-script model of tests/toolbox/fixtures/shell_model in a
// scratch folder that is the working folder while the object lives:
// y(x) = a x + b x^2 for x = 1, 2, 3, with b a "log" parameter by default.
struct ShellModel {
    testing_support::TempDir dir;
    ScopedCwd cwd{dir.path()};
    toolbox::ControlRecord r;
    toolbox::TemplateFileTable templates;
    toolbox::InstructionFileTable instructions;
    toolbox::OutputFileNames names;

    static ControlSpec default_spec() {
        ControlSpec s;
        s.groups = {"g1 relative 0.01 0.0 always_2 2.0 parabolic", "g2 relative 0.01 0.0 always_3 2.0 parabolic"};
        s.params = {"a none relative 2.0 -10.0 10.0 g1 1.0 0.0 1", "b log factor 100.0 1.0 10000.0 g2 1.0 0.0 1"};
        return s;
    }

    // Copies the model files, reads the control text and does the start-up steps.
    int start(const ControlSpec& spec = default_spec()) {
        const std::string fixtures = std::string(TESTS_DIR) + "/toolbox/fixtures/shell_model/";
        for (const char* f : {"model.sh", "model.tpl", "model.ins"}) {
            dir.write(f, testing_support::read_file(fixtures + f));
        }
        std::filesystem::permissions(dir.file("model.sh"), std::filesystem::perms::owner_all);
        if (toolbox::ReadControlText(r, "case.pst", spec.text()) != 0) return 1;
        if (toolbox::OpenTemplateFiles(r, templates) != 0 || toolbox::ScanTemplateFiles(r, templates) != 0) return 1;
        if (toolbox::OpenInstructionFiles(r, instructions) != 0) return 1;
        if (toolbox::CountParameterKinds(r) != 0 || toolbox::SetTiedParameters(r) != 0) return 1;
        if (toolbox::CheckDerivativeSettings(r) != 0) return 1;
        return toolbox::FilesNamesForWrite("case.pst", names);
    }

    int runs_logged() const {
        if (!dir.exists("runs.log")) return 0;
        const std::string log = dir.read("runs.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
};

}  // namespace toolbox_test
