#pragma once
// The rows of the Repository pane as plain values: which element types each notation lists,
// the elements bucketed by category and sorted by name, and the sections one frame shows.
// No widget here.
//
// The index keeps a copy of every element's id, type and name with its sort key, and checks
// the copies against the model in each frame: a cheap pass over the elements, in which only
// names that changed are lower-cased again and only a few changed elements are moved within
// their bucket (many changes sort anew). So the pane never holds a reference into the
// model's lists, sees every change in the frame after it, and costs in proportion to the
// elements only through that one pass.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// The element types the pane lists for a notation (the others are left out altogether):
// ArchiMate all 43; BPMN Process, Event, Role, Grouping, Business Actor, Business Object,
// Data Object, Artifact, Junction; ERD Data Object, Artifact; organigram Business Actor,
// Role; DMN Process, Function, Service, Grouping, Business Object, Data Object, Principle,
// Requirement; RACI Process, Function, Role, Business Actor.
bool repository_lists_kind(Notation notation, ElementType kind);

// The sort key of a name: every character lower-cased on its own, as UTF-8. Comparing keys
// byte by byte, then the names' bytes, orders names as cmp_case_insensitive does.
std::string repository_sort_key(std::string_view name);

// One row: the element's id, type and name as the index last read them.
struct RepositoryRow {
  RecordId id;
  ElementType kind = ElementType::Resource;
  std::string name;
};

// One section a frame shows: a category with the rows that pass, sorted by name.
struct RepositorySection {
  Layer layer = Layer::Strategy;
  std::vector<const RepositoryRow*> rows;  // into the index; valid until its next refresh
};

class RepositoryIndex {
 public:
  // Brings the copies up to date with the model.
  void refresh(const Model& model);

  // The sections of the notation, in category order, leaving out empty ones, after a
  // refresh. With `matches` (the ids of the elements that pass the search, in any order)
  // only those elements are listed. Valid until the next call.
  std::span<const RepositorySection> sections(Notation notation,
                                              const std::optional<std::span<const RecordId>>& matches);

  // How often the buckets were sorted whole, and how many elements the last refresh found
  // changed (for tests and benchmarks).
  std::size_t full_sorts() const { return full_sorts_; }
  std::size_t last_changes() const { return last_changes_; }

  // The element whose row is being dragged, kept so that its row stays laid out while the
  // drag lasts.
  std::optional<RecordId> dragged_row;

  // Buffers of one frame, kept for their storage so that an idle frame allocates nothing for
  // them: the rows' ids in display order, and the elements of the current view, sorted.
  std::vector<RecordId> row_order;
  std::vector<RecordId> view_elements;

 private:
  struct Record {
    RepositoryRow row;
    std::string key;
    bool matched = false;
  };
  bool before(std::uint32_t a, std::uint32_t b) const;
  void sort_all();
  void move_in_bucket(std::uint32_t position, Layer old_layer, bool was_listed);
  void mark_matches(std::span<const RecordId> matches);

  std::vector<Record> records_;  // in model order
  std::array<std::vector<std::uint32_t>, kLayerCount> buckets_;  // positions into records_, sorted
  std::array<RepositorySection, kLayerCount> sections_;  // kept for their storage
  std::vector<RecordId> matches_seen_;  // the matches the flags were set from
  bool flags_known_ = false;
  std::size_t full_sorts_ = 0;
  std::size_t last_changes_ = 0;
};

}  // namespace korvane
