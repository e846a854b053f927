// The end-of-run list of the project file's card words the reader did not
// know: warned once among the start-up lines, they are listed again where a
// user looks last, on the console and in the summary file. Called by the run
// driver at the end of every run, before the files are closed.
#include <cstdio>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/core/model_state.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

void write_list(std::FILE* out, const std::vector<std::string>& words) {
    rt::fprint(out, "\nWarning: the project file holds %d card(s) that ZORVA does not know; they were not used:\n",
               static_cast<int>(words.size()));
    for (const std::string& w : words) rt::fprint(out, "  %s\n", w.c_str());
}

}  // namespace

void list_unknown_cards(model_state& state) {
    const std::vector<std::string>& words = state.run.options.unknown_cards;
    if (words.empty()) return;
    write_list(stdout, words);
    if (state.run.summary_fp) write_list(state.run.summary_fp.get(), words);
}

}  // namespace zorva
