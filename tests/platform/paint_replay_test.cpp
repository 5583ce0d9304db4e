/*
 * Records shapes and text through a Painter into a DisplayList, replays the list into an ImGui
 * draw list during a headless frame, and checks the vertices that come out. Recording needs no
 * frame; only the replay and the font measurements run inside in_frame. The geometry checks start
 * from the vertex count noted just before a replay, so what the draw list held earlier plays no
 * part. The tests of the text layout paint nothing and compare its widths and ascent directly with
 * the screen font.
 */
#include "platform/paint_replay.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>

#include "paint/painter.hpp"
#include "support/headless_ui.hpp"
#include "support/vertex_bounds.hpp"

namespace korvane {
namespace {

using testing::VertexBounds;

// Runs `body` with the foreground draw list of a headless frame.
template <class F>
void in_frame(F&& body) {
  // `ui` lives only as long as this call, so `body` must not keep the draw list or the font for
  // later.
  testing::HeadlessUi ui;
  ui.frame([&] { body(*ImGui::GetForegroundDrawList(), *ImGui::GetFont()); });
}

// Feeds ordinary, degenerate, huge and non-finite input through recording and replay. The test is
// that all of it gets through; the one expectation on the result is that some vertices were added,
// not which shapes gave them.
TEST(PaintReplay, EveryShapeKindReplays) {
  DisplayList list;
  Painter painter(list);
  const Stroke dark{1.2f, Rgba{30, 30, 30, 255}};
  const float nan = std::nanf("");
  for (auto placement : {StrokePlacement::Inside, StrokePlacement::Centred, StrokePlacement::Outside}) {
    painter.rect({{10, 10}, {110, 60}}, kWhite, Stroke{2.5f, Rgba{48, 128, 255, 255}}, placement, 10);
    painter.rect({{10, 10}, {110, 60}}, kWhite, dark, placement, 6, Corners::Top);
    painter.rect({{10, 10}, {12, 12}}, kWhite, Stroke{5.0f, kBlack}, placement, 255);  // stroke wider than the box
  }
  painter.rect({{50, 50}, {10, 10}}, kWhite, dark);  // corners given the wrong way round
  painter.rect({{0, 0}, {0, 0}}, kWhite, dark);
  // NaN needs its own case: every ordering comparison with it is false, so a check such as max <
  // min does not catch it.
  painter.rect({{nan, 0}, {10, 10}}, kWhite, dark);
  painter.fill_rect({{0, 0}, {50, 50}}, kTransparent);
  painter.circle({50, 50}, 20, kWhite, dark);
  painter.circle({50, 50}, 0, kWhite, dark);
  painter.circle({50, 50}, 1e12f, kWhite, dark);
  painter.circle({50, 50}, nan, kWhite, dark);
  painter.ellipse({80, 40}, {30, 12}, kWhite, dark);
  painter.ellipse({80, 40}, {0, 12}, kWhite, dark);
  painter.ellipse({80, 40}, {1e9f, 1e9f}, kWhite, dark);
  painter.line({0, 0}, {100, 100}, dark);
  painter.line({0, 0}, {INFINITY, 100}, dark);
  const Vec2 tri[] = {{0, 0}, {0, 40}, {40, 0}};  // counter-clockwise on screen
  painter.polygon(tri, kWhite, dark);
  painter.polyline(tri, dark);
  // Two equal points: too few for an area, and the edge between them has no length or direction.
  const Vec2 two[] = {{1, 1}, {1, 1}};
  painter.polygon(two, kWhite, dark);
  const Vec2 one[] = {{1, 1}};
  painter.polyline(one, dark);
  const Vec2 outline[] = {{10, 10}, {200, 10}, {200, 100}, {10, 100}, {10, 10}};
  painter.dashed_polyline(outline, 6, 4, Stroke{1.0f, kBlack});
  painter.dashed_polyline(outline, 8, 3, Stroke{1.0f, kBlack}, true);
  painter.dashed_polyline(outline, 0, 3, Stroke{1.0f, kBlack});
  // The line is 2e9 long, so a pattern of 2 + 3 would repeat 400 million times if it were followed
  // from end to end.
  const Vec2 far[] = {{-1e9f, 5}, {1e9f, 5}};
  painter.dashed_polyline(far, 2, 3, Stroke{1.0f, kBlack});
  painter.text({20, 20}, painter.lay_out("Klantorderbeheer en facturatie", 13.0f, 60.0f, TextAlign::Centre), kBlack);
  painter.text({20, 20}, painter.lay_out("Afgesneden naam", 13.5f), kBlack, ScreenRect{{20, 20}, {60, 40}});
  painter.text({20, 300}, painter.lay_out("Zwembaan", 12.5f), kBlack, std::nullopt, TextRotation::Minus90);
  painter.text({20, 300}, painter.lay_out("Zwembaan", 12.5f), kBlack, ScreenRect{{0, 250}, {60, 280}},
               TextRotation::Minus90);
  // The clip's corners are the wrong way round, and the text starts outside both of them.
  painter.text({20, 20}, painter.lay_out("buiten beeld", 12.0f), kBlack, ScreenRect{{500, 500}, {400, 400}});
  // E2 announces a three-byte UTF-8 sequence but an ordinary letter follows, and C0 occurs in no
  // valid UTF-8. The four bytes between them are well formed.
  painter.text({20, 20}, painter.lay_out("ongeldig \xE2\x41 \xF0\x9F\x98\x80 \xC0", 12.0f), kBlack);
  painter.text({nan, 20}, painter.lay_out("nergens", 12.0f), kBlack);

  in_frame([&](ImDrawList& dl, ImFont& font) {
    const int before = dl.VtxBuffer.Size;
    replay_display_list(list, dl, font);
    EXPECT_GT(dl.VtxBuffer.Size, before);
    replay_display_list(list, list.size() - 3, list.size() + 10, dl, font);  // a range past the end is cut
  });
}

TEST(PaintReplay, ManyShapesExceedSixteenBitIndices) {
  DisplayList list;
  Painter painter(list);
  // A grid of 200 columns and 100 rows, 6 apart: i = 205 lands in column 5 of row 1, at (30, 6).
  // Four vertices per circle would already make 80000, past the 65535 that a sixteen-bit index can
  // reach without a vertex offset.
  for (int i = 0; i < 20000; ++i) {
    const float x = static_cast<float>(i % 200) * 6, y = static_cast<float>(i / 200) * 6;
    painter.circle({x, y}, 2.5f, kWhite, Stroke{1.0f, kBlack});
  }
  in_frame([&](ImDrawList& dl, ImFont& font) {
    replay_display_list(list, dl, font);
    EXPECT_GT(dl.VtxBuffer.Size, 65535);
  });
}

TEST(PaintReplay, FillsAreWoundForAntiAliasing) {
  // The toolkit fades a clockwise polygon out over a fringe around its edge; a polygon
  // given the other way round would have its opaque vertices outside and fade inwards.
  DisplayList list;
  Painter painter(list);
  // Down the left side, along the bottom and up the right side. With y growing downwards, the
  // shoelace sum is 200 - 600 - 600 + 200 = -800, and a negative sum means anticlockwise on
  // screen.
  const Vec2 anticlockwise[] = {{10, 10}, {10, 30}, {30, 30}, {30, 10}};
  painter.polygon(anticlockwise, kBlack);
  in_frame([&](ImDrawList& dl, ImFont& font) {
    const int first = dl.VtxBuffer.Size;
    replay_display_list(list, dl, font);
    // Without any new vertices the loop below would check nothing and pass.
    ASSERT_GT(dl.VtxBuffer.Size, first);
    for (int i = first; i < dl.VtxBuffer.Size; ++i) {
      const ImDrawVert& v = dl.VtxBuffer[i];
      // The edges count as inside. The fringe is split over the edge, so with the right winding
      // the left side has opaque vertices near x = 10.5 and transparent ones near 9.5; the wrong
      // winding swaps them.
      const bool inside = v.pos.x >= 10 && v.pos.x <= 30 && v.pos.y >= 10 && v.pos.y <= 30;
      // Alpha is the top byte of the packed colour, so the shift leaves 0 to 255 and needs no
      // mask.
      const unsigned alpha = v.col >> IM_COL32_A_SHIFT;
      if (!inside) {
        EXPECT_EQ(alpha, 0u) << v.pos.x << "," << v.pos.y;
      }
      if (alpha == 255u) {
        EXPECT_TRUE(inside) << v.pos.x << "," << v.pos.y;
      }
    }
  });
}

TEST(PaintReplay, RotatedTextReadsUpwardsFromItsOrigin) {
  DisplayList list;
  Painter painter(list);
  auto block = painter.lay_out("Zwembaan", 15.0f);
  // The turn takes a point dx right of and dy below the origin to dy right of and dx above it:
  // (110, 305) goes to (105, 290).
  painter.text({100, 300}, block, kBlack, std::nullopt, TextRotation::Minus90);
  in_frame([&](ImDrawList& dl, ImFont& font) {
    const int first = dl.VtxBuffer.Size;
    replay_display_list(list, dl, font);
    const VertexBounds b = testing::vertex_bounds(dl, first);
    ASSERT_GT(b.count, 0);
    // Before turning: 100..100+w wide, 300..315 high; after: 100..115 wide, 300−w..300 high.
    EXPECT_GE(b.min.x, 100.0f - 0.5f);
    EXPECT_LE(b.max.x, 115.0f + 0.5f);
    EXPECT_LE(b.max.y, 300.0f + 0.5f);
    // The top edge is the end of the text. Glyph quads need not fill their advance width, hence
    // the wider tolerance here.
    EXPECT_NEAR(b.min.y, 300.0f - block->extent.x, 3.0f);
    EXPECT_GT(b.max.y - b.min.y, b.max.x - b.min.x);
  });
}

TEST(PaintReplay, TextClipCutsTheGlyphs) {
  DisplayList list;
  Painter painter(list);
  // Smaller than the text both ways: 30 wide, and 12 high where a line of size 15 would reach y =
  // 55.
  const ScreenRect clip{{40, 40}, {70, 52}};
  painter.text({40, 40}, painter.lay_out("Een lange tabelnaam", 15.0f), kBlack, clip);
  // Turned, this text runs up from y = 300 and spans x = 200 to 215. The clip therefore cuts off
  // its start below 280, whatever rises above 240, and the strip right of 210.
  painter.text({200, 300}, painter.lay_out("Zwembaan met naam", 15.0f), kBlack, ScreenRect{{195, 240}, {210, 280}},
               TextRotation::Minus90);
  in_frame([&](ImDrawList& dl, ImFont& font) {
    const int first = dl.VtxBuffer.Size;
    // Ranges are half-open, and the test counts on one list entry per text call: entry 0 is the
    // level text, entry 1 the turned one.
    replay_display_list(list, 0, 1, dl, font);
    VertexBounds b = testing::vertex_bounds(dl, first);
    ASSERT_GT(b.count, 0);
    // The vertices themselves must lie within the clip. A clip rectangle set on the draw command
    // would leave them where they were and fail here.
    EXPECT_GE(b.min.x, 40.0f);
    EXPECT_LE(b.max.x, 70.0f);
    EXPECT_LE(b.max.y, 52.0f);
    const int second = dl.VtxBuffer.Size;
    replay_display_list(list, 1, 2, dl, font);
    b = testing::vertex_bounds(dl, second);
    ASSERT_GT(b.count, 0);
    EXPECT_GE(b.min.x, 195.0f);
    EXPECT_LE(b.max.x, 210.0f);
    EXPECT_GE(b.min.y, 240.0f);
    EXPECT_LE(b.max.y, 280.0f);
  });
}

// The layout must measure exactly what the screen draws, or centred labels drift.
TEST(PaintReplay, LayoutWidthsEqualTheScreenFont) {
  // Besides plain names these hold tabs, multi-byte characters and broken UTF-8, including a
  // sequence cut short by the end of the string. Both sides must give such input the same width.
  const std::string texts[] = {
      "Klant",
      "Klantorderbeheer en facturatie",
      "Één ĳsje € 1.250,00 – “citaat” • …",
      "Tabs\tin\ttekst",
      "Ж не геладен",
      "emoji \xF0\x9F\x98\x80 erbij",
      "kapot \xE2\x41\x42 en \x80 eind \xE2\x82",
      "→ ▾ ⌫ ✓",
  };
  TextLayout& layout = TextLayout::shared();
  in_frame([&](ImDrawList&, ImFont& font) {
    for (const std::string& text : texts) {
      for (float size : {7.5f, 12.5f, 13.0f, 15.0f, 27.0f, 54.0f}) {
        // FLT_MAX and 0 switch off the width limit and wrapping, so this measures the whole text
        // as one line.
        const ImVec2 screen = font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
        // EXPECT_FLOAT_EQ allows only a few units in the last place, so rounding each glyph to
        // whole pixels on one side would show at sizes such as 7.5.
        EXPECT_FLOAT_EQ(layout.line_width(text, size), screen.x) << text << " at " << size;
      }
    }
  });
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The SVG export puts each line's baseline where the screen font puts its glyphs.
TEST(PaintReplay, LayoutBaselineEqualsTheScreenFont) {
  in_frame([&](ImDrawList&, ImFont& font) {
    // The layout's ascent is a whole number, so the font's is rounded before comparing. The base
    // sizes must agree too, or the two ascents would be on different scales.
    EXPECT_FLOAT_EQ(TextLayout::shared().metrics().ascent(), std::round(font.Ascent));
    EXPECT_EQ(font.FontSize, TextLayout::shared().metrics().base_size());
  });
}

}  // namespace
}  // namespace korvane
