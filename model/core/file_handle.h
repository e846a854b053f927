// An owned C stream: closed when reset or destroyed. The model keeps its open
// files in these so that no path out of a run leaves a file open.
#pragma once

#include <cstdio>
#include <memory>

namespace zorva {

struct file_closer {
    void operator()(std::FILE* f) const noexcept {
        if (f) std::fclose(f);
    }
};

using file_handle = std::unique_ptr<std::FILE, file_closer>;

}  // namespace zorva
