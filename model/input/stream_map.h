// Stream mapping tables and stream maps: class tables for the channel network
// and the files that give every computational node of every link a class ID
// (or a value). Called by the stream nutrient set-up and, for the inventory,
// by the run-parameter set-up.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model/core/file_handle.h"
#include "model/core/model_arrays.h"

namespace zorva {

// Card codes of the stream mapping-table file.
inline constexpr int st_card_roughness = 1;
inline constexpr int st_card_kvt_n = 2;
inline constexpr int st_card_kvt_p = 3;
inline constexpr int st_card_kvt_c = 4;
inline constexpr int st_card_kvt_oth = 5;
inline constexpr int st_card_code6 = 6;

// Card code of a stream mapping-table line (0 when it begins with no card word).
int st_table_card_id(const std::string& line);
// Values per row of a stream card (0 outside 1..6).
int st_table_value_count(int card);

// The channel network a stream map must match: links 1..nlinks with nx1[link]
// nodes each, at most max_nodes.
struct stream_network {
    int nlinks = 0;
    int max_nodes = 0;
    const array1d<int>* nx1 = nullptr;
};

// Destinations [node][link] for value columns 1..4; nullptr when not wanted.
using stream_columns = std::array<array2d<double>*, 4>;

// Reads one card of the stream table file and its stream map into the wanted
// destinations. 1, or 0 after a reported failure (codes 64, 66, 115-118, or a
// refused stream-map ID).
int read_st_map_table(const std::string& table_path, int card, const stream_columns& columns,
                      const stream_network& net);

// Reads a stream map: integer IDs into `ids` (mode 0) or values into
// `values` (any other mode). 0, -2 wrong first line, -3 counts differ from
// the network, -4 a value that cannot be read (the file is closed on
// -2, -3 and -4; after success the caller closes it).
int read_stream_map(std::FILE*& in, const stream_network& net, array2d<int>* ids, array2d<double>* values,
                    int mode);

// Reads the stream map open in `map` (closed afterwards) as read_stream_map
// does; a map it rejects stops the run with its catalogue code (116-118)
// naming `name`. False then.
bool read_stream_map_file(file_handle& map, const std::string& name, const stream_network& net,
                          array2d<int>* ids, array2d<double>* values, int mode);

// Sets dest[node][link] to by_id[ID] at every node whose ID is not 0 (IDs
// outside the column are passed over; read_st_map_table refuses them first).
void map_ids_to_links(const std::vector<double>& by_id, const stream_network& net, array2d<double>& dest,
                      const array2d<int>& ids);

}  // namespace zorva
