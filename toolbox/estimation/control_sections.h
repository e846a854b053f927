// Readers of the sections of the control file, in file order. Each reads its
// rows through an ItemReader and returns false after reporting a bad item.
// Called by ReadControlText.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/item_reader.h"

namespace toolbox {

bool ReadControlData(ItemReader& in, ControlRecord& rec);
bool ReadSingularValueSection(ItemReader& in, ControlRecord& rec);
bool ReadParameterGroups(ItemReader& in, ControlRecord& rec);
bool ReadParameters(ItemReader& in, ControlRecord& rec);
bool ReadObservationGroups(ItemReader& in, ControlRecord& rec);
bool ReadObservations(ItemReader& in, ControlRecord& rec);
bool ReadModelCommand(ItemReader& in, ControlRecord& rec);
bool ReadFilePairs(ItemReader& in, ControlRecord& rec);
bool ReadPriorInformation(ItemReader& in, ControlRecord& rec);
bool ReadRegularisation(ItemReader& in, ControlRecord& rec);

}  // namespace toolbox
