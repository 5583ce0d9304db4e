#pragma once
// Documents whose structures are as deep as a model file can make them, generated for the
// tests: a chain of folders each in the one before, and views whose nodes form one chain, each
// nested in the one before (an ArchiMate view, a BPMN pool of lanes in lanes), or one chain of
// organigram departments each under the one before. Every walk over such a structure must end
// without a call per level on the stack. Each comes also flat, of the same size, for the
// benchmarks that compare the two.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/document.hpp"
#include "model/records.hpp"

namespace korvane::testing {

// Ids of the generated records: the kind of record in the high word, the position in the low.
inline RecordId deep_id(std::uint64_t kind, std::uint64_t n) { return RecordId::from_words(0xdee9'0000 + kind, n + 1); }

// Whether each folder or node lies in the one before it or all in the first (the folders at the
// top level, the components in none, the lanes in the pool, the departments under the first).
enum class Nesting : std::uint8_t { Chain, Flat };

// Where each view of a deep document lies: a view at the top, one in the first folder and one in
// the deepest folder.
struct FolderChainViews {
  std::size_t top = 0;
  std::size_t shallow = 0;
  std::size_t deepest = 0;
};

// `depth` folders "Map 0", "Map 1", ..., each in the one before, and three ArchiMate views of
// one node each: "Boven" at the top level, "Ondiep" in "Map 0" and "Diep" in the last folder
// (flat: every folder at the top level).
inline Document folder_chain_document(std::size_t depth, FolderChainViews* where = nullptr,
                                      Nesting nesting = Nesting::Chain) {
  Document document;
  document.model.name = "Diepe mappen";
  document.folders.reserve(depth);
  for (std::size_t i = 0; i < depth; ++i) {
    Folder folder;
    folder.id = deep_id(1, i);
    folder.name = "Map " + std::to_string(i);
    if (i > 0 && nesting == Nesting::Chain) folder.parent = deep_id(1, i - 1);
    document.folders.push_back(std::move(folder));
  }
  const auto view = [&](const char* name, std::optional<RecordId> folder) {
    Diagram d;
    d.id = deep_id(2, document.diagrams.size());
    d.name = name;
    d.folder = folder;
    Element e;
    e.id = deep_id(3, document.diagrams.size());
    e.kind = ElementType::BusinessActor;
    e.name = std::string("Actor in ") + name;
    document.model.elements.push_back(std::move(e));
    Node n;
    n.element = document.model.elements.back().id;
    n.rect = Rect{{100, 100}, {240, 160}};
    d.nodes.push_back(std::move(n));
    document.diagrams.push_back(std::move(d));
    return document.diagrams.size() - 1;
  };
  FolderChainViews views;
  views.top = view("Boven", std::nullopt);
  if (depth > 0) {
    views.shallow = view("Ondiep", deep_id(1, 0));
    views.deepest = view("Diep", deep_id(1, depth - 1));
  }
  if (where != nullptr) *where = views;
  return document;
}

enum class DeepNodes : std::uint8_t {
  // ArchiMate: Application Components, each nested in the one before through a Composition.
  NestedComponents,
  // BPMN: a pool holding a lane, holding a lane, and so on.
  LanesInLanes,
  // The same, as a damaged file may hold them: each lane lies beside the one it is nested in,
  // so that the layout must move every one into its place.
  LanesBeside,
  // Organigram: Business Actors, each under the one before through a drawn Composition.
  Departments,
};

// One view ("Diep") of `depth` nodes in a chain of the kind; the nested ones each lie 10 units
// inside the one before (the lanes beside it: in rows of 64), the departments each 110 units
// below the one before (flat: the same rects, each in the first or under it).
inline Document node_chain_document(DeepNodes kind, std::size_t depth, Nesting nesting = Nesting::Chain) {
  Document document;
  document.model.name = "Diepe nesting";
  Diagram view;
  view.id = deep_id(2, 0);
  view.name = "Diep";
  const bool lanes = kind == DeepNodes::LanesInLanes || kind == DeepNodes::LanesBeside;
  view.notation = kind == DeepNodes::NestedComponents ? Notation::ArchiMate
                  : lanes                             ? Notation::Bpmn
                                                      : Notation::Organigram;
  document.model.elements.reserve(depth);
  view.nodes.reserve(depth);
  const float span = 20.0f * static_cast<float>(depth);
  for (std::size_t i = 0; i < depth; ++i) {
    Element e;
    e.id = deep_id(3, i);
    e.kind = kind == DeepNodes::NestedComponents ? ElementType::ApplicationComponent
             : lanes                             ? (i == 0 ? ElementType::BusinessActor : ElementType::Role)
                                                 : ElementType::BusinessActor;
    e.name = "Eenheid " + std::to_string(i);
    document.model.elements.push_back(std::move(e));

    Node n;
    n.element = deep_id(3, i);
    const float at = 10.0f * static_cast<float>(i);
    if (kind == DeepNodes::Departments) {
      n.rect = Rect{{100, 100 + 110.0f * static_cast<float>(i)}, {240, 160 + 110.0f * static_cast<float>(i)}};
    } else if (kind == DeepNodes::LanesBeside) {
      // Rows of 64 lanes, 200 apart, each row 80 below the one before.
      const Point corner{200.0f * static_cast<float>(i % 64), 80.0f * static_cast<float>(i / 64)};
      n.rect = Rect{corner, {corner.x + 140, corner.y + 60}};
    } else {
      n.rect = Rect{{at, at}, {140 + span - at, 60 + span - at}};
    }
    if (lanes) n.bpmn = i == 0 ? BpmnShape::Pool : BpmnShape::Lane;
    if (i > 0) {
      const std::size_t above = nesting == Nesting::Chain ? i - 1 : 0;
      const RecordId link = deep_id(4, i);
      Relationship r;
      r.id = link;
      r.kind = RelationshipType::Composition;
      r.source = deep_id(3, above);
      r.target = deep_id(3, i);
      if (kind == DeepNodes::Departments) {
        view.connections.push_back(Connection{link, Routing::Straight, {}});
      } else if (kind == DeepNodes::NestedComponents) {
        if (nesting == Nesting::Chain) {
          n.parent = deep_id(3, above);
          n.nesting = link;
        }
      } else {
        n.parent = deep_id(3, above);
      }
      if (!lanes) document.model.relationships.push_back(std::move(r));
    }
    view.nodes.push_back(std::move(n));
  }
  document.diagrams.push_back(std::move(view));
  return document;
}

}  // namespace korvane::testing
