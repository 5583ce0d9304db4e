#include "platform/fonts.hpp"

#include <imgui.h>

#include <span>

#include "resources/embedded.hpp"

namespace korvane {

namespace {
// Latin with its extensions (Dutch ĳ, accents), punctuation (– • …), euro, arrows,
// the erase key symbol ⌫, the geometric shapes (▾ ▶ ◀), ≥ and the warning sign ⚠.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F,  // Basic Latin, Latin-1, Latin Extended-A and -B
    0x2010, 0x205E,  // general punctuation
    0x20AC, 0x20AC,  // euro sign
    0x2190, 0x21FF,  // arrows
    0x2212, 0x2212,  // minus sign
    0x2265, 0x2265,  // greater-than or equal to (≥)
    0x2300, 0x23FF,  // miscellaneous technical (⌫)
    0x25A0, 0x25FF,  // geometric shapes (▾)
    0x26A0, 0x26A0,  // warning sign (⚠)
    0x2713, 0x2718,  // check marks
    0,
};

// The faces in atlas order: the index of a UiFace is its position.
constexpr int kFaceCount = 3;

ImFont* add_face(ImFontAtlas& atlas, std::span<const std::uint8_t> ttf, float size) {
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  config.OversampleH = 2;
  config.OversampleV = 1;
  return atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(ttf.data()), static_cast<int>(ttf.size()), size,
                                    &config, kGlyphRanges);
}
}  // namespace

ImFont* add_ui_font(ImFontAtlas& atlas, float size) {
  ImFont* regular = add_face(atlas, resources::dejavu_sans_ttf(), size);
  add_face(atlas, resources::dejavu_sans_bold_ttf(), size);
  add_face(atlas, resources::dejavu_sans_oblique_ttf(), size);
  return regular;
}

ImFont* ui_face(UiFace face) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const int index = static_cast<int>(face);
  if (atlas.Fonts.Size < kFaceCount) return ImGui::GetFont();
  return atlas.Fonts[index];
}

}  // namespace korvane
