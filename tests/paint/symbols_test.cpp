/*
 * Runs the symbol painters against an in-memory display list and checks the shapes they record, so
 * no window or pixel is involved. Two sweeps take each entry of one table through a common helper
 * and test rules shared by them all: finite numbers and, for cells of ordinary size, staying near
 * the given rectangle. The other tests paint one or two symbols at a time and mostly read shapes
 * by index, so they depend on the order in which a painter records. Two helpers reduce a list to a
 * string or a small struct to keep comparisons short.
 */
#include "paint/symbols.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "icon_shapes.hpp"
#include "printers.hpp"

namespace korvane {
namespace {

using icon_test::all_finite;
using icon_test::covered_area;

// Three different colour channels, so a colour with two of them swapped would not compare equal.
constexpr Rgba kInk{200, 100, 50, 255};
constexpr Rgba kDmnGrey{30, 30, 30, 255};

using SymbolPaint = std::function<void(Painter&, const ScreenRect&)>;

// A painter with its extra arguments already bound, under the name that failure traces show.
struct NamedSymbol {
  std::string name;
  SymbolPaint paint;
};

// The view symbol has to stay first, because the icon cell test picks it by index 0.
std::vector<NamedSymbol> all_symbols() {
  std::vector<NamedSymbol> out = {
      {"view", [](Painter& p, const ScreenRect& r) { paint_view_icon(p, r, kInk); }},
      {"folder", [](Painter& p, const ScreenRect& r) { paint_folder_icon(p, r, kInk, false); }},
      {"open folder", [](Painter& p, const ScreenRect& r) { paint_folder_icon(p, r, kInk, true); }},
      {"org link", [](Painter& p, const ScreenRect& r) { paint_org_icon(p, r, kInk); }},
      {"department", [](Painter& p, const ScreenRect& r) { paint_org_node_symbol(p, false, r); }},
      {"function", [](Painter& p, const ScreenRect& r) { paint_org_node_symbol(p, true, r); }},
  };
  // The closures run after the loop has ended, so each captures its own copy of the kind; a
  // reference would dangle.
  for (std::uint8_t kind = 0; kind <= 4; ++kind) {
    out.push_back({"requirement " + std::to_string(kind),
                   [kind](Painter& p, const ScreenRect& r) { paint_connector_tool_icon(p, kind, r, kInk); }});
  }
  // The cast relies on the shapes being numbered from 0 without gaps.
  for (std::size_t i = 0; i < kDmnShapeCount; ++i) {
    const auto shape = static_cast<DmnShape>(i);
    out.push_back({"dmn " + std::to_string(i),
                   [shape](Painter& p, const ScreenRect& r) { paint_palette_element(p, shape, r, kInk); }});
  }
  return out;
}

// Gives each symbol a list of its own, so whatever a test finds there comes from that symbol
// alone.
DisplayList draw(const SymbolPaint& paint, const ScreenRect& rect) {
  DisplayList list;
  Painter painter(list);
  paint(painter, rect);
  return list;
}

TEST(Symbols, EverySymbolStaysNearItsRectangleWithFiniteNumbers) {
  // Sizes 14 × 14, 64 × 64 at fractional coordinates, 40 × 24 and 24 × 40: either side gets its
  // turn as the shorter one.
  const std::vector<ScreenRect> rects = {
      {{1, 1}, {15, 15}}, {{100.5f, 40.25f}, {164.5f, 104.25f}}, {{0, 0}, {40, 24}}, {{0, 0}, {24, 40}}};
  for (const NamedSymbol& symbol : all_symbols()) {
    for (const ScreenRect& rect : rects) {
      SCOPED_TRACE(symbol.name + " " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()));
      const DisplayList list = draw(symbol.paint, rect);
      // Without this a symbol that records nothing would pass, since the loop below would have
      // nothing to check.
      ASSERT_FALSE(list.empty());
      // Strokes centred on an outline at the edge may spill by half their width (at most
      // 1.34 for the widest, the view symbol in 64 × 64).
      const ScreenRect allowed = rect.grown(std::max(std::min(rect.width(), rect.height()) / 24.0f, 0.6f) + 1e-3f);
      // The margin is 0.6 for 14 × 14 (14/24 is only 0.58), 1 for 40 × 24 and 2.67 for 64 × 64,
      // each plus 0.001 for rounding.
      for (const Shape& shape : list.shapes()) {
        // Checked before the area, because bounds worked out from numbers that are not finite
        // would say nothing.
        ASSERT_TRUE(all_finite(list, shape));
        const ScreenRect area = covered_area(list, shape);
        EXPECT_TRUE(allowed.contains(area.min) && allowed.contains(area.max))
            << "covers " << area.min.x << "," << area.min.y << " - " << area.max.x << "," << area.max.y;
      }
    }
  }
}

TEST(Symbols, TinyAndEmptyRectanglesGiveFiniteShapes) {
  for (const NamedSymbol& symbol : all_symbols()) {
    // A rectangle without size, one of 1 × 1, and one turned inside out with a width of -8.
    // Recording no shapes at all is accepted here, unlike in the sweep above.
    for (const ScreenRect& rect : {ScreenRect{{5, 5}, {5, 5}}, ScreenRect{{5, 5}, {6, 6}}, ScreenRect{{9, 9}, {1, 1}}}) {
      SCOPED_TRACE(symbol.name);
      const DisplayList list = draw(symbol.paint, rect);
      for (const Shape& shape : list.shapes()) EXPECT_TRUE(all_finite(list, shape));
    }
  }
}

TEST(Symbols, ViewSymbolInAnIconCell) {
  // A 16 × 16 cell inset by 1: 14 × 14.
  const DisplayList list = draw(all_symbols()[0].paint, {{1, 1}, {15, 15}});
  // Guards the two index reads that follow. The wrong kind of shape there makes std::get throw,
  // which fails the test as well.
  ASSERT_GE(list.size(), 2u);
  const auto& cabinet = std::get<RectShape>(list[0]);
  const auto& screen = std::get<RectShape>(list[1]);
  // The stroke is a twelfth of the cell's side, here about 1.167.
  EXPECT_NEAR(cabinet.stroke.width, 14.0f / 12.0f, 1e-4);
  EXPECT_EQ(cabinet.radius, 1);
  EXPECT_EQ(screen.radius, 2);
  for (const Shape& shape : list.shapes()) {
    std::visit(
        [&](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          // A text has no stroke member, so the branch must be discarded at compile time; a plain
          // if would not compile.
          if constexpr (!std::is_same_v<T, TextShape>) {
            EXPECT_NEAR(s.stroke.width, 14.0f / 12.0f, 1e-4);
            EXPECT_EQ(s.stroke.colour, kInk);
          }
          if constexpr (std::is_same_v<T, RectShape> || std::is_same_v<T, CircleShape>) {
            EXPECT_TRUE(s.fill.transparent());
          }
        },
        shape);
  }
}

TEST(Symbols, OpenFolderAddsItsFlapAndTransparentBlackHasNoWidth) {
  const ScreenRect cell{{0, 0}, {24, 24}};
  DisplayList closed, open, none;
  Painter pc(closed), po(open), pn(none);
  paint_folder_icon(pc, cell, kInk, false);
  paint_folder_icon(po, cell, kInk, true);
  // A transparent colour does not make the painter skip shapes: outline and flap are still
  // recorded, with stroke width 0.
  paint_folder_icon(pn, cell, kTransparent, true);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(std::get<PathShape>(closed[0]).closed);
  EXPECT_TRUE(std::get<PathShape>(closed[0]).fill.transparent());
  ASSERT_EQ(open.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<LineShape>(open[1]));
  EXPECT_FLOAT_EQ(std::get<PathShape>(open[0]).stroke.width, 2.0f);
  EXPECT_EQ(std::get<PathShape>(none[0]).stroke.width, 0.0f);
  EXPECT_EQ(std::get<LineShape>(none[1]).stroke.width, 0.0f);
}

// The marker at the tip of a requirement symbol, by what was recorded after the line.
std::string requirement_look(std::uint8_t kind) {
  DisplayList list;
  Painter painter(list);
  paint_connector_tool_icon(painter, kind, {{0, 0}, {40, 40}}, kInk);
  // The line comes first, and whatever is not a dashed path counts as solid. Markers are read from
  // index 1 on.
  std::string look = std::holds_alternative<DashedPathShape>(list[0]) ? "dashed" : "solid";
  if (const auto* dashed = std::get_if<DashedPathShape>(&list[0])) {
    // Dash and gap lose their fractions in the cast, so the expected strings hold whole numbers.
    look += " " + std::to_string(static_cast<int>(dashed->dash)) + "/" + std::to_string(static_cast<int>(dashed->gap));
  }
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (const auto* dot = std::get_if<CircleShape>(&list[i])) {
      look += dot->fill == kInk ? " dot" : " ring";
    } else if (const auto* path = std::get_if<PathShape>(&list[i])) {
      // An open path is an open arrow whatever its fill; a closed one is filled only if its fill
      // is exactly the ink.
      look += path->closed && path->fill == kInk ? " filled arrow" : path->closed ? " hollow arrow" : " open arrow";
    } else {
      // An unexpected shape leaves a mark in the string, so the comparison fails instead of
      // passing over it.
      look += " ?";
    }
  }
  return look;
}

TEST(Symbols, RequirementSymbolsShowTheirMarkers) {
  EXPECT_EQ(requirement_look(0), "solid filled arrow");
  EXPECT_EQ(requirement_look(1), "dashed 4/3 open arrow");
  EXPECT_EQ(requirement_look(2), "dashed 4/3 dot");
  EXPECT_EQ(requirement_look(3), "dashed 2/2");
  EXPECT_EQ(requirement_look(4), "solid filled arrow");
  // A kind beyond the ones listed in the table must still draw something, with the look of kind 0.
  EXPECT_EQ(requirement_look(255), "solid filled arrow");
}

TEST(Symbols, RequirementDotSitsJustBeforeTheTip) {
  DisplayList list;
  Painter painter(list);
  paint_connector_tool_icon(painter, 2, {{0, 0}, {40, 40}}, kInk);
  const auto& dot = std::get<CircleShape>(list[1]);
  const Vec2 tip{34, 6};
  // The distance to the tip equals the radius, so the dot's rim just touches the tip. The centre
  // lies to the left and, as y grows downwards, below it.
  EXPECT_NEAR(length(dot.centre - tip), 2.5f, 1e-4);
  EXPECT_FLOAT_EQ(dot.radius, 2.5f);
  EXPECT_LT(dot.centre.x, tip.x);
  EXPECT_GT(dot.centre.y, tip.y);
}

// The first rectangle a DMN palette symbol records, and the colours its strokes use.
struct PaletteLook {
  std::optional<ScreenRect> box;
  std::vector<Rgba> colours;
};

// Colours are kept in painting order and fills are left out, so front() is the first visible
// stroke and back() the last.
PaletteLook palette_look(DmnShape shape, const ScreenRect& cell, Rgba colour) {
  DisplayList list;
  Painter painter(list);
  paint_palette_element(painter, shape, cell, colour);
  PaletteLook look;
  for (const Shape& s : list.shapes()) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, RectShape>) {
            // Only the first rectangle counts as the box; later ones are parts drawn within the
            // symbol.
            if (!look.box) look.box = v.rect;
          }
          if constexpr (!std::is_same_v<T, TextShape>) {
            if (v.stroke.visible()) look.colours.push_back(v.stroke.colour);
          }
        },
        s);
  }
  return look;
}

TEST(Symbols, DmnPaletteSymbolsKeepTheProportionsOfTheirNodes) {
  // Decision service in a 40 × 24 cell: k = min(40/260, 24/200) = 0.12, a 31.2 × 24 box, centred.
  const PaletteLook service = palette_look(DmnShape::DecisionService, {{0, 0}, {40, 24}}, kInk);
  ASSERT_TRUE(service.box);
  EXPECT_NEAR(service.box->width(), 31.2f, 1e-4);
  EXPECT_NEAR(service.box->height(), 24.0f, 1e-4);
  EXPECT_NEAR(service.box->centre().x, 20.0f, 1e-4);
  EXPECT_NEAR(service.box->centre().y, 12.0f, 1e-4);

  // A decision (140 × 60) in the same cell is as wide as the cell.
  const PaletteLook decision = palette_look(DmnShape::Decision, {{0, 0}, {40, 24}}, kInk);
  // Here k = min(40/140, 24/60) = 0.286, so the width decides and the height becomes about 17.1.
  ASSERT_TRUE(decision.box);
  EXPECT_NEAR(decision.box->width(), 40.0f, 1e-4);
  EXPECT_NEAR(decision.box->height(), 40.0f * 60.0f / 140.0f, 1e-4);
}

TEST(Symbols, OnlyGroupAndAnnotationSymbolsTakeTheGivenColour) {
  for (std::size_t i = 0; i < kDmnShapeCount; ++i) {
    const auto shape = static_cast<DmnShape>(i);
    SCOPED_TRACE(i);
    const PaletteLook look = palette_look(shape, {{0, 0}, {40, 24}}, kInk);
    // front() and back() below are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(look.colours.empty());
    const bool own_colour = shape == DmnShape::Group || shape == DmnShape::Annotation;
    EXPECT_EQ(look.colours.front(), own_colour ? kInk : kDmnGrey);
    if (shape == DmnShape::Annotation) {
      // The text lines are the given colour at 0.6 of every channel.
      EXPECT_EQ(look.colours.back(), (Rgba{120, 60, 30, 153}));
    }
  }
}

TEST(Symbols, OrgNodeSymbolsUseTheirNodesColoursAndProportions) {
  DisplayList list;
  Painter painter(list);
  // Both go into one list. Finding the function at index 1 requires the department to record
  // exactly one shape.
  paint_org_node_symbol(painter, false, {{0, 0}, {32, 32}});
  paint_org_node_symbol(painter, true, {{0, 0}, {32, 32}});
  const auto& department = std::get<RectShape>(list[0]);
  const auto& function = std::get<RectShape>(list[1]);
  EXPECT_EQ(department.fill, (Rgba{255, 255, 181, 255}));
  EXPECT_EQ(function.fill, kWhite);
  EXPECT_EQ(department.radius, 1);
  EXPECT_EQ(function.radius, 4);
  // The width fills the cell and the height follows the node: 32 × 60/160 = 12 here, and 32 ×
  // 40/140, about 9.14, for the function.
  EXPECT_NEAR(department.rect.height(), 32.0f * 60.0f / 160.0f, 1e-4);
  EXPECT_NEAR(function.rect.height(), 32.0f * 40.0f / 140.0f, 1e-4);
  for (const RectShape* r : {&department, &function}) {
    EXPECT_EQ(r->stroke.colour, (Rgba{60, 60, 60, 255}));
    EXPECT_EQ(r->placement, StrokePlacement::Inside);
    EXPECT_NEAR(r->rect.centre().y, 16.0f, 1e-4);
  }
}

TEST(Symbols, OrgLinkSymbolIsATreeOfThreeBoxes) {
  DisplayList list;
  Painter painter(list);
  paint_org_icon(painter, {{0, 0}, {50, 50}}, kInk);
  // Boxes keep their painting order: the top one first, then the two below it.
  std::vector<RectShape> boxes;
  std::vector<Vec2> line_points;
  for (const Shape& s : list.shapes()) {
    if (const auto* r = std::get_if<RectShape>(&s)) boxes.push_back(*r);
    if (const auto* l = std::get_if<LineShape>(&s)) line_points.insert(line_points.end(), {l->from, l->to});
    // Connecting lines may be recorded as single lines or as paths; both end up in the same set of
    // points.
    if (const auto* p = std::get_if<PathShape>(&s)) {
      for (Vec2 v : list.points(p->points)) line_points.push_back(v);
    }
  }
  ASSERT_EQ(boxes.size(), 3u);
  // The lines join the top box's bottom to the bottom boxes' tops and stay between them.
  const float top_bottom = boxes[0].rect.max.y;
  const float bottom_top = boxes[1].rect.min.y;
  EXPECT_LT(top_bottom, bottom_top);
  for (Vec2 v : line_points) {
    EXPECT_GE(v.y, top_bottom - 1e-4f);
    EXPECT_LE(v.y, bottom_top + 1e-4f);
  }
  EXPECT_FLOAT_EQ(boxes[1].rect.min.y, boxes[2].rect.min.y);
  EXPECT_FLOAT_EQ(boxes[0].rect.centre().x, 25.0f);
}

}  // namespace
}  // namespace korvane
