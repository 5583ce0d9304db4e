/*
 * The builders fill records field by field without checking anything, so a test can make dangling
 * parents, repeated ids and cycles on purpose. literal_normalize gives the reference result: it
 * settles the view ids first, then folder references, folder parents and view references, and last
 * runs each Diagram's own repair methods. The literal_ repair functions change their argument in
 * place, so a comparison needs a separate copy for each side.
 */
#pragma once
// Small builders for documents with fixed ids, and the repair pass written out step by step
// (linear searches, walks as long as allowed) that the fast one is compared against.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/records.hpp"

namespace korvane::testing {

// Equal numbers give equal ids, which is how tests make duplicates and references that point at
// nothing.
inline RecordId id(std::uint64_t n) { return RecordId::from_words(0x2222, n); }

inline Folder folder(RecordId folder_id, std::string name, std::optional<RecordId> parent = std::nullopt) {
  Folder f;
  f.id = folder_id;
  f.name = std::move(name);
  f.parent = parent;
  return f;
}

inline Element element(RecordId element_id, ElementType kind, std::string name = "") {
  Element e;
  e.id = element_id;
  e.kind = kind;
  e.name = std::move(name);
  return e;
}

inline Relationship relationship(RecordId relationship_id, RelationshipType kind, RecordId source, RecordId target) {
  Relationship r;
  r.id = relationship_id;
  r.kind = kind;
  r.source = source;
  r.target = target;
  return r;
}

inline Node node(RecordId element, std::optional<RecordId> parent = std::nullopt,
                 std::optional<RecordId> nesting = std::nullopt) {
  Node n;
  n.element = element;
  n.rect = Rect{Point{0, 0}, Point{140, 60}};
  n.parent = parent;
  n.nesting = nesting;
  return n;
}

inline Connection connection(RecordId relationship) {
  Connection c;
  c.relationship = relationship;
  return c;
}

// ---- The repair pass as written: every lookup a linear search ----

inline const Folder* literal_find(const std::vector<Folder>& folders, const RecordId& folder_id) {
  // When an id is repeated the first holder wins, so a walk always goes on through that folder's
  // parent.
  for (const Folder& f : folders) {
    if (f.id == folder_id) return &f;
  }
  return nullptr;
}

inline void literal_folder_parents(RecordList<Folder>& folders) {
  const std::size_t limit = folders.size() + 1;
  std::vector<RecordId> all;
  for (const Folder& f : folders) all.push_back(f.id);
  const auto in_f = [&](const RecordId& x) { return std::find(all.begin(), all.end(), x) != all.end(); };
  // Links are cleared while the loop runs, and later folders see the result. With A below B and B
  // below A, A comes first: its walk goes B, then A, meets itself and drops its parent. B's walk
  // then ends at A, so B keeps its parent.
  for (Folder& x : folders) {
    if (!x.parent) continue;
    const RecordId p = *x.parent;
    if (!in_f(p) || p == x.id) {
      x.parent.reset();
      continue;
    }
    RecordId current = p;
    // The limit ends a walk that enters a cycle not holding x; x keeps its parent then.
    for (std::size_t step = 0; step < limit; ++step) {
      if (current == x.id) {
        x.parent.reset();
        break;
      }
      const Folder* f = literal_find(folders, current);
      if (f == nullptr || !f->parent) break;
      current = *f->parent;
    }
  }
}

inline void literal_normalize(Document& document) {
  std::vector<RecordId> seen;
  for (Diagram& view : document.diagrams) {
    // The first view with an id keeps it and later holders get a new one.
    if (view.id.is_nil() || std::find(seen.begin(), seen.end(), view.id) != seen.end()) view.id = new_random_id();
    seen.push_back(view.id);
  }
  for (Diagram& view : document.diagrams) {
    if (view.folder && literal_find(document.folders, *view.folder) == nullptr) view.folder.reset();
  }
  literal_folder_parents(document.folders);
  for (Diagram& view : document.diagrams) {
    erase_if(view.view_refs, [&](const ViewRef& r) {
      // seen now holds the final ids, so a reference to a repeated id still finds the view that
      // kept it.
      return std::find(seen.begin(), seen.end(), r.view) == seen.end();
    });
  }
  for (Diagram& view : document.diagrams) {
    view.repair(document.model);
    view.drop_dangling_connections(document.model);
    view.repair_erd_nestings(document.model);
  }
}

}  // namespace korvane::testing
