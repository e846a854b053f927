// Shared set-up of the fuzz targets: a scratch folder of the process, the
// fuzz input written there as a file, standard input and output sent to the
// null device (the readers print and a few read the console). The model's
// targets add the state and reset of fuzz_model.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/core/file_handle.h"

namespace fuzz {

// The scratch folder (created once, removed at exit), with a trailing '/'.
const std::string& scratch();

// Writes `text` as scratch()/name and gives its path.
std::string write_file(const std::string& name, const std::string& text);

// Writes the fuzz bytes as scratch()/name and gives its path.
std::string write_input(const std::string& name, const std::uint8_t* data, std::size_t size);

// The fuzz bytes written as scratch()/name and opened for reading.
zorva::file_handle open_input(const std::string& name, const std::uint8_t* data, std::size_t size);

// Called once: stdin and stdout to the null device, the scratch folder made
// the working folder (relative names in an input land there, so the corpus
// and artifact folders given to a target must be absolute paths).
void start();

}  // namespace fuzz

// Every target defines the entry and calls fuzz::start() from the init hook.
#define ZORVA_FUZZ_INIT                                        \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {       \
        fuzz::start();                                         \
        return 0;                                              \
    }
