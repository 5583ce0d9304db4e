#pragma once
// A hash table for the analyses' own lookups: linear probing in a power-of-two array of slots
// that hold key and value, hashed with a keyed hash (the caller's `Hash`, built on the
// program's keyed id hash), so that no file can make its lookups slow. Far lighter than a
// node-based map for the hundred thousand lookups of a large model, and reusable: `reset`
// keeps the memory. At most half the slots are used; it grows when more keys come than
// expected.
#include <cstddef>
#include <utility>
#include <vector>

namespace korvane {

template <class Key, class Value, class Hash>
class FlatTable {
 public:
  // Empties the table for about `expected` keys, keeping its memory.
  void reset(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    size_ = 0;
  }

  // The value of the key, inserted as `initial` when absent. Valid until the next insertion.
  Value& at(const Key& key, Value initial) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = Hash{}(key) & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{key, std::move(initial), true};
        ++size_;
        return slot.value;
      }
      if (slot.key == key) return slot.value;
    }
  }

  const Value* find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Hash{}(key) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    reset(old.size() < 16 ? 8 : old.size());  // twice the slots
    for (Slot& slot : old) {
      if (slot.used) at(slot.key, std::move(slot.value));
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace korvane
