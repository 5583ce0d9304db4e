#pragma once
// The plan of a snapshot patch (snapshot_patch.hpp): the edits of the document's record lists
// that turn the units of some groups into the units read from the snapshot stepped to, checked as
// the model check checks a text that is read, and applied with the repair pass over the views
// they can touch. Internal to the snapshot patch.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "persist/json_value.hpp"
#include "persist/snapshot_tokens.hpp"

namespace korvane {

enum class GroupKind : std::uint8_t { Elements, Relationships, View, Folders };

// A group of units as the snapshot of the document cuts it (the model's name and elements, the
// relationships, a view, the folders): where its units start in the whole text and how many.
struct Group {
  GroupKind kind;
  std::uint32_t view;  // the view's position, for a view
  std::uint64_t start;
  std::uint64_t size;
};

// One place of a group's units: a single unit, or a list of records.
struct Slot {
  snapshot::Unit unit;
  std::uint32_t start;
  std::uint32_t count;
  bool list;
};

// The places of a group's units in the text's order: at most nine, for a view with notes.
struct GroupSlots {
  std::array<Slot, 9> slot{};
  std::size_t count = 0;

  std::span<const Slot> all() const { return {slot.data(), count}; }
  std::uint64_t units() const { return count == 0 ? 0 : slot[count - 1].start + slot[count - 1].count; }
};
// The places of the units of the group of `kind` (and, for a view, of the view at `view`) in `d`.
GroupSlots slots_of(const Document& d, GroupKind kind, std::uint32_t view);

// The records from `at` on, `remove` of them, become `insert`.
template <class T>
struct ListEdit {
  std::uint32_t at = 0;
  std::uint32_t remove = 0;
  std::vector<T> insert;
};

// The changes of one view of the document, its place as it is.
struct ViewPatch {
  std::uint32_t view = 0;
  std::optional<Diagram> head;  // the id and name read
  std::optional<Diagram> tail;  // the folder and notation read
  std::vector<ListEdit<Node>> nodes;
  std::vector<ListEdit<Connection>> connections;
  std::vector<ListEdit<ViewRef>> view_refs;
  std::vector<ListEdit<Note>> notes;
};

struct Plan {
  std::optional<std::string> model_name;
  // In document order; the edits of a list do not overlap.
  std::vector<ListEdit<Element>> elements;
  std::vector<ListEdit<Relationship>> relationships;
  std::vector<ListEdit<Folder>> folders;
  std::vector<ViewPatch> views;
  struct Insert {
    std::uint32_t before;  // the place of the document's view it comes before
    Diagram view;
  };
  std::vector<Insert> inserted;
  std::vector<std::uint32_t> removed;
};

// Turns the units of the document's groups into plan edits.
class Planner {
 public:
  Planner(const Document& document, Plan& plan) : doc_(document), plan_(plan) {}

  // The units [a, b) of the group (numbered within it) become `tokens`, read from the snapshot
  // stepped to: only the records that differ are planned. False when the tokens do not fit there
  // or a record does not read.
  bool group(const Group& group, std::uint32_t a, std::uint32_t b, std::span<const snapshot::Token> tokens);
  // The id a view head unit names.
  std::optional<RecordId> view_id(std::string_view head);
  // A whole view's units, read as the view that comes before the document's view `before`.
  bool insert_view(std::uint32_t before, std::string_view text);
  void remove_view(std::uint32_t view) { plan_.removed.push_back(view); }

 private:
  template <class T>
  bool records(std::span<const snapshot::Token> tokens, snapshot::Unit unit, const RecordList<T>& list,
               std::uint32_t x, std::uint32_t y, std::vector<ListEdit<T>>& edits);
  bool view_fields(std::string_view head, std::string_view tail, Diagram& out);
  ViewPatch& view_patch(std::uint32_t view);

  const Document& doc_;
  Plan& plan_;
  JsonDocument json_;
  std::string scratch_;
};

// Whether the document after the plan passes the model check (every relationship's ends exist and
// the relationship table allows it), checking the relationships the plan adds or changes and
// those of the elements it removes or gives another type. False also when an id the plan adds is
// held by a record it leaves.
bool model_check_passes(const Document& document, const Plan& plan);

// Applies the plan from the end of the document to its start, then repairs the views the changes
// can touch (normalize_document over them).
void apply_plan(Document& document, Plan& plan);

}  // namespace korvane
