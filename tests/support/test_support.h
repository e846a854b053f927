// Helpers shared by the tests: a scratch folder that removes itself, file
// reading and writing, running a built program inside a folder, and the
// standard output of a call.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // Writes text (bytes as given) into a file of the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// Writes the files of a project into its folder and gathers the cards that name them.
class project_writer {
public:
    explicit project_writer(const std::filesystem::path& dir) : dir_(dir) {}
    // Writes `text` into `name` and adds "CARD name" to the project's cards.
    void file(const std::string& card, const std::string& name, const std::string& text) {
        write_file(dir_ / name, text);
        if (!card.empty()) cards += card + " " + name + "\n";
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::string cards;

private:
    std::filesystem::path dir_;
};

struct RunResult {
    int exit_code = -1;
    std::string out;  // standard output and standard error, merged
};

// Runs `program args` in `dir` with standard input from /dev/null and with
// ZORVA_CHECK_BALANCE=1, so that a model run checks its water balance at
// every step.
RunResult run_program(const std::string& program, const std::string& args,
                      const std::filesystem::path& dir);

// What `call` prints on standard output (stdio's stdout is flushed before
// and after it).
std::string console_of(const std::function<void()>& call);

}  // namespace testing_support
