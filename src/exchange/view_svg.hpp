#pragma once
// The SVG picture of a view: the diagram painter draws the view once more, at zoom 1, black on
// white, without selection or highlighting, into a display list of its own, and every shape
// of that list is written as SVG (svg_writer.hpp). The screen and every picture export
// (SVG, PNG, JPG, PDF, HTML) therefore show the same drawing.
#include <cstddef>
#include <optional>
#include <string>

#include "model/document.hpp"

namespace korvane {

class TextLayout;

// Margin around the view's content, in view units.
inline constexpr float kSvgMargin = 20.0f;

// The SVG document of the view at `view` (an index into `document.diagrams`, which must be
// valid): width and height the content's extent plus the margin on every side, rounded up;
// a white background; the content moved so that its top-left corner lies at (20, 20). No XML
// declaration; one line feed after the closing tag. None when the view has no content. The
// labels are laid out by `layout`, or by the layout the canvas shares (TextLayout::shared) when
// none is given; a thread other than the frame loop's passes a layout of its own.
std::optional<std::string> render_view_svg(const Document& document, std::size_t view, TextLayout* layout = nullptr);

// The width and height of that SVG document, or none for a view without content.
struct SvgSize {
  float width = 0.0f;
  float height = 0.0f;
};
std::optional<SvgSize> view_svg_size(const Document& document, std::size_t view);

}  // namespace korvane
