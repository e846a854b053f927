// WriteModelInputFile: copies a template to its model input file byte for
// byte, less its header line, with each parameter space replaced by the value
// of its parameter in "%.7E" form. Called by every model run.
#include <cstring>

#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/templates.h"

namespace toolbox {
namespace {

const char* find_byte(const std::vector<char>& bytes, std::size_t from, char c) {
    if (from >= bytes.size()) return nullptr;
    return static_cast<const char*>(std::memchr(bytes.data() + from, c, bytes.size() - from));
}

// The model input text: the template after `pos` with each space replaced.
bool fill_spaces(const ControlRecord& r, const TemplatePair& t, const std::vector<char>& bytes, std::size_t pos,
                 char marker, ValueSlot slot, std::string& text) {
    text.clear();
    int k = 0;
    while (pos < bytes.size()) {
        const char* open = find_byte(bytes, pos, marker);
        const std::size_t stop = open ? static_cast<std::size_t>(open - bytes.data()) : bytes.size();
        text.append(bytes.data() + pos, stop - pos);
        if (!open) break;
        const char* close = find_byte(bytes, stop + 1, marker);
        if (++k > t.NSPACES || close == nullptr) {
            rt::print("\nTemplate file %s has changed since it was checked at start-up.\n", t.TEMPFLE.c_str());
            return false;
        }
        const Parameter& p = r.params[static_cast<std::size_t>(t.SPACEPARAMS[static_cast<std::size_t>(k)])];
        text += rt::format("%.7E", NaturalOf(p, SlotValue(p, slot)));
        pos = static_cast<std::size_t>(close - bytes.data()) + 1;
    }
    text.push_back('\n');
    return true;
}

}  // namespace

ErrorFlag WriteModelInputFile(ControlRecord& r, const OutputFileNames& /*names*/, int i, ValueSlot slot,
                              TemplateFileTable& table) {
    const TemplatePair& t = r.templates[static_cast<std::size_t>(i)];
    std::FILE* in = table.files[static_cast<std::size_t>(i - 1)].get();
    if (in == nullptr || !ReadWholeStream(in, table.bytes)) {
        rt::print("\nCannot read template file %s\n", t.TEMPFLE.c_str());
        return 1;
    }
    std::size_t header_end = 0;
    const char marker = HeaderMarker(table.bytes, "ptf", "jtf", header_end);
    if (marker == 0) {
        rt::print("\nTemplate file %s has changed since it was checked at start-up.\n", t.TEMPFLE.c_str());
        return 1;
    }
    if (!fill_spaces(r, t, table.bytes, header_end, marker, slot, table.text)) return 1;
    if (!WriteWholeFile(t.INFLE, table.text)) {
        rt::print("\nCannot write model input file %s\n", t.INFLE.c_str());
        return 1;
    }
    return 0;
}

}  // namespace toolbox
