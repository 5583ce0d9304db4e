#pragma once
// Connection painters: a connection drawn along its finished route (screen units) with the
// line pattern and end markers of its relationship kind, in the look of the view's
// notation. The painters know nothing of documents; they only add shapes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "model/types.hpp"
#include "paint/painter.hpp"

namespace korvane {

// The common form of a connection painter: painter, relationship kind code (0 Composition …
// 10 Association), payload byte (AccessKind of an Access, bit 0 the directed flag of an
// Association), route from the source end, zoom, emphasised (the selected connection),
// line colour (also of filled markers) and the fill of hollow markers.
using ConnectionPainter = void (*)(Painter& painter, std::uint8_t kind, std::uint8_t extra,
                                   std::span<const Vec2> points, float zoom, bool emphasised, Rgba colour,
                                   Rgba fill);

// Source and target multiplicity of an ERD relation.
using Multiplicities = std::pair<Multiplicity, Multiplicity>;

// Line patterns: dashes and gaps in screen units.
inline constexpr float kDashedDash = 6.0f;
inline constexpr float kDashedGap = 4.0f;
inline constexpr float kDottedDash = 2.0f;
inline constexpr float kDottedGap = 3.0f;

// The ArchiMate look; also the fallback of every other painter.
void paint_archimate_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                                float zoom, bool emphasised, Rgba colour, Rgba fill);
// Sequence flow (Triggering), message flow (Flow), data association (Access), association.
void paint_bpmn_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                           float zoom, bool emphasised, Rgba colour, Rgba fill);
// Organigram links (Composition, Assignment): one plain line.
void paint_org_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                          float zoom, bool emphasised, Rgba colour, Rgba fill);
// DMN requirements: information (Flow, Access), knowledge (Serving), authority
// (Realization, Influence).
void paint_dmn_requirement(Painter& painter, std::uint8_t kind, std::uint8_t extra, std::span<const Vec2> points,
                           float zoom, bool emphasised, Rgba colour, Rgba fill);
// An ERD relation with its multiplicity marks; without multiplicities as in ArchiMate.
void paint_erd_connection(Painter& painter, std::uint8_t kind, std::uint8_t extra,
                          const std::optional<Multiplicities>& multiplicities, std::span<const Vec2> points,
                          float zoom, bool emphasised, Rgba colour, Rgba fill);

struct ConnectionPainterEntry {
  Notation notation;
  ConnectionPainter painter;
};

// The painters of the notations with a look of their own (ERD views call
// paint_erd_connection instead, which needs the cardinality too).
inline constexpr std::array<ConnectionPainterEntry, 4> CONNECTION_PAINTERS = {{
    {Notation::Bpmn, &paint_bpmn_connection},
    {Notation::Erd, &paint_archimate_connection},
    {Notation::Organigram, &paint_org_connection},
    {Notation::Dmn, &paint_dmn_requirement},
}};

// The painter of a notation: its entry in CONNECTION_PAINTERS, else the ArchiMate one.
ConnectionPainter connection_painter(Notation notation);

// A hollow triangle with its tip at `tip`, pointing along the unit `direction`.
void paint_arrowhead(Painter& painter, Vec2 tip, Vec2 direction, float size, Rgba fill, Stroke stroke);
// A diamond starting at `point` and running along the unit `direction`.
void paint_diamond(Painter& painter, Vec2 point, Vec2 direction, float size, Rgba fill, Stroke stroke);
// Two legs from the tip back along the unit `direction`, spread 0.45 of the length.
void paint_open_arrowhead(Painter& painter, Vec2 tip, Vec2 direction, float length, Stroke stroke);
// A filled triangle of length `size` and half-width 0.4·size, no outline.
void paint_filled_arrowhead(Painter& painter, Vec2 tip, Vec2 direction, float size, Rgba colour);
// The ERD mark of a multiplicity at an end point; `outward` points from the line towards
// the table.
void paint_multiplicity_mark(Painter& painter, Vec2 end, Vec2 outward, Multiplicity multiplicity, float size,
                             Stroke stroke, Rgba fill);

// The three ERD relation kinds of the palette: 0 "1 : 1", 1 "1 : N", 2 "N : M".
// A sample line across the rectangle with the kind's marks.
void paint_erd_relation_symbol(Painter& painter, std::uint8_t relation_kind, const ScreenRect& rect, Rgba colour,
                               Rgba fill);

// Marker size S at a zoom: 10 × the zoom clamped to 0.5..2 (a zoom that is not a number
// counts as 0.5).
float marker_size(float zoom);

}  // namespace korvane
