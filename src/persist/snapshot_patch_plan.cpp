/*
 * Turns the stretches of units where two snapshots differ into a plan of record edits, checks that
 * plan against the relationship rules and carries it out on the document. Planner::group takes one
 * stretch of a group with the tokens that replace it, finds the record positions through slots_of
 * and adds the edits to the shared plan_. Positions in the plan are those of the document before
 * the step, so planning and model_check_passes need it unchanged, and apply_plan works from the
 * back of the lists to the front. apply_plan uses the plan up and ends with the repair pass.
 */
#include "persist/snapshot_patch_plan.hpp"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/normalize.hpp"
#include "model/rules.hpp"
#include "persist/model_forms.hpp"
#include "persist/snapshot_units.hpp"
#include "persist/view_forms.hpp"
#include "persist/whole_document.hpp"

namespace korvane {

namespace {

using snapshot::Token;
using snapshot::Unit;



// The unit of the group at `p`, and whether it is a ViewTail that notes follow.
std::pair<Unit, bool> unit_at(const Document& d, const Group& g, std::span<const Slot> slots, std::uint32_t p) {
  // An empty list has a slot of count 0, which holds no position, so p falls to the unit that
  // starts at the same place.
  for (const Slot& s : slots) {
    if (p >= s.start && p < s.start + s.count) {
      return {s.unit, s.unit == Unit::ViewTail && !d.diagrams[g.view].notes.empty()};
    }
  }
  return {Unit::End, false};
}

// Whether a group may stop after `last`. The elements have no closing unit of their own: the one
// that closes them opens the relationships group, so a group without elements stops at Head. A
// view stops at its tail only if that tail opens no notes; otherwise the notes have to be closed
// first.
bool ends_group(GroupKind kind, Unit last, bool opens_notes) {
  switch (kind) {
    case GroupKind::Elements: return last == Unit::Head || last == Unit::Element;
    case GroupKind::Relationships: return last == Unit::Diagrams;
    case GroupKind::View: return (last == Unit::ViewTail && !opens_notes) || last == Unit::NotesEnd;
    case GroupKind::Folders: return last == Unit::End;
  }
  return false;
}

// Lets records() choose the reader by the record type of the list. A list of another type needs
// its own specialization here.
template <class T>
Status read_one(const JsonValue& value, T& out);
template <>
Status read_one(const JsonValue& value, Element& out) { return read_element(value, out); }
template <>
Status read_one(const JsonValue& value, Relationship& out) { return read_relationship(value, out); }
template <>
Status read_one(const JsonValue& value, Folder& out) { return read_folder(value, out); }
template <>
Status read_one(const JsonValue& value, Node& out) { return read_node(value, out); }
template <>
Status read_one(const JsonValue& value, Connection& out) { return read_connection(value, out); }
template <>
Status read_one(const JsonValue& value, ViewRef& out) { return read_view_ref(value, out); }
template <>
Status read_one(const JsonValue& value, Note& out) { return read_note(value, out); }

// The pointer carries no type, so it must point at what the unit is written from: a Diagram for
// ViewHead and ViewTail.
std::string unit_text(Unit unit, const void* record) {
  std::string out;
  snapshot::write_unit(out, snapshot::PendingUnit{unit, true, record});
  return out;
}

}  // namespace

// ---- Planning ---------------------------------------------------------------------------------

template <class T>
bool Planner::records(std::span<const Token> tokens, Unit unit, const RecordList<T>& list, std::uint32_t x,
                      std::uint32_t y, std::vector<ListEdit<T>>& edits) {
  // Replaces the records x up to, not including, y of the list by the tokens of this unit; tokens
  // of other units are passed over. `fresh` and `texts` run in step, and `texts` points into the
  // tokens' text rather than copying it.
  std::vector<T> fresh;
  std::vector<std::string_view> texts;
  for (const Token& t : tokens) {
    if (t.unit != unit) continue;
    T record;
    if (!json_.read(t.text) || !read_one(json_.root(), record)) return false;
    fresh.push_back(std::move(record));
    texts.push_back(t.text);
  }
  // Only what differs: the records at both ends whose text is the same stay as they are (by
  // their text, which tells apart what comparing the records does not, such as 0 and -0).
  const auto same = [&](std::size_t at, std::size_t i) {
    // The record comparison comes first because it spares writing the text of records that differ
    // anyway.
    if (!(list[at] == fresh[i])) return false;
    scratch_.clear();
    snapshot::write_unit(scratch_, snapshot::PendingUnit{unit, true, &list[at]});
    return scratch_ == texts[i];
  };
  std::size_t front = 0;
  while (x + front < y && front < fresh.size() && same(x + front, front)) ++front;
  // The bounds keep the two ends from sharing a record. With one A in the list and A, A in the
  // tokens, the front takes the only A, the back takes none, and one A is inserted after it.
  std::size_t back = 0;
  while (y - back > x + front && fresh.size() - back > front && same(y - 1 - back, fresh.size() - 1 - back)) {
    ++back;
  }
  // With x = 4, y = 7, records A, B, C in the list and A, D, C in the tokens, front and back are
  // both 1: at is 5, remove is 7 - 1 - 5 = 1, and D alone is inserted.
  const auto at = static_cast<std::uint32_t>(x + front);
  const auto remove = static_cast<std::uint32_t>(y - back - at);
  // Nothing is left between the equal ends, so no edit is made and the list is not written to.
  if (remove == 0 && fresh.size() - back == front) return true;
  ListEdit<T> edit{at, remove, {}};
  edit.insert.assign(std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(front)),
                     std::make_move_iterator(fresh.end() - static_cast<std::ptrdiff_t>(back)));
  edits.push_back(std::move(edit));
  return true;
}

// Reads a view's own fields without its contents. The head's text stops inside the open list of
// nodes, so the lists between head and tail are filled in empty to make one whole object. The
// lists of `out` therefore say nothing about the view.
bool Planner::view_fields(std::string_view head, std::string_view tail, Diagram& out) {
  std::string text(head);
  text += "],\"connections\":[],\"view_refs\":[";
  text += tail;
  // A tail that notes follow ends with their list still open; one without notes has closed the
  // object already.
  if (text.back() == '[') text += "]}";
  return json_.read(text) && read_diagram(json_.root(), out);
}

std::optional<RecordId> Planner::view_id(std::string_view head) {
  // Only the id is wanted, so the tail of a default view stands in for the view's own.
  const Diagram plain;
  Diagram read;
  if (!view_fields(head, unit_text(Unit::ViewTail, &plain), read)) return std::nullopt;
  return read.id;
}

// Looks at the last patch only, so all changes to one view must be planned before those of
// another, or the view gets two patches. The reference holds until the next patch is added.
ViewPatch& Planner::view_patch(std::uint32_t view) {
  if (plan_.views.empty() || plan_.views.back().view != view) plan_.views.push_back(ViewPatch{view, {}, {}, {}, {}, {}, {}});
  return plan_.views.back();
}

bool Planner::insert_view(std::uint32_t before, std::string_view text) {
  // A view that follows another carries the separating comma in its text, which would not read as
  // a value by itself.
  if (text.starts_with(',')) text.remove_prefix(1);
  Diagram view;
  if (!json_.read(text) || !read_diagram(json_.root(), view)) return false;
  plan_.inserted.push_back(Plan::Insert{before, std::move(view)});
  return true;
}

// Plans the replacement of the units a up to, not including, b of the group by the tokens. It may
// already have added edits when it returns false, so the plan is then of no use as a whole.
bool Planner::group(const Group& g, std::uint32_t a, std::uint32_t b, std::span<const Token> tokens) {
  const GroupSlots group_slots = slots_of(doc_, g.kind, g.view);
  const std::span<const Slot> slots = group_slots.all();
  // The tokens must fit between the units before and after them.
  Unit last = Unit::End;
  bool last_opens = false;
  if (!tokens.empty()) {
    // A stretch from the group's start must begin with the group's own first unit; any other must
    // begin with one that may follow the unit kept in front of it.
    if (a == 0 ? tokens.front().unit != slots.front().unit : [&] {
          const auto [before, opens] = unit_at(doc_, g, slots, a - 1);
          return !snapshot::may_follow(before, opens, tokens.front().unit);
        }()) {
      return false;
    }
    last = tokens.back().unit;
    last_opens = tokens.back().opens_notes;
  } else if (a > 0) {
    // With no tokens the stretch is only taken out, so the unit in front of it is what must fit
    // the unit behind.
    std::tie(last, last_opens) = unit_at(doc_, g, slots, a - 1);
  } else {
    // No tokens and nothing in front: this holds only if no units are taken out either, since a
    // group cannot lose its first unit.
    return b == 0;
  }
  if (b < g.size) {
    const auto [after, opens] = unit_at(doc_, g, slots, b);
    (void)opens;
    if (!snapshot::may_follow(last, last_opens, after)) return false;
  } else if (!ends_group(g.kind, last, last_opens)) {
    return false;
  }

  for (const Slot& s : slots) {
    // Cuts the stretch down to this slot, in positions of its list. In a view with 3 nodes and 2
    // connections, the nodes are units 1 to 3 and the connections 5 and 6; a = 2 and b = 6 give
    // nodes 1 to 3 and connections 0 to 1, ends not included. A slot outside the stretch gets an
    // empty range at its near end.
    const std::uint32_t x = std::clamp(a, s.start, s.start + s.count) - s.start;
    const std::uint32_t y = std::clamp(b, s.start, s.start + s.count) - s.start;
    if (!s.list) continue;
    bool ok = true;
    switch (s.unit) {
      case Unit::Element: ok = records(tokens, s.unit, doc_.model.elements, x, y, plan_.elements); break;
      case Unit::Relationship: ok = records(tokens, s.unit, doc_.model.relationships, x, y, plan_.relationships); break;
      case Unit::Folder: ok = records(tokens, s.unit, doc_.folders, x, y, plan_.folders); break;
      // Asking for the view's patch makes one even if no edit comes of it, so the repair pass will
      // look at this view in any case.
      case Unit::Node: ok = records(tokens, s.unit, doc_.diagrams[g.view].nodes, x, y, view_patch(g.view).nodes); break;
      case Unit::Connection:
        ok = records(tokens, s.unit, doc_.diagrams[g.view].connections, x, y, view_patch(g.view).connections);
        break;
      case Unit::ViewRef:
        ok = records(tokens, s.unit, doc_.diagrams[g.view].view_refs, x, y, view_patch(g.view).view_refs);
        break;
      case Unit::Note: ok = records(tokens, s.unit, doc_.diagrams[g.view].notes, x, y, view_patch(g.view).notes); break;
      default: break;
    }
    if (!ok) return false;
  }
  // A view whose notes come or go has no slot for them yet: their records are all new.
  if (g.kind == GroupKind::View && doc_.diagrams[g.view].notes.empty() &&
      std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.unit == Unit::Note; })) {
    if (!records(tokens, Unit::Note, doc_.diagrams[g.view].notes, 0, 0, view_patch(g.view).notes)) return false;
  }

  // The units of their own: the model's name, a view's fields.
  for (const Token& t : tokens) {
    if (t.unit == Unit::Head) {
      // The head's text stops inside the open list of elements. Closing it with empty lists makes
      // a whole document, so the reader of whole files can check the format and version as well as
      // give the name.
      std::string text(t.text);
      text += "],\"relationships\":[]},\"diagrams\":[],\"folders\":[]}";
      Result<WholeDocument> whole = read_whole_document(text);
      if (!whole || whole->format != kModelFileFormat || whole->version != kModelFileVersion) return false;
      plan_.model_name = std::move(whole->document.model.name);
    } else if (t.unit == Unit::ViewHead || t.unit == Unit::ViewTail) {
      const Diagram& v = doc_.diagrams[g.view];
      // Leaving the patch's head and tail unset here also matters to the repair: either one being
      // set makes taken_by report a change outside the views' contents.
      if (t.text == unit_text(t.unit, &v)) continue;  // the view's fields as they are
      const bool head = t.unit == Unit::ViewHead;
      Diagram read;
      // The half that did not come is written from the view as it is, so that the two read as one;
      // apply_view takes from the result only the fields of the half that came.
      if (!view_fields(head ? std::string(t.text) : unit_text(Unit::ViewHead, &v),
                       head ? unit_text(Unit::ViewTail, &v) : std::string(t.text), read)) {
        return false;
      }
      (head ? view_patch(g.view).head : view_patch(g.view).tail) = std::move(read);
    }
  }
  return true;
}

// ---- The model check ----------------------------------------------------------------------------

bool model_check_passes(const Document& d, const Plan& plan) {
  // Runs before the plan is applied, since it reads the records to be replaced at their old
  // positions. False covers both a model that breaks the rules and one that cannot be judged from
  // the changes alone.
  const Model& m = d.model;
  // With an id held twice (a damaged file), which record the check meets is a matter of the
  // whole list: the text is read whole. Asked only once the check looks a record up (making the
  // id caches whole can take a pass over the lists).
  std::optional<bool> unique;
  const auto ids_unique = [&] {
    if (!unique) unique = m.element_index.made_whole(m.elements) && m.relationship_index.made_whole(m.relationships);
    return *unique;
  };
  std::unordered_map<RecordId, ElementType, RecordIdHash> gone;  // elements the plan replaces
  std::unordered_map<RecordId, ElementType, RecordIdHash> added;
  for (const ListEdit<Element>& e : plan.elements) {
    for (std::uint32_t i = e.at; i < e.at + e.remove; ++i) gone.emplace(m.elements[i].id, m.elements[i].kind);
  }
  for (const ListEdit<Element>& e : plan.elements) {
    for (const Element& x : e.insert) {
      // The same id twice among the new elements.
      if (!added.emplace(x.id, x.kind).second) return false;
      // An id that the plan also takes out is merely written anew. Any other must not be in the
      // model yet, or it would be held twice.
      if (!gone.contains(x.id) && (!ids_unique() || m.element(x.id) != nullptr)) return false;
    }
  }
  std::unordered_set<RecordId, RecordIdHash> replaced;  // relationships the plan replaces
  for (const ListEdit<Relationship>& e : plan.relationships) {
    for (std::uint32_t i = e.at; i < e.at + e.remove; ++i) replaced.insert(m.relationships[i].id);
  }
  std::unordered_set<RecordId, RecordIdHash> new_ids;
  for (const ListEdit<Relationship>& e : plan.relationships) {
    for (const Relationship& r : e.insert) {
      if (!new_ids.insert(r.id).second) return false;
      if (!replaced.contains(r.id) && (!ids_unique() || m.relationship(r.id) != nullptr)) return false;
    }
  }
  const auto kind_after = [&](const RecordId& id) -> std::optional<ElementType> {
    // The new elements are asked first, because one that is written anew stands in both maps and
    // its new kind is the one that counts.
    if (const auto a = added.find(id); a != added.end()) return a->second;
    if (gone.contains(id)) return std::nullopt;
    const Element* e = m.element(id);
    return e ? std::optional(e->kind) : std::nullopt;
  };
  const auto passes = [&](const Relationship& r) {
    if (!ids_unique()) return false;
    const std::optional<ElementType> s = kind_after(r.source);
    const std::optional<ElementType> t = kind_after(r.target);
    return s && t && is_allowed(r.kind, *s, *t);
  };
  for (const ListEdit<Relationship>& e : plan.relationships) {
    if (!std::all_of(e.insert.begin(), e.insert.end(), passes)) return false;
  }
  // The relationships that stay are checked again only where an element at one of their ends went
  // or changed its kind. For an element that went, kind_after finds nothing, so a relationship
  // still holding on to it fails.
  for (const auto& [id, kind] : gone) {
    const auto a = added.find(id);
    if (a != added.end() && a->second == kind) continue;
    if (!ids_unique()) return false;
    for (const std::uint32_t p : m.relationships_of(id)) {
      const Relationship& r = m.relationships[p];
      // A replaced relationship is either gone or was checked above with its new ends, so its old
      // ends no longer count.
      if (!replaced.contains(r.id) && !passes(r)) return false;
    }
  }
  return true;
}

// ---- Applying ---------------------------------------------------------------------------------

namespace {

template <class T>
void apply_edit(RecordList<T>& list, ListEdit<T>& e) {
  // Records are written over in place as far as both counts reach, and only the rest is erased or
  // inserted. Removing 3 and inserting 1 writes one record and erases two; removing 1 and
  // inserting 3 writes one and inserts two behind it.
  const std::size_t written = std::min<std::size_t>(e.remove, e.insert.size());
  for (std::size_t i = 0; i < written; ++i) list[e.at + i] = std::move(e.insert[i]);
  const auto from = std::as_const(list).cbegin() + static_cast<std::ptrdiff_t>(e.at + written);
  if (e.remove > written) {
    list.erase(from, std::as_const(list).cbegin() + static_cast<std::ptrdiff_t>(e.at + e.remove));
  } else if (e.insert.size() > written) {
    list.insert(from, std::make_move_iterator(e.insert.begin() + static_cast<std::ptrdiff_t>(written)),
                std::make_move_iterator(e.insert.end()));
  }
}

// The edits must be in rising order of position. Going from the last keeps the earlier positions
// true: an edit at 2 that adds a record would otherwise shift one meant for 10 to 11.
template <class T>
void apply_edits(RecordList<T>& list, std::vector<ListEdit<T>>& edits) {
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) apply_edit(list, *e);
}

void apply_view(Diagram& v, ViewPatch& p) {
  if (p.head) {
    v.id = p.head->id;
    v.name = std::move(p.head->name);
  }
  if (p.tail) {
    v.folder = p.tail->folder;
    v.notation = p.tail->notation;
  }
  apply_edits(v.notes, p.notes);
  apply_edits(v.view_refs, p.view_refs);
  apply_edits(v.connections, p.connections);
  apply_edits(v.nodes, p.nodes);
}

// What the plan takes away that the views may show: elements and relationships that go, and
// relationships whose ends change.
struct Taken {
  std::unordered_set<RecordId, RecordIdHash> elements;
  std::unordered_set<RecordId, RecordIdHash> relationships;  // gone or with other ends
  std::unordered_set<RecordId, RecordIdHash> relationships_gone;
  std::unordered_set<RecordId, RecordIdHash> views;  // patched or new, by their ids after the plan
  // Views came, went or got other ids, folders or references, or folders changed.
  bool outside_contents = false;
};

// An element written anew under its old id does not count as taken, even if its kind changed.
// Reads the old records through the plan's positions, so the lists must not have been edited yet.
Taken taken_by(const Document& d, const Plan& plan) {
  Taken t;
  const Model& m = d.model;
  std::unordered_set<RecordId, RecordIdHash> kept;
  for (const ListEdit<Element>& e : plan.elements) {
    for (const Element& x : e.insert) kept.insert(x.id);
  }
  for (const ListEdit<Element>& e : plan.elements) {
    for (std::uint32_t i = e.at; i < e.at + e.remove; ++i) {
      if (!kept.contains(m.elements[i].id)) t.elements.insert(m.elements[i].id);
    }
  }
  std::unordered_map<RecordId, std::pair<RecordId, RecordId>, RecordIdHash> ends;
  for (const ListEdit<Relationship>& e : plan.relationships) {
    for (const Relationship& r : e.insert) ends.emplace(r.id, std::pair(r.source, r.target));
  }
  for (const ListEdit<Relationship>& e : plan.relationships) {
    for (std::uint32_t i = e.at; i < e.at + e.remove; ++i) {
      const Relationship& r = m.relationships[i];
      const auto now = ends.find(r.id);
      if (now == ends.end()) t.relationships_gone.insert(r.id);
      // A relationship that went from a to b and now goes from a to c is put in `relationships`
      // but not in `relationships_gone`; one whose ends stayed is in neither.
      if (now == ends.end() || now->second != std::pair(r.source, r.target)) t.relationships.insert(r.id);
    }
  }
  // views_to_repair meets the views after the step, so a view whose head changed must be known by
  // its new id.
  for (const ViewPatch& p : plan.views) t.views.insert(p.head ? p.head->id : d.diagrams[p.view].id);
  for (const Plan::Insert& i : plan.inserted) t.views.insert(i.view.id);
  t.outside_contents = !plan.inserted.empty() || !plan.removed.empty() || !plan.folders.empty() ||
                       std::any_of(plan.views.begin(), plan.views.end(), [](const ViewPatch& p) {
                         return p.head || p.tail || !p.view_refs.empty();
                       });
  return t;
}

// The views whose contents the plan can have made unsound.
std::vector<std::uint32_t> views_to_repair(const Document& d, const Taken& t) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t v = 0; v < d.diagrams.size(); ++v) {
    const Diagram& view = d.diagrams[v];
    bool touched = t.views.contains(view.id);
    // Goes through the smaller side: with 2 elements taken and 500 nodes it asks the view twice,
    // with 1000 taken and 10 nodes it looks up the 10 nodes in the set.
    if (!touched && t.elements.size() <= view.nodes.size()) {
      touched = std::any_of(t.elements.begin(), t.elements.end(), [&](const RecordId& e) { return view.has_node(e); });
    } else if (!touched) {
      touched = std::any_of(view.nodes.begin(), view.nodes.end(), [&](const Node& n) { return t.elements.contains(n.element); });
    }
    if (!touched) {
      touched = std::any_of(t.relationships.begin(), t.relationships.end(),
                            [&](const RecordId& r) { return view.connection(r) != nullptr; });
    }
    // A node's nesting holds a relationship id of its own, which the search through the
    // connections above does not see.
    if (!touched && !t.relationships_gone.empty()) {
      touched = std::any_of(view.nodes.begin(), view.nodes.end(),
                            [&](const Node& n) { return n.nesting && t.relationships_gone.contains(*n.nesting); });
    }
    if (touched) out.push_back(v);
  }
  return out;
}

}  // namespace

void apply_plan(Document& document, Plan& plan) {
  // Must come first: the edits below move the records out of the plan and change the positions it
  // was made for.
  const Taken taken = taken_by(document, plan);
  if (plan.model_name) document.model.name = std::move(*plan.model_name);
  apply_edits(document.model.elements, plan.elements);
  apply_edits(document.model.relationships, plan.relationships);
  apply_edits(document.folders, plan.folders);

  // The views' changes at their places, the last first: a view that goes or is patched before
  // the views that come in front of it.
  struct Step {
    std::uint32_t view;
    int rank;  // 0: comes before the view, 1: the view itself
    std::size_t index;
    int kind;  // 0 insert, 1 patch, 2 remove
  };
  std::vector<Step> steps;
  for (std::size_t i = 0; i < plan.inserted.size(); ++i) steps.push_back(Step{plan.inserted[i].before, 0, i, 0});
  for (std::size_t i = 0; i < plan.views.size(); ++i) steps.push_back(Step{plan.views[i].view, 1, i, 1});
  for (std::size_t i = 0; i < plan.removed.size(); ++i) steps.push_back(Step{plan.removed[i], 1, i, 2});
  // With views 0 to 4, new views P and Q before 2, view 2 removed and view 4 patched, the order
  // is: patch 4, remove 2, insert Q at 2, insert P at 2. P ends up in front of Q, as planned, and
  // each position is still true when its step comes.
  std::sort(steps.begin(), steps.end(), [](const Step& x, const Step& y) {
    return std::tie(x.view, x.rank, x.index) > std::tie(y.view, y.rank, y.index);
  });
  RecordList<Diagram>& views = document.diagrams;
  for (const Step& s : steps) {
    // An insertion may name the position just past the last view. It sorts before the other steps,
    // while the list still has its old length, and so appends.
    const auto at = std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(s.view);
    if (s.kind == 0) {
      views.insert(at, std::move(plan.inserted[s.index].view));
    } else if (s.kind == 1) {
      apply_view(views[s.view], plan.views[s.index]);
    } else {
      views.erase(at);
    }
  }
  // Worked out only now, since the repair needs the views' positions after insertions and
  // removals.
  const std::vector<std::uint32_t> repair = views_to_repair(document, taken);
  normalize_document(document, taken.outside_contents, repair);
}

// Lays the group's units out in the order of the text and gives each slot its first position. A
// view with 3 nodes, 2 connections and neither references nor notes has its head at 0, nodes from
// 1, Connections at 4, connections from 5, ViewRefs at 7, an empty reference slot at 8 and its
// tail at 8 too. The empty slot stays so that group() has a place to insert into.
GroupSlots slots_of(const Document& d, GroupKind kind, std::uint32_t view) {
  GroupSlots slots;
  std::uint32_t at = 0;
  const auto single = [&](Unit unit) { slots.slot[slots.count++] = Slot{unit, at++, 1, false}; };
  const auto list = [&](Unit unit, std::size_t count) {
    slots.slot[slots.count++] = Slot{unit, at, static_cast<std::uint32_t>(count), true};
    at += static_cast<std::uint32_t>(count);
  };
  switch (kind) {
    case GroupKind::Elements:
      single(Unit::Head);
      list(Unit::Element, d.model.elements.size());
      break;
    case GroupKind::Relationships:
      single(Unit::Relationships);
      list(Unit::Relationship, d.model.relationships.size());
      single(Unit::Diagrams);
      break;
    case GroupKind::View: {
      const Diagram& v = d.diagrams[view];
      single(Unit::ViewHead);
      list(Unit::Node, v.nodes.size());
      single(Unit::Connections);
      list(Unit::Connection, v.connections.size());
      single(Unit::ViewRefs);
      list(Unit::ViewRef, v.view_refs.size());
      single(Unit::ViewTail);
      // Without notes the view's text has no list of them, and the tail is the last unit.
      // Planner::group handles the first notes of such a view separately.
      if (!v.notes.empty()) {
        list(Unit::Note, v.notes.size());
        single(Unit::NotesEnd);
      }
      break;
    }
    case GroupKind::Folders:
      single(Unit::Folders);
      list(Unit::Folder, d.folders.size());
      single(Unit::End);
      break;
  }
  return slots;
}

}  // namespace korvane
