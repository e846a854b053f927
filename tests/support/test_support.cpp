/*
 * Gives a test a scratch folder, byte-exact file access and the merged output and exit status of a
 * program run there. A test builds a TempDir, writes its inputs, calls run_program on the folder's
 * path and reads the results back before the TempDir goes out of scope, because the destructor
 * normally deletes the folder. Files that cannot be opened raise an exception, while a failed
 * popen is reported as exit code -1.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace testing_support {

namespace fs = std::filesystem;


TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() /
                             ("zorva_test_" + std::to_string(rd()) + "_" + std::to_string(attempt));
        // False means the name is already taken, so another one is tried.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// ZORVA_KEEP_TEST_DIRS set keeps every folder, to look at what a test wrote.
TempDir::~TempDir() {
    if (std::getenv("ZORVA_KEEP_TEST_DIRS")) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, const std::string& text) const {
    fs::path p = path_ / name;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    write_file(p, text);
    return p;
}

std::string TempDir::read(const std::string& name) const { return read_file(path_ / name); }

bool TempDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << text;
}

static std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // A single quote cannot be escaped inside single quotes, so the string is closed, an
        // escaped quote added and the string opened again: a'b becomes 'a'\''b'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Only the folder and the program are quoted; args goes to the shell as it stands, so a caller can
// pass several words and must quote them itself.
RunResult run_program(const std::string& program, const std::string& args, const fs::path& dir) {
    // Every whole-model run of the tests checks its water balance at every step.
    std::string cmd = "cd " + shell_quote(dir.string()) + " && ZORVA_CHECK_BALANCE=1 " + shell_quote(program) + " " +
                      args + " </dev/null 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string console_of(const std::function<void()>& call) {
    // Earlier output still in the stdio buffer would otherwise be captured as if the call had
    // printed it.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace testing_support
