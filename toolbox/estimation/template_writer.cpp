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

bool copy_with_values(const ControlRecord& r, const TemplatePair& t, const std::vector<char>& bytes,
                      std::size_t pos, char marker, ValueSlot slot, std::FILE* out) {
    int k = 0;
    while (pos < bytes.size()) {
        const char* open = find_byte(bytes, pos, marker);
        const std::size_t stop = open ? static_cast<std::size_t>(open - bytes.data()) : bytes.size();
        std::fwrite(bytes.data() + pos, 1, stop - pos, out);
        if (!open) break;
        const char* close = find_byte(bytes, stop + 1, marker);
        if (++k > t.NSPACES || close == nullptr) {
            rt::print("\nTemplate file %s has changed since it was checked at start-up.\n", t.TEMPFLE.c_str());
            return false;
        }
        const Parameter& p = r.params[static_cast<std::size_t>(t.SPACEPARAMS[static_cast<std::size_t>(k)])];
        rt::fprint(out, "%.7E", NaturalOf(p, SlotValue(p, slot)));
        pos = static_cast<std::size_t>(close - bytes.data()) + 1;
    }
    std::fputc('\n', out);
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
    FileHandle out = OpenFile(t.INFLE, "wb");
    if (!out) {
        rt::print("\nCannot create model input file %s\n", t.INFLE.c_str());
        return 1;
    }
    static char buffer[1 << 16];
    std::setvbuf(out.get(), buffer, _IOFBF, sizeof buffer);
    if (!copy_with_values(r, t, table.bytes, header_end, marker, slot, out.get())) return 1;
    const bool failed = std::ferror(out.get()) != 0;
    if (std::fclose(out.release()) != 0 || failed) {
        rt::print("\nCannot write model input file %s\n", t.INFLE.c_str());
        return 1;
    }
    return 0;
}

}  // namespace toolbox
