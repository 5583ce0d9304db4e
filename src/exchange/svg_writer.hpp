#pragma once
// The SVG form of the display list: every recorded shape becomes one SVG element (a dashed
// line one path with the dash pattern, a text block one text element per line), written into one buffer
// with nothing between the elements. The picture exports of a view all start from this text.
//
// Numbers are 32-bit floats in their shortest round-trip decimal form without exponent or
// trailing zeros (340, 12.5, -3, 0.5019608); colours "#rrggbb".
#include <cstdint>
#include <string>
#include <string_view>

#include "paint/display_list.hpp"
#include "paint/font_metrics.hpp"

namespace korvane {

// The font family written on every text element: the embedded face first, so that a reader
// with that font draws the text exactly as the canvas measured it.
inline constexpr std::string_view kSvgFontFamily = "DejaVu Sans, 'Helvetica Neue', Arial, sans-serif";
// The embedded face's weight (DejaVu Sans Book).
inline constexpr std::string_view kSvgFontWeight = "400";

// Appends a number as described above; -0 is written 0, a value that is not finite 0.
void append_svg_number(std::string& out, float value);

// " fill=\"none\"" for a transparent colour, " fill=\"#rrggbb\"" for an opaque one, and for a
// translucent one the colour followed by " fill-opacity=\"{alpha / 255}\"".
std::string svg_fill_attrs(Rgba fill);
void append_svg_fill_attrs(std::string& out, Rgba fill);

// Empty for a transparent colour or a width that is not above 0; otherwise " stroke", 
// " stroke-width" and, for a translucent colour, " stroke-opacity".
std::string svg_stroke_attrs(float width, Rgba colour);
void append_svg_stroke_attrs(std::string& out, float width, Rgba colour);

// One path element: `d`, with "Z" appended and filled when closed (an open path has the fill
// "none"), the stroke, and round line joins.
void write_svg_path(std::string& out, std::string_view d, bool closed, Rgba fill, const Stroke& stroke);

// Writes shapes of one display list. Text baselines come from `metrics` (the face the
// blocks were laid out with). Texts clipped to a rectangle that they overflow get a clip path
// of that rectangle; every other shape is written without clipping. Shapes with coordinates
// that are not finite numbers, as the screen skips them, are left out.
class SvgShapeWriter {
 public:
  SvgShapeWriter(std::string& out, const DisplayList& list, const FontMetrics& metrics);

  void write(const Shape& shape);
  void write_all();

 private:
  struct Visitor;
  std::string& out_;
  const DisplayList& list_;
  const FontMetrics& metrics_;
  std::uint32_t clip_paths_ = 0;
};

// The SVG of one recorded shape of `list`, appended to `out` (the embedded face's baselines).
void write_svg_shape(std::string& out, const DisplayList& list, const Shape& shape);

}  // namespace korvane
