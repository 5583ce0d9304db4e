#pragma once
// The rows of the Repository pane as plain values: which element types each notation lists,
// the elements bucketed by category and sorted by name, and the sections one frame shows.
// No widget here.
//
// The index keeps a copy of every element's id, type and name with its sort key, and follows
// the elements' change log (model/record_list.hpp): a frame in which no element changed costs
// nothing, and changed elements are lower-cased again, sorted among themselves and merged into
// their buckets. The sections of a frame are made again only when the rows, the notation or
// the search matches changed. So the pane never holds a reference into the model's lists and
// sees every change in the frame after it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/record_id.hpp"
#include "model/record_list.hpp"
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
  // only those elements are listed; `matches_version`, when not 0, changes whenever the
  // matches do (else they are compared); `positions`, when given, are the matches' positions
  // in the model's element list (as the model stood at the refresh). Valid until the next
  // refresh or call.
  std::span<const RepositorySection> sections(Notation notation,
                                              const std::optional<std::span<const RecordId>>& matches,
                                              std::uint64_t matches_version = 0,
                                              std::optional<std::span<const std::uint32_t>> positions = {});

  // The ids of the rows of the sections (of the last `sections`) whose bit is set in `open`
  // (bit i for the i-th section), in display order. Valid until the next call or refresh.
  std::span<const RecordId> row_order(std::uint64_t open);

  // How often the buckets were sorted whole, and how many elements the last refresh found
  // changed (for tests and benchmarks).
  std::size_t full_sorts() const { return full_sorts_; }
  std::size_t last_changes() const { return last_changes_; }

  // The element whose row is being dragged, kept so that its row stays laid out while the
  // drag lasts.
  std::optional<RecordId> dragged_row;

  // The elements of the current view, sorted, and in the order of its nodes; they follow the
  // view's node list through its change log, so that a frame in which the view's nodes kept
  // their elements (none changed, or only moved or resized) sorts nothing.
  std::vector<RecordId> view_elements;
  std::vector<RecordId> view_node_elements;
  ListCursor view_nodes_cursor;
  std::size_t view_element_sorts = 0;  // for tests and benchmarks

 private:
  struct Record {
    RepositoryRow row;
    std::string key;
    bool listed = false;  // in its bucket
    bool matched = false;
  };
  // A row whose element is new or changed in the refresh.
  struct Change {
    std::uint32_t position;
    Layer old_layer;
    bool was_listed;
  };
  bool before(std::uint32_t a, std::uint32_t b) const;
  // Puts `rows` in the order of before.
  void sort_rows(std::vector<std::uint32_t>& rows) const;
  void rebuild(const Model& model);
  void place_changed(std::span<const Change> changes);
  void mark_matches(std::span<const RecordId> matches, std::uint64_t version,
                    std::optional<std::span<const std::uint32_t>> positions);

  ListCursor cursor_;
  std::vector<Record> records_;  // in model order
  std::array<std::vector<std::uint32_t>, kLayerCount> buckets_;  // positions into records_, sorted
  std::array<RepositorySection, kLayerCount> sections_;  // kept for their storage
  std::array<std::vector<RecordId>, kLayerCount> section_ids_;
  std::size_t used_sections_ = 0;
  // What the sections were made for.
  bool sections_known_ = false;
  Notation sections_notation_ = Notation::ArchiMate;
  bool sections_filtered_ = false;
  std::vector<RecordId> row_order_;
  bool row_order_known_ = false;
  std::uint64_t row_order_open_ = 0;
  std::vector<RecordId> matches_seen_;  // the matches the flags were set from
  std::uint64_t matches_version_ = 0;
  bool flags_known_ = false;
  // The records' ids sorted, with their positions, for marking the matches.
  std::vector<std::pair<RecordId, std::uint32_t>> by_id_;
  bool by_id_known_ = false;
  std::size_t full_sorts_ = 0;
  std::size_t last_changes_ = 0;
};

}  // namespace korvane
