// A scratch working folder for the toolbox benchmarks: created and entered on
// construction, left and removed on destruction; start() reads the control
// text and opens the template and instruction files written into it, as the
// toolbox's start-up does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/templates.h"

struct ToolboxBenchCase {
    std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::path dir;
    toolbox::ControlRecord r;
    toolbox::TemplateFileTable templates;
    toolbox::InstructionFileTable instructions;
    toolbox::OutputFileNames names;

    explicit ToolboxBenchCase(const std::string& folder) : dir(std::filesystem::temp_directory_path() / folder) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ToolboxBenchCase() {
        templates = {};
        instructions = {};
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ToolboxBenchCase(const ToolboxBenchCase&) = delete;
    ToolboxBenchCase& operator=(const ToolboxBenchCase&) = delete;

    // Ends the program when the files do not start as the toolbox would.
    void start(const std::string& control_text) {
        bool ok = toolbox::ReadControlText(r, "case.pst", control_text) == 0;
        ok = ok && toolbox::OpenTemplateFiles(r, templates) == 0 && toolbox::ScanTemplateFiles(r, templates) == 0;
        ok = ok && toolbox::OpenInstructionFiles(r, instructions) == 0;
        ok = ok && toolbox::CountParameterKinds(r) == 0 && toolbox::SetTiedParameters(r) == 0;
        ok = ok && toolbox::FilesNamesForWrite("case.pst", names) == 0;
        if (!ok) std::abort();
    }
};
