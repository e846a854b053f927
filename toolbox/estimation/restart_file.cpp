// Writing and reading of the restart file. One item order serves both
// directions; reals are written with 17 significant digits so that a restart
// resumes from exactly the state that was saved.
#include "toolbox/estimation/restart_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/text_cursor.h"

namespace toolbox {
namespace {

// Saves and restores the state of a run as plain text, one function, exchange, naming the items
// for both directions. RestartWriter and RestartReader offer the same members, so the templates
// below work with either, and a member that returns false stops the exchange at once. The items
// carry no labels, so their order is the file format. The public functions differ only in
// direction and in the estimation flag, and a file must be read with the flag it was written with.
class RestartWriter {
public:
    explicit RestartWriter(std::FILE* f) : f_(f) {}
    bool integer(int& v) { return rt::fprint(f_, "%d\n", v) >= 0; }
    bool real(double& v) { return rt::fprint(f_, "%.17g\n", v) >= 0; }
    bool cell(double& v) { return rt::fprint(f_, "%.17g\t", v) >= 0; }
    bool end_row() { return std::fputc('\n', f_) != EOF; }

private:
    std::FILE* f_;
};

// Mirrors the members of RestartWriter. Items are taken word by word, so tabs and line ends matter
// only as separators: cell is the same as real, and end_row has nothing to do.
class RestartReader {
public:
    explicit RestartReader(std::string text) : text_(std::move(text)) {}
    bool integer(int& v) {
        long value = 0;
        if (!text_.next_word(word_) || !rt::parse_integer(word_, value)) return false;
        v = static_cast<int>(value);
        return true;
    }
    bool real(double& v) { return text_.next_word(word_) && rt::parse_decimal(word_, v); }
    bool cell(double& v) { return real(v); }
    bool end_row() { return true; }

private:
    TextCursor text_;
    std::string word_;
};

// Goes row by row and fills the matrix in place when reading, so m must already have room for rows
// by cols entries from index 1.
template <class IO>
bool matrix(IO& io, DoubleMatrix& m, int rows, int cols) {
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            if (!io.cell(m[i][j])) return false;
        }
        if (!io.end_row()) return false;
    }
    return true;
}

template <class IO>
bool vector(IO& io, DoubleVector& v, int n) {
    for (int i = 1; i <= n; ++i) {
        if (!io.real(v[i])) return false;
    }
    return true;
}

// Entries 1..iteration. A file whose iteration count does not fit the
// history (written before NOPTMAX was lowered) is refused when read.
template <class IO>
bool history(IO& io, RestartState& s) {
    // The count has just been read from the file, so it is checked before it serves as a loop
    // limit into phi_history. The same test makes a write fail if the state itself is out of
    // range.
    if (s.iteration < 0 || s.iteration > s.phi_history.high()) return false;
    for (int k = 1; k <= s.iteration; ++k) {
        if (!io.real(s.phi_history[k])) return false;
    }
    return true;
}

// Any item added, removed or moved here shifts everything after it, and restart files written
// before such a change no longer read correctly. When reading, values go straight into the state
// and the record, so a failure part-way leaves both partly overwritten.
template <class IO>
bool exchange(IO& io, RestartState& s, ControlRecord& r, bool estimation) {
    // The Broyden settings and NPARRECALC belong to estimation files only; they are in the file
    // because a restart needs their current values.
    if (estimation && !(io.integer(r.BROYDEN) && io.integer(r.BROYDENCOND) && io.real(r.BROYDENPHIRAT) &&
                        io.integer(r.NPARRECALC))) {
        return false;
    }
    // Estimation gives each prior equation a row after the observations: 10 observations and 2
    // equations make 12 rows, against 10 without the flag.
    const int rows = r.NOBS + (estimation ? r.NPRIOR : 0);
    if (!matrix(io, s.J, rows, r.NADJ) || !matrix(io, s.Jbest, rows, r.NADJ)) return false;
    // The iteration count has to come before the history, whose length it gives.
    if (!io.integer(s.iteration) || !io.real(s.phi) || !history(io, s)) return false;
    if (!vector(io, s.best_params, r.NPAR) || !vector(io, s.best_sim, r.NOBS)) return false;
    if (!io.real(s.best_phi) || !io.integer(s.best_iteration) || !io.integer(s.switched)) return false;
    for (int j = 1; j <= r.NOBS; ++j) {
        if (!io.real(r.obs[static_cast<std::size_t>(j)].SIMVAL)) return false;
    }
    for (int j = 1; j <= r.NOBS; ++j) {
        if (!io.real(r.obs[static_cast<std::size_t>(j)].SIMTRIAL)) return false;
    }
    // PARVAL is saved in stored space, so "log" parameters return without a conversion that could
    // alter their last digits.
    for (int i = 1; i <= r.NPAR; ++i) {
        if (!io.real(r.params[static_cast<std::size_t>(i)].PARVAL)) return false;
    }
    for (int g = 1; g <= r.NOBSGP; ++g) {
        if (!io.real(r.obs_groups[static_cast<std::size_t>(g)].GROUPPHI)) return false;
    }
    return io.real(r.RLAMBDA1) && io.real(s.largest_change) && io.integer(s.small_change_count) &&
           io.real(s.last_change) && vector(io, s.start_values, r.NADJ) && io.integer(s.total_runs);
}

ErrorFlag write_file(const RestartState& state, ControlRecord& r, const OutputFileNames& names, bool estimation) {
    // Removes the previous file first, so that if the new one cannot be created no older state is
    // left to be resumed by mistake. The result is ignored because there may be no such file.
    std::remove(names.rst.c_str());
    FileHandle f = OpenFile(names.rst, "wb");
    if (!f) {
        rt::print("\nCannot create the restart file %s\n", names.rst.c_str());
        return 1;
    }
    RestartWriter out(f.get());
    // The writer only reads the state; the shared item order takes references.
    const bool ok = exchange(out, const_cast<RestartState&>(state), r, estimation);
    // Buffered data may fail to reach the disk only on closing, so that result counts too.
    // release() hands the stream to fclose and keeps the handle from closing it again; after a
    // failed exchange the handle still owns it.
    if (!ok || std::fclose(f.release()) != 0) {
        rt::print("\nCannot write the restart file %s\n", names.rst.c_str());
        return 1;
    }
    return 0;
}

ErrorFlag read_file(RestartState& state, ControlRecord& r, const OutputFileNames& names, bool estimation) {
    std::string text;
    if (!ReadWholeFile(names.rst, text)) {
        rt::print("\n\nError opening the restart file.\n");
        rt::print("Possibly previous run was not halted prematurely.\n\n");
        return 1;
    }
    RestartReader in(std::move(text));
    // The sizes used for reading come from the current control record, so a file from a
    // differently sized problem usually runs out of words or meets one of the wrong kind.
    if (!exchange(in, state, r, estimation)) {
        rt::print("\nThe restart file %s is incomplete or damaged, or was written for another control file\n"
                  "(or for more iterations than NOPTMAX now allows).\n",
                  names.rst.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

ErrorFlag WriteRestartFile(const RestartState& state, ControlRecord& record, const OutputFileNames& names) {
    return write_file(state, record, names, true);
}

ErrorFlag ReadRestartFile(RestartState& state, ControlRecord& record, const OutputFileNames& names) {
    return read_file(state, record, names, true);
}

// Leaves out the Broyden items and the rows of prior information, so its file is meant for
// ReadRestartFileReg and not for ReadRestartFile.
ErrorFlag WriteRestartFileReg(const RestartState& state, ControlRecord& record, const OutputFileNames& names) {
    return write_file(state, record, names, false);
}

ErrorFlag ReadRestartFileReg(RestartState& state, ControlRecord& record, const OutputFileNames& names) {
    return read_file(state, record, names, false);
}

}  // namespace toolbox
