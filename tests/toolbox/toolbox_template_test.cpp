// Tests of the template files: values written into parameter spaces in
// "%.7E" form, every other byte (CRLF and LF line ends included) copied
// unchanged, name matching, and the refusals of the start-up scan.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/templates.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using testing_support::TempDir;
using toolbox_test::ControlSpec;
using toolbox_test::ScopedCwd;

// A scratch folder with one template; start must succeed before write is called, because write
// uses the record and the table that start fills. The folder is the working folder only inside
// these two calls.
struct TemplateSetup {
    TempDir dir;
    ControlRecord r;
    TemplateFileTable table;

    // Reads the control text, writes the template and opens and scans it.
    int start(const ControlSpec& spec, const std::string& tpl) {
        dir.write("model.tpl", tpl);
        ScopedCwd cwd(dir.path());
        // Bad control text gives -1, so a test that expects the refusal value 1 cannot pass on a
        // faulty ControlSpec.
        if (toolbox_test::read_control(r, spec.text()) != 0) return -1;
        if (OpenTemplateFiles(r, table) != 0) return 1;
        return ScanTemplateFiles(r, table);
    }
    std::string write(ValueSlot slot) {
        ScopedCwd cwd(dir.path());
        OutputFileNames names;
        EXPECT_EQ(WriteModelInputFile(r, names, 1, slot, table), 0);
        return dir.read("model.in");
    }
};

// One untransformed and one log parameter, so that writing is tested both with and without the way
// back from the logarithm.
ControlSpec kh_spec() {
    ControlSpec s;
    s.params = {"kh none relative 2.5 -10 10 g1 1.0 0.0 1", "b log factor 10 1 10000 g1 1.0 0.0 1"};
    return s;
}

TEST(ToolboxTemplates, ValuesGoIntoSpacesAndTheRestIsCopied) {
    TemplateSetup t;
    ASSERT_EQ(t.start(kh_spec(), "ptf #\nK = #kh   #  after\nB=#b#;#kh#\n"), 0);
    EXPECT_EQ(t.r.templates[1].NSPACES, 3);
    // The whole space, markers included, gives way to the 14 characters of the number without
    // padding, though the first space is 7 characters wide. A line end is added after the last one
    // of the template.
    EXPECT_EQ(t.write(slot_current), "K = 2.5000000E+000  after\nB=1.0000000E+001;2.5000000E+000\n\n");
    // Trial and second values differ from the current ones, so a wrong slot shows up. For b the
    // values are logarithms: 2.0 is written as 100 and -1.0 as 0.1.
    t.r.params[1].PARVALTRIAL = -0.125;
    t.r.params[2].PARVALTRIAL = 2.0;
    t.r.params[1].PARVALSECOND = 1e-300;
    t.r.params[2].PARVALSECOND = -1.0;
    EXPECT_EQ(t.write(slot_trial), "K = -1.2500000E-001  after\nB=1.0000000E+002;-1.2500000E-001\n\n");
    EXPECT_EQ(t.write(slot_second), "K = 1.0000000E-300  after\nB=1.0000000E-001;1.0000000E-300\n\n");
}

TEST(ToolboxTemplates, SpacesOfAnyWidthAreAccepted) {
    TemplateSetup t;
    const std::string wide = "#kh" + std::string(5000, ' ') + "#";
    ASSERT_EQ(t.start(kh_spec(), "ptf #\nK = " + wide + " end\n"), 0);
    EXPECT_EQ(t.write(slot_current), "K = 2.5000000E+000 end\n\n");
}

TEST(ToolboxTemplates, LineEndsAndOtherBytesPassUnchanged) {
    // 46 is the byte count of the literal, 10 + 10 + 10 + 16 over its four lines, and must follow
    // a change of the text; a smaller number would cut the end off.
    const std::string body = std::string("line one\r\nx=$kh$\ty\r\n\x01\xff\tbinary\nlast without end", 46);
    for (const char* header : {"ptf $\n", "jtf $\r\n"}) {
        SCOPED_TRACE(header);
        TemplateSetup t;
        ASSERT_EQ(t.start(kh_spec(), header + body), 0);
        std::string expected = body;
        expected.replace(expected.find("$kh$"), 4, "2.5000000E+000");
        // The added line end is a plain LF even after a CRLF header, and it comes although the
        // last line has none.
        EXPECT_EQ(t.write(slot_current), expected + "\n");
    }
}

TEST(ToolboxTemplates, SpaceNamesMatchInUpperOrLowerCaseOnly) {
    struct Case {
        const char* param;
        bool found;
    };
    // The template holds KH. A parameter name matches in lower or in upper case throughout; the
    // mixed Kh equals neither form.
    for (const Case c : {Case{"kh", true}, Case{"KH", true}, Case{"Kh", false}}) {
        SCOPED_TRACE(c.param);
        ControlSpec s;
        s.params = {std::string(c.param) + " none relative 1 0 10 g1 1.0 0.0 1"};
        TemplateSetup t;
        testing::internal::CaptureStdout();
        const int flag = t.start(s, "ptf #\n#KH#\n");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(flag, c.found ? 0 : 1) << out;
    }
}

TEST(ToolboxTemplates, ScanRefusesBadTemplates) {
    std::string many = "ptf #\n";
    // 5001 lines with two markers each give 10002, just over the limit of 10000.
    for (int k = 0; k < 5001; ++k) many += "#kh#\n";
    // Spaces count from 1 in the messages, and blanks are dropped from a name, so a space of
    // blanks names the empty text.
    const struct {
        const char* what;
        std::string tpl;
        const char* message;
    } cases[] = {
        {"instruction header", "pif #\n#kh#\n", "model.tpl is not a valid PEST template file.\n"},
        {"header without marker", "ptf\n#kh#\n", "model.tpl is not a valid PEST template file.\n"},
        {"odd markers", "ptf #\n#kh# #kh\n", "holds an odd number of markers (3)"},
        {"space naming no parameter", "ptf #\nx=#   #\n", "parameter space 1 names \"\", which is not a parameter"},
        {"unknown name", "ptf #\n#kh# #zz#\n", "parameter space 2 names \"zz\", which is not a parameter"},
        {"too many markers", many, "holds more than 10000 markers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateSetup t;
        testing::internal::CaptureStdout();
        const int flag = t.start(kh_spec(), c.tpl);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(flag, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST(ToolboxTemplates, OpenRefusesMissingFilesAndMoreThan25) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ControlSpec s = kh_spec();
    s.templates = {"absent.tpl model.in"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, s.text()), 0);
    TemplateFileTable table;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenTemplateFiles(r, table), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCannot open template file absent.tpl\n");
    // These files are absent too, yet the message has to be the one about the limit of 25.
    s.templates.assign(26, "absent.tpl model.in");
    ASSERT_EQ(toolbox_test::read_control(r, s.text()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(OpenTemplateFiles(r, table), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not support more than 25 template files"),
              std::string::npos);
}

}  // namespace
