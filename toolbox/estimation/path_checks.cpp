// Model-input-file path check; see path_checks.h.
#include "toolbox/estimation/path_checks.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/print_format.h"

namespace toolbox {
namespace {

// Compares file names by the place they lead to, so that the toolbox does not write over its own
// inputs or outputs. Each name is made absolute, normalised and cleared of links as far as its
// parts exist; if that last step fails, the normalised absolute path is used. Both checks compare
// through SamePath, print a message at the first clash and return 1. The files need not exist yet.
std::filesystem::path resolved(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec).lexically_normal();
    std::filesystem::path p = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute : p;
}

}  // namespace

bool SamePath(const std::string& a, const std::string& b) {
    return resolved(a) == resolved(b);
}

ErrorFlag CheckModelInputPaths(const ControlRecord& r, const std::string& control_file,
                               const OutputFileNames& names) {
    // Each name is paired with the words that describe it in the message; the template and
    // instruction files join the list before any input is compared.
    std::vector<std::pair<std::string, const char*>> guarded = {
        {control_file, "the control file"}, {names.rec, "the run record"}, {names.sen, "the sensitivity file"},
        {names.mtt, "the .mtt file"},       {names.par, "the parameter file"}, {names.rst, "the restart file"}};
    for (int i = 1; i <= r.NTPLFLE; ++i)
        guarded.emplace_back(r.templates[static_cast<std::size_t>(i)].TEMPFLE, "a template file");
    for (int i = 1; i <= r.NINSFLE; ++i) {
        guarded.emplace_back(r.instructions[static_cast<std::size_t>(i)].INSFLE, "an instruction file");
    }
    for (int i = 1; i <= r.NTPLFLE; ++i) {
        const std::string& input = r.templates[static_cast<std::size_t>(i)].INFLE;
        for (const auto& [name, what] : guarded) {
            if (!SamePath(input, name)) continue;
            rt::print("\nModel input file %s is %s (%s); the toolbox would overwrite it.\n", input.c_str(), what,
                      name.c_str());
            return 1;
        }
    }
    return 0;
}

ErrorFlag CheckOutputPaths(const std::string& control_file, const OutputFileNames& names) {
    // A clash arises when the control file itself bears one of the derived endings: the argument
    // case.rec gives the base case and the run record case.rec.
    for (const std::string* name : {&names.rec, &names.sen, &names.mtt, &names.par, &names.rst}) {
        if (!SamePath(*name, control_file)) continue;
        rt::print("\nOutput file %s is the control file; the toolbox would overwrite it.\n", name->c_str());
        return 1;
    }
    return 0;
}

}  // namespace toolbox
