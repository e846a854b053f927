// Pairs the outlet hydrograph with the dates file and writes the flow table;
// called by the post-processor's entry.
#include "postproc/flow_table.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "postproc/word_reader.h"

namespace postproc {

namespace {

// Each date and time pair takes the next discharge from the hydrograph and becomes one row of the
// table. The entry routine opens both inputs and hands the streams to the row loop, which writes
// to a temporary file that is renamed at the end. The three-way read result lets the loop tell the
// end of the hydrograph, after which the last discharge carries on, from a malformed entry, which
// stops the run.
enum class Read { value, ended, bad };

// Reads one hydrograph pair (time, dropped; discharge). A pair cut short at
// the end of the file counts as the end.
Read next_discharge(WordReader& hydrograph, double& discharge, std::FILE* errors) {
    std::string word;
    long line = 0;
    double time = 0.0;
    double value = 0.0;
    // The time is parsed as well, although it is dropped, so a time that is not a number also
    // gives bad.
    for (double* target : {&time, &value}) {
        if (!hydrograph.next(word, line, std::string::npos)) return Read::ended;
        if (!rt::parse_decimal(word, *target)) {
            rt::fprint(errors, "main: \"%s\" line %ld: \"%s\" is not a number\n", kHydrographFile, line,
                       word.c_str());
            return Read::bad;
        }
    }
    // Set only once both words have parsed: at the end of the hydrograph the caller's discharge
    // keeps its last value, which the repeated rows print.
    discharge = value;
    return Read::value;
}

bool word_fits(const std::string& word, long line, const char* what, std::FILE* errors) {
    // The reader keeps at most one character beyond the limit, so a 150-character word arrives
    // with 100 and fails here, while one of 99 passes.
    if (word.size() <= kMaxWordLength) return true;
    rt::fprint(errors, "main: \"%s\" line %ld: the %s word is longer than %d characters\n", kDatesFile, line, what,
               static_cast<int>(kMaxWordLength));
    return false;
}

int report_unreadable(const char* name) {
    rt::fprint(stderr, "main: cannot open \"%s\" for reading\n", name);
    return 1;
}

}  // namespace

int write_flow_table(std::istream& hydrograph_in, std::istream& dates_in, std::FILE* out, std::FILE* errors) {
    WordReader hydrograph(hydrograph_in);
    WordReader dates(dates_in);
    std::string date;
    std::string time;
    long date_line = 0;
    long time_line = 0;
    double discharge = 0.0;
    bool have_discharge = false;
    bool hydrograph_ended = false;
    long rows = 0;
    long discharges = 0;
    while (dates.next(date, date_line, kMaxWordLength)) {
        if (!word_fits(date, date_line, "date", errors)) return 1;
        // A final date with no time after it ends the loop without a row.
        if (!dates.next(time, time_line, kMaxWordLength)) break;
        if (!word_fits(time, time_line, "time", errors)) return 1;
        if (!hydrograph_ended) {
            const Read r = next_discharge(hydrograph, discharge, errors);
            if (r == Read::bad) return 1;
            hydrograph_ended = r == Read::ended;
            have_discharge = have_discharge || r == Read::value;
            if (r == Read::value) ++discharges;
        }
        // Can only be true on the first row, since have_discharge is never cleared.
        if (!have_discharge) {
            rt::fprint(errors, "main: \"%s\" holds no discharge for the first date (\"%s\" line %ld)\n",
                       kHydrographFile, kDatesFile, date_line);
            return 1;
        }
        rt::fprint(out, "sim_flows   %s     %s     %16.8lf\n", date.c_str(), time.c_str(), discharge);
        ++rows;
    }
    // With 3 discharges and 5 dates, rows 4 to 5 are named. Hydrograph entries beyond the last
    // date are not read and give no message.
    if (rows > discharges)
        rt::fprint(errors,
                   "main: warning: \"%s\" holds %ld discharges for %ld dates: rows %ld to %ld of \"%s\" repeat "
                   "its last discharge\n",
                   kHydrographFile, discharges, rows, discharges + 1, rows, kFlowTableFile);
    return 0;
}

// The table is written to a file of its own and takes the table's name only
// when it is whole: a failure leaves the table of an earlier run as it was.
int run_postprocessor() {
    std::ifstream hydrograph(kHydrographFile);
    std::ifstream dates(kDatesFile);
    int status = 0;
    // Both inputs are checked before returning, so one run reports both if neither opens.
    if (!hydrograph.is_open()) status = report_unreadable(kHydrographFile);
    if (!dates.is_open()) status = report_unreadable(kDatesFile);
    if (status != 0) return status;
    const std::string part = std::string(kFlowTableFile) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (out == nullptr) {
        rt::fprint(stderr, "main: cannot open \"%s\" for writing\n", part.c_str());
        return 1;
    }
    status = write_flow_table(hydrograph, dates, out, stderr);
    // The error flag must be read before fclose ends the stream. Closing flushes buffered rows and
    // can itself fail, so both results count.
    const bool write_failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || write_failed) {
        rt::fprint(stderr, "main: cannot write \"%s\"\n", part.c_str());
        status = 1;
    }
    if (status == 0 && std::rename(part.c_str(), kFlowTableFile) != 0) {
        rt::fprint(stderr, "main: cannot replace \"%s\" by \"%s\"\n", kFlowTableFile, part.c_str());
        status = 1;
    }
    // After a successful rename the temporary name is gone, so only a failed run has something to
    // remove.
    if (status != 0) std::remove(part.c_str());
    return status;
}

}  // namespace postproc
