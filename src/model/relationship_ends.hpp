#pragma once
// Which relationships each element is an end of, kept beside the model's relationship list like
// the id caches: made at its first use and then following the list's change log, so that the
// relationships of one element are found without a walk over all of them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/record_id.hpp"
#include "model/record_list.hpp"

namespace korvane {

struct Model;

class RelationshipEnds {
 public:
  RelationshipEnds() = default;
  // A copy of an owner starts empty; copy-assigning empties the target.
  RelationshipEnds(const RelationshipEnds&) {}
  RelationshipEnds& operator=(const RelationshipEnds& other) {
    if (this != &other) *this = RelationshipEnds();
    return *this;
  }
  RelationshipEnds(RelationshipEnds&&) noexcept = default;
  RelationshipEnds& operator=(RelationshipEnds&&) noexcept = default;
  ~RelationshipEnds() = default;

  // Owners compare equal whatever their caches hold.
  friend bool operator==(const RelationshipEnds&, const RelationshipEnds&) { return true; }

  // The positions, ascending, of the model's relationships that have the element as source or
  // target.
  std::vector<std::uint32_t> of(const Model& model, const RecordId& element) const;
  // Whether it is made and follows the model's relationships as they stand, so that `of` reads
  // it without making or changing it.
  bool current(const Model& model) const;

 private:
  struct Ends {
    RecordId id;
    RecordId source;
    RecordId target;
  };
  void follow(const Model& model) const;
  void add(const Ends& ends) const;
  void remove(const Ends& ends) const;

  mutable ListCursor cursor_;
  mutable std::vector<Ends> ends_;  // per relationship, as counted
  mutable std::unordered_map<RecordId, std::vector<RecordId>, RecordIdHash> of_;  // element: relationship ids
};

}  // namespace korvane
