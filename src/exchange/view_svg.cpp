/*
 * Measures a view's content and, for an export, paints it into a display list that is then written
 * out shape by shape as SVG text. Both entry points take the size from the same helper, so a size
 * asked for beforehand matches the document's. The list is kept per thread, so exports on
 * different threads never share one.
 */
#include "exchange/view_svg.hpp"

#include <cmath>

#include "exchange/svg_writer.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/geometry.hpp"

namespace korvane {

namespace {

// Content from x = 10 to 110.5 spans -10 to 130.5 with margins: 140.5, rounded up to 141 so that
// no edge is cut.
SvgSize size_of(const Rect& bounds) {
  return {std::ceil((bounds.max.x + kSvgMargin) - (bounds.min.x - kSvgMargin)),
          std::ceil((bounds.max.y + kSvgMargin) - (bounds.min.y - kSvgMargin))};
}

}  // namespace

std::optional<SvgSize> view_svg_size(const Document& document, std::size_t view) {
  const std::optional<Rect> bounds = diagram_bounds(document, document.diagrams[view]);
  if (!bounds) return std::nullopt;
  return size_of(*bounds);
}

std::optional<std::string> render_view_svg(const Document& document, std::size_t view, TextLayout* text_layout) {
  const Diagram& diagram = document.diagrams[view];
  const std::optional<Rect> bounds = diagram_bounds(document, diagram);
  if (!bounds) return std::nullopt;
  // A left edge at -30 gives an offset of 50, which puts it at 20.
  const Vec2 offset{kSvgMargin - bounds->min.x, kSvgMargin - bounds->min.y};
  const auto [width, height] = size_of(*bounds);

  // The list of the last export is kept for the next, so that a large view's shapes are not
  // allocated (and their pages touched) anew each time.
  static thread_local DisplayList list;
  // Also drops shapes left by an export that ended in an exception before the last clear.
  list.clear();
  TextLayout& layout = text_layout != nullptr ? *text_layout : TextLayout::shared();
  Painter painter(list, ScreenRect::unbounded(), &layout);
  const std::vector<ViewName> names = view_names(document);
  paint_diagram(painter, document, diagram, names, ViewTransform{1.0f, offset}, PaintStyle{1.0f, kBlack, kWhite},
                PaintHighlight{});

  std::string svg;
  svg.reserve(4096 + list.size() * 256);
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  append_svg_number(svg, width);
  svg += "\" height=\"";
  append_svg_number(svg, height);
  svg += "\" viewBox=\"0 0 ";
  append_svg_number(svg, width);
  svg += ' ';
  append_svg_number(svg, height);
  svg += "\"><rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>";
  // Takes the metrics of the layout the painter used, so written text agrees with the measured
  // labels.
  SvgShapeWriter(svg, list, layout.metrics()).write_all();
  svg += "</svg>\n";
  list.clear();  // no text blocks held between exports
  return svg;
}

}  // namespace korvane
