// Program entry of the toolbox: runs the toolbox on the command line.
#include "toolbox/toolbox_entry.h"

int main(int argc, char** argv) { return toolbox::RunToolbox(argc, argv); }
