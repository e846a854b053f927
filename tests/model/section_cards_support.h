// Shared by the card-section tests: reads a small project file through the
// project-file reader and checks tables of cards against option fields.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "card_test_support.h"
#include "model/core/error_record.h"
#include "model/core/project_file.h"
#include "model/core/project_options.h"
#include "support/test_support.h"

namespace section_cards {

using zorva::project_options;
using zorva::rain_params;
using zorva::run_params;
using zorva::transport_options;

struct read_result {
    project_options opt;
    run_params run;
    rain_params rain;
    std::string out;  // what the reader printed on standard output
};

// Reads "ZORVAPROJECT" followed by `body` through read_project_file; the
// error record is cleared first and left as the reading left it.
inline std::unique_ptr<read_result> read_cards(const std::string& body) {
    testing_support::TempDir dir;
    const auto path = dir.write("cards.prj", "ZORVAPROJECT\n" + body);
    auto r = std::make_unique<read_result>();
    r->out = card_testing::read_project_records(path.string(), r->opt, r->run, r->rain);
    return r;
}

// The record of the options that holds a card's field: the project options
// themselves or their transport record.
template <class R>
R& record_of(project_options& opt) {
    if constexpr (std::is_same_v<R, transport_options>)
        return opt.transport;
    else
        return opt;
}

// A name card: its field and, when it has one, its given flag.
template <class R = project_options>
struct name_case {
    const char* card;
    std::string R::*field;
    int R::*flag;
};

// A real or integer card: its field and, when it has one, its given flag.
template <class R = project_options>
struct real_case {
    const char* card;
    double R::*field;
    double fallback;  // value after the reset
    int R::*flag;
};

template <class R = project_options>
struct int_case {
    const char* card;
    int R::*field;
    int fallback;
    int R::*flag;
};

// A switch card and the field it sets to 1.
template <class R = project_options>
struct switch_case {
    const char* card;
    int R::*field;
};

inline std::string numbered_name(std::size_t i) { return "file_" + std::to_string(i) + ".map"; }

// Every name card once with its own name (upper-case words), then checks
// field and flag; then the defaults, a repeated card and a missing value.
template <class R = project_options>
void check_name_cards(const std::vector<name_case<R>>& cases) {
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i) body += std::string(cases[i].card) + " " + numbered_name(i) + "\n";
    auto r = read_cards(body);
    ASSERT_EQ(zorva::err_rec.fatal, 0) << r->out;
    EXPECT_EQ(r->out, "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].card);
        EXPECT_EQ(record_of<R>(r->opt).*cases[i].field, numbered_name(i));
        if (cases[i].flag) {
            EXPECT_EQ(record_of<R>(r->opt).*cases[i].flag, 1);
        }
    }

    auto none = read_cards("");
    for (const name_case<R>& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(record_of<R>(none->opt).*c.field, "");
        if (c.flag) {
            EXPECT_EQ(record_of<R>(none->opt).*c.flag, 0);
        }
    }

    // Given twice the later name stands; given without a name the field is
    // emptied and the flag still set.
    for (const name_case<R>& c : cases) {
        SCOPED_TRACE(c.card);
        auto twice = read_cards(std::string(c.card) + " first.map\n" + c.card + " \"second one.map\"\n");
        EXPECT_EQ(record_of<R>(twice->opt).*c.field, "second one.map");
        auto empty = read_cards(std::string(c.card) + " first.map\n" + c.card + "\n");
        EXPECT_EQ(record_of<R>(empty->opt).*c.field, "");
        if (c.flag) {
            EXPECT_EQ(record_of<R>(empty->opt).*c.flag, 1);
        }
    }
}

template <class R = project_options>
void check_real_cards(const std::vector<real_case<R>>& cases) {
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i)
        body += std::string(cases[i].card) + " " + std::to_string(i) + ".25\n";
    auto r = read_cards(body);
    ASSERT_EQ(zorva::err_rec.fatal, 0) << r->out;
    auto none = read_cards("");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const real_case<R>& c = cases[i];
        SCOPED_TRACE(c.card);
        EXPECT_DOUBLE_EQ(record_of<R>(r->opt).*c.field, static_cast<double>(i) + 0.25);
        if (c.flag) {
            EXPECT_EQ(record_of<R>(r->opt).*c.flag, 1);
        }
        EXPECT_DOUBLE_EQ(record_of<R>(none->opt).*c.field, c.fallback);
        if (c.flag) {
            EXPECT_EQ(record_of<R>(none->opt).*c.flag, 0);
        }
        // missing value and non-numbers read as 0; a numeric prefix counts
        auto missing = read_cards(std::string(c.card) + " 7.5\n" + c.card + "\n");
        EXPECT_DOUBLE_EQ(record_of<R>(missing->opt).*c.field, 0.0);
        auto word = read_cards(std::string(c.card) + " ten\n");
        EXPECT_DOUBLE_EQ(record_of<R>(word->opt).*c.field, 0.0);
        auto prefix = read_cards(std::string(c.card) + " 2.5e1abc\n");
        EXPECT_DOUBLE_EQ(record_of<R>(prefix->opt).*c.field, 25.0);
    }
}

template <class R = project_options>
void check_int_cards(const std::vector<int_case<R>>& cases) {
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i)
        body += std::string(cases[i].card) + " " + std::to_string(i + 3) + "\n";
    auto r = read_cards(body);
    ASSERT_EQ(zorva::err_rec.fatal, 0) << r->out;
    auto none = read_cards("");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int_case<R>& c = cases[i];
        SCOPED_TRACE(c.card);
        EXPECT_EQ(record_of<R>(r->opt).*c.field, static_cast<int>(i) + 3);
        if (c.flag) {
            EXPECT_EQ(record_of<R>(r->opt).*c.flag, 1);
        }
        EXPECT_EQ(record_of<R>(none->opt).*c.field, c.fallback);
        if (c.flag) {
            EXPECT_EQ(record_of<R>(none->opt).*c.flag, 0);
        }
        auto missing = read_cards(std::string(c.card) + " 9\n" + c.card + "\n");
        EXPECT_EQ(record_of<R>(missing->opt).*c.field, 0);
        auto prefix = read_cards(std::string(c.card) + " 12abc\n");
        EXPECT_EQ(record_of<R>(prefix->opt).*c.field, 12);
    }
}

template <class R = project_options>
void check_switch_cards(const std::vector<switch_case<R>>& cases) {
    auto none = read_cards("");
    for (const switch_case<R>& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(record_of<R>(none->opt).*c.field, 0);
        // card words are case-insensitive; a switch stays on when repeated
        auto on = read_cards(std::string(c.card) + "\n" + c.card + " 0\n");
        EXPECT_EQ(zorva::err_rec.fatal, 0);
        EXPECT_EQ(record_of<R>(on->opt).*c.field, 1);
    }
}

// An over-long name (128 characters) is refused with a message naming the
// card and line, a fatal code, and the cards after it are not read.
// `first_line` is the line before the card (NUTRIENTS for the nutrient cards).
inline void check_long_name_refused(const std::string& card, const std::string& first_line = "GRIDSIZE 30") {
    const std::string name(128, 'n');
    auto r = read_cards(first_line + "\n" + card + " " + name + "\nROWS 5\n");
    EXPECT_NE(zorva::err_rec.fatal, 0) << card;
    EXPECT_NE(r->out.find(card), std::string::npos) << r->out;
    EXPECT_NE(r->out.find("line 3"), std::string::npos) << r->out;
    EXPECT_EQ(r->run.rows, 0) << card;  // reading ended at the refused card
    zorva::clear_error(zorva::err_rec);
}

}  // namespace section_cards
