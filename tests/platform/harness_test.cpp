/*
 * Checks the test harness itself and the embedded resources. The UI tests pass a draw callback to
 * the headless UI, which runs it once per frame, and then look at counted clicks or at copies of
 * the draw data. The resource tests decode the icon, look at the font's first bytes and feed the
 * PNG decoder bad input.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/png_image.hpp"
#include "resources/embedded.hpp"
#include "support/draw_difference.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

TEST(HeadlessUi, PressAndReleaseFramesMakeOneClick) {
  testing::HeadlessUi ui;
  int clicks = 0;
  ImVec2 button_center;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("proef");
    if (ImGui::Button("Klik")) ++clicks;
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    button_center = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    ImGui::End();
  };
  // The draw callback measures the button, so frames must run before the click can use its centre.
  ui.frames(2, draw);
  ui.click(button_center, draw);
  EXPECT_EQ(clicks, 1);
  ui.frames(3, draw);
  EXPECT_EQ(clicks, 1);
}

// Two frames that draw other pictures are told apart by the window whose draw list differs, with
// where on screen; windows drawn in only one of them are named.
TEST(DrawDifference, NamesTheWindowThatDrawsOtherwise) {
  testing::HeadlessUi ui;
  struct Frame {
    ImU32 colour = IM_COL32(200, 0, 0, 255);
    bool third = false;
  };
  const auto draw = [](const Frame& f) {
    return [f] {
      for (const char* name : {"een", "twee"}) {
        ImGui::Begin(name);
        ImGui::Text("%s", name);
        ImGui::End();
      }
      ImGui::SetNextWindowPos(ImVec2(300, 300));
      ImGui::Begin("vlak");
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(310, 320), ImVec2(330, 340), f.colour);
      ImGui::End();
      if (f.third) {
        ImGui::Begin("drie");
        ImGui::End();
      }
    };
  };
  ui.frames(3, draw({}));
  // ImGui rebuilds its draw data each frame, so the reference picture has to be a copy.
  const testing::DrawDataCopy first = testing::copy_draw_data();
  ui.frame(draw({}));
  EXPECT_EQ(testing::draw_difference(first, testing::copy_draw_data()), "");

  ui.frame(draw({.colour = IM_COL32(0, 200, 0, 255)}));
  const std::string recoloured = testing::draw_difference(first, testing::copy_draw_data());
  EXPECT_NE(recoloured.find("window 'vlak'"), std::string::npos) << recoloured;
  // A filled rectangle without rounding has one vertex per corner. All four change colour, so the
  // reported area is exactly the rectangle.
  EXPECT_NE(recoloured.find("4 vertices differ, within (310.0, 320.0)-(330.0, 340.0)"), std::string::npos)
      << recoloured;
  EXPECT_EQ(recoloured.find("'een'"), std::string::npos) << recoloured;

  // A new window can stay hidden for its first frame while ImGui works out its size, hence two
  // frames.
  ui.frames(2, draw({.third = true}));
  EXPECT_NE(testing::draw_difference(first, testing::copy_draw_data()).find("window 'drie' is drawn anew"),
            std::string::npos);
}

TEST(EmbeddedResources, WindowIconDecodesToRgba) {
  auto image = decode_png_rgba(resources::window_icon_png());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  ASSERT_EQ(image->pixels.size(), 256u * 256u * 4u);
  // The rounded square leaves the corner transparent and fills the centre.
  EXPECT_EQ(image->pixels[3], 0);
  // Row 128, column 128, four bytes per pixel, plus 3 for alpha: byte 131587.
  EXPECT_EQ(image->pixels[(128 * 256 + 128) * 4 + 3], 255);
}

TEST(EmbeddedResources, FontIsATrueTypeFile) {
  auto ttf = resources::dejavu_sans_ttf();
  ASSERT_GT(ttf.size(), 100000u);
  EXPECT_EQ(ttf[0], 0x00);
  EXPECT_EQ(ttf[1], 0x01);
}

TEST(PngImage, GarbageIsRefused) {
  // Begins like a real PNG signature but breaks off after four bytes, so a decoder has to check
  // more than the start.
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(decode_png_rgba(junk).has_value());
  EXPECT_FALSE(decode_png_rgba({}).has_value());
}

}  // namespace
}  // namespace korvane
