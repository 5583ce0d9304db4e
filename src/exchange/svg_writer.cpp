#include "exchange/svg_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>
#include <vector>

#include "exchange/xml_text.hpp"
#include "paint/dashes.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

bool finite_rect(const ScreenRect& r) { return is_finite(r.min) && is_finite(r.max); }

void append_hex_colour(std::string& out, Rgba c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '#';
  for (std::uint8_t v : {c.r, c.g, c.b}) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
}

// name="value" with a leading blank.
void attr(std::string& out, std::string_view name, float value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_svg_number(out, value);
  out += '"';
}

void append_opacity(std::string& out, std::string_view name, std::uint8_t alpha) {
  attr(out, name, static_cast<float>(alpha) / 255.0f);
}

void point(std::string& out, Vec2 p) {
  append_svg_number(out, p.x);
  out += ' ';
  append_svg_number(out, p.y);
}

// "M x y L x y L x y " for the points, each followed by one blank.
void polyline_d(std::string& d, std::span<const Vec2> points) {
  bool first = true;
  for (Vec2 p : points) {
    d += first ? 'M' : 'L';
    first = false;
    point(d, p);
    d += ' ';
  }
}

// Paths of more points than this are written in pieces (LongPathWriter).
constexpr std::size_t kPiecePoints = 1024;

bool all_finite(std::span<const Vec2> points) {
  return std::all_of(points.begin(), points.end(), [](Vec2 p) { return is_finite(p); });
}

// Whether the screen dashes the polyline (see dash_polyline): a positive dash and gap, and not
// more than kMaxDashes dashes along its length.
bool is_dashed(std::span<const Vec2> points, bool closed, float dash, float gap) {
  if (!(dash > 0.0f) || !(gap > 0.0f) || !std::isfinite(dash) || !std::isfinite(gap)) return false;
  double total = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) total += length(points[i] - points[i - 1]);
  if (closed && points.size() > 2) total += length(points.front() - points.back());
  return total / (static_cast<double>(dash) + gap) <= static_cast<double>(kMaxDashes);
}

// The outline of a rectangle whose rounded corners are only some of the four, as path data.
void partly_rounded_d(std::string& d, const ScreenRect& r, float radius, Corners corners) {
  const float k = std::min({radius, r.width() * 0.5f, r.height() * 0.5f});
  const float tl = has_corner(corners, Corners::TopLeft) ? k : 0.0f;
  const float tr = has_corner(corners, Corners::TopRight) ? k : 0.0f;
  const float br = has_corner(corners, Corners::BottomRight) ? k : 0.0f;
  const float bl = has_corner(corners, Corners::BottomLeft) ? k : 0.0f;
  auto arc = [&d](float radius_, Vec2 to) {
    if (radius_ <= 0.0f) return;
    d += " A";
    append_svg_number(d, radius_);
    d += ' ';
    append_svg_number(d, radius_);
    d += " 0 0 1 ";
    point(d, to);
  };
  d += 'M';
  point(d, {r.min.x + tl, r.min.y});
  d += " L";
  point(d, {r.max.x - tr, r.min.y});
  arc(tr, {r.max.x, r.min.y + tr});
  d += " L";
  point(d, {r.max.x, r.max.y - br});
  arc(br, {r.max.x - br, r.max.y});
  d += " L";
  point(d, {r.min.x + bl, r.max.y});
  arc(bl, {r.min.x, r.max.y - bl});
  d += " L";
  point(d, {r.min.x, r.min.y + tl});
  arc(tl, {r.min.x + tl, r.min.y});
  d += ' ';
}

double distance(Vec2 a, Vec2 b) {
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// A path of many points written as a group of paths of at most kPiecePoints points: readers
// work out the crossings of a stroke per path, so that a long route that crosses itself often
// is drawn in a fraction of the time, and some refuse an attribute as long as a route of a
// million bends (librsvg at 10 MB). The group carries the paint; its paths are opaque and the
// group has the colour's opacity, so that where the pieces overlap nothing shows twice.
class LongPathWriter {
 public:
  explicit LongPathWriter(std::string& out) : out_(out) {}

  // The fill as pieces of the fan from the first point, each starting with the last triangle
  // of the one before, so that every edge between two pieces lies inside one of them.
  void fill(std::span<const Vec2> points, Rgba fill) {
    const std::size_t n = points.size();
    if (fill.a == 0 || n < 3) return;
    out_ += "<g";
    paint("fill", fill);
    out_ += '>';
    for (std::size_t first = 1;;) {
      const std::size_t last = std::min(first + kPiecePoints - 2, n - 1);
      out_ += "<path d=\"M";
      point(out_, points[0]);
      for (std::size_t i = first; i <= last; ++i) {
        out_ += " L";
        point(out_, points[i]);
      }
      out_ += " Z\"/>";
      if (last == n - 1) break;
      first = last - 1;
    }
    out_ += "</g>";
  }

  // The stroke as pieces that each start on the last segment of the one before, so that every
  // corner lies inside a piece and is joined as in one path. A closed stroke runs on over its
  // first segment for the join at its first point; a dashed one (`dash` and `gap` above 0) stops
  // at its first point, and each piece takes up the pattern where the route stands at its start.
  void stroke(std::span<const Vec2> points, bool closed, const Stroke& stroke, float dash = 0.0f, float gap = 0.0f) {
    if (!stroke.visible() || !std::isfinite(stroke.width)) return;
    const bool dashed = dash > 0.0f && gap > 0.0f;
    route_.assign(points.begin(), points.end());
    if (closed) {
      route_.push_back(points[0]);
      if (!dashed) route_.push_back(points[1]);
    }
    out_ += "<g fill=\"none\"";
    paint("stroke", stroke.colour);
    out_ += " stroke-width=\"";
    append_svg_number(out_, stroke.width);
    out_ += "\" stroke-linejoin=\"round\"";
    if (dashed) {
      out_ += " stroke-dasharray=\"";
      append_svg_number(out_, dash);
      out_ += ' ';
      append_svg_number(out_, gap);
      out_ += '"';
    }
    out_ += '>';
    const double period = static_cast<double>(dash) + gap;
    double along = 0.0;  // the route's length up to the piece's first point
    for (std::size_t first = 0;;) {
      const std::size_t last = std::min(first + kPiecePoints - 1, route_.size() - 1);
      out_ += "<path d=\"";
      polyline_d(out_, std::span<const Vec2>(route_).subspan(first, last - first + 1));
      out_ += '"';
      if (dashed && along > 0.0) {
        out_ += " stroke-dashoffset=\"";
        append_svg_number(out_, static_cast<float>(std::fmod(along, period)));
        out_ += '"';
      }
      out_ += "/>";
      if (last == route_.size() - 1) break;
      for (std::size_t i = first; i + 1 < last; ++i) along += distance(route_[i], route_[i + 1]);
      first = last - 1;
    }
    out_ += "</g>";
  }

 private:
  // The colour of `what` ("fill" or "stroke") at full opacity, and its opacity on the group.
  void paint(std::string_view what, Rgba colour) {
    out_ += ' ';
    out_ += what;
    out_ += "=\"";
    append_hex_colour(out_, colour);
    out_ += '"';
    if (colour.a < 255) append_opacity(out_, "opacity", colour.a);
  }

  std::string& out_;
  std::vector<Vec2> route_;
};

}  // namespace

void append_svg_number(std::string& out, float value) {
  if (!std::isfinite(value) || value == 0.0f) {
    out += '0';
    return;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  out.append(buffer, result.ptr);
}

void append_svg_fill_attrs(std::string& out, Rgba fill) {
  if (fill.a == 0) {
    out += " fill=\"none\"";
    return;
  }
  out += " fill=\"";
  append_hex_colour(out, fill);
  out += '"';
  if (fill.a < 255) append_opacity(out, "fill-opacity", fill.a);
}

std::string svg_fill_attrs(Rgba fill) {
  std::string out;
  append_svg_fill_attrs(out, fill);
  return out;
}

void append_svg_stroke_attrs(std::string& out, float width, Rgba colour) {
  if (colour.a == 0 || !(width > 0.0f)) return;
  out += " stroke=\"";
  append_hex_colour(out, colour);
  out += '"';
  attr(out, "stroke-width", width);
  if (colour.a < 255) append_opacity(out, "stroke-opacity", colour.a);
}

std::string svg_stroke_attrs(float width, Rgba colour) {
  std::string out;
  append_svg_stroke_attrs(out, width, colour);
  return out;
}

void write_svg_path(std::string& out, std::string_view d, bool closed, Rgba fill, const Stroke& stroke) {
  out += "<path d=\"";
  out += d;
  if (closed) {
    out += "Z\"";
    append_svg_fill_attrs(out, fill);
  } else {
    out += "\" fill=\"none\"";
  }
  append_svg_stroke_attrs(out, stroke.width, stroke.colour);
  out += " stroke-linejoin=\"round\"/>";
}

struct SvgShapeWriter::Visitor {
  SvgShapeWriter& w;
  std::string& out;
  std::string d;

  void operator()(const RectShape& s) {
    if (!finite_rect(s.rect)) return;
    const ScreenRect r{{std::min(s.rect.min.x, s.rect.max.x), std::min(s.rect.min.y, s.rect.max.y)},
                       {std::max(s.rect.min.x, s.rect.max.x), std::max(s.rect.min.y, s.rect.max.y)}};
    Stroke stroke = s.stroke;
    if (!stroke.visible() || !std::isfinite(stroke.width)) stroke = {};
    // The SVG stroke is centred on the outline: move the outline so that it covers the
    // pixels the placement asks for.
    const float half = stroke.width * 0.5f;
    ScreenRect drawn = r;
    if (s.placement == StrokePlacement::Inside) drawn = r.shrunk(half);
    if (s.placement == StrokePlacement::Outside) drawn = r.grown(half);
    if (stroke.width > 0.0f && (drawn.width() <= 0.0f || drawn.height() <= 0.0f)) {
      // A stroke wider than the rectangle covers it whole, as on the screen.
      const ScreenRect outer = s.placement == StrokePlacement::Inside ? r
                               : s.placement == StrokePlacement::Centred ? r.grown(half)
                                                                         : r.grown(stroke.width);
      rect(outer, s.radius, stroke.colour, {});
      return;
    }
    if (s.radius > 0 && s.corners != Corners::All && s.corners != Corners::None) {
      d.clear();
      partly_rounded_d(d, drawn, s.radius, s.corners);
      write_svg_path(out, d, true, s.fill, stroke);
      return;
    }
    rect(drawn, s.corners == Corners::None ? 0 : s.radius, s.fill, stroke);
  }

  void rect(const ScreenRect& r, std::uint8_t radius, Rgba fill, const Stroke& stroke) {
    out += "<rect";
    attr(out, "x", r.min.x);
    attr(out, "y", r.min.y);
    attr(out, "width", r.width());
    attr(out, "height", r.height());
    out += " rx=\"";
    out += std::to_string(radius);
    out += '"';
    append_svg_fill_attrs(out, fill);
    append_svg_stroke_attrs(out, stroke.width, stroke.colour);
    out += "/>";
  }

  void operator()(const CircleShape& s) {
    if (!is_finite(s.centre) || !std::isfinite(s.radius) || !(s.radius > 0.0f)) return;
    out += "<circle";
    attr(out, "cx", s.centre.x);
    attr(out, "cy", s.centre.y);
    attr(out, "r", s.radius);
    append_svg_fill_attrs(out, s.fill);
    stroke_attrs(s.stroke);
    out += "/>";
  }

  void operator()(const EllipseShape& s) {
    if (!is_finite(s.centre) || !is_finite(s.radii)) return;
    const Vec2 radii{std::fabs(s.radii.x), std::fabs(s.radii.y)};
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f)) return;
    out += "<ellipse";
    attr(out, "cx", s.centre.x);
    attr(out, "cy", s.centre.y);
    attr(out, "rx", radii.x);
    attr(out, "ry", radii.y);
    append_svg_fill_attrs(out, s.fill);
    stroke_attrs(s.stroke);
    out += "/>";
  }

  void operator()(const LineShape& s) {
    if (!is_finite(s.from) || !is_finite(s.to) || !s.stroke.visible() || !std::isfinite(s.stroke.width)) return;
    out += "<line";
    attr(out, "x1", s.from.x);
    attr(out, "y1", s.from.y);
    attr(out, "x2", s.to.x);
    attr(out, "y2", s.to.y);
    stroke_attrs(s.stroke);
    out += "/>";
  }

  void operator()(const PathShape& s) {
    const auto points = w.list_.points(s.points);
    if (!all_finite(points)) return;
    Stroke stroke = s.stroke;
    if (!std::isfinite(stroke.width)) stroke = {};
    if (points.size() > kPiecePoints) {
      LongPathWriter long_path(out);
      if (s.closed) long_path.fill(points, s.fill);
      long_path.stroke(points, s.closed, stroke);
      return;
    }
    d.clear();
    polyline_d(d, points);
    write_svg_path(out, d, s.closed, s.fill, stroke);
  }

  void operator()(const DashedPathShape& s) {
    if (!s.stroke.visible() || !std::isfinite(s.stroke.width)) return;
    const auto points = w.list_.points(s.points);
    if (!all_finite(points)) return;
    const bool dashed = is_dashed(points, s.closed, s.dash, s.gap);
    if (points.size() > kPiecePoints) {
      LongPathWriter(out).stroke(points, s.closed, s.stroke, dashed ? s.dash : 0.0f, dashed ? s.gap : 0.0f);
      return;
    }
    d.clear();
    polyline_d(d, points);
    out += "<path d=\"";
    out += d;
    out += s.closed ? "Z\"" : "\"";
    out += " fill=\"none\"";
    append_svg_stroke_attrs(out, s.stroke.width, s.stroke.colour);
    // The reader lays the pattern as the screen does: from the first point, starting with a
    // dash, running on across corners. A pattern the screen draws solid stays solid.
    if (dashed) {
      out += " stroke-dasharray=\"";
      append_svg_number(out, s.dash);
      out += ' ';
      append_svg_number(out, s.gap);
      out += '"';
    }
    out += " stroke-linejoin=\"round\"/>";
  }

  void operator()(const TextShape& s) {
    if (!s.block || s.block->empty() || s.colour.transparent() || !is_finite(s.origin)) return;
    const TextBlock& block = *s.block;
    if (!(block.size > 0.0f) || !std::isfinite(block.size)) return;
    const bool rotated = s.rotation != TextRotation::None;
    bool clipped = false;
    if (s.clip) {
      const ScreenRect& clip = *s.clip;
      if (!(clip.min.x < clip.max.x) || !(clip.min.y < clip.max.y)) return;  // also NaN
      // The block's box on the screen; a quarter turn counter-clockwise maps (dx, dy) to (dy, -dx).
      const ScreenRect box = rotated ? ScreenRect{{s.origin.x, s.origin.y - block.extent.x},
                                                  {s.origin.x + block.extent.y, s.origin.y}}
                                     : ScreenRect{s.origin, s.origin + block.extent};
      clipped = !(clip.contains(box.min) && clip.contains(box.max));
      if (clipped) {
        const std::string id = "k" + std::to_string(++w.clip_paths_);
        out += "<clipPath id=\"" + id + "\"><rect";
        attr(out, "x", clip.min.x);
        attr(out, "y", clip.min.y);
        attr(out, "width", clip.width());
        attr(out, "height", clip.height());
        out += "/></clipPath><g clip-path=\"url(#" + id + ")\">";
      }
    }
    if (rotated) {
      out += "<g transform=\"rotate(-90 ";
      point(out, s.origin);
      out += ")\">";
    }
    const float baseline = w.metrics_.ascent() * (block.size / w.metrics_.base_size());
    // The block's size is a pixel height; readers take font-size as the em.
    const float em_scale = w.metrics_.em_size() / w.metrics_.base_size();
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
      const std::string_view text = block.line_text(i);
      if (trim(text).empty()) continue;
      const TextLine& line = block.lines[i];
      out += "<text";
      attr(out, "x", s.origin.x + line.offset.x);
      attr(out, "y", s.origin.y + line.offset.y + baseline);
      attr(out, "textLength", line.width);
      out += " lengthAdjust=\"spacingAndGlyphs\" font-family=\"";
      out += kSvgFontFamily;
      out += "\" font-weight=\"";
      out += kSvgFontWeight;
      out += '"';
      attr(out, "font-size", block.size * em_scale);
      out += " xml:space=\"preserve\"";
      append_svg_fill_attrs(out, s.colour);
      out += '>';
      out += escape_xml(text);
      out += "</text>";
    }
    if (rotated) out += "</g>";
    if (clipped) out += "</g>";
  }

  void stroke_attrs(const Stroke& stroke) {
    if (std::isfinite(stroke.width)) append_svg_stroke_attrs(out, stroke.width, stroke.colour);
  }
};

SvgShapeWriter::SvgShapeWriter(std::string& out, const DisplayList& list, const FontMetrics& metrics)
    : out_(out), list_(list), metrics_(metrics) {}

void SvgShapeWriter::write(const Shape& shape) {
  Visitor visitor{*this, out_, {}};
  std::visit(visitor, shape);
}

void SvgShapeWriter::write_all() {
  Visitor visitor{*this, out_, {}};
  for (const Shape& shape : list_.shapes()) std::visit(visitor, shape);
}

void write_svg_shape(std::string& out, const DisplayList& list, const Shape& shape) {
  SvgShapeWriter(out, list, *embedded_font_metrics()).write(shape);
}

}  // namespace korvane
