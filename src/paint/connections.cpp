/*
 * Draws finished connection routes as a line pattern plus end markers, with one painter per
 * notation that has its own look. A painter first rejects routes it cannot draw, then ends_of
 * derives the end points, their directions, the line width and the marker size, and a switch on
 * the relationship kind adds the line and after it the markers, so that filled markers lie over
 * the line. Kinds a notation does not restyle fall through to the ArchiMate rules. ERD relations
 * take a separate path with multiplicity marks at both ends. Nothing is stored between calls.
 */
#include "paint/connections.hpp"

#include <cmath>

namespace korvane {

namespace {

// Line widths are screen units and are not multiplied by the zoom; emphasis replaces the normal
// width instead of adding to it.
constexpr float kLineWidth = 1.3f;
constexpr float kEmphasisedWidth = 2.5f;
constexpr float kOrgLineWidth = 1.4f;

enum class Pattern { Solid, Dashed, Dotted };

float clamped_zoom(float zoom) {
  // Written as a negated comparison so that a NaN zoom, for which every comparison is false, lands
  // on the lower bound too.
  if (!(zoom >= 0.5f)) return 0.5f;
  return zoom > 2.0f ? 2.0f : zoom;
}

// Unit vector from a to b; (1, 0) for a segment of zero length (or one that is not a number).
Vec2 direction(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  const float len = length(d);
  // An infinite length also falls back, since dividing by it would give zeros or NaN instead of a
  // unit vector.
  if (!(len > 0.0f) || !std::isfinite(len)) return {1.0f, 0.0f};
  return d / len;
}

// The perpendicular of d with the same length: (1, 0) becomes (0, -1). Markers use it with both
// signs, so which side it points to does not matter to their shape.
Vec2 side(Vec2 d) { return {d.y, -d.x}; }

// What every painter works from.
struct Ends {
  Vec2 first, last;  // P0 and Pn
  Vec2 d0, d1;       // start and end direction
  float width;       // W
  float size;        // S
};

// Needs at least two points, which callers check first; with fewer, n - 2 would wrap around. Each
// direction comes from the outermost segment at its end, so bends in between have no effect:
// (0,0), (10,0), (10,20) gives d0 = (1, 0) and d1 = (0, 1).
Ends ends_of(std::span<const Vec2> points, float zoom, bool emphasised, float normal_width = kLineWidth) {
  const std::size_t n = points.size();
  return Ends{points.front(), points.back(), direction(points[0], points[1]), direction(points[n - 2], points[n - 1]),
              emphasised ? kEmphasisedWidth : normal_width, marker_size(zoom)};
}

// Two points less than 1 apart: the painters that test for it draw nothing.
bool too_short(std::span<const Vec2> points) {
  // The size test comes first because the length needs both points. Routes of three or more points
  // pass whatever their length.
  return points.size() < 2 || (points.size() == 2 && length(points[1] - points[0]) < 1.0f);
}

// Dash and gap lengths stay the same at every zoom, whereas the end markers grow and shrink with
// it.
void line(Painter& painter, std::span<const Vec2> points, Pattern pattern, Stroke stroke) {
  switch (pattern) {
    case Pattern::Solid:
      painter.polyline(points, stroke);
      return;
    case Pattern::Dashed:
      painter.dashed_polyline(points, kDashedDash, kDashedGap, stroke);
      return;
    case Pattern::Dotted:
      painter.dashed_polyline(points, kDottedDash, kDottedGap, stroke);
      return;
  }
}

// Markers at either end; a marker at the source end points at P0, so it is drawn as the
// target-end marker with the start direction reversed.
void open_at_target(Painter& p, const Ends& e, float length, Rgba colour) {
  // The length is passed separately because some callers want a head shorter than the marker size.
  paint_open_arrowhead(p, e.last, e.d1, length, Stroke{e.width, colour});
}
void open_at_source(Painter& p, const Ends& e, float length, Rgba colour) {
  paint_open_arrowhead(p, e.first, -e.d0, length, Stroke{e.width, colour});
}
void filled_at_target(Painter& p, const Ends& e, Rgba colour) { paint_filled_arrowhead(p, e.last, e.d1, e.size, colour); }
void filled_at_source(Painter& p, const Ends& e, Rgba colour) {
  paint_filled_arrowhead(p, e.first, -e.d0, e.size, colour);
}
void hollow_at_target(Painter& p, const Ends& e, Rgba colour, Rgba fill) {
  paint_arrowhead(p, e.last, e.d1, e.size, fill, Stroke{e.width, colour});
}
void dot(Painter& p, Vec2 centre, float radius, Rgba colour) { p.circle(centre, radius, colour); }

AccessKind access_kind(std::uint8_t extra) {
  // An out-of-range byte turns into plain Access, for which access_heads draws no head at either
  // end.
  return extra < kAccessKindCount ? static_cast<AccessKind>(extra) : AccessKind::Access;
}

// Access heads: Read at the source, Write at the target, both for ReadWrite (source first).
void access_heads(Painter& p, const Ends& e, std::uint8_t extra, float length, Rgba colour) {
  const AccessKind k = access_kind(extra);
  if (k == AccessKind::Read || k == AccessKind::ReadWrite) open_at_source(p, e, length, colour);
  if (k == AccessKind::Write || k == AccessKind::ReadWrite) open_at_target(p, e, length, colour);
}

// Only bit 0 counts, so 3 is directed and 2 is not.
bool directed(std::uint8_t extra) { return (extra & 1u) != 0; }

// Does the drawing for paint_archimate_connection and for the BPMN and DMN fallbacks, which have
// already checked the route and computed the ends.
void paint_archimate(Painter& p, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points, const Ends& e,
                     Rgba colour, Rgba fill) {
  const Stroke stroke{e.width, colour};
  using K = RelationshipType;
  switch (kind) {
    case K::Composition:
      line(p, points, Pattern::Solid, stroke);
      // The diamond starts at the source and runs forward over the line. Composition and
      // Aggregation differ only in its fill.
      paint_diamond(p, e.first, e.d0, e.size, colour, stroke);
      return;
    case K::Aggregation:
      line(p, points, Pattern::Solid, stroke);
      paint_diamond(p, e.first, e.d0, e.size, fill, stroke);
      return;
    case K::Assignment:
      line(p, points, Pattern::Solid, stroke);
      // The dot is centred on the source point itself, so half of it reaches beyond the start of
      // the line.
      dot(p, e.first, 0.35f * e.size, colour);
      filled_at_target(p, e, colour);
      return;
    case K::Realization:
      line(p, points, Pattern::Dashed, stroke);
      // Realization and Specialization share the hollow triangle; only the dashed or solid line
      // tells them apart.
      hollow_at_target(p, e, colour, fill);
      return;
    case K::Serving:
      line(p, points, Pattern::Solid, stroke);
      open_at_target(p, e, e.size, colour);
      return;
    case K::Access:
      line(p, points, Pattern::Dotted, stroke);
      access_heads(p, e, extra, 0.7f * e.size, colour);
      return;
    case K::Influence:
      line(p, points, Pattern::Dashed, stroke);
      open_at_target(p, e, e.size, colour);
      return;
    case K::Triggering:
      line(p, points, Pattern::Solid, stroke);
      filled_at_target(p, e, colour);
      return;
    case K::Flow:
      line(p, points, Pattern::Dashed, stroke);
      filled_at_target(p, e, colour);
      return;
    case K::Specialization:
      line(p, points, Pattern::Solid, stroke);
      hollow_at_target(p, e, colour, fill);
      return;
    case K::Association:
      line(p, points, Pattern::Solid, stroke);
      if (directed(extra)) open_at_target(p, e, 0.6f * e.size, colour);
      return;
    default:  // a kind this program does not know: the plain line
      line(p, points, Pattern::Solid, stroke);
      return;
  }
}

}  // namespace

float marker_size(float zoom) { return 10.0f * clamped_zoom(zoom); }

// With tip (100, 50), d = (1, 0) and length 10 the legs start at (90, 45.5) and (90, 54.5). One
// polyline through the tip lets both legs meet there.
void paint_open_arrowhead(Painter& painter, Vec2 tip, Vec2 d, float length, Stroke stroke) {
  const Vec2 back = tip - d * length;
  const Vec2 spread = side(d) * (0.45f * length);
  const Vec2 legs[] = {back + spread, tip, back - spread};
  painter.polyline(legs, stroke);
}

void paint_filled_arrowhead(Painter& painter, Vec2 tip, Vec2 d, float size, Rgba colour) {
  const Vec2 back = tip - d * size;
  const Vec2 spread = side(d) * (0.4f * size);
  const Vec2 triangle[] = {tip, back + spread, back - spread};
  painter.polygon(triangle, colour);
}

// Longer and wider than the filled head of the same size: at size 10 it is 12 long and 11 across,
// against 10 and 8.
void paint_arrowhead(Painter& painter, Vec2 tip, Vec2 d, float size, Rgba fill, Stroke stroke) {
  const Vec2 back = tip - d * (1.2f * size);
  const Vec2 spread = side(d) * (0.55f * size);
  const Vec2 triangle[] = {tip, back + spread, back - spread};
  painter.polygon(triangle, fill, stroke);
}

// The length is 1.5 and the full width 0.9 of the size, so at size 10 the far corner lies 15 along
// d from the starting point.
void paint_diamond(Painter& painter, Vec2 point, Vec2 d, float size, Rgba fill, Stroke stroke) {
  const Vec2 middle = point + d * (0.75f * size);
  const Vec2 spread = side(d) * (0.45f * size);
  const Vec2 diamond[] = {point, middle + spread, point + d * (1.5f * size), middle - spread};
  painter.polygon(diamond, fill, stroke);
}

void paint_archimate_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                                float zoom, bool emphasised, Rgba colour, Rgba fill) {
  if (too_short(points)) return;
  paint_archimate(painter, kind, extra, points, ends_of(points, zoom, emphasised), colour, fill);
}

void paint_bpmn_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                           float zoom, bool emphasised, Rgba colour, Rgba fill) {
  if (too_short(points)) return;
  const Ends e = ends_of(points, zoom, emphasised);
  const Stroke stroke{e.width, colour};
  switch (kind) {
    case RelationshipType::Triggering:  // sequence flow
      line(painter, points, Pattern::Solid, stroke);
      filled_at_target(painter, e, colour);
      return;
    case RelationshipType::Flow:  // message flow
      line(painter, points, Pattern::Dashed, stroke);
      // Moved inwards by its own radius so that the ring touches the source point instead of
      // straddling it: with a marker size of 10 it covers the first 7 units of the line.
      painter.circle(e.first + e.d0 * (0.35f * e.size), 0.35f * e.size, fill, stroke);
      hollow_at_target(painter, e, colour, fill);
      return;
    case RelationshipType::Access:  // data association
      line(painter, points, Pattern::Dotted, stroke);
      access_heads(painter, e, extra, 0.8f * e.size, colour);
      return;
    case RelationshipType::Association:
      line(painter, points, Pattern::Dotted, stroke);
      if (directed(extra)) open_at_target(painter, e, 0.6f * e.size, colour);
      return;
    default:
      // The ends computed above are passed on, so the fallback keeps the same width and marker
      // size.
      paint_archimate(painter, kind, extra, points, e, colour, fill);
      return;
  }
}

void paint_dmn_requirement(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                           float zoom, bool emphasised, Rgba colour, Rgba fill) {
  if (too_short(points)) return;
  const Ends e = ends_of(points, zoom, emphasised);
  const Stroke stroke{e.width, colour};
  switch (kind) {
    case RelationshipType::Flow:  // information requirement between decisions
      line(painter, points, Pattern::Solid, stroke);
      filled_at_target(painter, e, colour);
      return;
    case RelationshipType::Access:  // information requirement from input data
      line(painter, points, Pattern::Solid, stroke);
      // The head sits at the source and points against the route, so the arrow reads from the last
      // point to the first.
      filled_at_source(painter, e, colour);
      return;
    case RelationshipType::Serving:  // knowledge requirement
      line(painter, points, Pattern::Dashed, stroke);
      open_at_target(painter, e, e.size, colour);
      return;
    case RelationshipType::Realization:  // authority requirement
      line(painter, points, Pattern::Dashed, stroke);
      // The two authority cases differ in which end carries the disc: the source here, the target
      // for Influence. Either way it is shifted inwards by its radius to touch the end point.
      dot(painter, e.first + e.d0 * (0.35f * e.size), 0.35f * e.size, colour);
      return;
    case RelationshipType::Influence:  // authority requirement
      line(painter, points, Pattern::Dashed, stroke);
      dot(painter, e.last - e.d1 * (0.35f * e.size), 0.35f * e.size, colour);
      return;
    case RelationshipType::Association:
      // Drawn without a head even when the directed bit is set, unlike the BPMN and ArchiMate
      // associations.
      line(painter, points, Pattern::Dotted, stroke);
      return;
    default:
      paint_archimate(painter, kind, extra, points, e, colour, fill);
      return;
  }
}

void paint_org_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                          float zoom, bool emphasised, Rgba colour, Rgba fill) {
  if (kind == RelationshipType::Composition || kind == RelationshipType::Assignment) {
    // Only the point count is checked here, so a two-point link shorter than 1 is still drawn;
    // other kinds go through the stricter test of paint_archimate_connection.
    if (points.size() < 2) return;
    painter.polyline(points, Stroke{emphasised ? kEmphasisedWidth : kOrgLineWidth, colour});
    return;
  }
  paint_archimate_connection(painter, kind, extra, points, zoom, emphasised, colour, fill);
}

// Builds the mark backwards from the end point p against the outward direction e. The part nearer
// the table shows the maximum (bar for one, crow's foot for many), the part further in shows the
// minimum (ring for zero, bar for one).
void paint_multiplicity_mark(Painter& painter, Vec2 p, Vec2 e, Multiplicity multiplicity, float m, Stroke stroke,
                             Rgba fill) {
  const Vec2 across = side(e) * (0.5f * m);
  const auto bar = [&](float t) {
    const Vec2 c = p - e * t;
    painter.line(c + across, c - across, stroke);
  };
  // Centred at 1.8 * m with radius 0.3 * m, the ring spans 1.5 to 2.1 * m from the end and so
  // stays clear of the crow's foot, which ends at m. For m = 12 that is 18 to 25.2.
  const auto ring = [&] { painter.circle(p - e * (1.8f * m), 0.3f * m, fill, stroke); };
  const auto crows_foot = [&] {
    // Three toes fan out from a point m before the end to a width of m at the table.
    const Vec2 start = p - e * m;
    painter.line(start, p + across, stroke);
    painter.line(start, p, stroke);
    painter.line(start, p - across, stroke);
  };
  switch (multiplicity) {
    case Multiplicity::ZeroOrOne:
      bar(0.55f * m);
      ring();
      return;
    case Multiplicity::ExactlyOne:
      bar(0.55f * m);
      bar(1.5f * m);
      return;
    case Multiplicity::ZeroOrMany:
      crows_foot();
      ring();
      return;
    case Multiplicity::OneOrMany:
      crows_foot();
      bar(1.5f * m);
      return;
  }
}

void paint_erd_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra,
                          const std::optional<Multiplicities>& multiplicities, std::span<const Vec2> points,
                          float zoom, bool emphasised, Rgba colour, Rgba fill) {
  // Once multiplicities are given, kind and extra are ignored and the line is solid.
  if (!multiplicities) {
    paint_archimate_connection(painter, kind, extra, points, zoom, emphasised, colour, fill);
    return;
  }
  if (points.size() < 2) return;
  const Ends e = ends_of(points, zoom, emphasised);
  const Stroke stroke{e.width, colour};
  // Marks have their own scale, 12 per zoom unit where other markers use 10, with the same
  // clamping.
  const float m = 12.0f * clamped_zoom(zoom);
  painter.polyline(points, stroke);
  // The start direction leads away from the source table, so it is negated to point outwards; the
  // last direction already does.
  paint_multiplicity_mark(painter, e.first, -e.d0, multiplicities->first, m, stroke, fill);
  paint_multiplicity_mark(painter, e.last, e.d1, multiplicities->second, m, stroke, fill);
}

void paint_erd_relation_symbol(Painter& painter, std::uint8_t relation_kind, const ScreenRect& rect, Rgba colour,
                               Rgba fill) {
  const float w = rect.width();
  const float y = (rect.min.y + rect.max.y) / 2.0f;
  // A horizontal line at mid-height with 12 % of the width left free on each side: a width of 100
  // gives 76 units of line.
  const Vec2 route[] = {{rect.min.x + 0.12f * w, y}, {rect.max.x - 0.12f * w, y}};
  // Kind 0 and any value other than 1 or 2 keep this pair.
  Multiplicities marks{Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne};
  if (relation_kind == 1) marks = {Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany};
  if (relation_kind == 2) marks = {Multiplicity::ZeroOrMany, Multiplicity::ZeroOrMany};
  // A zoom of 0.55 gives m = 6.6, so a mark with a ring reaches 13.86 inwards from its end.
  paint_erd_connection(painter, RelationshipType::Association, 0, marks, route, 0.55f, false, colour, fill);
}

ConnectionPainter connection_painter(Notation notation) {
  for (const ConnectionPainterEntry& entry : CONNECTION_PAINTERS) {
    if (entry.notation == notation) return entry.painter;
  }
  // Notations absent from the table get this painter, so the result is never null and can be
  // called directly.
  return &paint_archimate_connection;
}

}  // namespace korvane
