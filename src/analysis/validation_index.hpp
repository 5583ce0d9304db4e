#pragma once
// Model validation kept between frames: the list validate_model gives, made again after a change
// from the records the change can have touched. Each relationship, element and view keeps its
// own findings; the index follows the document's change logs (model/record_list.hpp) and keeps
// what the checks need of the whole model as counts: the elements per id, the relationship ends
// per element, the nodes per element over all views, the relationships and elements that count
// as duplicates of each other, and which relationships and views name each element in their
// messages. A changed record is checked again, and so is every record whose findings it can
// change (the relationships of a renamed element, the elements a relationship relates, ...);
// the list is joined anew from the records' findings only when some of them changed.
//
// A model in which two elements or two relationships share an id (a damaged file) is validated
// whole after every change: which of them a check finds is then a matter of the whole list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/validation.hpp"
#include "model/document.hpp"
#include "model/record_list.hpp"

namespace korvane {

class ValidationIndex {
 public:
  // The findings of the document, as validate_model gives them. Valid until the next call.
  const std::vector<Finding>& findings(const Document& document);

  // How often the list was joined anew, and how often everything was checked (for tests and
  // benchmarks).
  std::size_t revisions() const { return revisions_; }
  // Changes whenever the list does, to a number no list of any index had before (never 0).
  std::uint64_t version() const { return version_; }
  std::size_t full_runs() const { return full_runs_; }

 private:
  struct ElementState {
    RecordId id;
    ElementType kind = ElementType::Resource;
    std::string name;
    bool documented = false;
    bool known = false;  // registered in the counts
    std::vector<Finding> found;
  };
  struct RelationshipState {
    RecordId id;
    RecordId source;
    RecordId target;
    RelationshipType kind;
    bool known = false;
    std::vector<Finding> found;
  };
  struct ViewState {
    std::uint64_t identity = 0;  // of the view's node list, which stays with the view
    ListCursor nodes;
    ListCursor refs;
    RecordId id;
    std::string name;
    Notation notation = Notation::ArchiMate;
    std::vector<RecordId> shown;  // the elements of its nodes as counted
    bool has_refs = false;
    bool known = false;
    std::vector<Finding> found;
  };
  // Relationships that count as the same: kind (with the payload that counts) and both ends.
  struct SameRelationship {
    std::uint16_t kind;
    RecordId source;
    RecordId target;
    friend bool operator==(const SameRelationship&, const SameRelationship&) = default;
  };
  struct SameRelationshipHash {
    std::size_t operator()(const SameRelationship& k) const;
  };
  struct SameElement {
    ElementType kind;
    std::string name;
    friend bool operator==(const SameElement&, const SameElement&) = default;
  };
  struct SameElementHash {
    std::size_t operator()(const SameElement& k) const;
  };
  // Members of a group of duplicates, and the one that is second in model order.
  struct Group {
    std::vector<RecordId> members;
    RecordId second;
  };

  void rebuild(const Document& document);
  bool follow(const Document& document);
  void register_element(ElementState& state);
  void unregister_element(ElementState& state);
  void register_relationship(RelationshipState& state);
  void unregister_relationship(RelationshipState& state);
  void register_view(const Document& document, ViewState& state, const Diagram& view);
  void unregister_view(ViewState& state);
  void element_now_or_gone(const RecordId& id);
  void check(const Document& document);
  void join();
  void join_whole();
  void join_changed();
  void move_keys(std::uint32_t pass, const ListChanges& changes);

  // Where a finding stands in the joined list: its severity, then its pass (relationships,
  // elements, views), then its record's position.
  static constexpr std::uint32_t kRelationshipPass = 0;
  static constexpr std::uint32_t kElementPass = 1;
  static constexpr std::uint32_t kViewPass = 2;
  static constexpr std::uint64_t kRecordBits = (std::uint64_t{1} << 34) - 1;
  static constexpr std::uint64_t kGoneKey = UINT64_MAX;
  static std::uint64_t record_key(std::uint32_t pass, std::size_t position) {
    return (std::uint64_t{pass} << 32) | position;
  }
  static std::uint64_t finding_key(const Finding& f, std::uint32_t pass, std::size_t position) {
    return (std::uint64_t{static_cast<std::uint8_t>(f.severity)} << 34) | record_key(pass, position);
  }

  bool built_ = false;
  bool whole_ = true;  // a model with shared element ids
  ListCursor elements_cursor_;
  ListCursor relationships_cursor_;
  ListCursor views_cursor_;
  std::vector<ElementState> elements_;            // in model order
  std::vector<RelationshipState> relationships_;  // in model order
  std::vector<ViewState> views_;                  // in document order

  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> element_count_;
  std::size_t shared_ids_ = 0;  // ids that more than one element, or relationship, has
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> relationship_count_;
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> end_count_;
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> shown_count_;
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> view_count_;
  std::unordered_map<RecordId, std::vector<RecordId>, RecordIdHash> relationships_of_;
  std::unordered_map<RecordId, std::vector<std::uint64_t>, RecordIdHash> views_of_;
  std::unordered_map<SameRelationship, Group, SameRelationshipHash> same_relationships_;
  std::unordered_map<SameElement, Group, SameElementHash> same_elements_;

  // To check again.
  std::unordered_set<RecordId, RecordIdHash> dirty_elements_;
  std::unordered_set<RecordId, RecordIdHash> dirty_relationships_;
  std::unordered_set<std::uint64_t> dirty_views_;
  std::unordered_set<SameRelationship, SameRelationshipHash> dirty_relationship_groups_;
  std::unordered_set<SameElement, SameElementHash> dirty_element_groups_;
  // Per view id registered or unregistered since the last follow: whether some view had it
  // before.
  std::unordered_map<RecordId, bool, RecordIdHash> view_ids_before_;
  bool list_stale_ = true;

  std::vector<Finding> list_;
  std::vector<std::uint64_t> keys_;  // per finding of the list
  std::vector<Finding> spare_list_;  // the list before, kept for its memory
  std::vector<std::uint64_t> spare_keys_;
  bool join_whole_ = true;           // the keys do not fit the list
  // The records (record_key) whose findings changed since the list was joined.
  std::vector<std::uint64_t> changed_records_;
  std::size_t revisions_ = 0;
  std::size_t full_runs_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace korvane
