/*
 * Runs the non-template side of an open-addressed hash map from record ids to list positions: hash
 * keys, copying, moving, growth and the borrow count. insert holds the update borrow around put,
 * which grows the table through reserve when it is too full; reserve hands the old entries back to
 * put. put, reserve and clear_keep_storage note no borrow themselves.
 */
#include "model/index.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace korvane {

void derive_instance_key(std::uint64_t& key0, std::uint64_t& key1);  // record_id.cpp

namespace {

[[noreturn]] void borrow_fault() {
  // A lookup or insert started while another one on the same cache was in progress.
  std::fputs("Korvane stopt: interne fout, een id-cache werd tegelijk gelezen en bijgewerkt.\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

IdIndex::IdIndex() { draw_key(); }

IdIndex::IdIndex(const IdIndex&) { draw_key(); }

IdIndex& IdIndex::operator=(const IdIndex& other) {
  if (this != &other) {
    if (borrow_ != 0) borrow_fault();
    clear_keep_storage();
  }
  return *this;
}

// The hash keys travel with the slots, because an entry's place depends on them. The source draws
// new keys and stays usable as an empty map.
IdIndex::IdIndex(IdIndex&& other) noexcept
    : slots_(std::move(other.slots_)),
      count_(other.count_),
      complete_(other.complete_),
      followed_(other.followed_),
      followed_size_(other.followed_size_),
      key0_(other.key0_),
      key1_(other.key1_) {
  other.slots_.clear();
  other.count_ = 0;
  other.complete_ = false;
  other.draw_key();
}

IdIndex& IdIndex::operator=(IdIndex&& other) noexcept {
  if (this != &other) {
    slots_ = std::move(other.slots_);
    count_ = other.count_;
    complete_ = other.complete_;
    followed_ = other.followed_;
    followed_size_ = other.followed_size_;
    key0_ = other.key0_;
    key1_ = other.key1_;
    borrow_ = 0;
    other.slots_.clear();
    other.count_ = 0;
    other.complete_ = false;
    other.draw_key();
  }
  return *this;
}

void IdIndex::draw_key() { derive_instance_key(key0_, key1_); }

void IdIndex::begin_read() const {
  if (borrow_ < 0) borrow_fault();
  ++borrow_;
}

// Needs the count at 0, so readers stop it as well as another update, whereas reads may nest.
void IdIndex::begin_update() const {
  if (borrow_ != 0) borrow_fault();
  borrow_ = -1;
}

void IdIndex::insert(const RecordId& id, std::size_t position) {
  begin_update();
  put(id, position);
  end_update();
}

std::optional<std::size_t> IdIndex::cached_position(const RecordId& id) const {
  const Slot* slot = find_slot(id);
  if (slot == nullptr) return std::nullopt;
  return static_cast<std::size_t>(slot->position_plus_one - 1);
}

// A zero position alone marks a slot empty, so old keys may stay behind.
void IdIndex::clear_keep_storage() const {
  for (Slot& s : slots_) s.position_plus_one = 0;
  count_ = 0;
  complete_ = false;
}

void IdIndex::reserve(std::size_t entries) const {
  // Load factor at most one half.
  std::size_t want = 16;
  while (want < entries * 2) want *= 2;
  if (want <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(want, Slot{});
  // put counts each entry again as it goes back in.
  count_ = 0;
  for (const Slot& s : old) {
    if (s.position_plus_one != 0) put(s.key, static_cast<std::size_t>(s.position_plus_one - 1));
  }
}

void IdIndex::put(const RecordId& id, std::size_t position) const {
  // With 16 slots, the ninth entry gives 18 > 16 and the table grows to 32. The empty half is what
  // ends a probe for an absent id.
  if (slots_.empty() || (count_ + 1) * 2 > slots_.size()) reserve(count_ + 1);
  (void)put_hashed(id, position, keyed_id_hash(id, key0_, key1_));
}

}  // namespace korvane
