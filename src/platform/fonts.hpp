#pragma once
// The UI font: embedded DejaVu Sans with the glyphs Dutch text and the UI's symbols need.
struct ImFontAtlas;
struct ImFont;

namespace korvane {

// Base size of the UI font in pixels.
inline constexpr float kUiFontSize = 15.0f;

// Adds the embedded face to the atlas (the atlas does not own the bytes) and returns it.
ImFont* add_ui_font(ImFontAtlas& atlas, float size = kUiFontSize);

}  // namespace korvane
