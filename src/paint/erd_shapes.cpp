/*
 * Paints ERD nodes and their palette symbols. paint_erd_table draws the body, name band and
 * outline, then either the cylinder with the name for a database, or the name and, through
 * paint_rows, one line per column. Row positions are fixed steps times the zoom, so rows are not
 * fitted to the box but clipped to it. paint_erd_database supplies the cylinder for both the node
 * and the symbol.
 */
#include "paint/erd_shapes.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "paint/element_colours.hpp"
#include "paint/geometry.hpp"
#include "paint/shape_helpers.hpp"
#include "paint/shape_corners.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr Rgba kTableBand{201, 231, 183, 255};
constexpr Rgba kDatabaseBody{230, 255, 255, 255};
constexpr Rgba kDatabaseBand{181, 255, 255, 255};
constexpr Rgba kDimText{110, 110, 110, 255};
constexpr Rgba kKeyMarker{154, 106, 0, 255};
constexpr Rgba kSymbolRows{150, 150, 150, 255};
// Least room between a column's name and its type, in model units.
constexpr float kTypeGap = 6.0f;

// A text of one line with its left edge at x (or its right edge, with `right`) and its
// vertical centre at y.
void text_beside(Painter& p, std::string_view text, float size, float x, float y, bool right, Rgba colour,
                 const ScreenRect& clip, float* width = nullptr) {
  // Returns before `width` is written, so a caller that reads it must set it beforehand.
  if (text.empty()) return;
  auto block = p.lay_out(text, size, kNoWrap, right ? TextAlign::Right : TextAlign::Left);
  // The origin and the width are taken from the block first, because the call below moves it away.
  const Vec2 origin{right ? x - block->extent.x : x, y - block->extent.y / 2.0f};
  if (width != nullptr) *width = block->extent.x;
  p.text(origin, std::move(block), colour, clip);
}

// The line under a key column's name, clipped as the name is. A horizontal line is the
// rectangle its stroke covers, so what of it lies within the clip is a horizontal line again:
// shorter where the clip's side cuts it, thinner where its top or bottom crosses the stroke;
// nothing where none of it lies within.
void clipped_underline(Painter& p, float from_x, float to_x, float y, Stroke stroke, const ScreenRect& clip) {
  const float top = y - stroke.width / 2.0f, bottom = y + stroke.width / 2.0f;
  const float x0 = std::max(from_x, clip.min.x), x1 = std::min(to_x, clip.max.x);
  const float y0 = std::max(top, clip.min.y), y1 = std::min(bottom, clip.max.y);
  // Nothing is left when the line and the clip do not overlap; the negated comparisons also stop a
  // NaN end.
  if (!(x0 < x1) || !(y0 < y1)) return;
  // Exact comparison works here, as max and min return one of their arguments unchanged.
  if (y0 == top && y1 == bottom) {
    p.line({x0, y}, {x1, y}, stroke);
  } else {
    // The remaining strip becomes a thinner line along its own middle: at y = 10 and width 0.8 the
    // stroke covers 9.6 to 10.4, and a clip ending at 10.1 leaves a line of 0.5 at 9.85.
    p.line({x0, (y0 + y1) / 2.0f}, {x1, (y0 + y1) / 2.0f}, Stroke{y1 - y0, stroke.colour});
  }
}

void paint_rows(Painter& p, std::span<const Column> columns, const ScreenRect& box, float band_bottom, float z) {
  const ScreenRect clip = box.shrunk(1.0f);
  if (columns.empty()) {
    // At 12.5 below the band, the same height as the middle of a first row.
    p.text_at({box.centre().x, band_bottom + 12.5f * z}, TextAnchor::Centre, "(geen kolommen)", 12.0f * z, kDimText,
              clip);
    return;
  }
  std::string label;
  std::string cut_type;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    // Middle of row i: 3 of padding, then rows of 19. At zoom 1 the first lies 12.5 below the band
    // and the second 31.5. Rows beyond the box are still laid out, and the clip hides them.
    const float y = band_bottom + (3.0f + 19.0f * (static_cast<float>(i) + 0.5f)) * z;
    text_beside(p, erd_key_marker(column), 9.5f * z, box.min.x + 5.0f * z, y, false, kKeyMarker, clip);

    label = column.name;
    // Marks a column that may be empty; a primary key goes without the mark even if not_null is
    // unset.
    if (!column.primary_key && !column.not_null) label += '?';
    const float name_x = box.min.x + 30.0f * z;
    float name_width = 0.0f;
    text_beside(p, label, 12.0f * z, name_x, y, false, kLabelBlack, clip, &name_width);
    if (column.primary_key && !label.empty()) {
      // A primary key has no '?', so the measured width is that of the name alone.
      clipped_underline(p, name_x, name_x + name_width, y + 7.0f * z, Stroke{0.8f * z, kLabelBlack}, clip);
    }
    // The type, right-aligned, in the room the name leaves: cut with "…" where both do not fit,
    // so that it never covers the name.
    const float type_right = box.max.x - 6.0f * z;
    // In a box from 0 to 200 at zoom 1, a name 60 wide ends at 90, so the type may use 96 to 194.
    // Without a name it may start where the name would.
    const float type_left = label.empty() ? name_x : name_x + name_width + kTypeGap * z;
    const std::string_view type =
        p.text_layout().cut_to_width(trim(column.data_type), 12.0f * z, type_right - type_left, cut_type);
    text_beside(p, type, 12.0f * z, type_right, y, true, kDimText, clip);
  }
}

}  // namespace

// Keys win over uniqueness: a unique foreign key gives "FK", and "U" appears only on a column that
// is neither kind of key.
std::string_view erd_key_marker(const Column& column) {
  const bool foreign = column.references.has_value();
  if (column.primary_key && foreign) return "PK FK";
  if (column.primary_key) return "PK";
  if (foreign) return "FK";
  if (column.unique) return "U";
  return {};
}

void paint_erd_table(Painter& p, ElementType kind, std::string_view name, std::span<const Column> columns,
                     const ScreenRect& box, float zoom, bool selected) {
  const float z = zoom;
  const bool database = kind == ElementType::DataObject;
  const std::uint8_t radius = corner_radius((database ? shape::kDatabaseCorner : shape::kTableCorner) * z);
  // Limited to the box, so in a table node only 20 high at zoom 1 the band is 20 instead of 26 and
  // does not stick out below.
  const float band_height = std::min((database ? 30.0f : 26.0f) * z, box.height());
  const float band_bottom = box.min.y + band_height;
  const float outline_width = clamped_zoom(z);
  const Stroke outline = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{outline_width, kIconGrey};

  // The order matters: the body, then the band over it with the same radius on the top corners,
  // then the dividing line and the outline, so that no fill covers a stroke.
  p.fill_rect(box, database ? kDatabaseBody : kWhite, radius);
  const ScreenRect band{box.min, {box.max.x, band_bottom}};
  p.fill_rect(band, database ? kDatabaseBand : kTableBand, radius, Corners::Top);
  p.line({box.min.x, band_bottom}, {box.max.x, band_bottom}, outline);
  p.stroke_rect(box, outline, StrokePlacement::Inside, radius);

  const float c = box.min.y + band_height / 2.0f;
  if (database) {
    // The cylinder is 14 by 16 at zoom 1, centred on the band; the cap of 1.2 keeps the thick
    // selection outline from thickening it too.
    paint_erd_database(p, {{box.min.x + 9.0f * z, c - 8.0f * z}, {box.min.x + 23.0f * z, c + 8.0f * z}},
                       std::min(outline.width, 1.2f));
    text_beside(p, name, 14.0f * z, box.min.x + 31.0f * z, c, false, kLabelBlack, band);
    return;
  }
  if (!name.empty()) p.text_at({box.centre().x, c}, TextAnchor::Centre, name, 13.5f * z, kLabelBlack, box.shrunk(1.0f));
  paint_rows(p, columns, box, band_bottom, z);
}

// The negated test also turns away a NaN width.
void paint_erd_database(Painter& p, const ScreenRect& rect, float stroke_width) {
  if (!(stroke_width > 0.0f)) return;
  const Stroke stroke{stroke_width, kIconGrey};
  const Rect r = to_rect(rect);
  // The arcs are set in from the top and bottom by the same d that is passed as their radius: 3
  // for a height of 20.
  const float d = 0.15f * rect.height();
  std::vector<Vec2> outline;
  outline.reserve(35);
  append_points(outline, erd_arc_points(180.0f, 360.0f, r, rect.min.y + d, d));
  append_points(outline, erd_arc_points(0.0f, 180.0f, r, rect.max.y - d, d));
  // The sides have no points of their own: the polyline links the end of the top arc to the bottom
  // arc, and this repeat of the first point draws the other side.
  outline.push_back(outline.front());
  p.polyline(outline, stroke);
  std::vector<Vec2> rim;
  append_points(rim, erd_arc_points(0.0f, 180.0f, r, rect.min.y + d, d));
  p.polyline(rim, stroke);
}

// Sizes follow the height alone and the width only centres the symbol: a height of 20 gives a
// table of 18 by 14 or a database of 12 by 15.
void paint_erd_symbol(Painter& p, bool table, const ScreenRect& rect) {
  const float h = rect.height();
  const Vec2 c = rect.centre();
  const Stroke outline{1.0f, kIconGrey};
  if (table) {
    const Vec2 half{0.45f * h, 0.35f * h};
    const ScreenRect box{c - half, c + half};
    p.rect(box, kWhite, outline);
    const float band_bottom = box.min.y + 0.3f * box.height();
    p.rect({box.min, {box.max.x, band_bottom}}, kTableBand, outline);
    const float rest = box.max.y - band_bottom;
    for (float k : {1.0f / 3.0f, 2.0f / 3.0f}) {
      const float y = band_bottom + k * rest;
      p.line({box.min.x + 3.0f, y}, {box.max.x - 3.0f, y}, Stroke{0.8f, kSymbolRows});
    }
    return;
  }
  const Vec2 half{0.3f * h, 0.375f * h};
  const ScreenRect box{c - half, c + half};
  const float bh = box.height();
  // Inset by the same 0.15 as the cylinder's arcs, so the square corners of the fill stay within
  // the outline drawn over it.
  p.fill_rect({{box.min.x, box.min.y + 0.15f * bh}, {box.max.x, box.max.y - 0.15f * bh}}, kDatabaseBand);
  paint_erd_database(p, box, 1.0f);
}

}  // namespace korvane
