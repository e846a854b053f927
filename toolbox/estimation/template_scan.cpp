// Opening, start-up scan and closing of the template files: header check,
// marker positions and the parameter of each space.
#include <cctype>
#include <cstring>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/templates.h"

namespace toolbox {
namespace {

// The first parameter whose name equals the upper- or lower-case copy of `name`.
int find_parameter(const ControlRecord& r, const std::string& name) {
    // The stored name is compared as it stands, so it must be wholly lower or wholly upper case to
    // match: "KX" and "kx" are found from "Kx", but a stored "Kx" is not. 0 can mean "not found"
    // because parameters are numbered from 1.
    std::string lower = name;
    std::string upper = name;
    // The cast to unsigned char is needed because tolower and toupper are undefined for negative
    // values other than EOF, which a plain char above 127 can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int j = 1; j <= r.NPAR; ++j) {
        const std::string& p = r.params[static_cast<std::size_t>(j)].PARNME;
        if (p == lower || p == upper) return j;
    }
    return 0;
}

// Records where each marker after the header stands and sets NSPACES to the number of pairs. The
// scan begins at `header_end` so that the marker character in the header line is not counted.
bool scan_markers(TemplatePair& t, const std::vector<char>& bytes, std::size_t header_end, char marker) {
    // Slot 0 is a filler, so markers count from 1; the positions also count from 1, a marker at
    // byte offset 20 being stored as 21.
    t.MARKERPOS.assign(1, 0L);
    for (std::size_t at = header_end; at < bytes.size(); ++at) {
        if (bytes[at] != marker) continue;
        // The size includes the filler slot, so this is true once the limit is already stored:
        // 10000 markers pass and the next one fails.
        if (static_cast<int>(t.MARKERPOS.size()) > template_marker_limit) {
            rt::print("\nTemplate file %s holds more than %d markers.\n", t.TEMPFLE.c_str(), template_marker_limit);
            return false;
        }
        t.MARKERPOS.push_back(static_cast<long>(at) + 1);
    }
    const int markers = static_cast<int>(t.MARKERPOS.size()) - 1;
    if (markers % 2 != 0) {
        rt::print("\nTemplate file %s holds an odd number of markers (%d): its last parameter space is not closed.\n",
                  t.TEMPFLE.c_str(), markers);
        return false;
    }
    t.NSPACES = markers / 2;
    return true;
}

// Needs the MARKERPOS and NSPACES left by scan_markers, and fills SPACEPARAMS, which
// WriteModelInputFile uses to pick the value for each space.
bool scan_spaces(const ControlRecord& r, TemplatePair& t, const std::vector<char>& bytes, char marker) {
    t.SPACEPARAMS.assign(static_cast<std::size_t>(t.NSPACES) + 1, 0);
    std::string name;
    for (int k = 1; k <= t.NSPACES; ++k) {
        // Space k lies between markers 2k - 1 and 2k, so space 2 uses markers 3 and 4. Subtracting
        // 1 turns the stored positions back into offsets.
        const long open = t.MARKERPOS[static_cast<std::size_t>(2 * k - 1)] - 1;
        const long close = t.MARKERPOS[static_cast<std::size_t>(2 * k)] - 1;
        name.clear();
        for (long at = open; at <= close; ++at) {
            const char c = bytes[static_cast<std::size_t>(at)];
            // Only the markers and blanks are dropped: "#  k1  #" gives "k1". A tab or line end
            // inside the space stays in the name and takes part in the comparison.
            if (c != marker && c != ' ') name.push_back(c);
        }
        const int j = find_parameter(r, name);
        if (j == 0) {
            rt::print("\nTemplate file %s: parameter space %d names \"%s\", which is not a parameter.\n",
                      t.TEMPFLE.c_str(), k, name.c_str());
            return false;
        }
        t.SPACEPARAMS[static_cast<std::size_t>(k)] = j;
    }
    return true;
}

}  // namespace

// The kind must match in its exact case, and the fourth character is not checked. For "ptf #" and
// a line feed the marker is '#' and `header_end` is 6.
char HeaderMarker(const std::vector<char>& bytes, const char* kind_p, const char* kind_j,
                  std::size_t& header_end) {
    const void* lf = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\n', bytes.size());
    // Without a line feed the whole content counts as the header, leaving no text after it.
    header_end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1 : bytes.size();
    // This length check comes first because the comparisons read three bytes and the marker is the
    // fifth.
    if (header_end < 5) return 0;
    if (std::memcmp(bytes.data(), kind_p, 3) != 0 && std::memcmp(bytes.data(), kind_j, 3) != 0) return 0;
    const char marker = bytes[4];
    // White space cannot be a marker. This also refuses a bare "ptf" line ending in CR LF, whose
    // fifth byte is the line feed.
    if (marker == '\n' || marker == '\r' || marker == ' ' || marker == '\t') return 0;
    return marker;
}

ErrorFlag OpenTemplateFiles(ControlRecord& r, TemplateFileTable& table) {
    // The return type is spelled out because a lambda would otherwise return a copy of the name.
    const auto name_of = [&r](int i) -> const std::string& { return r.templates[static_cast<std::size_t>(i)].TEMPFLE; };
    return OpenFileTable(r.NTPLFLE, "template", name_of, table.files);
}

// Needs the streams from OpenTemplateFiles; an empty slot is reported as unreadable. The first bad
// template ends the scan, and `table.bytes` is reused for each file.
ErrorFlag ScanTemplateFiles(ControlRecord& r, TemplateFileTable& table) {
    for (int j = 1; j <= r.NTPLFLE; ++j) {
        TemplatePair& t = r.templates[static_cast<std::size_t>(j)];
        std::FILE* f = table.files[static_cast<std::size_t>(j - 1)].get();
        if (f == nullptr || !ReadWholeStream(f, table.bytes)) {
            rt::print("\nCannot read template file %s\n", t.TEMPFLE.c_str());
            return 1;
        }
        std::size_t header_end = 0;
        const char marker = HeaderMarker(table.bytes, "ptf", "jtf", header_end);
        if (marker == 0) {
            rt::print("\n");
            rt::print("%s is not a valid PEST template file.\n", t.TEMPFLE.c_str());
            rt::print("\n");
            return 1;
        }
        // Markers go first: scan_spaces relies on their number being even and their positions
        // being stored.
        if (!scan_markers(t, table.bytes, header_end, marker)) return 1;
        if (!scan_spaces(r, t, table.bytes, marker)) return 1;
    }
    return 0;
}

ErrorFlag CloseTemplateFiles(ControlRecord& r, TemplateFileTable& table) {
    // The second limit keeps the loop inside the table when NTPLFLE is larger than the table.
    for (int i = 1; i <= r.NTPLFLE && i <= file_table_size; ++i) table.files[static_cast<std::size_t>(i - 1)].reset();
    return 0;
}

}  // namespace toolbox
