// A process header whose map is wrong in each way the check finds; the
// names rain_given, options_record and read_rain and the member rain are true.
// The process as a whole:
//   options: rain_given and snow_given (model/core/records.h);
//   state:   member rain and member snow; options_record (model/core/records.h);
//   set-up:  read_rain and read_snow (model/core/records.h);
//   steps:   rain_step (model/run/rain_steps.h);
//   booking: book_rain;
//   release: free_rain (model/core/records.h);
#pragma once
