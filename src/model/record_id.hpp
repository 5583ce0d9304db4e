#pragma once
// Record identifiers: the 16-byte UUID that every element, relationship, view and folder carries.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace korvane {

// A UUID in its 16-byte form, bytes in the order they are written. The nil value (all zero)
// means "no record" and is never made for a new record.
struct RecordId {
  std::array<std::uint8_t, 16> bytes{};

  constexpr bool is_nil() const {
    for (std::uint8_t b : bytes) {
      if (b != 0) return false;
    }
    return true;
  }

  // The two halves as big-endian 64-bit words (the first eight bytes, the last eight).
  std::uint64_t high() const;
  std::uint64_t low() const;
  static RecordId from_words(std::uint64_t high, std::uint64_t low);

  // Lower-case hyphenated form, 36 characters: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx.
  std::string to_text() const;

  friend bool operator==(const RecordId& a, const RecordId& b) {
    return std::memcmp(a.bytes.data(), b.bytes.data(), 16) == 0;
  }
  // Ordering by unsigned bytes, first byte most significant (memcmp order).
  friend std::strong_ordering operator<=>(const RecordId& a, const RecordId& b) {
    int c = std::memcmp(a.bytes.data(), b.bytes.data(), 16);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
  }
};

// A fresh random version-4 id from the operating system's random source (getrandom).
// There is no fallback: when the source fails the program stops with a fixed message.
RecordId new_random_id();

// Turns 16 random bytes into a version-4 id (sets the version and variant bits).
RecordId make_v4_id(const std::array<std::uint8_t, 16>& random_bytes);

// Fills `size` bytes from the operating system's random source; stops the program with a
// fixed message when the source fails. Used for ids and for the hash keys of the id caches.
void fill_os_random(void* buffer, std::size_t size);

// The random source behind new_random_id, replaceable so that a failing source can be tested.
// A source returns false when it cannot deliver the bytes.
using RandomSource = bool (*)(void* buffer, std::size_t size);
RandomSource set_random_source(RandomSource source);  // returns the previous one
bool os_random_source(void* buffer, std::size_t size);

// Keyed hash of an id (SipHash-1-3 under the given 128-bit key).
std::uint64_t keyed_id_hash(const RecordId& id, std::uint64_t key0, std::uint64_t key1);

// Hash for unordered containers of ids: keyed with a random key drawn once per process, so
// ids chosen by whoever wrote a file cannot be aimed at one bucket.
struct RecordIdHash {
  std::size_t operator()(const RecordId& id) const;
};

}  // namespace korvane

template <>
struct std::hash<korvane::RecordId> {
  std::size_t operator()(const korvane::RecordId& id) const { return korvane::RecordIdHash{}(id); }
};
