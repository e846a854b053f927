// Whole-file reads and the stream handle; see file_bytes.h.
#include "toolbox/estimation/file_bytes.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace toolbox {

FileHandle OpenFile(const std::string& name, const char* mode) {
    return FileHandle(std::fopen(name.c_str(), mode));
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
    FileHandle f = OpenFile(name, "rb");
    if (!f) return false;
    bytes.clear();
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.append(chunk, got);
    return std::ferror(f.get()) == 0;
}

bool ReadWholeStream(std::FILE* stream, std::vector<char>& bytes) {
    std::size_t used = 0;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        if (size > 0) bytes.resize(static_cast<std::size_t>(size));
    }
    std::rewind(stream);
    for (;;) {
        if (used == bytes.size()) bytes.resize(used + 65536);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        used += got;
        if (got == 0) break;
    }
    const bool ok = std::ferror(stream) == 0;
    bytes.resize(used);
    std::clearerr(stream);
    return ok;
}

bool WriteWholeFile(const std::string& name, const std::string& bytes) {
    // An existing file is overwritten in place and then cut to length, which
    // spares the file system from freeing and reallocating its blocks on
    // every model run; the result is the same as writing it anew.
    std::error_code ec;
    const std::uintmax_t old_size = std::filesystem::file_size(name, ec);
    const bool existed = !ec;
    FileHandle f = existed ? OpenFile(name, "r+b") : FileHandle();
    if (!f) f = OpenFile(name, "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    if (std::fclose(f.release()) != 0 || !written) return false;
    if (existed && old_size > bytes.size()) {
        std::filesystem::resize_file(name, bytes.size(), ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace toolbox
