// The balance judge on summary excerpts: a block closes when its printed
// terms sum to zero within the tolerance, whatever percentage it prints; a
// block with outputs and no inputs, a term that is not a number, a balance
// flagged for having no input and a missing event report each fail.
#include <gtest/gtest.h>

#include <string>

#include "balance_judge.h"

namespace combination {
namespace {

// A one-event run without channels whose water closes: 100 + 900 in,
// 50 + 700 + 250 out.
const std::string water =
    "Note: all volumes in cubic meters.\n"
    "initial volume of overland flow:         100.0\n"
    "volume of total rainfall:                900.0\n"
    "volume of infiltrated water:             700.0\n"
    "volume of discharge:                     250.0\n"
    "volume remaining on surface:              50.0\n"
    "mass conservation error:              0.000000 percent\n"
    "GLOBAL MASS BALANCE CALCULATIONS \n"
    "Initial volume on surface=                              100.00 \n"
    "Final volume on surface=                                 50.00\n"
    "Total amount of precip=                                 900.00\n"
    "Total amount of infiltration=                           700.00\n"
    "Total amount of discharge=                              250.00\n"
    "Mass balance error of surface components =              0.000000 percent\n"
    "Overall mass balance error =                            0.000000 percent\n";

std::string channel_block(const std::string& initial, const std::string& from_overland, const std::string& outlet,
                          const std::string& error) {
    return "Channel Contaminant Transport Summary for Tracer \n"
           "Initial Mass in Channels            " + initial + " \n"
           "Final Mass in Channels                  0.00 \n"
           "Mass gain from overland             " + from_overland + " \n"
           "Outlet mass flux                    " + outlet + " \n"
           "Contam mass balance error     " + error + "\n";
}

TEST(BalanceJudge, SumsThePrintedTermsOfEveryBlock) {
    const values v{};  // explicit routing, no infiltration method, uniform rain
    struct judge_case {
        std::string summary;
        std::string fault;  // a part of the one fault line expected, empty when all closes
    };
    const judge_case cases[] = {
        {water, ""},
        {water + channel_block("10.00", "90.00", "100.00", "0.00 percent "), ""},
        // The printed percentage says nothing: 10 kg are gone.
        {water + channel_block("10.00", "90.00", "90.00", "0.00 percent "), "channel mass: inputs and initial 100.00"},
        {water + channel_block("0.00", "0.00", "1442.00", "-1442.00 kg, NO INPUT OR INITIAL MASS "),
         "NO INPUT OR INITIAL MASS"},
        {water + channel_block("0.00", "0.00", "1442.00", "0.00 percent "), "with no input or initial storage"},
        {water + channel_block("10.00", "nan", "10.00", "0.00 percent "),
         "\"Mass gain from overland\" is not a number"},
        {water.substr(water.find("GLOBAL")), "0 event water balances, not 1"},
    };
    for (const judge_case& c : cases) {
        const std::string faults = balance_faults(c.summary, v);
        if (c.fault.empty()) {
            EXPECT_EQ(faults, "") << c.summary;
        } else {
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults << "\nin\n" << c.summary;
        }
    }
}

}  // namespace
}  // namespace combination
