#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/png_image.hpp"
#include "resources/embedded.hpp"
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
  ui.frames(2, draw);
  ui.click(button_center, draw);
  EXPECT_EQ(clicks, 1);
  ui.frames(3, draw);
  EXPECT_EQ(clicks, 1);
}

TEST(EmbeddedResources, WindowIconDecodesToRgba) {
  auto image = decode_png_rgba(resources::window_icon_png());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  ASSERT_EQ(image->pixels.size(), 256u * 256u * 4u);
  // The rounded square leaves the corner transparent and fills the centre.
  EXPECT_EQ(image->pixels[3], 0);
  EXPECT_EQ(image->pixels[(128 * 256 + 128) * 4 + 3], 255);
}

TEST(EmbeddedResources, FontIsATrueTypeFile) {
  auto ttf = resources::dejavu_sans_ttf();
  ASSERT_GT(ttf.size(), 100000u);
  EXPECT_EQ(ttf[0], 0x00);
  EXPECT_EQ(ttf[1], 0x01);
}

TEST(PngImage, GarbageIsRefused) {
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(decode_png_rgba(junk).has_value());
  EXPECT_FALSE(decode_png_rgba({}).has_value());
}

}  // namespace
}  // namespace korvane
