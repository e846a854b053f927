// Little-endian fixed-width fields of the binary dataset form: single fields
// and whole arrays encoded into a byte buffer, so that a grid goes out in one
// write. Used by the dataset headers and steps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zorva {

// Stores `value` at `out` as little-endian bytes.
template <class T>
inline void store_little_endian(unsigned char* out, T value) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, bytes, sizeof(T));
    } else {
        for (std::size_t k = 0; k < sizeof(T); ++k) out[k] = bytes[sizeof(T) - 1 - k];
    }
}

template <class T>
inline void put_little_endian(std::FILE* out, T value) {
    unsigned char bytes[sizeof(T)];
    store_little_endian(bytes, value);
    std::fwrite(bytes, 1, sizeof(T), out);
}

inline void put_int32(std::FILE* out, std::int32_t value) { put_little_endian(out, value); }
inline void put_int16(std::FILE* out, std::int16_t value) { put_little_endian(out, value); }
inline void put_double(std::FILE* out, double value) { put_little_endian(out, value); }

}  // namespace zorva
