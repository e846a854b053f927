// Tests of the toolbox program's start-up and modes, run as a program in a
// scratch folder: usage, output names, modes, stop-file removal and the
// refusals of unsafe file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "toolbox_test_fixture.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;
using toolbox_test::ControlSpec;

// A folder with the shell model's files and a control file `name`.
void prepare(const TempDir& dir, const ControlSpec& spec, const std::string& name = "case.pst") {
    const std::string fixtures = std::string(TESTS_DIR) + "/toolbox/fixtures/shell_model/";
    for (const char* f : {"model.sh", "model.tpl", "model.ins"}) {
        dir.write(f, testing_support::read_file(fixtures + f));
    }
    // The files were written as plain text, so the script needs the execute permission before it
    // can be started as a command.
    std::filesystem::permissions(dir.file("model.sh"), std::filesystem::perms::owner_all);
    dir.write(name, spec.text());
}

// Keeps the default control file and changes nothing but its mode word, so differences between the
// cases come from the mode alone.
ControlSpec mode(const char* word) {
    ControlSpec s;
    s.mode = word;
    return s;
}

TEST(ToolboxEntry, NoArgumentPrintsUsage) {
    TempDir dir;
    const RunResult r = testing_support::run_program(TOOLBOX_BIN, "", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out,
              "\nNo command line arguments.\nAt the command prompt, please also enter the name\n"
              "of the input control file following the Program name.\n");
}

TEST(ToolboxEntry, ModesThatRunNothingSayWhyAndFail) {
    // The printed text is compared in full, so an extra line of output fails a case. The first row
    // gives the control file without its extension, the others with it; both forms must be
    // accepted.
    const struct {
        const char* mode;
        const char* args;
        const char* printed;  // the whole console output
    } cases[] = {
        {"scemua", "case", "\nThe toolbox does not run SCE-UA calibration (mode scemua): nothing was done.\n"},
        {"unknown", "case.pst",
         "\nThe mode \"unknown\" of the control file is unknown: it must be estimation, regularization,\n"
         "regularisation, cmaes, cmaesrbf, rbf or scemua.\n"},
        {"prediction", "case.pst",
         "\nCurrently, the Toolbox does not support prediction capabilities.\nPlease change the MODE parameter in "
         "the control\nfile to 'estimation' or 'regularization' and recommence execution of the Toolbox.\n\n"},
        {"regularisation", "case.pst",
         "\nAt least one piece of prior information must be specified to run in regularization mode.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        prepare(dir, mode(c.mode));
        // Left over as if from an earlier run. It must go even when the mode is refused, so the
        // removal cannot wait until the mode is known to be usable.
        dir.write("pest.stp", "1\n");
        const RunResult r = testing_support::run_program(TOOLBOX_BIN, c.args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, c.printed);
        EXPECT_FALSE(dir.exists("pest.stp")) << "an old stop file is removed at start-up";
        // The model's input file is written from the template before the command runs, so its
        // absence shows that the program stopped before that step.
        EXPECT_FALSE(dir.exists("model.in")) << "no model run";
    }
    // The global-search modes need their settings file (and the self-test a seed).
    const struct {
        const char* mode;
        const char* message;
    } search_cases[] = {
        {"cmaes", "\nCannot open initials.par: the cmaes mode reads its settings from that file"},
        {"cmaesrbf", "\nCannot open initials.par: the cmaesrbf mode reads its settings from that file"},
        {"rbf", "The seed must be a whole number"},  // no seed on standard input
    };
    for (const auto& c : search_cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        prepare(dir, mode(c.mode));
        const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
        EXPECT_EQ(r.exit_code, 1);
        // A search is enough here: the rows give just the part of the message that tells the
        // reason, and other text may stand around it.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(dir.exists("model.in")) << "no model run";
    }
}

TEST(ToolboxEntry, EstimationWritesItsOutputsUnderTheBaseName) {
    TempDir dir;
    ControlSpec spec = mode("estimation");
    // With NOPTMAX 0 the model runs once at the starting values and no iteration follows, so the
    // parameter file checked below must hold those starting values.
    spec.noptmax = 0;
    prepare(dir, spec);
    // If this old file were still there after the first model run, the program would end with exit
    // code 1 instead of 0.
    dir.write("pest.stp", "1\n");
    const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case", dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Toolbox is running in parameter estimation mode.\n\nToolbox run record: case case\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(dir.exists("pest.stp"));
    EXPECT_EQ(dir.read("case.mtt"), "");
    EXPECT_EQ(dir.read("case.par"), "2.000000\n100.000000\n");
    EXPECT_NE(dir.read("case.rec").find("OPTIMISATION RESULTS"), std::string::npos);
}

TEST(ToolboxEntry, DerivativeWordsAreCheckedOnlyWhereAJacobianIsComputed) {
    ControlSpec spec;
    // The fault sits in the derivative word alone; the same control file is then used with both
    // modes.
    spec.groups = {"g1 relative 0.01 0.0 always_4 2.0 parabolic"};
    for (const char* word : {"scemua", "estimation"}) {
        SCOPED_TRACE(word);
        spec.mode = word;
        TempDir dir;
        prepare(dir, spec);
        const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
        // Each comparison below works in both directions. The estimation mode must complain about
        // FORCEN and not mention SCE-UA, while the scemua mode must give its own refusal and say
        // nothing of the derivative word.
        const bool jacobian = std::string(word) == "estimation";
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_EQ(r.out.find("FORCEN \"always_4\"") != std::string::npos, jacobian) << r.out;
        EXPECT_EQ(r.out.find("SCE-UA") != std::string::npos, !jacobian) << r.out;
    }
}

TEST(ToolboxEntry, BaseNameStopsAtTheFirstFullStopAndRestartAppends) {
    TempDir dir;
    ControlSpec spec = mode("estimation");
    spec.noptmax = 0;
    // The name holds two full stops. Cutting at the first gives "run", so the outputs are run.rec
    // and run.sen and not run.new.rec.
    prepare(dir, spec, "run.new.pst");
    dir.write("run.rec", "old record\n");
    dir.write("run.sen", "old sensitivities\n");
    // No restart file is put in the folder, yet with NOPTMAX 0 the start with "/r" is expected to
    // succeed. What is tested is that the switch opens the outputs for appending.
    RunResult r = testing_support::run_program(TOOLBOX_BIN, "run.new.pst /r", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(dir.read("run.rec").rfind("old record\n", 0), 0u);
    // "old record" and its line end are 11 characters, so a larger size shows that new text
    // follows the old.
    EXPECT_GT(dir.read("run.rec").size(), 11u);
    // No Jacobian is computed with NOPTMAX 0, so nothing is added to the sensitivity file and the
    // old text must be all it holds.
    EXPECT_EQ(dir.read("run.sen"), "old sensitivities\n");
    r = testing_support::run_program(TOOLBOX_BIN, "run.new.pst /x", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // A switch other than "/r" is no restart: the record starts afresh with its title, and the old
    // text at its head is gone.
    EXPECT_EQ(dir.read("run.rec").rfind("                            OPTIMIZATION RECORD\n", 0), 0u);
}

TEST(ToolboxEntry, UnsafeOrFailingFilesAreRefused) {
    // Two rows spell the file differently from the name it is known by: "./model.ins" and
    // "sub/../case.rec". A plain comparison of the text would miss them. The run record does not
    // exist yet at that moment, so the check must also work for a file still to be created.
    const struct {
        const char* what;
        std::vector<std::string> templates;
        const char* message;
    } cases[] = {
        {"input over the template", {"model.tpl model.tpl"}, "Model input file model.tpl is a template file"},
        {"input over the instruction file", {"model.tpl ./model.ins"}, "is an instruction file (model.ins)"},
        {"input over the control file", {"model.tpl case.pst"}, "is the control file"},
        {"input over the run record", {"model.tpl sub/../case.rec"}, "is the run record"},
        {"missing template", {"nothere.tpl model.in"}, "Cannot open template file nothere.tpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // This mode ends with exit code 1 in any case, so the exit code proves little here. The
        // message is what shows that the file check came first.
        ControlSpec spec = mode("scemua");
        spec.templates = c.templates;
        prepare(dir, spec);
        // On Unix a path through "sub/.." resolves only if the folder "sub" exists.
        std::filesystem::create_directory(dir.file("sub"));
        const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // The template must still begin with its own header, which shows that the refusal came
        // before anything was written over it.
        EXPECT_EQ(testing_support::read_file(dir.file("model.tpl")).rfind("ptf #", 0), 0u);
    }
    // An output file that cannot be opened (a folder holds its name).
    TempDir dir;
    prepare(dir, mode("estimation"));
    // Opening a folder for writing fails whatever the permissions are, so the case also works for
    // a user who may write anywhere.
    std::filesystem::create_directory(dir.file("case.sen"));
    const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("Cannot open output file case.sen"), std::string::npos) << r.out;
}

// A start that is refused (a misspelt mode word, a restart without its file,
// a CMA-ES mode without its settings) changes none of the earlier run's outputs.
TEST(ToolboxEntry, RefusedStartKeepsTheEarlierOutputs) {
    // The rows also fix the order of the checks. Regularization with "/r" lacks both prior
    // information and a restart file, and the message about prior information must win, so the
    // mode is checked before the restart file is opened.
    const struct {
        const char* mode;
        const char* args;
        const char* message;
    } cases[] = {
        {"estimaton", "case.pst", "The mode \"estimaton\" of the control file is unknown"},
        {"scemua", "case.pst", "does not run SCE-UA calibration"},
        {"regularisation", "case.pst", "At least one piece of prior information must be specified"},
        {"estimation", "case.pst /r", "Error opening the restart file.\n"},
        {"regularization", "case.pst /r", "At least one piece of prior information must be specified"},
        {"cmaes", "case.pst", "Cannot open initials.par"},
    };
    const char* outputs[] = {"case.rec", "case.sen", "case.mtt", "case.par"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.args);
        TempDir dir;
        prepare(dir, mode(c.mode));
        // Each file gets a text with its own name in it, so a file that was emptied, extended or
        // swapped with another fails the comparison after the run.
        for (const char* name : outputs) dir.write(name, std::string("earlier ") + name + "\n");
        const RunResult r = testing_support::run_program(TOOLBOX_BIN, c.args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        for (const char* name : outputs) EXPECT_EQ(dir.read(name), std::string("earlier ") + name + "\n");
        EXPECT_FALSE(dir.exists("model.in")) << "no model run";
    }
}

TEST(ToolboxEntry, FileTextIsPrintedNeverUsedAsAFormat) {
    TempDir dir;
    ControlSpec spec = mode("scemua");
    // As a printf format this name would read arguments that were not passed, and "%n" would even
    // write through one of them.
    spec.params[0] = "%s%n%x none r 1 0 10 g1 1 0 1";
    spec.ties.clear();
    prepare(dir, spec);
    // The first space names the parameter above and is accepted; the second names "%d", which no
    // parameter has. The message must show those two characters unchanged, where a format would
    // put a number in their place.
    dir.write("model.tpl", "ptf #\n#%s%n%x#\n#%d#\n");
    const RunResult r = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("parameter space 2 names \"%d\", which is not a parameter"), std::string::npos) << r.out;
}

}  // namespace
