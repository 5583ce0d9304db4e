// The UI font's three faces hold the glyphs the panes show.
#include "platform/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/headless_ui.hpp"

namespace korvane {
namespace {

TEST(UiFont, EveryFaceHasTheGlyphsOfThePanes) {
  testing::HeadlessUi ui;
  ui.frame([] {
    // Three different pointers are needed first; if bold or italic were the regular face, the
    // glyph loop would check the same font again and prove nothing about them.
    ASSERT_NE(ui_face(UiFace::Regular), ui_face(UiFace::Bold));
    ASSERT_NE(ui_face(UiFace::Regular), ui_face(UiFace::Italic));
    EXPECT_EQ(ui_face(UiFace::Regular), ImGui::GetIO().Fonts->Fonts[0]) << "the regular face is the default";
    // €, …, ▾, ⌫, –, •, é, ë, ĳ, ×, ⚠, ↑, ↓
    for (const ImWchar c : {0x20AC, 0x2026, 0x25BE, 0x232B, 0x2013, 0x2022, 0x00E9, 0x00EB, 0x0133, 0x00D7, 0x26A0,
                            0x2191, 0x2193}) {
      for (const UiFace face : {UiFace::Regular, UiFace::Bold, UiFace::Italic}) {
        // The lookup without fallback returns null for a missing glyph; the ordinary one would
        // return the replacement glyph and hide the gap.
        EXPECT_NE(ui_face(face)->FindGlyphNoFallback(c), nullptr) << std::hex << c;
      }
    }
  });
}

}  // namespace
}  // namespace korvane
