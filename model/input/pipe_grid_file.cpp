// The grid-pipe file: a GRIDPIPEFILE line, PIPECELLS with the count of pipe
// cells, then per cell CELLIJ (column, row), NUMPIPES and one SPIPE line
// (superlink, node, fraction) per pipe. Keywords match in any case.
#include "model/input/pipe_grid_file.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/pipe_file_lines.h"

namespace zorva {

namespace {

enum gridpipe_code { pipecells = 0, cellij = 1, numpipes = 2, spipe = 3, other_word = 4 };

// The codes returned are also the result of gridpipe_keyword, whose callers see plain integers, so
// the numbering of gridpipe_code has to stay as it is.
int keyword_code(const std::string& word) {
    const std::string w = lower_word(word);
    if (w == "pipecells") return pipecells;
    if (w == "cellij") return cellij;
    if (w == "numpipes") return numpipes;
    if (w == "spipe") return spipe;
    return other_word;
}

// A blank line counts as other_word, so the passes over the file skip it like a line with an
// unknown keyword.
int code_of(const pipe_file_line& line) { return line.words.empty() ? other_word : keyword_code(line.words[0]); }

bool format_error(const pipe_file_lines& f, std::size_t i, const char* what) {
    f.refuse(i, what);
    return false;
}

bool read_header(const pipe_file_lines& f, model_state& s) {
    // This word is compared as written, not lower-cased like the later keywords, and only its
    // first 12 characters count: a longer word that begins with GRIDPIPEFILE passes.
    if (f.lines.empty() || f.lines[0].words.empty() || f.lines[0].words[0].compare(0, 12, "GRIDPIPEFILE") != 0) {
        rt::print("The gridpipe file format is invalid\n");
        if (f.lines.empty()) {
            refuse_input("Error: the grid-pipe file %s is empty.\n", f.name.c_str());
            return false;
        }
        return format_error(f, 0, "the first line must be GRIDPIPEFILE");
    }
    if (f.lines.size() < 2 || code_of(f.lines[1]) != pipecells) {
        rt::print("The second card in the grid-pipe file must be PIPECELLS\n");
        rt::print("File format error, program terminating.\n");
        // With a one-line file there is no second line to name, so the index falls back to 0;
        // refuse would otherwise index past the end.
        return format_error(f, std::min<std::size_t>(1, f.lines.size() - 1), "PIPECELLS expected");
    }
    // A PIPECELLS line without a number leaves -1 here and so fails the test for a count below 1,
    // with the same message as a count of zero.
    s.pipes.npipe_cells = -1;
    if (f.lines[1].words.size() > 1 && !f.int_at(1, 1, s.pipes.npipe_cells, -1000000000, 1000000000, "count"))
        return false;
    if (s.pipes.npipe_cells < 1) {
        rt::print("The number of PIPECELLS in the gridpipe (.gpi) file\n");
        rt::print("must be greater than 0.  File format error, program terminating\n");
        return format_error(f, 1, "the number of pipe cells must be greater than 0");
    }
    return true;
}

// The counts are checked against the lines of the file before anything is
// sized by them.
bool count_cell_pipes(const pipe_file_lines& f, model_state& s) {
    // The number of SPIPE lines is an upper limit for any one cell's pipe count. It keeps a
    // mistyped NUMPIPES from widening the tables: with 3 SPIPE lines in the file, NUMPIPES 4 is
    // refused.
    std::size_t spipe_lines = 0;
    for (const pipe_file_line& line : f.lines) spipe_lines += code_of(line) == spipe ? 1 : 0;
    std::vector<int> counts;
    for (std::size_t i = 2; i < f.lines.size(); ++i) {
        if (code_of(f.lines[i]) != numpipes) continue;
        // Tested before the new count is added, so the list cannot outgrow the PIPECELLS number.
        if (counts.size() == static_cast<std::size_t>(s.pipes.npipe_cells))
            return format_error(f, i, "more NUMPIPES lines than PIPECELLS");
        int m = 0;
        if (!f.int_at(i, 1, m, 1, 1000000, "pipe count")) return false;
        if (static_cast<std::size_t>(m) > spipe_lines)
            return format_error(f, i, "more pipes than SPIPE lines in the file");
        counts.push_back(m);
    }
    if (counts.size() != static_cast<std::size_t>(s.pipes.npipe_cells))
        return format_error(f, f.lines.size() - 1, "fewer NUMPIPES lines than PIPECELLS");
    // Stored only after the number of counts has matched PIPECELLS. Cells are numbered from 1 in
    // the state, hence the c + 1 below, while the local list starts at 0.
    s.pipes.cell_npipes.assign_zero(counts.size());
    s.pipes.max_cell_pipes = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        s.pipes.cell_npipes[static_cast<std::ptrdiff_t>(c + 1)] = counts[c];
        s.pipes.max_cell_pipes = std::max(s.pipes.max_cell_pipes, counts[c]);
    }
    return true;
}

// Grid cell of a CELLIJ line. The file's positions are one more than the
// row and column indices of the cell-number table.
bool cell_of_position(const pipe_file_lines& f, std::size_t i, const model_state& s, int& gnum) {
    // The limits allow for the border around the grid: positions 1 to cols + 2 become indices 0 to
    // cols + 1. A line CELLIJ 5 3 means column 5, row 3, and looks up cell_number[2][4].
    int col = 0, row = 0;
    if (!f.int_at(i, 1, col, 1, s.grid.cols + 2, "column") || !f.int_at(i, 2, row, 1, s.grid.rows + 2, "row"))
        return false;
    gnum = s.grid.cell_number[row - 1][col - 1];
    if (gnum < 1) return format_error(f, i, "the pipe cell lies outside the watershed");
    return true;
}

// Progress through the cell blocks: cell is the number of CELLIJ lines met so far, pipe the number
// of SPIPE lines met in the current cell, and gnum the grid cell that its pipes are stored with.
struct cell_cursor {
    int cell = 0, pipe = 0, gnum = 0;
};

// Checks the cell being left, so it must run before the cursor moves on. Before the first CELLIJ,
// at.cell is 0 and there is nothing to check.
bool cell_filled(const pipe_file_lines& f, std::size_t i, const model_state& s, const cell_cursor& at) {
    if (at.cell > 0 && at.pipe != s.pipes.cell_npipes[at.cell])
        return format_error(f, i, "the pipe cell before has not as many SPIPE lines as its NUMPIPES");
    return true;
}

bool read_spipe(const pipe_file_lines& f, std::size_t i, model_state& s, cell_cursor& at) {
    if (at.cell == 0) return format_error(f, i, "SPIPE before the first CELLIJ");
    // The pipe number is raised and tested before it is used as a subscript, so a surplus SPIPE
    // line cannot write beyond the cell's own count.
    if (++at.pipe > s.pipes.cell_npipes[at.cell]) return format_error(f, i, "more SPIPE lines than NUMPIPES");
    int l = 0, k = 0;
    double pct = 0.0;
    // The order of these reads matters: l must have passed its range check before it selects the
    // node limit in superlink_nodes. The superlink count and node counts must therefore be in the
    // state before this file is read.
    if (!f.int_at(i, 1, l, 1, s.pipes.nsuperlinks, "superlink") ||
        !f.int_at(i, 2, k, 1, s.pipes.superlink_nodes[l], "node") || !f.real_at(i, 3, pct))
        return false;
    s.pipes.gpi_link[at.cell][at.pipe] = l;
    s.pipes.gpi_node[at.cell][at.pipe] = k;
    s.pipes.gpi_pct[at.cell][at.pipe] = pct;
    s.pipes.gpi_gnum[at.cell][at.pipe] = at.gnum;
    return true;
}

bool read_cells(const pipe_file_lines& f, model_state& s) {
    const auto rows = static_cast<std::size_t>(s.pipes.npipe_cells),
               cols = static_cast<std::size_t>(s.pipes.max_cell_pipes);
    s.pipes.gpi_link.assign_zero(rows, cols);
    s.pipes.gpi_node.assign_zero(rows, cols);
    s.pipes.gpi_gnum.assign_zero(rows, cols);
    s.pipes.gpi_pct.assign_zero(rows, cols);
    cell_cursor at;
    // NUMPIPES lines are passed over here because count_cell_pipes has already taken them. The
    // counts are matched to cells by order alone: the second NUMPIPES line belongs to the second
    // CELLIJ line.
    for (std::size_t i = 2; i < f.lines.size(); ++i) {
        const int code = code_of(f.lines[i]);
        if (code == cellij) {
            if (!cell_filled(f, i, s, at)) return false;
            if (++at.cell > s.pipes.npipe_cells) return format_error(f, i, "more CELLIJ lines than PIPECELLS");
            at.pipe = 0;
            if (!cell_of_position(f, i, s, at.gnum)) return false;
        } else if (code == spipe && !read_spipe(f, i, s, at)) {
            return false;
        }
    }
    if (at.cell != s.pipes.npipe_cells) return format_error(f, f.lines.size() - 1, "fewer CELLIJ lines than PIPECELLS");
    // The last cell has no CELLIJ line after it to trigger the check, so it is made here.
    return cell_filled(f, f.lines.size() - 1, s, at);
}

}  // namespace

// Leading blanks go together with the word, but the blank after it stays: "  SPIPE 3 1" gives code
// 3 and leaves " 3 1".
int gridpipe_keyword(std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        line.clear();
        return other_word;
    }
    std::size_t end = line.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(start, end - start);
    line.erase(0, end);
    return keyword_code(word);
}

int read_grid_pipe_file(std::FILE* in, model_state& state) {
    const pipe_file_lines f = pipe_file_lines::load(in, state.run.options.grid_pipe);
    // The three passes depend on each other in this order: the header gives the cell count, the
    // second pass the pipe counts and table width, and the third fills tables of that size. The
    // first failure skips the rest.
    if (!read_header(f, state) || !count_cell_pipes(f, state) || !read_cells(f, state)) return -9;
    rt::print("Finished reading gridpipe file.\n");
    return 0;
}

}  // namespace zorva
