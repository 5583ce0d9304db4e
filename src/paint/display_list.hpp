#pragma once
// The display list: the shapes a painter records, in painting order, in screen units. The
// canvas replays it into the UI toolkit's draw list and the export writes it as SVG, so
// the screen, the template preview and every export show the same drawing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "model/record_id.hpp"
#include "paint/colour.hpp"
#include "paint/text_layout.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// A line's width and colour. A stroke of width 0 (or less) or a transparent colour draws nothing.
struct Stroke {
  float width = 0.0f;
  Rgba colour;

  bool visible() const { return width > 0.0f && !colour.transparent(); }
  friend constexpr bool operator==(const Stroke&, const Stroke&) = default;
};

// Where a rectangle's stroke lies relative to its edge.
enum class StrokePlacement : std::uint8_t { Inside, Centred, Outside };

// Which corners of a rectangle are rounded.
enum class Corners : std::uint8_t {
  None = 0,
  TopLeft = 1,
  TopRight = 2,
  BottomRight = 4,
  BottomLeft = 8,
  Top = 1 | 2,
  Bottom = 4 | 8,
  All = 15,
};
constexpr Corners operator|(Corners a, Corners b) {
  return static_cast<Corners>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool has_corner(Corners set, Corners corner) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(corner)) != 0;
}

// A corner radius as drawn: the float clamped to 0..255 and truncated; not a number gives 0.
std::uint8_t corner_radius(float radius);

// Points of a path, kept in the display list's own point store.
struct PointRange {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct RectShape {
  ScreenRect rect;
  Rgba fill;
  Stroke stroke;
  StrokePlacement placement = StrokePlacement::Inside;
  std::uint8_t radius = 0;
  Corners corners = Corners::All;
};

// Circle and ellipse strokes are centred on the outline.
struct CircleShape {
  Vec2 centre;
  float radius = 0.0f;
  Rgba fill;
  Stroke stroke;
};

struct EllipseShape {
  Vec2 centre;
  Vec2 radii;
  Rgba fill;
  Stroke stroke;
};

struct LineShape {
  Vec2 from;
  Vec2 to;
  Stroke stroke;
};

// A polyline, or with `closed` a polygon; the fill (closed paths only) is that of a convex
// polygon.
struct PathShape {
  PointRange points;
  bool closed = false;
  Rgba fill;
  Stroke stroke;
};

// A polyline stroked in dashes of `dash` and gaps of `gap` screen units, laid along the
// whole path from its first point, starting with a dash; the pattern runs on across
// corners (see dash_polyline).
struct DashedPathShape {
  PointRange points;
  bool closed = false;
  float dash = 0.0f;
  float gap = 0.0f;
  Stroke stroke;
};

// No rotation, or turned a quarter counter-clockwise (reading upwards) about the origin.
enum class TextRotation : std::uint8_t { None, Minus90 };

// A laid-out block of text: each line drawn at origin + its offset (before rotation), at
// the block's size, optionally clipped to a screen rectangle.
struct TextShape {
  Vec2 origin;
  std::shared_ptr<const TextBlock> block;
  Rgba colour;
  std::optional<ScreenRect> clip;
  TextRotation rotation = TextRotation::None;
};

using Shape = std::variant<RectShape, CircleShape, EllipseShape, LineShape, PathShape, DashedPathShape, TextShape>;

// What a run of shapes belongs to, for tests and for grouping in exports.
enum class ItemKind : std::uint8_t { None, Node, Connection, ViewRef, Note, Canvas };

struct ItemTag {
  ItemKind kind = ItemKind::None;
  RecordId id;                // element id of a node, relationship id of a connection
  std::uint32_t index = 0;    // list index of a view reference or note

  static ItemTag node(const RecordId& element) { return {ItemKind::Node, element, 0}; }
  static ItemTag connection(const RecordId& relationship) { return {ItemKind::Connection, relationship, 0}; }
  static ItemTag view_ref(std::size_t i) { return {ItemKind::ViewRef, {}, static_cast<std::uint32_t>(i)}; }
  static ItemTag note(std::size_t i) { return {ItemKind::Note, {}, static_cast<std::uint32_t>(i)}; }

  friend bool operator==(const ItemTag&, const ItemTag&) = default;
};

// Consecutive shapes of one item: shapes [first, next run's first).
struct TagRun {
  std::uint32_t first = 0;
  ItemTag tag;
};

class DisplayList {
 public:
  void clear();
  bool empty() const { return shapes_.empty(); }
  std::size_t size() const { return shapes_.size(); }

  const std::vector<Shape>& shapes() const { return shapes_; }
  const Shape& operator[](std::size_t i) const { return shapes_[i]; }
  std::span<const Vec2> points(PointRange range) const {
    return std::span<const Vec2>(points_).subspan(range.first, range.count);
  }
  std::size_t point_count() const { return points_.size(); }

  PointRange add_points(std::span<const Vec2> points);
  void add(Shape shape, const ItemTag& tag);

  const std::vector<TagRun>& tag_runs() const { return runs_; }
  ItemTag tag_of(std::size_t shape_index) const;
  // Indexes of the shapes recorded under a tag, in order.
  std::vector<std::size_t> shapes_of(const ItemTag& tag) const;

 private:
  std::vector<Shape> shapes_;
  std::vector<Vec2> points_;
  std::vector<TagRun> runs_;
};

}  // namespace korvane
