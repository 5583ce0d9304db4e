#pragma once
// A small document with one view, built record by record (no rules checked), and readers
// of what the diagram painter recorded.
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "model/document.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"

namespace korvane {

inline void PrintTo(const ItemTag& t, std::ostream* os) {
  static const char* const kinds[] = {"none", "node", "connection", "view-ref", "note", "canvas"};
  *os << kinds[static_cast<int>(t.kind)] << " " << t.id.to_text() << " #" << t.index;
}

}  // namespace korvane

namespace korvane::paint_test {

class ViewFixture {
 public:
  explicit ViewFixture(Notation notation = Notation::ArchiMate) {
    Diagram view("Testview");
    view.notation = notation;
    document.diagrams.push_back(std::move(view));
  }

  Diagram& view() { return document.diagrams.front(); }

  RecordId element(ElementType kind, std::string name) {
    Element e;
    e.id = next_id();
    e.kind = kind;
    e.name = std::move(name);
    document.model.elements.push_back(std::move(e));
    return document.model.elements.back().id;
  }

  // An element with its node.
  RecordId node(ElementType kind, std::string name, Rect rect, std::optional<RecordId> parent = std::nullopt) {
    const RecordId id = element(kind, std::move(name));
    Node n;
    n.element = id;
    n.rect = rect;
    n.parent = parent;
    view().nodes.push_back(n);
    return id;
  }
  Node& node_of(const RecordId& element) { return *view().node_mut(element); }
  Element& element_of(const RecordId& id) { return *document.model.element_mut(id); }

  RecordId relationship(RelationshipType kind, const RecordId& source, const RecordId& target) {
    Relationship r;
    r.id = next_id();
    r.kind = kind;
    r.source = source;
    r.target = target;
    document.model.relationships.push_back(r);
    return r.id;
  }
  // A relationship with its connection in the view.
  RecordId connect(RelationshipType kind, const RecordId& source, const RecordId& target,
                   Routing routing = Routing::Straight) {
    const RecordId id = relationship(kind, source, target);
    view().connections.push_back(Connection{id, routing, {}});
    return id;
  }

  Document document;

 private:
  RecordId next_id() { return RecordId::from_words(0x1000, ++count_); }
  std::uint64_t count_ = 0;
};

// Every colour a shape paints with that is not fully transparent.
inline std::vector<Rgba> colours_of(const Shape& shape) {
  std::vector<Rgba> out;
  const auto add = [&out](Rgba c) {
    if (!c.transparent()) out.push_back(c);
  };
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, TextShape>) {
          add(s.colour);
        } else if constexpr (std::is_same_v<T, LineShape> || std::is_same_v<T, DashedPathShape>) {
          add(s.stroke.colour);
        } else {
          add(s.fill);
          add(s.stroke.colour);
        }
      },
      shape);
  return out;
}

// The highest alpha any shape of the item paints with; 0 for an item without shapes.
inline int max_alpha(const DisplayList& list, const ItemTag& tag) {
  int alpha = 0;
  for (std::size_t i : list.shapes_of(tag)) {
    for (Rgba c : colours_of(list[i])) alpha = std::max(alpha, static_cast<int>(c.a));
  }
  return alpha;
}

inline bool all_finite(const DisplayList& list, const Shape& shape) {
  const auto ok = [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  return std::visit(
      [&](const auto& s) -> bool {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          return ok(s.rect.min) && ok(s.rect.max);
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          return ok(s.centre) && std::isfinite(s.radius);
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          return ok(s.centre) && ok(s.radii);
        } else if constexpr (std::is_same_v<T, LineShape>) {
          return ok(s.from) && ok(s.to);
        } else if constexpr (std::is_same_v<T, TextShape>) {
          return ok(s.origin) && s.block != nullptr && !s.block->empty();
        } else {
          for (Vec2 p : list.points(s.points)) {
            if (!ok(p)) return false;
          }
          return true;
        }
      },
      shape);
}

// The texts recorded under a tag, line by line.
inline std::vector<std::string> texts_of(const DisplayList& list, const ItemTag& tag) {
  std::vector<std::string> out;
  for (std::size_t i : list.shapes_of(tag)) {
    if (const auto* t = std::get_if<TextShape>(&list[i])) {
      for (std::size_t k = 0; k < t->block->lines.size(); ++k) out.emplace_back(t->block->line_text(k));
    }
  }
  return out;
}

template <class T>
std::vector<const T*> shapes_of_type(const DisplayList& list) {
  std::vector<const T*> out;
  for (const Shape& s : list.shapes()) {
    if (const auto* t = std::get_if<T>(&s)) out.push_back(t);
  }
  return out;
}

}  // namespace korvane::paint_test
