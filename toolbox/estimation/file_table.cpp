// Opening of the instruction and template file tables; see file_table.h.
#include "toolbox/estimation/file_table.h"

#include "common/print_format.h"

namespace toolbox {

// Puts file i in slot i - 1, asking name_of for each name in order, and stops at the first that
// cannot be opened. Files opened before that failure stay open in `files`, which owns them.
ErrorFlag OpenFileTable(int count, const char* kind, const std::function<const std::string&(int)>& name_of,
                        FileTable& files) {
    // Refused before anything is opened: 25 files fill slots 0 to 24, a 26th is too many.
    if (count >= 26) {
        rt::print("\n");
        rt::print("Currently, the Toolbox does not support more than 25 %s files.\n", kind);
        rt::print("Please recompile the code to accomodate the unusually large number of %s files.\n", kind);
        rt::print("\n");
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        const std::string& name = name_of(i);
        files[static_cast<std::size_t>(i - 1)] = OpenFile(name, "rb");
        if (!files[static_cast<std::size_t>(i - 1)]) {
            rt::print("\nCannot open %s file %s\n", kind, name.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace toolbox
