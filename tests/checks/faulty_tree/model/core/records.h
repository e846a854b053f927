// What the faulty map below names: one option record and one reader.
#pragma once

struct options_record {
    int rain_given = 0;
};

void read_rain(options_record& options);
