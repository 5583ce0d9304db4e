#pragma once
// The UI font: embedded DejaVu Sans with the glyphs Dutch text and the UI's symbols need, in
// three styles: the regular face of every text, bold for strong texts and oblique for italic
// ones.
#include <cstdint>

struct ImFontAtlas;
struct ImFont;

namespace korvane {

// Base size of the UI font in pixels.
inline constexpr float kUiFontSize = 15.0f;

enum class UiFace : std::uint8_t { Regular, Bold, Italic };

// Adds the three faces to the atlas, regular first so that it is the toolkit's default font
// (the atlas does not own the bytes), and returns the regular one.
ImFont* add_ui_font(ImFontAtlas& atlas, float size = kUiFontSize);

// The face of the current toolkit context's atlas; the default font when the atlas was not
// made by add_ui_font.
ImFont* ui_face(UiFace face);

}  // namespace korvane
