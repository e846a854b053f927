// Scratch folder, input files and console redirection of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>


namespace fuzz {
namespace {

// Gives the fuzz process one private folder for its files and silences its console. start() runs
// first and, through scratch(), creates the folder and enters it. Later writes reuse fixed names
// there, so an input overwrites the files of the one before. A failed set-up step aborts the
// process.
std::string make_scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // Static so that the captureless exit handler can name it, and built before std::atexit so
    // that it is destroyed only after the handler has run.
    static const std::string made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
}

}  // namespace

const std::string& scratch() {
    static const std::string dir = make_scratch();
    return dir;
}

std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = scratch() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

std::string write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
    // The explicit size carries zero bytes through to the file.
    return write_file(name, std::string(reinterpret_cast<const char*>(data), size));
}

zorva::file_handle open_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = write_input(name, data, size);
    return zorva::file_handle(std::fopen(path.c_str(), "r"));
}

void start() {
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    if (::chdir(scratch().c_str()) != 0) std::abort();
}

}  // namespace fuzz
