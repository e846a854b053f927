// The console tail (see console_tail.h): a few lines kept in a small ring.
#include "common/console_tail.h"

#include <array>

namespace rt {
namespace {

// A line longer than this keeps its beginning: enough to tell the message.
constexpr std::size_t max_line_length = 400;

struct tail_ring {
    std::array<std::string, console_tail_lines> lines;  // finished lines, oldest first at `next`
    std::size_t next = 0;
    std::string open;  // the line being printed
};

tail_ring& ring() {
    static tail_ring r;
    return r;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

void note_console_text(std::string_view text) {
    tail_ring& r = ring();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view chunk = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        if (r.open.size() < max_line_length) r.open.append(chunk.substr(0, max_line_length - r.open.size()));
        text.remove_prefix(chunk.size());
        if (end == std::string_view::npos) break;
        if (r.open.back() != '\n') r.open += '\n';
        if (!blank(r.open)) {
            r.lines[r.next] = std::move(r.open);
            r.next = (r.next + 1) % r.lines.size();
        }
        r.open.clear();
    }
}

void clear_console_tail() { ring() = tail_ring{}; }

std::string console_tail() {
    const tail_ring& r = ring();
    std::string text;
    for (std::size_t k = 0; k < r.lines.size(); ++k) text += r.lines[(r.next + k) % r.lines.size()];
    if (!blank(r.open)) text += r.open + "\n";
    return text;
}

}  // namespace rt
