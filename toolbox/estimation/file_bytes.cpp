// Whole-file reads and the stream handle; see file_bytes.h.
#include "toolbox/estimation/file_bytes.h"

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
    std::rewind(stream);
    bytes.clear();
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() < used + 65536) bytes.resize(used + 65536);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        used += got;
        if (got == 0) break;
    }
    const bool ok = std::ferror(stream) == 0;
    bytes.resize(used);
    std::clearerr(stream);
    return ok;
}

}  // namespace toolbox
