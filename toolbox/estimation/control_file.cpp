// ReadControlFile: opens the control file and reads its sections in order
// into the ControlRecord. Called by the toolbox entry.
#include "toolbox/estimation/control_file.h"

#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/control_sections.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/startup_messages.h"

namespace toolbox {

// "case1" becomes "case1.pst", while "case1.txt" is kept as given.
std::string ControlFileName(const std::string& argument) {
    if (argument.find('.') != std::string::npos) return argument;
    return argument + ".pst";
}

ErrorFlag ReadControlFile(ControlRecord& record, int argc, char** argv) {
    // argv[1] is read only once argc shows that it is there; a run without an argument ends here
    // with 1 and prints nothing.
    if (argc < 2) return 1;
    const std::string name = ControlFileName(argv[1]);
    std::string text;
    if (!ReadWholeFile(name, text)) {
        rt::fprint(stderr, "Cannot open %s \n", name.c_str());
        PauseBeforeExit();
        return 1;
    }
    return ReadControlText(record, name, std::move(text));
}

ErrorFlag ReadControlText(ControlRecord& r, const std::string& file_name, std::string text) {
    // Clears what an earlier read left, since optional sections do not write their fields when
    // they are absent.
    r = ControlRecord{};
    TextCursor cursor(std::move(text));
    ItemReader in(cursor, file_name);
    r.header_line1 = cursor.read_line();
    r.header_line2 = cursor.read_line();
    // The order is that of the sections in the file, and && stops at the first reader that fails.
    // Later readers depend on earlier ones: the counts of ReadControlData size the tables, and
    // ReadObservations looks its groups up among those already read.
    const bool ok = ReadControlData(in, r) && ReadSingularValueSection(in, r) && ReadParameterGroups(in, r) &&
                    ReadParameters(in, r) && ReadObservationGroups(in, r) && ReadObservations(in, r) &&
                    ReadModelCommand(in, r) && ReadFilePairs(in, r) && ReadPriorInformation(in, r) &&
                    ReadRegularisation(in, r);
    return ok ? 0 : 1;
}

}  // namespace toolbox
