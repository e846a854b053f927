// Whole-file reads and an owning handle for C streams, shared by the readers
// and writers of the toolbox's files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace toolbox {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr) std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file by its name (directly, never through a command interpreter).
FileHandle OpenFile(const std::string& name, const char* mode);

// Reads a whole file in binary mode; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& name, std::string& bytes);

// Rewinds an open stream and reads all its bytes into `bytes` (reusing its
// storage); false on a read error.
bool ReadWholeStream(std::FILE* stream, std::vector<char>& bytes);

// Replaces the content of a file by `bytes` (binary); false when it cannot be
// created or written.
bool WriteWholeFile(const std::string& name, const std::string& bytes);

}  // namespace toolbox
