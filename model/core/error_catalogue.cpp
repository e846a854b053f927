// The model's message catalogue (codes 1..130) and the routine that fills a
// message with the error record's arguments. report_error prints through it.
#include "model/core/error_catalogue.h"

#include <cstring>

#include "common/print_format.h"

namespace zorva {
namespace {

// Turns a message code and an error record into finished text. The code picks an entry by its
// position in the table, and the entry's argument list says which record field feeds each
// conversion of its format. The renderer cuts the format into pieces that each end in one
// conversion, formats each piece with its own field, and appends the text left behind the last
// one. No state is kept between calls: the table is constant, and the record is only read. A
// conversion that does not suit its field is printed raw instead of being formatted.
constexpr msg_kind error_msg = msg_kind::error;
// The kind does not affect rendering, which goes the same way for warnings and errors; a caller
// that needs the difference reads it from the entry that find_catalogue_entry returns.
constexpr msg_kind warning_msg = msg_kind::warning;
// Marks codes that keep their place in the table but have no text, 121 to 129. Their format is
// null, so they render as an empty string, and the entries behind them still sit at the position
// their code calls for.
constexpr msg_kind no_msg = msg_kind::silent;
// The short names T1 to I2 stand for fields of the error record, not for positions in the format.
// Code 48 lists T2 before T1, so its first %s prints text_arg2 and its second text_arg1, while
// code 49 lists them the other way round. Whoever fills the record has to follow the entry of that
// very code.
constexpr msg_arg T1 = msg_arg::text1;
// A message with a single %s often reads this second text field, as code 59 does; filling only
// text_arg1 for such a code would leave the file name out of the message. Codes 79, 119 and 120
// take the first field instead.
constexpr msg_arg T2 = msg_arg::text2;
// Numbers and texts are counted apart: code 75 pairs I1 with T2, so its %d prints int_arg1 and its
// %s prints text_arg2.
constexpr msg_arg I1 = msg_arg::int1;
// Used only together with I1, for messages that show two numbers, such as the ID counts of code 67
// or the row and column of code 71.
constexpr msg_arg I2 = msg_arg::int2;

// One entry per code, in code order; the arguments list the record fields in
// the order the format's conversions use them.
constexpr catalogue_entry catalogue[] = {
    {1, error_msg, "Error: Can't open file debug.out\n", {}},
    {2,
     error_msg,
     "Error: You must give the name of a valid ZORVA project file as a command line\n"
     "argument.\n",
     {}},
    {3, error_msg, "Error: The specified project file was not found.\n", {}},
    {4,
     error_msg,
     "Error: Unable to open %s file.\n"
     "  (File: %s)\n",
     {T1, T2}},
    {5, error_msg, "Error: ZORVA not compiled with QARN, but QARN file format specified\n", {}},
    {6,
     error_msg,
     "Error: You have specified both spatially-varied and uniform Manning roughness\n"
     "using both the ROUGHNESS and MANNING_N project file cards.  Only one of\n"
     "these may be specified.  Select only one option.\n",
     {}},
    {7,
     error_msg,
     "Error: You have specified both the Penman Montieth and Deardorff\n"
     "evapo-transpiration calculation methods.  Only one may be \n"
     "specified for long-term simulations.  Select only one method.\n",
     {}},
    {8,
     error_msg,
     "Error: You have specified two of either the Surface Airways, SAMSON, or RUVO\n"
     "hydromet. file input type.  Only one file type may be specified for GINT-\n"
     "term simulations.  Select only one method.  Check your project file.\n",
     {}},
    {9,
     error_msg,
     "Error: You have specified neither the Penman Montieth or Deardorff\n"
     "evapo-transpiration calculation methods.  One method must be \n"
     "specified for long-term simulations.  Select only one method.\n",
     {}},
    {10,
     error_msg,
     "Error: You have specified both a rain gage file, and uniform rainfall\n"
     "options.  These options are mutually exclusive.  Please select\n"
     "only one option.\n",
     {}},
    {11,
     error_msg,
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
     {}},
    {12,
     error_msg,
     "Error: The number of X-windows plot ordinates %d is greater than the dimension of the array %d\n",
     {I1, I2}},
    {13,
     error_msg,
     "Error: The project file specifies X-Windows plotting, but does not specify what to plot.\n"
     "You must include one or more of the following cards: XRAIN, XDEPTH, or XINFDEP\n",
     {}},
    {14,
     warning_msg,
     "Warning: X-Windows Graphics Warning:\n"
     "The project file specifies X-Windows plotting of channel flow depth, but does\n"
     "not specify a channel routing method card.  This plotting routine\n"
     "can only plot channel flow depth when using channel routing.  Plotting of\n"
     "channel flow depth disabled.\n"
     "You must include the one of the following cards: CHAN_EXPLIC to enable\n"
     "plotting of channel flow depth in an X-window.\n"
     "\n",
     {}},
    {15,
     error_msg,
     "Error: The project file specifies X-Windows plotting, but does not specify how often to plot.\n"
     "You must include the following card: X_FREQ  N, where N is the plotting frequency.\n",
     {}},
    {16,
     warning_msg,
     "Warning: X-Windows Graphics Warning:\n"
     "The project file specifies X-Windows plotting of infiltrated depth, but does\n"
     "not specify an infiltration method card.  This plotting routine\n"
     "currently only plots infiltrated depth when using the Green & Ampt or\n"
     "Green & Ampt with redistribution methods.  Plotting of infiltrated depth\n"
     "disabled.\n"
     "You must include the one of the following cards: INF_REDIST or GREEN_AMPT\n"
     "to enable plotting of infiltrated depth in an X-window.\n"
     "\n",
     {}},
    {17,
     warning_msg,
     "X-Windows Graphics Warning:\n"
     "The project file specifies X-Windows plotting of soil surface moisture, but\n"
     "does not specify an infiltration method card.  This plotting routine\n"
     "currently plots soil surface water content when using the Green & Ampt,\n"
     "Green & Ampt with redistribution or Richards Equation.  Plotting of soil\n"
     "surface water content disabled.\n"
     "You must include the one of the following cards: INF_REDIST, GREEN_AMPT\n"
     "or INF_RICHARDS to enable plotting of surface water content in an X-window.\n"
     "\n",
     {}},
    {18,
     error_msg,
     "Error: The project file specifies both plotting of cumulative infiltrated depth via the\n"
     "XINFDEP card and plotting of soil surface water content via the XSURF card.\n"
     "Only one of the cards may be present in the project, because they are drawn\n"
     "in the same region of the X-Window.  Remove one of the cards.\n",
     {}},
    {19,
     error_msg,
     "Error: Either your XWIN_WIDTH is less than 750 or XWIN_HEIGHT is less than 500 pixels.\n"
     "These are the minimum values that allow legible plotting in the X-Window.  Make\n"
     "the values in your project file at least as large as these lower limits.\n"
     "Advanced apologies to those executing this program on a Palm Pilot.\n",
     {}},
    {20,
     error_msg,
     "Error: For long-term simulations, you must specify the redistribution form\n"
     "of the Green and Ampt infiltration equation.  Redistribution requires\n"
     "values of pore distribution index and residual saturation in addition\n"
     "to the 4 standard Green and Ampt parameters (hydraulic conductivity,\n"
     "capillary head, porosity, and initial soil moisture content).\n"
     "\n"
     "Change the infiltration option to Green & Ampt with redistribution\n"
     "and specify the 6 required parameters.\n",
     {}},
    {21, error_msg, "Error: Albedo values not specified for long term simulation. Check project file.\n", {}},
    {22,
     error_msg,
     "Error: Vegetation height values not specified for Penman-Montieth long term simulation.\n"
     " Check project file.\n",
     {}},
    {23,
     error_msg,
     "Error: Transmission coeff. values not specified for Penman-Montieth long term simulation.\n"
     " Check project file.\n",
     {}},
    {24,
     error_msg,
     "Error: tomatal resistance values not specified for Penman-Montieth long term simulation.\n"
     " Check project file.\n",
     {}},
    {25,
     error_msg,
     "Error: Wilting point values not specified for Penman-Montieth long term simulation.\n"
     " Check project file.\n",
     {}},
    {26,
     error_msg,
     "Error: You have specified both Green and Ampt and multi-layered\n"
     "soil infiltration.  Please select only one in the \n"
     "project file.\n",
     {}},
    {27,
     error_msg,
     "Error: You have specified both redistribution and multi-layered\n"
     "soil infiltration.  Please select only one in the \n"
     "project file. \n",
     {}},
    {28,
     error_msg,
     "Error: You have specified both Green and Ampt and Richards\n"
     "soil infiltration.  Please select only one in the \n"
     "project file. \n",
     {}},
    {29,
     error_msg,
     "Error: You have specified both Green and Ampt and Richards\n"
     "soil infiltration.  Please select only one in the \n"
     "project file. \n",
     {}},
    {30,
     error_msg,
     "Error: You have specified both redistribution and Richards\n"
     "soil infiltration.  Please select only one in the \n"
     "project file. \n",
     {}},
    {31,
     error_msg,
     "Error: You have specified both Layered Soil and Richards\n"
     "soil infiltration.  Please select only one in the \n"
     "project file. \n",
     {}},
    {32,
     error_msg,
     "Error: Groundwater cell vertical grid size not specified in project file.\n"
     "If you are simulating the influence of the water table on Richards\n"
     "equation, you must put the AQUIFER_DELTA_Z card in the project file.\n",
     {}},
    {33,
     error_msg,
     "Error: You have chosen both Green and Ampt and Redististribution\n"
     "Choose one or the other and try again\n",
     {}},
    {34,
     error_msg,
     "Error: Both the drain and backwater channel initialization methods have been\n"
     "selected.  Only one method may be specified. \n",
     {}},
    {35,
     error_msg,
     "Error: Preissmann implicit channel routing is not supported by ZORVA.\n"
     "Select explicit channel routing method. \n",
     {}},
    {36,
     error_msg,
     "Error: Both the implicit and explicit channel routing methods have been\n"
     "selected.  Only one method may be specified. \n",
     {}},
    {37,
     error_msg,
     "Error: Both the explicit and mesh channel routing methods have been\n"
     "selected.  Only one method may be specified.  Program terminated\n",
     {}},
    {38,
     error_msg,
     "You have specified both spatially-varied and uniform porosity for\n"
     "groundwater soil using both the gw_unif_porosity and gw_porosity_map\n"
     "project file cards. Only one of these may be specified.\n"
     "Select only one option.\n",
     {}},
    {39,
     warning_msg,
     "Warning: You have specified neither spatially-varied, uniform, or mapping table porosity for\n"
     "groundwater soil without using both the gw_unif_porosity and\n"
     "gw_porosity_map project file cards. Groundwater porosities will be the.\n"
     "same as those in the last layer of your soil input table.\n",
     {}},
    {40,
     error_msg,
     "You have specified both spatially-varied and uniform hydraulic\n"
     "conductivity for groundwater soil using both the gw_unif_hycond and\n"
     "gw_hycond_map project file cards. Only one of these may be specified.\n"
     "Select only one option.\n",
     {}},
    {41,
     warning_msg,
     "Warning: You have specified neither spatially-varied, uniform, or mapping table hydraulic \n"
     "conductivity for groundwater soil without using both the gw_unif_hycond\n"
     "and gw_hycond_map project file cards. Groundwater hydraulic conductivies \n"
     "will be taken from the soil input table.\n",
     {}},
    {42,
     error_msg,
     "Error: You have specified both groundwater routing and Sacramento soil moisture\n"
     "accounting.  These two methods are mutually-exclusive.  Use one or the other.\n",
     {}},
    {43,
     error_msg,
     "Error: You have specified that ZORVA is being run within PVK, but you did\n"
     "not specify the model(s) that are being co-run.  The present options are:\n"
     "TULP.  If you want to run with TULP for instance, you must place the TULP\n"
     "project file card in the project file. \n",
     {}},
    {44,
     error_msg,
     "Error: ZORVA is running within PVK in event mode.  The PVK_EVENT_NUM card\n"
     "was placed in the ZORVA project file without an argument.  The\n"
     "PVK_EVENT_NUM card must be followed by a GINT int argument that specifies\n"
     "the event number to be simulated.  If 'PVK_EVENT_NUM 0' is specified,\n"
     "then ZORVA writes out all available precip. events into the file named\n"
     "PVK_PRECIP.SUM, and terminates.  If the PVK_EVENT_NUM argument is greater than\n"
     "0, then that particular event is simulated.  Check the project file. \n",
     {}},
    {45,
     error_msg,
     "Error: Groundwater simulations in ZORVA within the PVK environment\n"
     "are not yet supported. \n",
     {}},
    {46,
     error_msg,
     "Error: You have specified that ZORVA is being run with TULP, but you did\n"
     "not specify that ZORVA is being run within the PVK environment.\n"
     "ZORVA only runs with TULP in the PVK environment.  You must place the\n"
     "PVK project file card in the project file, and pay close attention to\n"
     "start-up conditions. (e.g. PVK_EVENT_NUM card). \n",
     {}},
    {47, error_msg, "Error: Unable to open QARN data source %s, %s.\n", {T1, T2}},
    {48,
     error_msg,
     "Error: Can't open theta location output file: %s\n"
     "You specify the name of the output file which will contain the soil moisture\n"
     "ordinates at the points specified in the file %s\n"
     "This is done by using the OUT_THETA_LOCATION card in the project file.\n",
     {T2, T1}},
    {49,
     error_msg,
     "Error: Can't open concentration location output file: %s\n"
     "You specify the name of the output file which will contain the concentration\n"
     "ordinates at the points specified in the file %s\n"
     "This is done by using the OUT_CON_LOCATION card in the project file.\n",
     {T1, T2}},
    {50,
     error_msg,
     "Error: Can't open depth location output file: %s\n"
     "You specify the name of the output file which will contain the depth\n"
     "ordinates at the points specified in the file %s\n"
     "This is done by using the OUT_DEP_LOCATION card in the project file.\n",
     {T1, T2}},
    {51,
     error_msg,
     "Error: Can't open hydrograph location output file: %s\n"
     "You specify the name of the output file which will contain the hydrograph\n"
     "ordinates at the points specified in the file %s\n"
     "This is done by using the OUT_HYD_LOCATION card in the project file.\n",
     {T1, T2}},
    {52, error_msg, "Error: Time step is 0 seconds.\n", {}},
    {53, error_msg, "Error: Time step is greater than 60 seconds.\n", {}},
    {54, error_msg, "Error: The time step (%d) must be evenly divisible into 60 seconds.\n", {I1}},
    {55, warning_msg, "Warning: Write hydrograph time step not specified, defaulting to 1 hour.\n", {}},
    {56, error_msg, "Error: Outlet slope not specified.\n", {}},
    {57,
     error_msg,
     "Error: Latitude and longitude of basin centroid required for long-term simulations.\n"
     "Specify these in the project file using keywords 'latitude' and 'longitude'\n",
     {}},
    {58,
     error_msg,
     "Error: GMT time offset required for long-term simulations.\n"
     "Specify the offset in the project file using keyword 'GMT'\n",
     {}},
    {59, error_msg, "Error: Can't open output file: %s\n", {T2}},
    {60, error_msg, "Error: Unable to open the QARN file %s for output.\n", {T2}},
    {61,
     error_msg,
     "Error: Unable to open output data set group %s for writing in the grid %s of the QARN file.",
     {T2, T1}},
    {62, error_msg, "Error: Unable to create %s map in the QARN file\n", {T2}},
    {63,
     error_msg,
     "Error: Unable to open output data set group %s for writing in the stream %s of the QARN file.",
     {T2, T1}},
    {64, error_msg, "Unable to open Mapping Table file: %s\n", {T2}},
    {65, error_msg, "Unable to open index file %s\n", {T2}},
    {66, error_msg, "Problem reading mapping table file -- no entries found in table\n", {}},
    {67,
     error_msg,
     "There is a problem with the wetlands index map.  It contains\n"
     "%d ID's, while the mapping table file contains %d ID's.\n"
     "The index map and mapping table file must have the same number\n"
     "of ID's. \n",
     {I1, I2}},
    {68,
     error_msg,
     "The number of wetland ids specified in the master table file \n"
     "is over 300!  This is highly unusual.  I'm bombing... in a   \n"
     "dazed and confused state.  So many wetlands!\n",
     {}},
    {69, error_msg, "Error reading the contaminant transport tables in the mapping table file.\n", {}},
    {70, error_msg, "Unexpected end of file in file: %s\n", {T2}},
    {71, error_msg, "Index ID exceeds table limit, file: %s [row %d:col %d]\n", {T2, I1, I2}},
    {72, error_msg, "Incorrect number of rows and columns in map: %s\n", {T2}},
    {73, error_msg, "Incorrect number of rows in map: %s\n", {T2}},
    {74, error_msg, "Incorrect number of columns in map: %s\n", {T2}},
    {75,
     error_msg,
     "Error: There were %d errors trying to open the nutrient output files.\n"
     "The last error was: unable to open nutrient output file %s.\n",
     {I1, T2}},
    {76, error_msg, "Error: unable to open the aquatic environment file %s.\n", {T2}},
    {77,
     error_msg,
     "Error: The header for the aquatic environment file is invalid or does not match \n"
     " the current version. \n"
     " The aquatic environment file specified is: %s\n"
     " The header should be : %s",
     {T2, T1}},
    {78,
     error_msg,
     "Error: An index [%d] in the aquatic environment table is greater than the\n"
     "number of IDs specified [%d]\n",
     {I1, I2}},
    {79, error_msg, "Error: The NUTRIENTS card in the project file must be specified before the %s card\n", {T1}},
    {80, error_msg, "Error: Unable to open the nutrient file %s\n", {T2}},
    {81,
     error_msg,
     "Error: Unable to open the overland Aquatic Environment map.\n"
     "  (Card: OV_MAP of the AQ_ENV file, File: %s)\n",
     {T2}},
    {82, error_msg, "Error: Unable to open the nutrient summary file\n", {}},
    {83, error_msg, "Error: Unable to open the overland pump file\n", {}},
    {84,
     error_msg,
     "Error: The OV_BOUNDARY card has been specified in the project file but the \n"
     "       OVERLAND_BOUNDARY table was not found...\n",
     {}},
    {85,
     error_msg,
     "Error: Incorrect usage of the RATING_CURVE card. It should be STRUCTTYPE RATING_CURVE \"elev series name\"\n"
     "The elevation series is missing\n",
     {}},
    {86,
     error_msg,
     "Error: The elevation series for a RATING_CURVE card is not found. Make sure that the elevation series\n"
     " file is in the project file before the channel input file and that the elevation series is defined.",
     {}},
    {87,
     error_msg,
     "Error: Incorrect usage of the SCHEDULED_RELEASE card. It should be STRUCTTYPE SCHEDULED_RELEASE \"time series "
     "name\"\n"
     "The time series is missing\n",
     {}},
    {88,
     error_msg,
     "Error: The time series for a SCHEDULED_RELEASE card is not found. Make sure that the time series\n"
     " file is in the project file before the channel input file and that the time series is defined.",
     {}},
    {89,
     error_msg,
     "Error: Incorrect usage of the RULE_CURVE card. It should be STRUCTTYPE RULE_CURVE \"elev series name\"\n"
     "The elevation series is missing\n",
     {}},
    {90,
     error_msg,
     "Error: The elevation series for a RULE_CURVE card is not found. Make sure that the elevation series\n"
     " file is in the project file before the channel input file and that the elevation series is defined.",
     {}},
    {91,
     error_msg,
     "Error: The number of sediments specified in the SEDIMENTS table is %d while the number of sediments \n"
     "specified in the SOIL_EROSION_PROPS table is %d. The values must match.\n",
     {I1, I2}},
    {92, error_msg, "Error: Sediment transport specified but sediments table missing in the .cmt file.\n", {}},
    {93, error_msg, "Error: Unable to read the soil erosion properties table from mapping table file\n", {}},
    {94, error_msg, "Error: 0.0 values for roughness found. Check the roughness map/table\n", {}},
    {95, warning_msg, "Warning: There are no segments in the Q5 segment map.\n", {}},
    {96,
     warning_msg,
     "Warning: The ZORVA to Q5 internal segment flux option is turned on\n"
     "But there are no segments in the Q5 segment map or in the link-node to segment file.\n",
     {}},
    {97,
     error_msg,
     "Error: In the Q5 internal stream flux to segment file, some link/node pairs \n"
     "refer to a segment of 0 or a segment that is not in the segment map file.\n",
     {}},
    {98, error_msg, "Error: Unable to open the Q5 internal flux output file [%s].\n", {T2}},
    {99, error_msg, "Too many super-junctions (>1000!) in superlink.  Your network is too large.\n", {}},
    {100, error_msg, "Too many nodes (>50!) in one link in superlink.  Your network is too large.\n", {}},
    {101, error_msg, "Too many superlinks (>1000!) in superlink.  Your network is too large.\n", {}},
    {102, error_msg, "Error in creating radar mapping to grid.\n", {}},
    {103, error_msg, "Error: unable to read value for CALIB_COMP_DATA. Please provide one of DAILY, EVENT. \n", {}},
    {104, error_msg, "Error: unable to read value for CALIB_OBJ_FUNC. Please provide one of RMSE, HMLE. \n", {}},
    {105,
     error_msg,
     "Error: Calibration is turned on but one or more values for CALIB_COMP_DATA, CALIB_OBJ_FUNC are invalid.\n",
     {}},
    {106, error_msg, "Error: Unable to calibration observed data file (CALIB_OBS_DATA) : %s.\n", {T2}},
    {107, error_msg, "Error: Invalid header line in the observed data file. Should be OBS_DATA_FILE.\n", {}},
    {108,
     error_msg,
     "Error: Invalid NUM_LOCATIONS line in the observed data file. \n"
     "It should be the second line in the file.\n",
     {}},
    {109,
     error_msg,
     "Error: Invalid NUM_DATA_POINTS line in the observed data file. \n"
     "It should be the third line in the file.\n",
     {}},
    {110,
     error_msg,
     "Error: The number of output locations in the observed data file \n"
     "does not match the number of output locations in the outlet \n"
     "hydrograph file.\n",
     {}},
    {111, error_msg, "Error: Invalid data line in the observed data file. Check file.\n", {}},
    {112,
     error_msg,
     "Error: More event/daily values in the observed data file than specified by the NUM_DATA_POINTS value. Check "
     "file.\n",
     {}},
    {113, error_msg, "Error: A location number is not valid in the observed data file. Check file.\n", {}},
    {114,
     error_msg,
     "Error: Reached end of observed data file before finding all of the data values. Check file.\n",
     {}},
    {115, error_msg, "Unable to open stream map file %s\n", {T2}},
    {116, error_msg, "Stream map file does not use correct header (file: %s)\n", {T2}},
    {117, error_msg, "NLINKS or MAXNODES card in stream map file does not match channel input file (file: %s)\n", {T2}},
    {118,
     error_msg,
     "Error reading data from stream map file. Check to make sure that the correct number of \n"
     "data points exist for each link. (file: %s)\n",
     {T2}},
    {119,
     error_msg,
     "Error: Nutrient constituent to use mapping table for input value but no mapping table exists (Grid): %s\n",
     {T1}},
    {120,
     error_msg,
     "Error: Nutrient constituent to use mapping table for input value but no mapping table exists (Stream): %s\n",
     {T1}},
    {121, no_msg, nullptr, {}},
    {122, no_msg, nullptr, {}},
    {123, no_msg, nullptr, {}},
    {124, no_msg, nullptr, {}},
    {125, no_msg, nullptr, {}},
    {126, no_msg, nullptr, {}},
    {127, no_msg, nullptr, {}},
    {128, no_msg, nullptr, {}},
    {129, no_msg, nullptr, {}},
    {130, error_msg, "Error: unable to open the nutrient summery file.\n", {}},
};

// The lookup uses code minus first code as the index, so the table must have exactly one entry for
// each code in the range. A missing or surplus entry stops the build here. The check counts
// entries but does not compare their codes, so two entries in the wrong order would still compile
// and swap their messages; a code without text therefore needs a silent entry rather than a gap.
static_assert(std::size(catalogue) == last_catalogue_code - first_catalogue_code + 1);

// Along with is_int, decides whether a field may be handed to a conversion. msg_arg::none passes
// neither test, which is how a conversion without an argument ends up printed raw.
bool is_text(msg_arg a) { return a == msg_arg::text1 || a == msg_arg::text2; }
// Keeps a text field from reaching a %d, and the tests in append_piece keep a number from reaching
// a %s, where it would be taken for a string's address.
bool is_int(msg_arg a) { return a == msg_arg::int1 || a == msg_arg::int2; }

// Any value other than text1 selects text_arg2, so is_text has to be asked first. The result
// refers into the record and is valid only as long as the record is.
const std::string& text_of(msg_arg a, const error_record& rec) {
    return a == msg_arg::text1 ? rec.text_arg1 : rec.text_arg2;
}

// Like text_of, this has no case for a wrong kind: everything but int1 gives int_arg2, and
// append_piece calls it only after is_int has agreed.
std::int32_t int_of(msg_arg a, const error_record& rec) {
    return a == msg_arg::int1 ? rec.int_arg1 : rec.int_arg2;
}

// Appends literal text, turning "%%" into "%".
void append_literal(std::string& out, const char* begin, const char* end) {
    // The range is half open and may be empty, in which case nothing is added. Text is appended
    // behind what out already holds, so the pieces formatted before it stay in place.
    for (const char* p = begin; p < end; ++p) {
        out += *p;
        // The first sign of a pair has just been copied, and this step jumps over the second:
        // "50%% full" becomes "50% full". Testing p + 1 against end first keeps the look ahead
        // inside the range, and a single percent sign is copied unchanged.
        if (*p == '%' && p + 1 < end && p[1] == '%') ++p;
    }
}

// Position just past the conversion that starts at `pct` ('%'), and whether it
// has a length modifier.
const char* conversion_end(const char* pct, bool& has_length) {
    // Steps through the parts of a conversion in the order the printf notation fixes: flags, width
    // and precision, length, then one conversion letter. For "%-8.3lf" these are "-", "8.3", "l"
    // and "f", and the result points just past the f. strspn stops at the terminating zero, so a
    // format that breaks off early is not overrun.
    const char* p = pct + 1;
    p += std::strspn(p, "-+ #0");
    // Width and precision are taken in one go because only the end of the conversion matters here.
    // A "*" is not in the set, so it would count as the conversion letter, and append_piece would
    // then copy that piece raw instead of looking for an extra argument.
    p += std::strspn(p, "0123456789.");
    const std::size_t len = std::strspn(p, "hlLqjzt");
    // The caller needs to know this because the record's numbers are passed on as plain int; with
    // "%ld" the formatter would expect a wider type than it gets on many platforms.
    has_length = len > 0;
    p += len;
    // A format that ends inside a conversion returns the position of its terminating zero, not one
    // past it, so the scan in render_error_message still meets the zero and stops. In either case
    // the result lies at least one character beyond the percent sign.
    return *p ? p + 1 : p;
}

// Formats one piece (literal text ending in one conversion) with its argument.
// A piece whose conversion does not suit its argument is copied as it stands.
void append_piece(std::string& out, const std::string& piece, msg_arg arg, const error_record& rec,
                  bool has_length) {
    // The piece is never empty, since it holds at least the percent sign that the scan stopped at.
    // Its last character is the conversion letter because conversion_end sets the cut right behind
    // it.
    const char conv = piece.back();
    if (conv == 's' && is_text(arg)) {
        // The literal text in front of the conversion is part of the piece and goes through the
        // formatter with it. The record's text is passed as an argument and not as part of the
        // format, so a percent sign in a file name is printed and not read as a conversion.
        out += rt::format(piece.c_str(), text_of(arg, rec).c_str());
    } else if ((conv == 'd' || conv == 'i') && !has_length && is_int(arg)) {
        // The cast gives the formatter a plain int, the type that %d and %i without a length
        // modifier stand for, whatever type std::int32_t is an alias of on the platform.
        out += rt::format(piece.c_str(), static_cast<int>(int_of(arg, rec)));
    } else {
        // Takes in a wrong field kind, a missing argument, a length modifier on a number and
        // conversion letters other than s, d and i. The reader then sees the bare conversion in
        // the message, but the rest of the text is still printed.
        out += piece;
    }
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to expect nullptr for codes outside the catalogue.
const catalogue_entry* find_catalogue_entry(std::int32_t code) {
    // Both ends need the test because the code is signed and is used as an array index below.
    // Codes such as the 4000 of the elevation series lie above the range and get nullptr.
    if (code < first_catalogue_code || code > last_catalogue_code) return nullptr;
    // With a first code of 1, code 47 reads element 46. This holds only while the table stays in
    // code order without gaps.
    return &catalogue[code - first_catalogue_code];
}

// Builds the text but prints nothing. An empty result means that the code is outside the catalogue
// or is a silent one; the two cases can be told apart through find_catalogue_entry, which returns
// an entry only for the second.
std::string render_error_message(std::int32_t code, const error_record& rec) {
    std::string out;
    const catalogue_entry* entry = find_catalogue_entry(code);
    // Has to come before the scan, which reads the format at once: a code outside the table has no
    // entry, and the silent codes have an entry with a null format.
    if (entry == nullptr || entry->format == nullptr) return out;
    // Marks the first character of the format that has not yet reached out. Everything from here
    // up to the next conversion travels with that conversion as one piece.
    const char* piece_start = entry->format;
    // Counts the conversions handled so far, and so the place in the entry's argument list. It
    // moves on even when a conversion is copied raw, which keeps the later conversions matched
    // with their own arguments.
    std::size_t next_arg = 0;
    // Worked through for code 71 with text_arg2 "soil.idx", int_arg1 4 and int_arg2 7: the pieces
    // are "Index ID exceeds table limit, file: %s", " [row %d" and ":col %d", and the closing
    // bracket with the line end is the tail. The result reads "Index ID exceeds table limit, file:
    // soil.idx [row 4:col 7]". The loop has no step of its own, because each branch moves p
    // itself.
    for (const char* p = piece_start; *p != '\0';) {
        // Looking at p[1] is within bounds because *p is not the terminating zero, so at worst
        // p[1] is that zero.
        if (*p != '%' || p[1] == '%') {
            // A doubled percent sign is passed over as a pair; with a step of one, its second half
            // would look like the start of a conversion. The pair is not copied here but stays in
            // the current piece.
            p += (*p == '%') ? 2 : 1;
            continue;
        }
        // Set afresh by conversion_end for each conversion, so a length modifier in one piece has
        // no effect on the next.
        bool has_length = false;
        const char* end = conversion_end(p, has_length);
        // The size test comes before the read, so a format with more conversions than the list has
        // room for gets none for the surplus ones, and those are copied raw.
        const msg_arg arg = next_arg < entry->args.size() ? entry->args[next_arg++] : msg_arg::none;
        // The piece is copied into a string of its own because the formatter needs a terminated
        // format that stops after this one conversion. Giving it the rest of the format as well
        // would make it look for arguments that are not passed.
        append_piece(out, std::string(piece_start, end), arg, rec, has_length);
        // Both pointers move together: the next piece starts where this one ended, so no character
        // is lost or printed twice. As end lies beyond p, each pass gets nearer to the end of the
        // format.
        piece_start = p = end;
    }
    // For a message without conversions, such as code 52, this is the whole text, since
    // piece_start has never moved. For code 77, whose format ends in %s, the tail is empty and
    // nothing is added. The tail does not pass through the formatter, which is why append_literal
    // has to reduce doubled percent signs itself.
    append_literal(out, piece_start, piece_start + std::strlen(piece_start));
    return out;
}

}  // namespace zorva
