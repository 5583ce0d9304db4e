#pragma once
// Texts of an imported file (identifiers, definition references) mapped to values, in one
// open-addressing table with a keyed hash: texts chosen by whoever wrote the file cannot be
// aimed at one slot, and a large file costs no allocation per entry. The table keeps views of
// the texts: they must outlive it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "model/text_hash.hpp"

namespace korvane {

template <class V>
class IdentifierTable {
 public:
  // The value of `key`, or null.
  const V* find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t h = hash(key);
    for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return nullptr;
      if (s.hash == h && s.key == key) return &s.value;
    }
  }

  // Sets the value of `key`; a later equal key replaces the earlier value.
  void insert_or_assign(std::string_view key, V value) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(count_ + 1);
    const std::uint64_t h = hash(key);
    for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (s.hash == 0) {
        s = Slot{key, h, std::move(value)};
        ++count_;
        return;
      }
      if (s.hash == h && s.key == key) {
        s.value = std::move(value);
        return;
      }
    }
  }

  // Room for `entries` without growing.
  void reserve(std::size_t entries) {
    if (entries * 4 > slots_.size() * 3) grow(entries);
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::string_view key;
    std::uint64_t hash = 0;  // 0: empty
    V value{};
  };

  static std::uint64_t hash(std::string_view key) { return KeyedTextHash{}(key) | 1u; }
  std::size_t mask() const { return slots_.size() - 1; }

  // To a power of two that holds `entries` at most three quarters full.
  void grow(std::size_t entries) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (entries * 4 > size * 3) size *= 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (Slot& s : old) {
      if (s.hash == 0) continue;
      std::size_t i = s.hash & mask();
      while (slots_[i].hash != 0) i = (i + 1) & mask();
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace korvane
