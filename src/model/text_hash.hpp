#pragma once
// Keyed hashing of texts that come from outside, such as the identifiers of an imported file.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

// Keyed hash of a text (SipHash-1-3 under the given 128-bit key), as keyed_id_hash is of an id.
std::uint64_t keyed_text_hash(std::string_view text, std::uint64_t key0, std::uint64_t key1);

// Hash for tables of texts from a file: keyed like RecordIdHash, with the key drawn once per
// process, so texts chosen by whoever wrote the file cannot be aimed at one bucket.
struct KeyedTextHash {
  std::size_t operator()(std::string_view text) const;
};

}  // namespace korvane
