// Template files: the table of open template streams, the start-up scan of
// their parameter spaces, and the writer of model input files. Called by the
// entry (open, scan, close) and by every model run (write).
#pragma once

#include <string>
#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/file_table.h"
#include "toolbox/estimation/output_names.h"

namespace toolbox {

// Most markers in one template file.
constexpr int template_marker_limit = 10000;

struct TemplateFileTable {
    FileTable files;                                // slot i - 1 holds template i
    std::vector<char> bytes;                        // work buffers of the writer
    std::string text;
};

// Refuses more than 25 templates and any template that cannot be opened.
ErrorFlag OpenTemplateFiles(ControlRecord& record, TemplateFileTable& table);
// Checks every template's header and spaces and finds each space's parameter.
ErrorFlag ScanTemplateFiles(ControlRecord& record, TemplateFileTable& table);
// Writes INFLE of pair i (from 1) with the parameter values of `slot`.
ErrorFlag WriteModelInputFile(ControlRecord& record, const OutputFileNames& names, int i, ValueSlot slot,
                              TemplateFileTable& table);
ErrorFlag CloseTemplateFiles(ControlRecord& record, TemplateFileTable& table);

// The marker of a template or instruction file: the 5th character of its first
// line when that line begins with `kind` ("ptf"/"jtf" or "pif"/"jif"); 0 when
// the header is not valid. `header_end` receives the offset after that line.
char HeaderMarker(const std::vector<char>& bytes, const char* kind_p, const char* kind_j,
                  std::size_t& header_end);

}  // namespace toolbox
