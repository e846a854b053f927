// Tests of the model's error record: every catalogue message with its
// arguments, the fatal flag after report_error, and the record's edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"

namespace {

using zorva::error_record;

// Runs report_error on `rec`, printing into a temporary file, and returns
// what it printed.
std::string report_to_string(error_record& rec) {
    // The temporary file needs no name or clean-up: it is open for both writing and reading, and
    // the C library removes it when it is closed.
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records a failure but does not leave the function, so this return keeps a null
    // stream from reaching report_error. The caller then compares against an empty string.
    if (f == nullptr) return {};
    zorva::report_error(rec, f);
    // A stream opened for update must be flushed or repositioned between writing and reading. The
    // flush pushes the message out and the rewind moves back to its first byte; without the rewind
    // the loop below would start at the end and return nothing.
    std::fflush(f);
    std::rewind(f);
    std::string out;
    // The character is held as an int so that EOF stays distinct from every byte value; it is
    // narrowed to char only after the end test. Reading byte by byte also keeps newlines and
    // places no limit on the message length.
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

// Builds a pending error with the given code and four arguments that all differ, so a message that
// takes the wrong argument or swaps two of them cannot match its expected text. Code 48, for
// example, prints text_arg2 first and text_arg1 later, while code 49 does the reverse. The fatal
// flag is not set here: it keeps the default of error_record, and a test that depends on its
// starting value sets it itself.
error_record sample_record(int code) {
    error_record rec;
    rec.code = code;
    rec.text_arg1 = "card-desc";
    rec.text_arg2 = "dir/file.dat";
    rec.int_arg1 = 1234;
    // The negative value shows that the sign survives formatting, as in "[row 1234:col -56]" for
    // code 71, and it cannot be mistaken for the first integer.
    rec.int_arg2 = -56;
    return rec;
}

// One row of the table below. A change to a message, to the argument it uses or to its severity in
// the catalogue has to be repeated in the matching row.
struct expected_message {
    int code;
    // Holds the message alone, without the newline that report_error prints in front of it. It
    // must match to the last character, trailing blanks included; a few messages, such as 61 and
    // 86, end without a newline.
    const char* text;  // message with the sample arguments filled in
    // The flag cannot be derived from the wording: code 38 has no "Error:" prefix and is fatal,
    // while code 17 does not start with "Warning:" and is not. Codes without a text, 121 to 129,
    // are fatal as well.
    int fatal;         // fatal flag after report_error
};

// Checks each code in three ways: the message rendered on its own, the same message as printed by
// report_error, and the state in which the record is left. Rendering and printing are compared
// separately, so a failure shows whether the text or the reporting around it changed.
TEST(ErrorCatalogue, EveryCodePrintsItsExactMessageAndFatalFlag) {
    // The rows run from 1 to 130 in order for the reader's sake; the loop uses the code stored in
    // the row, not its position. Adjacent string literals are joined by the compiler, so a message
    // split over several source lines is still one string, and only the written \n sequences break
    // it.
    const expected_message table[] = {
        {1, "Error: Can't open file debug.out\n", 1},
        {2,
         "Error: You must give the name of a valid ZORVA project file as a command line\n"
         "argument.\n",
         1},
        {3, "Error: The specified project file was not found.\n", 1},
        {4,
         "Error: Unable to open card-desc file.\n"
         "  (File: dir/file.dat)\n",
         1},
        {5, "Error: ZORVA not compiled with QARN, but QARN file format specified\n", 1},
        {6,
         "Error: You have specified both spatially-varied and uniform Manning roughness\n"
         "using both the ROUGHNESS and MANNING_N project file cards.  Only one of\n"
         "these may be specified.  Select only one option.\n",
         1},
        {7,
         "Error: You have specified both the Penman Montieth and Deardorff\n"
         "evapo-transpiration calculation methods.  Only one may be \n"
         "specified for long-term simulations.  Select only one method.\n",
         1},
        {8,
         "Error: You have specified two of either the Surface Airways, SAMSON, or RUVO\n"
         "hydromet. file input type.  Only one file type may be specified for GINT-\n"
         "term simulations.  Select only one method.  Check your project file.\n",
         1},
        {9,
         "Error: You have specified neither the Penman Montieth or Deardorff\n"
         "evapo-transpiration calculation methods.  One method must be \n"
         "specified for long-term simulations.  Select only one method.\n",
         1},
        {10,
         "Error: You have specified both a rain gage file, and uniform rainfall\n"
         "options.  These options are mutually exclusive.  Please select\n"
         "only one option.\n",
         1},
        {11,
         "Error: You have an error in your input due to one of the following:\n"
         "\n"
         " - You have not specified a precipitation card in your project file.\n"
         "   One of either PRECIP_UNIF or PRECIP_FILE must be specified.\n"
         "   The PRECIP_FILE card must be followed by the name of the precipitation\n"
         "   input data file.  If PRECIP_UNIF is specified, then the RAIN_DURATION\n"
         "   and RAIN_INTENSITY cards must also be given, followed by the proper values\n"
         " - You have specified spatially-uniform rainfall with either a zero\n"
         "   rate or duration.  Please check that your rain rate in mm/h or\n"
         "   rain duration in minutes are both non-zero.\n",
         1},
        {12, "Error: The number of X-windows plot ordinates 1234 is greater than the dimension of the array -56\n", 1},
        {13,
         "Error: The project file specifies X-Windows plotting, but does not specify what to plot.\n"
         "You must include one or more of the following cards: XRAIN, XDEPTH, or XINFDEP\n",
         1},
        {14,
         "Warning: X-Windows Graphics Warning:\n"
         "The project file specifies X-Windows plotting of channel flow depth, but does\n"
         "not specify a channel routing method card.  This plotting routine\n"
         "can only plot channel flow depth when using channel routing.  Plotting of\n"
         "channel flow depth disabled.\n"
         "You must include the one of the following cards: CHAN_EXPLIC to enable\n"
         "plotting of channel flow depth in an X-window.\n"
         "\n",
         0},
        {15,
         "Error: The project file specifies X-Windows plotting, but does not specify how often to plot.\n"
         "You must include the following card: X_FREQ  N, where N is the plotting frequency.\n",
         1},
        {16,
         "Warning: X-Windows Graphics Warning:\n"
         "The project file specifies X-Windows plotting of infiltrated depth, but does\n"
         "not specify an infiltration method card.  This plotting routine\n"
         "currently only plots infiltrated depth when using the Green & Ampt or\n"
         "Green & Ampt with redistribution methods.  Plotting of infiltrated depth\n"
         "disabled.\n"
         "You must include the one of the following cards: INF_REDIST or GREEN_AMPT\n"
         "to enable plotting of infiltrated depth in an X-window.\n"
         "\n",
         0},
        {17,
         "X-Windows Graphics Warning:\n"
         "The project file specifies X-Windows plotting of soil surface moisture, but\n"
         "does not specify an infiltration method card.  This plotting routine\n"
         "currently plots soil surface water content when using the Green & Ampt,\n"
         "Green & Ampt with redistribution or Richards Equation.  Plotting of soil\n"
         "surface water content disabled.\n"
         "You must include the one of the following cards: INF_REDIST, GREEN_AMPT\n"
         "or INF_RICHARDS to enable plotting of surface water content in an X-window.\n"
         "\n",
         0},
        {18,
         "Error: The project file specifies both plotting of cumulative infiltrated depth via the\n"
         "XINFDEP card and plotting of soil surface water content via the XSURF card.\n"
         "Only one of the cards may be present in the project, because they are drawn\n"
         "in the same region of the X-Window.  Remove one of the cards.\n",
         1},
        {19,
         "Error: Either your XWIN_WIDTH is less than 750 or XWIN_HEIGHT is less than 500 pixels.\n"
         "These are the minimum values that allow legible plotting in the X-Window.  Make\n"
         "the values in your project file at least as large as these lower limits.\n"
         "Advanced apologies to those executing this program on a Palm Pilot.\n",
         1},
        {20,
         "Error: For long-term simulations, you must specify the redistribution form\n"
         "of the Green and Ampt infiltration equation.  Redistribution requires\n"
         "values of pore distribution index and residual saturation in addition\n"
         "to the 4 standard Green and Ampt parameters (hydraulic conductivity,\n"
         "capillary head, porosity, and initial soil moisture content).\n"
         "\n"
         "Change the infiltration option to Green & Ampt with redistribution\n"
         "and specify the 6 required parameters.\n",
         1},
        {21, "Error: Albedo values not specified for long term simulation. Check project file.\n", 1},
        {22,
         "Error: Vegetation height values not specified for Penman-Montieth long term simulation.\n"
         " Check project file.\n",
         1},
        {23,
         "Error: Transmission coeff. values not specified for Penman-Montieth long term simulation.\n"
         " Check project file.\n",
         1},
        {24,
         "Error: tomatal resistance values not specified for Penman-Montieth long term simulation.\n"
         " Check project file.\n",
         1},
        {25,
         "Error: Wilting point values not specified for Penman-Montieth long term simulation.\n"
         " Check project file.\n",
         1},
        {26,
         "Error: You have specified both Green and Ampt and multi-layered\n"
         "soil infiltration.  Please select only one in the \n"
         "project file.\n",
         1},
        {27,
         "Error: You have specified both redistribution and multi-layered\n"
         "soil infiltration.  Please select only one in the \n"
         "project file. \n",
         1},
        {28,
         "Error: You have specified both Green and Ampt and Richards\n"
         "soil infiltration.  Please select only one in the \n"
         "project file. \n",
         1},
        {29,
         "Error: You have specified both Green and Ampt and Richards\n"
         "soil infiltration.  Please select only one in the \n"
         "project file. \n",
         1},
        {30,
         "Error: You have specified both redistribution and Richards\n"
         "soil infiltration.  Please select only one in the \n"
         "project file. \n",
         1},
        {31,
         "Error: You have specified both Layered Soil and Richards\n"
         "soil infiltration.  Please select only one in the \n"
         "project file. \n",
         1},
        {32,
         "Error: Groundwater cell vertical grid size not specified in project file.\n"
         "If you are simulating the influence of the water table on Richards\n"
         "equation, you must put the AQUIFER_DELTA_Z card in the project file.\n",
         1},
        {33,
         "Error: You have chosen both Green and Ampt and Redististribution\n"
         "Choose one or the other and try again\n",
         1},
        {34,
         "Error: Both the drain and backwater channel initialization methods have been\n"
         "selected.  Only one method may be specified. \n",
         1},
        {35,
         "Error: Preissmann implicit channel routing is not supported by ZORVA.\n"
         "Select explicit channel routing method. \n",
         1},
        {36,
         "Error: Both the implicit and explicit channel routing methods have been\n"
         "selected.  Only one method may be specified. \n",
         1},
        {37,
         "Error: Both the explicit and mesh channel routing methods have been\n"
         "selected.  Only one method may be specified.  Program terminated\n",
         1},
        {38,
         "You have specified both spatially-varied and uniform porosity for\n"
         "groundwater soil using both the gw_unif_porosity and gw_porosity_map\n"
         "project file cards. Only one of these may be specified.\n"
         "Select only one option.\n",
         1},
        {39,
         "Warning: You have specified neither spatially-varied, uniform, or mapping table porosity for\n"
         "groundwater soil without using both the gw_unif_porosity and\n"
         "gw_porosity_map project file cards. Groundwater porosities will be the.\n"
         "same as those in the last layer of your soil input table.\n",
         0},
        {40,
         "You have specified both spatially-varied and uniform hydraulic\n"
         "conductivity for groundwater soil using both the gw_unif_hycond and\n"
         "gw_hycond_map project file cards. Only one of these may be specified.\n"
         "Select only one option.\n",
         1},
        {41,
         "Warning: You have specified neither spatially-varied, uniform, or mapping table hydraulic \n"
         "conductivity for groundwater soil without using both the gw_unif_hycond\n"
         "and gw_hycond_map project file cards. Groundwater hydraulic conductivies \n"
         "will be taken from the soil input table.\n",
         0},
        {42,
         "Error: You have specified both groundwater routing and Sacramento soil moisture\n"
         "accounting.  These two methods are mutually-exclusive.  Use one or the other.\n",
         1},
        {43,
         "Error: You have specified that ZORVA is being run within PVK, but you did\n"
         "not specify the model(s) that are being co-run.  The present options are:\n"
         "TULP.  If you want to run with TULP for instance, you must place the TULP\n"
         "project file card in the project file. \n",
         1},
        {44,
         "Error: ZORVA is running within PVK in event mode.  The PVK_EVENT_NUM card\n"
         "was placed in the ZORVA project file without an argument.  The\n"
         "PVK_EVENT_NUM card must be followed by a GINT int argument that specifies\n"
         "the event number to be simulated.  If 'PVK_EVENT_NUM 0' is specified,\n"
         "then ZORVA writes out all available precip. events into the file named\n"
         "PVK_PRECIP.SUM, and terminates.  If the PVK_EVENT_NUM argument is greater than\n"
         "0, then that particular event is simulated.  Check the project file. \n",
         1},
        {45,
         "Error: Groundwater simulations in ZORVA within the PVK environment\n"
         "are not yet supported. \n",
         1},
        {46,
         "Error: You have specified that ZORVA is being run with TULP, but you did\n"
         "not specify that ZORVA is being run within the PVK environment.\n"
         "ZORVA only runs with TULP in the PVK environment.  You must place the\n"
         "PVK project file card in the project file, and pay close attention to\n"
         "start-up conditions. (e.g. PVK_EVENT_NUM card). \n",
         1},
        {47, "Error: Unable to open QARN data source card-desc, dir/file.dat.\n", 1},
        {48,
         "Error: Can't open theta location output file: dir/file.dat\n"
         "You specify the name of the output file which will contain the soil moisture\n"
         "ordinates at the points specified in the file card-desc\n"
         "This is done by using the OUT_THETA_LOCATION card in the project file.\n",
         1},
        {49,
         "Error: Can't open concentration location output file: card-desc\n"
         "You specify the name of the output file which will contain the concentration\n"
         "ordinates at the points specified in the file dir/file.dat\n"
         "This is done by using the OUT_CON_LOCATION card in the project file.\n",
         1},
        {50,
         "Error: Can't open depth location output file: card-desc\n"
         "You specify the name of the output file which will contain the depth\n"
         "ordinates at the points specified in the file dir/file.dat\n"
         "This is done by using the OUT_DEP_LOCATION card in the project file.\n",
         1},
        {51,
         "Error: Can't open hydrograph location output file: card-desc\n"
         "You specify the name of the output file which will contain the hydrograph\n"
         "ordinates at the points specified in the file dir/file.dat\n"
         "This is done by using the OUT_HYD_LOCATION card in the project file.\n",
         1},
        {52, "Error: Time step is 0 seconds.\n", 1},
        {53, "Error: Time step is greater than 60 seconds.\n", 1},
        {54, "Error: The time step (1234) must be evenly divisible into 60 seconds.\n", 1},
        {55, "Warning: Write hydrograph time step not specified, defaulting to 1 hour.\n", 0},
        {56, "Error: Outlet slope not specified.\n", 1},
        {57,
         "Error: Latitude and longitude of basin centroid required for long-term simulations.\n"
         "Specify these in the project file using keywords 'latitude' and 'longitude'\n",
         1},
        {58,
         "Error: GMT time offset required for long-term simulations.\n"
         "Specify the offset in the project file using keyword 'GMT'\n",
         1},
        {59, "Error: Can't open output file: dir/file.dat\n", 1},
        {60, "Error: Unable to open the QARN file dir/file.dat for output.\n", 1},
        {61,
         "Error: Unable to open output data set group dir/file.dat for writing in the grid card-desc of the QARN file.",
         1},
        {62, "Error: Unable to create dir/file.dat map in the QARN file\n", 1},
        {63,
         "Error: Unable to open output data set group dir/file.dat for writing in the stream card-desc of the QARN "
         "file.",
         1},
        {64, "Unable to open Mapping Table file: dir/file.dat\n", 1},
        {65, "Unable to open index file dir/file.dat\n", 1},
        {66, "Problem reading mapping table file -- no entries found in table\n", 1},
        {67,
         "There is a problem with the wetlands index map.  It contains\n"
         "1234 ID's, while the mapping table file contains -56 ID's.\n"
         "The index map and mapping table file must have the same number\n"
         "of ID's. \n",
         1},
        {68,
         "The number of wetland ids specified in the master table file \n"
         "is over 300!  This is highly unusual.  I'm bombing... in a   \n"
         "dazed and confused state.  So many wetlands!\n",
         1},
        {69, "Error reading the contaminant transport tables in the mapping table file.\n", 1},
        {70, "Unexpected end of file in file: dir/file.dat\n", 1},
        {71, "Index ID exceeds table limit, file: dir/file.dat [row 1234:col -56]\n", 1},
        {72, "Incorrect number of rows and columns in map: dir/file.dat\n", 1},
        {73, "Incorrect number of rows in map: dir/file.dat\n", 1},
        {74, "Incorrect number of columns in map: dir/file.dat\n", 1},
        {75,
         "Error: There were 1234 errors trying to open the nutrient output files.\n"
         "The last error was: unable to open nutrient output file dir/file.dat.\n",
         1},
        {76, "Error: unable to open the aquatic environment file dir/file.dat.\n", 1},
        {77,
         "Error: The header for the aquatic environment file is invalid or does not match \n"
         " the current version. \n"
         " The aquatic environment file specified is: dir/file.dat\n"
         " The header should be : card-desc",
         1},
        {78,
         "Error: An index [1234] in the aquatic environment table is greater than the\n"
         "number of IDs specified [-56]\n",
         1},
        {79, "Error: The NUTRIENTS card in the project file must be specified before the card-desc card\n", 1},
        {80, "Error: Unable to open the nutrient file dir/file.dat\n", 1},
        {81,
         "Error: Unable to open the overland Aquatic Environment map.\n"
         "  (Card: OV_MAP of the AQ_ENV file, File: dir/file.dat)\n",
         1},
        {82, "Error: Unable to open the nutrient summary file\n", 1},
        {83, "Error: Unable to open the overland pump file\n", 1},
        {84,
         "Error: The OV_BOUNDARY card has been specified in the project file but the \n"
         "       OVERLAND_BOUNDARY table was not found...\n",
         1},
        {85,
         "Error: Incorrect usage of the RATING_CURVE card. It should be STRUCTTYPE RATING_CURVE \"elev series name\"\n"
         "The elevation series is missing\n",
         1},
        {86,
         "Error: The elevation series for a RATING_CURVE card is not found. Make sure that the elevation series\n"
         " file is in the project file before the channel input file and that the elevation series is defined.",
         1},
        {87,
         "Error: Incorrect usage of the SCHEDULED_RELEASE card. It should be STRUCTTYPE SCHEDULED_RELEASE \"time "
         "series name\"\n"
         "The time series is missing\n",
         1},
        {88,
         "Error: The time series for a SCHEDULED_RELEASE card is not found. Make sure that the time series\n"
         " file is in the project file before the channel input file and that the time series is defined.",
         1},
        {89,
         "Error: Incorrect usage of the RULE_CURVE card. It should be STRUCTTYPE RULE_CURVE \"elev series name\"\n"
         "The elevation series is missing\n",
         1},
        {90,
         "Error: The elevation series for a RULE_CURVE card is not found. Make sure that the elevation series\n"
         " file is in the project file before the channel input file and that the elevation series is defined.",
         1},
        {91,
         "Error: The number of sediments specified in the SEDIMENTS table is 1234 while the number of sediments \n"
         "specified in the SOIL_EROSION_PROPS table is -56. The values must match.\n",
         1},
        {92, "Error: Sediment transport specified but sediments table missing in the .cmt file.\n", 1},
        {93, "Error: Unable to read the soil erosion properties table from mapping table file\n", 1},
        {94, "Error: 0.0 values for roughness found. Check the roughness map/table\n", 1},
        {95, "Warning: There are no segments in the Q5 segment map.\n", 0},
        {96,
         "Warning: The ZORVA to Q5 internal segment flux option is turned on\n"
         "But there are no segments in the Q5 segment map or in the link-node to segment file.\n",
         0},
        {97,
         "Error: In the Q5 internal stream flux to segment file, some link/node pairs \n"
         "refer to a segment of 0 or a segment that is not in the segment map file.\n",
         1},
        {98, "Error: Unable to open the Q5 internal flux output file [dir/file.dat].\n", 1},
        {99, "Too many super-junctions (>1000!) in superlink.  Your network is too large.\n", 1},
        {100, "Too many nodes (>50!) in one link in superlink.  Your network is too large.\n", 1},
        {101, "Too many superlinks (>1000!) in superlink.  Your network is too large.\n", 1},
        {102, "Error in creating radar mapping to grid.\n", 1},
        {103, "Error: unable to read value for CALIB_COMP_DATA. Please provide one of DAILY, EVENT. \n", 1},
        {104, "Error: unable to read value for CALIB_OBJ_FUNC. Please provide one of RMSE, HMLE. \n", 1},
        {105,
         "Error: Calibration is turned on but one or more values for CALIB_COMP_DATA, CALIB_OBJ_FUNC are invalid.\n",
         1},
        {106, "Error: Unable to calibration observed data file (CALIB_OBS_DATA) : dir/file.dat.\n", 1},
        {107, "Error: Invalid header line in the observed data file. Should be OBS_DATA_FILE.\n", 1},
        {108,
         "Error: Invalid NUM_LOCATIONS line in the observed data file. \n"
         "It should be the second line in the file.\n",
         1},
        {109,
         "Error: Invalid NUM_DATA_POINTS line in the observed data file. \n"
         "It should be the third line in the file.\n",
         1},
        {110,
         "Error: The number of output locations in the observed data file \n"
         "does not match the number of output locations in the outlet \n"
         "hydrograph file.\n",
         1},
        {111, "Error: Invalid data line in the observed data file. Check file.\n", 1},
        {112,
         "Error: More event/daily values in the observed data file than specified by the NUM_DATA_POINTS value. Check "
         "file.\n",
         1},
        {113, "Error: A location number is not valid in the observed data file. Check file.\n", 1},
        {114, "Error: Reached end of observed data file before finding all of the data values. Check file.\n", 1},
        {115, "Unable to open stream map file dir/file.dat\n", 1},
        {116, "Stream map file does not use correct header (file: dir/file.dat)\n", 1},
        {117, "NLINKS or MAXNODES card in stream map file does not match channel input file (file: dir/file.dat)\n", 1},
        {118,
         "Error reading data from stream map file. Check to make sure that the correct number of \n"
         "data points exist for each link. (file: dir/file.dat)\n",
         1},
        {119,
         "Error: Nutrient constituent to use mapping table for input value but no mapping table exists (Grid): "
         "card-desc\n",
         1},
        {120,
         "Error: Nutrient constituent to use mapping table for input value but no mapping table exists (Stream): "
         "card-desc\n",
         1},
        {121, "", 1},
        {122, "", 1},
        {123, "", 1},
        {124, "", 1},
        {125, "", 1},
        {126, "", 1},
        {127, "", 1},
        {128, "", 1},
        {129, "", 1},
        {130, "Error: unable to open the nutrient summery file.\n", 1},
    };
    // Stops the test if a row is dropped or added without this count being changed too. It counts
    // rows only: it would not notice one code entered twice in place of another. The u suffix
    // keeps the comparison with the unsigned result of std::size free of mixed signs.
    ASSERT_EQ(std::size(table), 130u);
    for (const expected_message& e : table) {
        // Adds the code to the output of any check that fails in this round; otherwise a failure
        // in the loop would not say directly which of the 130 rows it belongs to.
        SCOPED_TRACE("code " + std::to_string(e.code));
        // A new record is needed for each row, because report_error changes the code and the fatal
        // flag. Reusing one would let the outcome of one message become the starting state of the
        // next.
        error_record rec = sample_record(e.code);
        // Rendering takes the code as a separate argument and uses the record for the values to
        // fill in. With code 54 and the sample arguments, 1234 lands in "The time step (1234) must
        // be evenly divisible into 60 seconds."
        EXPECT_EQ(zorva::render_error_message(e.code, rec), e.text);
        // The printed form is the rendered text with one newline in front. For the codes with an
        // empty text, such as 121, the whole output is therefore that single newline. This call
        // also changes rec, which the next two checks depend on, so it has to stay before them.
        EXPECT_EQ(report_to_string(rec), std::string("\n") + e.text);
        EXPECT_EQ(rec.fatal, e.fatal);
        // A report consumes the pending error: with the code back at 0, a second report of the
        // same record would print nothing, as the edge cases below show for code 0.
        EXPECT_EQ(rec.code, 0);
        // ASSERT rather than EXPECT, because the next line dereferences the same result and must
        // not run on a null pointer.
        ASSERT_NE(zorva::find_catalogue_entry(e.code), nullptr);
        // Compares the code stored in the entry with the one asked for, so a lookup that lands on
        // a neighbouring row, for instance after an entry was inserted or removed, is caught even
        // where the two messages are identical, as they are for 28 and 29.
        EXPECT_EQ(zorva::find_catalogue_entry(e.code)->code, e.code);
    }
}

// Covers what the catalogue table cannot: codes outside 1 to 130, a fatal flag already set before
// the report, and the arguments left behind afterwards.
TEST(ErrorRecord, ReportEdgeCases) {
    struct edge_case {
        int code;
        // The flag before the report. Running codes 0 and -7 with both 0 and 1 shows that the flag
        // is left untouched there, not set to a fixed value.
        int fatal_before;
        const char* printed;
        int fatal_after;
    };
    // The cases fall into three groups. A code of 0 or below prints nothing and leaves the flag
    // alone. A positive code without a message, in the catalogue or past it, prints one newline
    // and turns the flag from 0 to 1. A warning writes its own severity over the flag: code 55
    // starts with fatal 1 and ends with 0, so a report can lower the flag as well as raise it.
    const edge_case cases[] = {
        {0, 0, "", 0},        // nothing pending
        {0, 1, "", 1},        // fatal left as it was
        {-7, 0, "", 0},       // negative codes print nothing
        {-7, 1, "", 1},
        {4000, 0, "\n", 1},   // raiser printed its own message
        {131, 0, "\n", 1},    // any code past the catalogue
        {125, 0, "\n", 1},    // catalogue codes without a message
        {121, 0, "\n", 1},
        {129, 0, "\n", 1},
        {55, 1, "\nWarning: Write hydrograph time step not specified, defaulting to 1 hour.\n", 0},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        error_record rec = sample_record(c.code);
        // Set after sample_record and before the report, since this is the value that report_error
        // must keep or overwrite.
        rec.fatal = c.fatal_before;
        EXPECT_EQ(report_to_string(rec), c.printed);
        EXPECT_EQ(rec.fatal, c.fatal_after);
        // Holds for negative codes too: -7 prints nothing, yet it is still reset to 0 and does not
        // stay pending.
        EXPECT_EQ(rec.code, 0);
        EXPECT_EQ(rec.text_arg2, "dir/file.dat");  // arguments keep their values
    }
    // These are the two codes just outside the catalogue, 0 below its first entry and 131 above
    // its last. Both must give a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(zorva::find_catalogue_entry(0), nullptr);
    EXPECT_EQ(zorva::find_catalogue_entry(131), nullptr);
    // An unknown code renders as an empty string and not as a failure. That agrees with the case
    // above in which reporting 4000 prints a newline and nothing more.
    EXPECT_EQ(zorva::render_error_message(4000, sample_record(4000)), "");
}

// The arguments are file names and card texts of any length and content, so they must reach the
// output unshortened and must not be read as formatting instructions.
TEST(ErrorRecord, LongAndPercentTextsArePrintedWholeAndLiterally) {
    error_record rec = sample_record(4);
    // The first argument is 306 characters long, 300 letters and six of conversion text, so a
    // small fixed buffer would cut it short. If the finished message were used as a printf format,
    // %s and %d would look for arguments that are not there and the output would differ from the
    // text expected here.
    rec.text_arg1 = std::string(300, 'd') + "%s%n%d";
    rec.text_arg2 = "maps/" + std::string(245, 'f');  // a 250-character file name
    EXPECT_EQ(report_to_string(rec),
              "\nError: Unable to open " + rec.text_arg1 + " file.\n  (File: " + rec.text_arg2 + ")\n");

    // Code 71 mixes a text argument with two integers. The %d inside the file name comes before
    // the places of the real numbers, so if it were taken as a conversion it would use up 1234 and
    // shift the row and column. The expected text keeps "100%d.asc" as it is, followed by 1234 and
    // -56.
    rec = sample_record(71);
    rec.text_arg2 = "100%d.asc";
    EXPECT_EQ(report_to_string(rec),
              "\nIndex ID exceeds table limit, file: 100%d.asc [row 1234:col -56]\n");
}

// Follows the shared record err_rec through its whole cycle: raise, report, raise again, clear.
// The steps build on each other, since each one starts from the state the previous one left, so
// they cannot be reordered on their own.
TEST(ErrorRecord, RaiseClearAndReportOnStandardOutput) {
    // err_rec is shared by the whole program and may hold a flag from earlier code. Starting from
    // 0 is what makes the check after the raise meaningful.
    zorva::err_rec.fatal = 0;
    // Raising only stores the code and the arguments; the flag stays 0 until the report looks up
    // the severity. The order of the two texts matters: the first is the file listing the
    // locations, the second the output file, although the message of code 48 names the output file
    // first.
    zorva::raise_error(48, "theta.loc", "theta.out");
    EXPECT_EQ(zorva::err_rec.code, 48);
    EXPECT_EQ(zorva::err_rec.fatal, 0);

    // With no stream given, report_error writes to standard output, so the text is collected with
    // the capture functions of GoogleTest and not through report_to_string. The flush moves text
    // still held in the stdio buffer into the capture before it is read.
    testing::internal::CaptureStdout();
    zorva::report_error(zorva::err_rec);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // output starts with this text. The leading newline belongs to it, which also proves that
    // nothing was printed earlier during the capture.
    EXPECT_EQ(printed.rfind("\nError: Can't open theta location output file: theta.out\n", 0), 0u);
    EXPECT_NE(printed.find("points specified in the file theta.loc\n"), std::string::npos);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_EQ(zorva::err_rec.code, 0);

    // error_already_printed is code 4000, used when the raiser has written its own message. The
    // empty braces give empty texts, and the check on text_arg1 shows that they replace
    // "theta.loc" from the first raise: a raise overwrites old arguments and does not merge with
    // them. The last argument asks for the fatal flag at once, without waiting for a report.
    zorva::raise_error(zorva::error_already_printed, {}, {}, 3, 4, true);
    EXPECT_EQ(zorva::err_rec.code, 4000);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_EQ(zorva::err_rec.int_arg1, 3);
    EXPECT_EQ(zorva::err_rec.text_arg1, "");

    // Clearing resets the code and the flag but not the arguments: int_arg2 still holds the 4 from
    // the last raise. Code that reads the record must therefore go by the code, since leftover
    // arguments do not mean that an error is pending. It also leaves no pending error or fatal
    // flag in the shared record for tests that run later.
    zorva::clear_error(zorva::err_rec);
    EXPECT_EQ(zorva::err_rec.code, 0);
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_EQ(zorva::err_rec.int_arg2, 4);
}

}  // namespace
