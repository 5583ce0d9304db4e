/*
 * Paints connections into a DisplayList and checks the recorded shapes: line pattern, markers at
 * either end, stroke widths, marker sizes and cardinality marks. A painted connection records its
 * line as shape 0, then what belongs to the source end, then what belongs to the target end, and
 * the tests find shapes by that index. ConnectionShapes turns a whole list into a short text for
 * the table of notations and kinds, while the geometry tests read the coordinates themselves. A
 * list that is used again must be cleared before the next paint call, or the indices point at
 * older shapes.
 */
#include "paint/connections.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printers.hpp"

namespace korvane {
namespace {

// The two colours must differ, because name() tells a filled marker from a hollow one only by
// comparing its fill with them.
constexpr Rgba kLine{10, 20, 30, 255};
constexpr Rgba kFill{250, 250, 250, 255};

// Names the recorded shapes: the line's pattern, then each marker and the end it sits at.
class ConnectionShapes {
 public:
  // Keeps a reference to the list, so the list must outlive this object. The two points are the
  // ends of the painted route.
  ConnectionShapes(const DisplayList& list, Vec2 first, Vec2 last) : list_(list), first_(first), last_(last) {}

  // The separators follow from the index: "; " after the line and ", " between markers. Shapes
  // named solid, source dot and target filled read "solid; source dot, target filled". The order
  // of the markers is therefore part of what the table checks.
  std::string describe() const {
    std::string out;
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (i == 1) out += ";";
      if (i > 1) out += ",";
      if (i > 0) out += " ";
      out += name(list_[i], i == 0);
    }
    return out;
  }

 private:
  // Picks the nearer end of the route; a point equally far from both counts as the target.
  std::string end(Vec2 p) const { return length(p - first_) < length(p - last_) ? "source " : "target "; }

  // The index decides what a solid path means: as shape 0 it is the line, later it is a marker
  // told apart by its point count, closedness, stroke and fill. Whatever fits no pattern gets a
  // text that matches no table row, so an unexpected shape fails the comparison with a readable
  // name.
  std::string name(const Shape& shape, bool is_line) const {
    if (const auto* path = std::get_if<PathShape>(&shape)) {
      const auto pts = list_.points(path->points);
      if (is_line) return path->closed ? "closed line?" : "solid";
      // The tip of an open head is its middle point, between the two barbs, so that point decides
      // the end. The closed markers below are placed by their first point instead.
      if (!path->closed && pts.size() == 3) return end(pts[1]) + "open";
      if (path->closed && pts.size() == 3) {
        if (!path->stroke.visible() && path->fill == kLine) return end(pts[0]) + "filled";
        if (path->stroke.visible() && path->fill == kFill) return end(pts[0]) + "hollow";
      }
      // Both diamonds are stroked, so only the fill separates them. A fill other than kLine reads
      // as white.
      if (path->closed && pts.size() == 4 && path->stroke.visible()) {
        return end(pts[0]) + (path->fill == kLine ? "diamond" : "white diamond");
      }
      return "odd path";
    }
    if (const auto* dashed = std::get_if<DashedPathShape>(&shape)) {
      // The lengths are compared exactly, with the table painting at zoom 1.0f. The closed flag
      // and is_line are not looked at here.
      if (dashed->dash == 6 && dashed->gap == 4) return "dashed";
      if (dashed->dash == 2 && dashed->gap == 3) return "dotted";
      return "odd dashes";
    }
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
      if (!circle->stroke.visible() && circle->fill == kLine) return end(circle->centre) + "dot";
      if (circle->stroke.visible() && circle->fill == kFill) return end(circle->centre) + "ring";
      return "odd circle";
    }
    return "other shape";
  }

  const DisplayList& list_;
  Vec2 first_, last_;
};

using K = RelationshipType;

// The extra byte is the payload, and its meaning depends on the kind. For ArchiMate and BPMN
// Access, 1 puts an open head at the source, 2 at the target and 3 at both. For ArchiMate
// Association only bit 0 counts, so 3 gives a head and 2 does not.
TEST(ConnectionPainters, PatternAndMarkersPerNotationKindAndPayload) {
  struct Case {
    Notation notation;
    std::uint8_t kind;
    std::uint8_t extra;
    const char* expected;
  };
  const Case cases[] = {
      {Notation::ArchiMate, K::Composition, 0, "solid; source diamond"},
      {Notation::ArchiMate, K::Aggregation, 0, "solid; source white diamond"},
      {Notation::ArchiMate, K::Assignment, 0, "solid; source dot, target filled"},
      {Notation::ArchiMate, K::Realization, 0, "dashed; target hollow"},
      {Notation::ArchiMate, K::Serving, 0, "solid; target open"},
      {Notation::ArchiMate, K::Access, 0, "dotted"},
      {Notation::ArchiMate, K::Access, 1, "dotted; source open"},
      {Notation::ArchiMate, K::Access, 2, "dotted; target open"},
      {Notation::ArchiMate, K::Access, 3, "dotted; source open, target open"},
      {Notation::ArchiMate, K::Access, 9, "dotted"},  // an unknown access kind is plain Access
      {Notation::ArchiMate, K::Influence, 0, "dashed; target open"},
      {Notation::ArchiMate, K::Triggering, 0, "solid; target filled"},
      {Notation::ArchiMate, K::Flow, 0, "dashed; target filled"},
      {Notation::ArchiMate, K::Specialization, 0, "solid; target hollow"},
      {Notation::ArchiMate, K::Association, 0, "solid"},
      {Notation::ArchiMate, K::Association, 1, "solid; target open"},
      {Notation::ArchiMate, K::Association, 3, "solid; target open"},  // bit 0 is the flag
      {Notation::ArchiMate, K::Association, 2, "solid"},
      {Notation::Raci, K::Assignment, 0, "solid; source dot, target filled"},
      {Notation::Erd, K::Association, 0, "solid"},  // the table's ERD entry: the ArchiMate look
      {Notation::Bpmn, K::Triggering, 0, "solid; target filled"},
      {Notation::Bpmn, K::Flow, 0, "dashed; source ring, target hollow"},
      {Notation::Bpmn, K::Access, 0, "dotted"},
      {Notation::Bpmn, K::Access, 1, "dotted; source open"},
      {Notation::Bpmn, K::Access, 2, "dotted; target open"},
      {Notation::Bpmn, K::Access, 3, "dotted; source open, target open"},
      {Notation::Bpmn, K::Association, 0, "dotted"},
      {Notation::Bpmn, K::Association, 1, "dotted; target open"},
      {Notation::Bpmn, K::Composition, 0, "solid; source diamond"},
      {Notation::Dmn, K::Flow, 0, "solid; target filled"},
      {Notation::Dmn, K::Access, 0, "solid; source filled"},
      {Notation::Dmn, K::Access, 2, "solid; source filled"},  // the payload plays no part
      {Notation::Dmn, K::Serving, 0, "dashed; target open"},
      {Notation::Dmn, K::Realization, 0, "dashed; source dot"},
      {Notation::Dmn, K::Influence, 0, "dashed; target dot"},
      {Notation::Dmn, K::Association, 1, "dotted"},  // no marker, also when directed
      {Notation::Dmn, K::Specialization, 0, "solid; target hollow"},
      {Notation::Organigram, K::Composition, 0, "solid"},
      {Notation::Organigram, K::Assignment, 0, "solid"},
      {Notation::Organigram, K::Serving, 0, "solid; target open"},
      {Notation::Organigram, K::Flow, 0, "dashed; target filled"},
  };
  // The ends lie about 128 apart, far more than a marker of length 10 at zoom 1, so the nearest
  // end is never in doubt.
  const std::vector<Vec2> route{{0, 0}, {100, 0}, {100, 80}};
  for (const Case& c : cases) {
    DisplayList list;
    Painter painter(list);
    connection_painter(c.notation)(painter, c.kind, c.extra, route, 1.0f, false, kLine, kFill);
    EXPECT_EQ(ConnectionShapes(list, route.front(), route.back()).describe(), c.expected)
        << "notation " << static_cast<int>(c.notation) << ", kind " << int{c.kind} << ", extra " << int{c.extra};
  }
}

TEST(ConnectionPainters, LineWidths) {
  // width_of reads shape 0 as a PathShape, so it only suits kinds with an undashed line; std::get
  // throws on a dashed one. The organigram's tree links, Composition and Assignment, use 1.4, its
  // Serving line the ArchiMate width of 1.3, and emphasis gives 2.5 in both painters.
  const std::vector<Vec2> route{{0, 0}, {100, 0}};
  const auto width_of = [&](ConnectionPainter paint, std::uint8_t kind, bool emphasised) {
    DisplayList list;
    Painter painter(list);
    paint(painter, kind, 0, route, 1.0f, emphasised, kLine, kFill);
    return std::get<PathShape>(list[0]).stroke.width;
  };
  EXPECT_FLOAT_EQ(width_of(&paint_archimate_connection, K::Serving, false), 1.3f);
  EXPECT_FLOAT_EQ(width_of(&paint_archimate_connection, K::Serving, true), 2.5f);
  EXPECT_FLOAT_EQ(width_of(&paint_org_connection, K::Composition, false), 1.4f);
  EXPECT_FLOAT_EQ(width_of(&paint_org_connection, K::Assignment, true), 2.5f);
  EXPECT_FLOAT_EQ(width_of(&paint_org_connection, K::Serving, false), 1.3f);
}

TEST(ConnectionPainters, MarkerGeometry) {
  DisplayList list;
  Painter painter(list);
  const std::vector<Vec2> route{{0, 0}, {100, 0}};
  // Serving at zoom 1: an open head of length 10 spread 4.5 at the target.
  paint_archimate_connection(painter, K::Serving, 0, route, 1.0f, true, kLine, kFill);
  ASSERT_EQ(list.size(), 2u);
  const auto& head = std::get<PathShape>(list[1]);
  EXPECT_EQ(list.points(head.points)[0], (Vec2{90, -4.5f}));
  EXPECT_EQ(list.points(head.points)[1], (Vec2{100, 0}));
  EXPECT_EQ(list.points(head.points)[2], (Vec2{90, 4.5f}));
  EXPECT_FLOAT_EQ(head.stroke.width, 2.5f);  // emphasis widens the lines, not the markers

  // The marker size stops at zoom 0.5 and 2: S = 5 and 20.
  for (auto [zoom, size] : {std::pair{0.2f, 5.0f}, std::pair{4.0f, 20.0f}, std::pair{1.5f, 15.0f}}) {
    // Without clearing, list[1] would still be the head checked above. The length is 10 times the
    // zoom held between 0.5 and 2: zoom 0.2 gives 5, 4.0 gives 20 and 1.5 gives 15. Point 1 is a
    // rear corner, so for 1.5 it lies at (85, -6), behind the tip at x = 100.
    list.clear();
    paint_archimate_connection(painter, K::Triggering, 0, route, zoom, false, kLine, kFill);
    const auto& tri = std::get<PathShape>(list[1]);
    EXPECT_FLOAT_EQ(list.points(tri.points)[1].x, 100.0f - size) << zoom;
    EXPECT_FLOAT_EQ(list.points(tri.points)[1].y, -0.4f * size) << zoom;
  }

  // First two points coinciding: the source marker lies as if the line ran along +x.
  list.clear();
  // Two equal points give no direction, hence the fixed +x. The diamond is 15 long and 4.5 to
  // either side, which puts its middle corner at (57.5, 45.5) and its far tip at (65, 50).
  // Following the visible line downwards would have put that tip at (50, 65).
  const std::vector<Vec2> doubled{{50, 50}, {50, 50}, {50, 150}};
  paint_archimate_connection(painter, K::Composition, 0, doubled, 1.0f, false, kLine, kFill);
  const auto diamond = list.points(std::get<PathShape>(list[1]).points);
  EXPECT_EQ(diamond[1], (Vec2{57.5f, 45.5f}));
  EXPECT_EQ(diamond[2], (Vec2{65, 50}));
}

TEST(ConnectionPainters, ShortRoutes) {
  // A route of two points only 0.9 apart is dropped whole, line and markers alike, by the painters
  // in the loop below.
  const std::vector<Vec2> short_route{{0, 0}, {0.9f, 0}};
  const auto count = [&](auto paint) {
    DisplayList list;
    Painter painter(list);
    paint(painter);
    return list.size();
  };
  for (Notation n : {Notation::ArchiMate, Notation::Bpmn, Notation::Dmn, Notation::Raci}) {
    EXPECT_EQ(count([&](Painter& p) { connection_painter(n)(p, K::Serving, 0, short_route, 1, false, kLine, kFill); }),
              0u);
  }
  // An organigram link and an ERD relation with a cardinality are still drawn.
  EXPECT_EQ(count([&](Painter& p) { paint_org_connection(p, K::Composition, 0, short_route, 1, false, kLine, kFill); }),
            1u);
  // ExactlyOne is two bars, so the relation records five shapes: the line and two bars at each
  // end.
  const Multiplicities marks{Multiplicity::ExactlyOne, Multiplicity::ExactlyOne};
  EXPECT_EQ(count([&](Painter& p) {
              paint_erd_connection(p, K::Association, 0, marks, short_route, 1, false, kLine, kFill);
            }),
            5u);
  // A longer route with more points is never "short".
  const std::vector<Vec2> three{{0, 0}, {0.2f, 0}, {0.4f, 0}};
  // The three points span only 0.4, less than the dropped route of 0.9, yet the line is drawn: the
  // short-route rule looks at routes of two points.
  EXPECT_GT(count([&](Painter& p) { paint_archimate_connection(p, K::Serving, 0, three, 1, false, kLine, kFill); }),
            0u);
  // Fewer than two points: nothing anywhere.
  const std::vector<Vec2> one{{0, 0}};
  // Even the two painters that still draw short routes need a second point to have a line at all.
  EXPECT_EQ(count([&](Painter& p) { paint_org_connection(p, K::Composition, 0, one, 1, false, kLine, kFill); }), 0u);
  EXPECT_EQ(count([&](Painter& p) { paint_erd_connection(p, K::Association, 0, marks, one, 1, false, kLine, kFill); }),
            0u);
}

TEST(ErdConnection, MultiplicityMarks) {
  struct Case {
    Multiplicity multiplicity;
    std::vector<const char*> shapes;  // nearest the table first
  };
  const Case cases[] = {
      {Multiplicity::ZeroOrOne, {"line", "circle"}},
      {Multiplicity::ExactlyOne, {"line", "line"}},
      {Multiplicity::ZeroOrMany, {"line", "line", "line", "circle"}},
      {Multiplicity::OneOrMany, {"line", "line", "line", "line"}},
  };
  for (const Case& c : cases) {
    // A mark is painted alone here, without a line, so its shapes start at index 0. Three lines at
    // the start form the crow's foot of a "many" end; the last shape then tells zero (circle) from
    // one (bar).
    DisplayList list;
    Painter painter(list);
    paint_multiplicity_mark(painter, {0, 0}, {-1, 0}, c.multiplicity, 12.0f, Stroke{1.3f, kLine}, kFill);
    // Has to be an ASSERT: the loop indexes c.shapes with the list's size and would run past its
    // end if the list were longer.
    ASSERT_EQ(list.size(), c.shapes.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(std::holds_alternative<LineShape>(list[i]) ? "line" : "circle", std::string(c.shapes[i]));
    }
  }
  // At the source end of a line running +x the marks lie to the right of P0.
  DisplayList list;
  Painter painter(list);
  const std::vector<Vec2> route{{0, 0}, {200, 0}};
  paint_erd_connection(painter, K::Association, 0, Multiplicities{Multiplicity::ZeroOrOne, Multiplicity::OneOrMany},
                       route, 1.0f, false, kLine, kFill);
  // The line, two shapes for ZeroOrOne at the source and four for OneOrMany at the target. So
  // list[1] and list[2] are the source's bar and ring, and the target's marks start at list[3].
  ASSERT_EQ(list.size(), 1u + 2u + 4u);
  const auto& bar = std::get<LineShape>(list[1]);
  // Measured against the crow's foot length of 12 seen at the target, the bar stands at 0.55 of it
  // (6.6) and reaches half of it (6) to each side. The ring's centre lies at 1.8 times it (21.6),
  // with a radius of 0.3 times it (3.6).
  EXPECT_NEAR(bar.from.x, 6.6f, 1e-4f);
  EXPECT_EQ(bar.from.y, 6.0f);
  EXPECT_NEAR(bar.to.x, 6.6f, 1e-4f);
  EXPECT_EQ(bar.to.y, -6.0f);
  const auto& ring = std::get<CircleShape>(list[2]);
  EXPECT_NEAR(ring.centre.x, 21.6f, 1e-4f);
  EXPECT_EQ(ring.centre.y, 0.0f);
  EXPECT_FLOAT_EQ(ring.radius, 3.6f);
  EXPECT_EQ(ring.fill, kFill);
  // The target's crow's foot spreads at the table (x = 200) from 12 before it.
  const auto& toe = std::get<LineShape>(list[3]);
  EXPECT_EQ(toe.from, (Vec2{188, 0}));
  EXPECT_EQ(toe.to, (Vec2{200, -6}));
  // Without a cardinality an ERD relation is an ArchiMate line.
  list.clear();
  // With no cardinality and payload 0, an Association has neither marks nor a head, leaving the
  // bare line.
  paint_erd_connection(painter, K::Association, 0, std::nullopt, route, 1.0f, false, kLine, kFill);
  EXPECT_EQ(ConnectionShapes(list, route.front(), route.back()).describe(), "solid");
}

TEST(ErdConnection, RelationSymbols) {
  // Writes one character per shape, 'o' for a circle and '-' for the rest, so the line itself is
  // the first '-'. The expected texts are split literals that the compiler joins: "---" is the
  // line with the left mark's two bars, "-o" the right mark.
  const auto shapes_of = [](std::uint8_t kind) {
    DisplayList list;
    Painter painter(list);
    paint_erd_relation_symbol(painter, kind, ScreenRect{{0, 0}, {100, 20}}, kLine, kFill);
    std::string s;
    for (const Shape& shape : list.shapes()) s += std::holds_alternative<CircleShape>(shape) ? 'o' : '-';
    return s;
  };
  EXPECT_EQ(shapes_of(0), "---" "-o");     // line; 1: two bars; 0..1: bar and ring
  EXPECT_EQ(shapes_of(1), "---" "---o");   // 1 : N
  EXPECT_EQ(shapes_of(2), "----o" "---o");  // N : M
  DisplayList list;
  Painter painter(list);
  paint_erd_relation_symbol(painter, 0, ScreenRect{{0, 0}, {100, 20}}, kLine, kFill);
  // The symbol's line runs at half the height of the rectangle (y = 10) and stops 12 short of its
  // left and right edges.
  const auto line = list.points(std::get<PathShape>(list[0]).points);
  EXPECT_EQ(line[0], (Vec2{12, 10}));
  EXPECT_EQ(line[1], (Vec2{88, 10}));
}

// The table holds functions of one signature. paint_erd_connection takes the multiplicities as an
// extra argument and cannot be an entry, so Erd maps to the ArchiMate painter and cardinalities
// need a direct call.
TEST(ConnectionPainters, TableByNotation) {
  EXPECT_EQ(connection_painter(Notation::Bpmn), &paint_bpmn_connection);
  EXPECT_EQ(connection_painter(Notation::Organigram), &paint_org_connection);
  EXPECT_EQ(connection_painter(Notation::Dmn), &paint_dmn_requirement);
  EXPECT_EQ(connection_painter(Notation::Erd), &paint_archimate_connection);
  EXPECT_EQ(connection_painter(Notation::ArchiMate), &paint_archimate_connection);
  EXPECT_EQ(connection_painter(Notation::Raci), &paint_archimate_connection);
}

}  // namespace
}  // namespace korvane
