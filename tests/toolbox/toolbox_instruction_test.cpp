// Tests of the instruction reader: each instruction kind over LF and CRLF
// model output files, observation-name matching, and one clear error (file,
// line, observation) for each kind of bad instruction or output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using testing_support::TempDir;
using toolbox_test::ControlSpec;
using toolbox_test::ScopedCwd;

const char* const kOutput =
    "HEADER line\n"
    "FLOW   12.5   x\n"
    "  abc   7.5\n"
    "col:0123456789 42.25\n"
    "last 99\n";

// The input must have plain line feeds: a text already in CRLF form would get a second carriage
// return.
std::string crlf(const std::string& lf) {
    std::string out;
    for (const char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The flag stays -1 when the control text or the instruction file cannot be set up, so such a
// failure passes neither for a good read (0) nor for the error (1) a test expects.
struct ReadResult {
    int flag = -1;
    std::string printed;
    std::vector<double> values;  // SIMVAL of observations 1..n
};

// Reads `output` through `instructions` into slot 0 for observations `names`.
ReadResult read_output(const std::vector<std::string>& names, const std::string& instructions,
                       const std::string* output, ValueSlot slot = slot_current) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("model.ins", instructions);
    // A null output leaves model.out unwritten, which is how a test gets the missing-file error.
    if (output != nullptr) dir.write("model.out", *output);
    ControlSpec spec;
    spec.obs.clear();
    for (const auto& n : names) spec.obs.push_back(n + " 0.0 1.0 heads");
    ControlRecord r;
    ReadResult result;
    if (toolbox_test::read_control(r, spec.text()) != 0) return result;
    InstructionFileTable table;
    if (OpenInstructionFiles(r, table) != 0) return result;
    // Capturing starts after the set-up, so printed holds the reader's own text alone and can be
    // compared whole.
    testing::internal::CaptureStdout();
    result.flag = ReadModelOutputFiles(r, OutputFileNames{}, slot, table);
    result.printed = testing::internal::GetCapturedStdout();
    // Values are collected whatever the flag is, because a failed read can still have stored some
    // numbers. Index 0 of obs is skipped, so values[0] belongs to observation 1.
    for (int j = 1; j <= r.NOBS; ++j) {
        const Observation& o = r.obs[static_cast<std::size_t>(j)];
        result.values.push_back(slot == slot_trial ? o.SIMTRIAL : slot == slot_second ? o.SIMSECOND : o.SIMVAL);
    }
    return result;
}

struct KindCase {
    const char* what;
    const char* body;  // after the header line
    std::vector<double> expected;
};

TEST(ToolboxInstructions, EachInstructionKindOverLfAndCrlfOutputs) {
    const KindCase cases[] = {
        {"marker search then non-fixed read", "#FLOW# !q1!\n", {12.5}},
        {"search finds a later line", "l3 #FLOW# !q1!\n", {}},
        {"line advance and blank skips", "l3 w w !q1!\n", {7.5}},
        {"fixed columns from a blank", "l4 [q1]16:20\n", {42.25}},
        {"column skip", "l4 t15 !q1!\n", {42.25}},
        {"non-fixed read after a blank skip", "l5 w !q1!\n", {99.0}},
        {"a line feed moves to the next line", "#FLOW# !q1!\nl1 w w !q2!\n", {12.5, 7.5}},
        {"fixed read leaves the cursor on the next line", "l4 [q1]16:20\nl1 w & !q2!\n", {42.25, 99.0}},
        {"l1 stays and l2 moves one line", "l2 l1 l1 #FLOW# l2 w w !q1!\n", {7.5}},
    };
    for (const bool windows : {false, true}) {
        const std::string output = windows ? crlf(kOutput) : std::string(kOutput);
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (windows ? " (CRLF)" : " (LF)"));
            std::vector<std::string> names;
            // A case with no expected values still names q1 in its body, so at least one
            // observation is declared; otherwise the name itself would be unknown and the search
            // would not be what is tested.
            for (std::size_t k = 1; k <= std::max<std::size_t>(c.expected.size(), 1); ++k) {
                names.push_back("q" + std::to_string(k));
            }
            const ReadResult got = read_output(names, std::string("pif #\n") + c.body, &output);
            if (c.expected.empty()) {
                // The search text lies above the cursor: it is not found again.
                EXPECT_EQ(got.flag, 1);
                EXPECT_NE(got.printed.find("\"FLOW\" was not found"), std::string::npos) << got.printed;
                continue;
            }
            ASSERT_EQ(got.flag, 0) << got.printed;
            EXPECT_EQ(got.values, c.expected);
        }
    }
}

TEST(ToolboxInstructions, CarriageReturnAfterFixedAndNonFixedReads) {
    const std::string output = "a 12.5\r\nb 3\r\n";
    // After a fixed read the cursor is at the start of the next line ...
    ReadResult fixed = read_output({"q1", "q2"}, "pif #\n[q1]3:6 t2 !q2!\n", &output);
    ASSERT_EQ(fixed.flag, 0) << fixed.printed;
    EXPECT_EQ(fixed.values, (std::vector<double>{12.5, 3.0}));
    // ... after a non-fixed read it is on the carriage return.
    ReadResult free = read_output({"q1", "q2"}, "pif #\nw !q1! t4 !q2!\n", &output);
    // t4 passes four characters: carriage return, line feed, b and blank. The line end counts in
    // the skip, so a cursor already past the carriage return would overshoot the 3.
    ASSERT_EQ(free.flag, 0) << free.printed;
    EXPECT_EQ(free.values, (std::vector<double>{12.5, 3.0}));
}

TEST(ToolboxInstructions, FixedColumnReadStartsOneColumnEarly) {
    // The 19 letters and the blank put the ten characters of 1234.56789 in columns 21 to 30. A
    // read that begins at column 20 meets only that blank, while one that ended a column early
    // would lose the last digit.
    const std::string output = std::string(19, 'x') + " 1234.56789\n";
    const ReadResult got = read_output({"q1"}, "pif #\n[q1]21:30\n", &output);
    ASSERT_EQ(got.flag, 0) << got.printed;
    EXPECT_EQ(got.values, std::vector<double>{1234.56789});
}

TEST(ToolboxInstructions, ValuesGoToTheSlotAsked) {
    const std::string output = "7.25\n";
    // Each call builds a new record, so the second check cannot pass on a value left by the first.
    EXPECT_EQ(read_output({"q1"}, "pif #\n!q1!\n", &output, slot_trial).values, std::vector<double>{7.25});
    EXPECT_EQ(read_output({"q1"}, "pif #\n!q1!\n", &output, slot_second).values, std::vector<double>{7.25});
}

TEST(ToolboxInstructions, NamesMatchAsWrittenInLowerOrUpperCaseFirstObservationWins) {
    const std::string output = "1 2 3\n";
    // q1 finds Q1 through its upper-case form, and X finds x through its lower-case form. Columns
    // count from the cursor, not from the line start: after w, 1:1 gives 2 and not the 1 read
    // before.
    ReadResult got = read_output({"Q1", "qA", "x"}, "pif #\n[q1]1:1 w [qA]1:1 w !X!\n", &output);
    ASSERT_EQ(got.flag, 0) << got.printed;
    EXPECT_EQ(got.values, (std::vector<double>{1.0, 2.0, 3.0}));
    // The observation qA is neither QA nor qa, so a mixed-case observation name is found only by
    // the same spelling.
    got = read_output({"qA"}, "pif #\n[QA]1:1\n", &output);
    EXPECT_EQ(got.flag, 1);
    EXPECT_NE(got.printed.find("observation QA"), std::string::npos) << got.printed;
    // Two observations that differ in case: the lower index takes the value.
    got = read_output({"Q1", "q1"}, "pif #\n!q1! w !q1!\n", &output);
    EXPECT_EQ(got.flag, 1);  // q1 (second) is never read
    // Both reads landed on Q1: the first stored 1 and the second replaced it with 2.
    EXPECT_EQ(got.values[0], 2.0);
}

TEST(ToolboxInstructions, BadInstructionsAndOutputsGiveOneClearError) {
    const std::string output = kOutput;
    const struct {
        const char* what;
        std::vector<std::string> obs;
        std::string ins;
        const char* message;
    } cases[] = {
        {"missing header", {"q1"}, "l1 !q1!\n", "line 1 (model output file model.out): the first line must begin"},
        {"unknown observation", {"q1"}, "pif #\n#FLOW# !q1!\nl1 w w !zz!\n", "line 3, observation zz"},
        {"search text not found", {"q1"}, "pif #\n#NOPE# !q1!\n", "the search text \"NOPE\" was not found"},
        {"w with no blank", {"q1"}, "pif #\nl5 w w !q1!\n", "\"w\" found no blank before the end of the file"},
        {"l past the end", {"q1"}, "pif #\nl9 !q1!\n", "line 2 (model output file model.out): the line advance"},
        {"l1 at the end of the file", {"q1"}, "pif #\n#99#\nl1 !q1!\n", "line 3 (model output file model.out)"},
        {"l count 0", {"q1"}, "pif #\nl0 !q1!\n", "needs a count of 1 or more"},
        {"t past the end", {"q1"}, "pif #\nt500 !q1!\n", "\"t\" goes past the end"},
        {"no closing bracket", {"q1"}, "pif #\n[q1 16:20\n", "no closing \"]\""},
        {"no colon", {"q1"}, "pif #\nl4 [q1]16\n", "observation q1 (model output file model.out): the first column"},
        {"no closing exclamation", {"q1"}, "pif #\n!q1\n", "no closing \"!\""},
        {"no closing marker", {"q1"}, "pif #\n#FLOW !q1!\n", "the search text has no closing marker"},
        {"no number at the columns", {"q1"}, "pif #\n[q1]1:5\n", "no number was found at the given columns"},
        {"empty number at the cursor",
         {"q1"},
         "pif #\n!q1!\n",
         "observation q1 (model output file model.out): the number"},
        {"observation left unread", {"q1", "q3"}, "pif #\n#FLOW# !q1!\n", "Observation q3 was not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult got = read_output(c.obs, c.ins, &output);
        EXPECT_EQ(got.flag, 1);
        EXPECT_NE(got.printed.find(c.message), std::string::npos) << got.printed;
        // find and rfind agree when the text occurs once and also when it is absent, where both
        // give npos. This excludes a second message but does not require a first.
        EXPECT_EQ(got.printed.find("Error in"), got.printed.rfind("Error in")) << "one message only";
    }
    const ReadResult missing = read_output({"q1"}, "pif #\n!q1!\n", nullptr);
    EXPECT_EQ(missing.flag, 1);
    EXPECT_NE(missing.printed.find("Cannot open model output file model.out (read through instruction file model.ins)"),
              std::string::npos);
}

TEST(ToolboxInstructions, NonFiniteModelValuesAreErrorsNamingTheObservationAndLine) {
    // The forms with # are how older Microsoft C runtimes print NaN and infinity; the others are
    // the C library's spellings, in different cases and with or without a sign.
    for (const char* value : {"1.#QNAN", "1.#INF00", "-1.#IND00", "-1.#INF", "nan", "NaN", "-inf", "+Infinity"}) {
        for (const char* ins : {"pif #\nw !q1!\n", "pif #\n[q1]3:12\n"}) {
            SCOPED_TRACE(std::string(value) + " read by " + ins);
            const std::string output = std::string("x ") + value + "\n";
            const ReadResult got = read_output({"q1"}, ins, &output);
            EXPECT_EQ(got.flag, toolbox::output_not_finite);
            EXPECT_NE(got.printed.find("line 2, observation q1 (model output file model.out): the model wrote a "
                                       "non-finite value"),
                      std::string::npos)
                << got.printed;
        }
    }
    // Signed, exponent and underflowing forms read as before.
    for (const auto& [text, expected] :
         {std::pair{"+1.5", 1.5}, {"-2.5e+003", -2500.0}, {"1e-400", 0.0}, {".5", 0.5}}) {
        SCOPED_TRACE(text);
        for (const char* ins : {"pif #\nw !q1!\n", "pif #\n[q1]3:12\n"}) {
            // The range 3:12 runs past the end of these lines (x .5 has four columns), so a fixed
            // read must accept a short line. 1e-400 underflows to 0 and still counts as a good
            // read.
            const std::string line = std::string("x ") + text + "\n";
            const ReadResult got = read_output({"q1"}, ins, &line);
            ASSERT_EQ(got.flag, 0) << got.printed;
            EXPECT_EQ(got.values, std::vector<double>{expected});
        }
    }
    // A finite number just before a '#' elsewhere on the line is still a number.
    const std::string output = "x 2.5 #note\n";
    const ReadResult got = read_output({"q1"}, "pif #\nw !q1!\n", &output);
    ASSERT_EQ(got.flag, 0) << got.printed;
    EXPECT_EQ(got.values, std::vector<double>{2.5});
}

TEST(ToolboxInstructions, EveryObservationIsMarkedUnreadBeforeEachRun) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("model.ins", "pif #\n!q1! w !q2!\n");
    dir.write("model.out", "1 2\n");
    ControlSpec spec;
    spec.obs = {"q1 0 1 heads", "q2 0 1 heads"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    InstructionFileTable table;
    ASSERT_EQ(OpenInstructionFiles(r, table), 0);
    ASSERT_EQ(ReadModelOutputFiles(r, OutputFileNames{}, slot_current, table), 0);
    // The instruction file now reads only q1: q2 read in the run before does not count.
    dir.write("model.ins", "pif #\n!q1!\n");
    testing::internal::CaptureStdout();
    // The table opened before the rewrite is passed again, so the new instruction text has to take
    // effect at this call.
    EXPECT_EQ(ReadModelOutputFiles(r, OutputFileNames{}, slot_current, table), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Observation q2 was not read"), std::string::npos);
}

TEST(ToolboxInstructions, SemiFixedObservationFailsTheRead) {
    const std::string output = kOutput;
    const ReadResult got = read_output({"q1"}, "pif #\n(q1)1:5\n", &output);
    EXPECT_EQ(got.flag, 1);
    // Comparing the whole text shows that the refusal comes alone, with no further message about a
    // line or an unread observation.
    EXPECT_EQ(got.printed,
              "Semi-fixed observations are currently not supported with the calibration toolbox.\n"
              "Modify the instruction file(s) accordingly and rerun the toolbox.\n");
}

}  // namespace
