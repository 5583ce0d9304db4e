/*
 * Replays painted icons into ImGui draw lists and measures the vertices they add. Each check notes
 * the vertex buffer's size first, paints, and passes that index to vertex_bounds, so only the new
 * vertices count. The first test drives the paint functions directly through a Painter and a
 * DisplayList; the others go through the widgets in a real window, where layout, text colour,
 * hovering and clipping matter too.
 */
#include "platform/icon_widgets.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>
#include <vector>

#include "paint/element_icons.hpp"
#include "paint/symbols.hpp"
#include "platform/paint_replay.hpp"
#include "support/headless_ui.hpp"
#include "support/vertex_bounds.hpp"

namespace korvane {
namespace {

using testing::vertex_bounds;
using testing::VertexBounds;

// Every element icon and symbol: replays without assertions, with finite vertices, within
// its rectangle grown by a stroke width and the toolkit's one-pixel anti-aliasing fringe.
TEST(IconReplay, EveryIconAndSymbolReplaysNearItsRectangle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Squares of 14, 64 and 2 points, and oblongs of 32 by 16 and 8 by 32. Only the squares of 14
  // and 64 get as far as the bounds check.
  const std::vector<ScreenRect> rects = {{{10, 10}, {24, 24}},   {{100, 50}, {164, 114}}, {{300, 40}, {332, 56}},
                                         {{400, 40}, {408, 72}}, {{500, 500}, {502, 502}}};
  // Degenerate input: an empty rectangle, an inverted one whose max lies before its min, and one
  // with a NaN edge.
  const std::vector<ScreenRect> odd = {{{5, 5}, {5, 5}}, {{40, 40}, {20, 20}}, {{60, 60}, {76, nan}}};
  const Rgba ink{40, 40, 40, 255};
  using Paint = void (*)(Painter&, const ScreenRect&, Rgba, std::size_t);
  // One group of paint functions behind a common signature. The index runs from 0 to count - 1 and
  // picks the variant, so a family with a new variant needs its count raised or the variant goes
  // untested.
  struct Family {
    std::size_t count;
    Paint paint;
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Paint.
  const Family families[] = {
      {kElementTypeCount,
       [](Painter& p, const ScreenRect& r, Rgba c, std::size_t i) { paint_element_icon(p, element_type_at(i), r, c); }},
      {1, [](Painter& p, const ScreenRect& r, Rgba c, std::size_t) { paint_view_icon(p, r, c); }},
      {2, [](Painter& p, const ScreenRect& r, Rgba c, std::size_t i) { paint_folder_icon(p, r, c, i == 1); }},
      {kDmnShapeCount,
       [](Painter& p, const ScreenRect& r, Rgba c, std::size_t i) {
         paint_palette_element(p, static_cast<DmnShape>(i), r, c);
       }},
      {5,
       [](Painter& p, const ScreenRect& r, Rgba c, std::size_t i) {
         paint_connector_tool_icon(p, static_cast<std::uint8_t>(i), r, c);
       }},
      {1, [](Painter& p, const ScreenRect& r, Rgba c, std::size_t) { paint_org_icon(p, r, c); }},
      {2, [](Painter& p, const ScreenRect& r, Rgba, std::size_t i) { paint_org_node_symbol(p, i == 1, r); }},
  };
  testing::HeadlessUi ui;
  ui.frame([&] {
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    ImFont& font = *ImGui::GetFont();
    int family_index = 0;
    for (const Family& family : families) {
      for (std::size_t i = 0; i < family.count; ++i) {
        SCOPED_TRACE(::testing::Message() << "family " << family_index << " item " << i);
        for (const ScreenRect& rect : rects) {
          DisplayList list;
          Painter painter(list);
          family.paint(painter, rect, ink, i);
          // All replays append to the same draw list, so the start index has to be taken again
          // before each one.
          const int first = dl.VtxBuffer.Size;
          replay_display_list(list, dl, font);
          const VertexBounds b = vertex_bounds(dl, first);
          EXPECT_TRUE(b.finite);
          const float side = std::min(rect.width(), rect.height());
          // Of the sizes above, this skips only the 2 by 2 square, which may legitimately draw
          // nothing. The 8 by 32 oblong has a shorter side of exactly 8 and must still produce
          // vertices.
          if (side < 8.0f) continue;
          ASSERT_GT(b.count, 0);
          if (rect.width() != rect.height()) continue;
          // Thick lines meet in mitre joins, which reach past a sharp corner by half the
          // width over the sine of half its angle (the sharpest icon corner is about 43°).
          const float slack = 1.4f * std::max(side / 12.0f, 1.2f) + 1.0f;
          // For the 14-point square, 14 / 12 is below the 1.2 minimum, so the slack is 1.4 * 1.2 +
          // 1 = 2.68. For the 64-point square it is 1.4 * 5.33 + 1, about 8.47.
          EXPECT_GE(b.min.x, rect.min.x - slack);
          EXPECT_GE(b.min.y, rect.min.y - slack);
          EXPECT_LE(b.max.x, rect.max.x + slack);
          EXPECT_LE(b.max.y, rect.max.y + slack);
        }
        for (const ScreenRect& rect : odd) {
          DisplayList list;
          Painter painter(list);
          family.paint(painter, rect, ink, i);
          const int first = dl.VtxBuffer.Size;
          replay_display_list(list, dl, font);
          // Only finiteness is required here; drawing nothing for such a rectangle also passes.
          EXPECT_TRUE(vertex_bounds(dl, first).finite);
        }
      }
      ++family_index;
    }
  });
}

TEST(IconWidgets, TakeSixteenPointsAndPaintInsideInTheTextColour) {
  testing::HeadlessUi ui;
  const ImU32 red = IM_COL32(200, 10, 20, 255);
  ui.frames(2, [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 300));
    ImGui::Begin("iconen");
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    ImGui::PushStyleColor(ImGuiCol_Text, red);
    // The bound is inclusive on purpose: the extra last pass, where i equals kElementTypeCount,
    // draws the view icon, as element_type_at has no type for that index.
    for (std::size_t i = 0; i <= kElementTypeCount; ++i) {
      const int first = dl.VtxBuffer.Size;
      const ImVec2 cursor = ImGui::GetCursorScreenPos();
      if (i < kElementTypeCount) {
        element_icon_widget(element_type_at(i));
      } else {
        view_icon_widget();
      }
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      EXPECT_FLOAT_EQ(min.x, cursor.x);
      EXPECT_FLOAT_EQ(min.y, cursor.y);
      EXPECT_FLOAT_EQ(max.x - min.x, 16.0f);
      EXPECT_FLOAT_EQ(max.y - min.y, 16.0f);
      const VertexBounds b = vertex_bounds(dl, first);
      ASSERT_GT(b.count, 0) << i;
      // Inset by 1: strokes of 14/12 centred on the outline, their mitre joins and the
      // anti-aliasing fringe reach at most 1.75 past the cell.
      EXPECT_GE(b.min.x, min.x - 1.75f);
      EXPECT_GE(b.min.y, min.y - 1.75f);
      EXPECT_LE(b.max.x, max.x + 1.75f);
      EXPECT_LE(b.max.y, max.y + 1.75f);
      // The mask drops the alpha byte, because the anti-aliasing fringe fades to transparent while
      // keeping the same red, green and blue.
      for (int v = first; v < dl.VtxBuffer.Size; ++v) {
        EXPECT_EQ(dl.VtxBuffer[v].col & 0x00FFFFFFu, red & 0x00FFFFFFu);
      }
      // Ten icons to a row: after i = 9, 19 and so on the line breaks. This keeps the cells inside
      // the window, since a clipped icon would add no vertices and fail the count check.
      if (i % 10 != 9) ImGui::SameLine();
    }
    ImGui::PopStyleColor();
    ImGui::End();
  });
}

TEST(IconWidgets, AreHoveredButNotClicked) {
  testing::HeadlessUi ui;
  bool hovered = false, active = false;
  const auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 200));
    ImGui::Begin("iconen");
    // The cell then spans 50 to 66 on both axes, so the click at (58, 58) hits its centre.
    ImGui::SetCursorScreenPos(ImVec2(50, 50));
    element_icon_widget(ElementType::BusinessActor);
    hovered = ImGui::IsItemHovered();
    // Accumulated over the frames, unlike hovered, because an item is active only while the button
    // is held and the last frame would miss it.
    active = active || ImGui::IsItemActive();
    ImGui::End();
  };
  ui.frames(2, draw);
  EXPECT_FALSE(hovered);
  ui.click(ImVec2(58, 58), draw);
  ui.frame(draw);
  EXPECT_TRUE(hovered);
  EXPECT_FALSE(active);
}

TEST(IconWidgets, AnIconOutsideTheWindowAddsNoVertices) {
  testing::HeadlessUi ui;
  ui.frames(2, [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("iconen");
    ImGui::SetCursorScreenPos(ImVec2(50, 400));
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    // Taken after Begin, so the window's own background and title bar are not counted. The icon at
    // y = 400 lies far below the 100-point-high window.
    const int before = dl.VtxBuffer.Size;
    view_icon_widget();
    EXPECT_EQ(dl.VtxBuffer.Size, before);
    ImGui::End();
  });
}

}  // namespace
}  // namespace korvane
