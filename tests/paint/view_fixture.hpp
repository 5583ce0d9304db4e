/*
 * Supports painter tests on both sides: it fills a document with just the records a test needs,
 * and turns a recorded display list into values that can be compared. Tests build through the
 * fixture, paint its view, and find an item's shapes again by tag. Small readers answer one
 * question about colours, texts or finite numbers. The larger ones write each item out as text
 * with the area of each shape, so two paintings can be compared item by item.
 */
#pragma once
// A small document with one view, built record by record (no rules checked), and readers
// of what the diagram painter recorded.
#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "model/document.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"

namespace korvane {

// GoogleTest finds this through the argument's namespace, which is why it stands outside
// paint_test.
inline void PrintTo(const ItemTag& t, std::ostream* os) {
  // Indexed by the number of the kind, so the names must keep the order of ItemKind and cover each
  // value.
  static const char* const kinds[] = {"none", "node", "connection", "view-ref", "note", "canvas"};
  *os << kinds[static_cast<int>(t.kind)] << " " << t.id.to_text() << " #" << t.index;
}

}  // namespace korvane

namespace korvane::paint_test {

// Records go straight into the document's vectors, so it is up to the test that ids passed in
// belong to records made earlier.
class ViewFixture {
 public:
  explicit ViewFixture(Notation notation = Notation::ArchiMate) {
    Diagram view("Testview");
    view.notation = notation;
    document.diagrams.push_back(std::move(view));
  }

  // The constructor's diagram is the one meant; a test that adds diagrams must leave it in front.
  Diagram& view() { return document.diagrams.front(); }

  RecordId element(ElementType kind, std::string name) {
    Element e;
    e.id = next_id();
    e.kind = kind;
    e.name = std::move(name);
    document.model.elements.push_back(std::move(e));
    // Read back from the vector, since the local element has been moved from.
    return document.model.elements.back().id;
  }

  // An element with its node.
  RecordId node(ElementType kind, std::string name, Rect rect, std::optional<RecordId> parent = std::nullopt) {
    const RecordId id = element(kind, std::move(name));
    Node n;
    // The node carries its element's id, so the id returned here serves for both lookups below.
    n.element = id;
    n.rect = rect;
    n.parent = parent;
    view().nodes.push_back(n);
    return id;
  }
  // The result is dereferenced unchecked, so the element must have a node. Do not keep the
  // reference across another node() call: the vector may move its contents.
  Node& node_of(const RecordId& element) { return *view().node_mut(element); }
  Element& element_of(const RecordId& id) { return *document.model.element_mut(id); }

  RecordId relationship(RelationshipType kind, const RecordId& source, const RecordId& target) {
    Relationship r;
    r.id = next_id();
    r.kind = kind;
    r.source = source;
    r.target = target;
    // Added to the model only, without a connection in the view. It is copied, not moved, so its
    // id can still be returned.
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
  // One counter serves elements and relationships alike, so ids never clash within a fixture, and
  // they are the same on each run: the first is (0x1000, 1).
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
          // Fill comes before stroke. The stroke's colour is included even if its width is 0.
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

// Looks at positions and sizes, not at stroke widths. A text must also have a block with lines in
// it.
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
      // Lines are those after wrapping, so a name broken in two gives two strings.
      for (std::size_t k = 0; k < t->block->lines.size(); ++k) out.emplace_back(t->block->line_text(k));
    }
  }
  return out;
}

// The pointers lead into the list, which must stay alive and unchanged while they are used.
template <class T>
std::vector<const T*> shapes_of_type(const DisplayList& list) {
  std::vector<const T*> out;
  for (const Shape& s : list.shapes()) {
    if (const auto* t = std::get_if<T>(&s)) out.push_back(t);
  }
  return out;
}

// One item's run of shapes, written out in full, and what each of them covers on screen.
struct PaintedItem {
  ItemTag tag;
  std::string shapes;
  // One entry per shape, in the order of the lines in the text above.
  std::vector<ScreenRect> extents;

  // Whether any of its shapes reaches into `area`.
  bool meets(const ScreenRect& area) const {
    // Tested shape by shape, so an area in a gap between two shapes does not count as met.
    return std::any_of(extents.begin(), extents.end(), [&](const ScreenRect& e) { return e.intersects(area); });
  }
};

// A coordinate that is not a number changes nothing here: the comparison inside std::min and
// std::max is false and the old bound stays. That is why describe has to look for such points
// itself.
inline void add_point(ScreenRect& r, Vec2 p) {
  r.min.x = std::min(r.min.x, p.x);
  r.min.y = std::min(r.min.y, p.y);
  r.max.x = std::max(r.max.x, p.x);
  r.max.y = std::max(r.max.y, p.y);
}

// What a shape covers on screen (strokes and text boxes included, a text turned with it and cut
// to its clip; a path through a point that is not a number covers nothing: no screen draws it),
// and its description, with its colours or without.
inline void describe(const DisplayList& list, std::size_t i, std::ostream& out, ScreenRect& extent,
                     bool with_colours = true) {
  bool drawn_nowhere = false;
  const auto colour = [&](Rgba c) {
    // The casts make the channels print as numbers instead of characters. Leaving colours out lets
    // paintings in different colours be compared by shape alone.
    if (with_colours) out << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << " ";
  };
  const auto stroke = [&](Stroke s) {
    out << s.width << " ";
    colour(s.colour);
  };
  const auto points = [&](PointRange range, float width) {
    for (Vec2 p : list.points(range)) {
      out << p.x << "," << p.y << " ";
      if (std::isnan(p.x) || std::isnan(p.y)) drawn_nowhere = true;
      // Grows by the full stroke width, not half, so the extent errs on the large side: width 2 at
      // (10, 10) covers 8 to 12.
      add_point(extent, p - Vec2{width, width});
      add_point(extent, p + Vec2{width, width});
    }
  };
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          out << "rect " << s.rect.min.x << "," << s.rect.min.y << " " << s.rect.max.x << "," << s.rect.max.y << " ";
          colour(s.fill);
          stroke(s.stroke);
          out << int(s.placement) << " " << int(s.radius) << " " << int(s.corners);
          add_point(extent, s.rect.min - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.rect.max + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          out << "circle " << s.centre.x << "," << s.centre.y << " " << s.radius << " ";
          colour(s.fill);
          stroke(s.stroke);
          const float r = s.radius + s.stroke.width;
          add_point(extent, s.centre - Vec2{r, r});
          add_point(extent, s.centre + Vec2{r, r});
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          out << "ellipse " << s.centre.x << "," << s.centre.y << " " << s.radii.x << "," << s.radii.y << " ";
          colour(s.fill);
          stroke(s.stroke);
          add_point(extent, s.centre - s.radii - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.centre + s.radii + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, LineShape>) {
          out << "line " << s.from.x << "," << s.from.y << " " << s.to.x << "," << s.to.y << " ";
          stroke(s.stroke);
          // Both ends need both corners, as a line may run in any direction. From (10, 0) to (0,
          // 10) with width 1, the first two points alone would give x from 1 to 9 instead of -1 to
          // 11.
          add_point(extent, s.from - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.to + Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.to - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.from + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, PathShape>) {
          out << "path " << s.closed << " ";
          colour(s.fill);
          stroke(s.stroke);
          points(s.points, s.stroke.width);
        } else if constexpr (std::is_same_v<T, DashedPathShape>) {
          out << "dashed " << s.closed << " " << s.dash << " " << s.gap << " ";
          stroke(s.stroke);
          points(s.points, s.stroke.width);
        } else {
          out << "text " << s.origin.x << "," << s.origin.y << " " << int(s.rotation) << " " << s.block->text << " "
              << s.block->size << " ";
          colour(s.colour);
          const Vec2 size = s.block->extent;
          // Turned text runs upwards from its origin, so width and height change places: an extent
          // of 30 × 10 at (5, 50) covers (5, 20) to (15, 50).
          ScreenRect box = s.rotation == TextRotation::Minus90
                               ? ScreenRect{{s.origin.x, s.origin.y - size.x}, {s.origin.x + size.y, s.origin.y}}
                               : ScreenRect{s.origin, s.origin + size};
          if (s.clip) {
            out << "clip " << s.clip->min.x << "," << s.clip->min.y << " " << s.clip->max.x << "," << s.clip->max.y << " ";
            box = box.intersection(*s.clip);
          }
          // A clip that misses the text can leave a box with min beyond max; adding its corners
          // would stretch the extent over places where nothing is drawn.
          if (box.min.x <= box.max.x && box.min.y <= box.max.y) {
            add_point(extent, box.min);
            add_point(extent, box.max);
          }
        }
      },
      list[i]);
  // Done last, to throw away what the path's other points had already added.
  if (drawn_nowhere) extent = ScreenRect::empty();
  out << "\n";
}

// The items of a display list in painting order, each run of one tag written out.
inline std::vector<PaintedItem> items_of(const DisplayList& list, bool with_colours = true) {
  std::vector<PaintedItem> items;
  const auto& runs = list.tag_runs();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // A run stores only its start; it ends where the next begins, and the last one at the end of
    // the list.
    const std::size_t end = r + 1 < runs.size() ? runs[r + 1].first : list.size();
    // Neighbouring runs of one tag join into one item. A tag that returns after another starts a
    // new item, so A A B A gives three.
    if (items.empty() || !(items.back().tag == runs[r].tag)) items.push_back(PaintedItem{runs[r].tag, {}, {}});
    // The stream keeps its default six significant digits, so 1234.567 is written as 1234.57 and
    // finer differences do not show.
    std::ostringstream out;
    for (std::size_t i = runs[r].first; i < end; ++i) {
      ScreenRect extent = ScreenRect::empty();
      describe(list, i, out, extent, with_colours);
      items.back().extents.push_back(extent);
    }
    items.back().shapes += out.str();
  }
  return items;
}

// The item of `tag`, if the list holds it.
inline std::optional<PaintedItem> item_of(const DisplayList& list, const ItemTag& tag, bool with_colours = true) {
  // Gives the first item with the tag only. Moving out of it is fine, as the vector is a temporary
  // that lives until the loop ends.
  for (PaintedItem& item : items_of(list, with_colours)) {
    if (item.tag == tag) return std::move(item);
  }
  return std::nullopt;
}

}  // namespace korvane::paint_test
