#include "platform/paint_replay.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "paint/dashes.hpp"
#include "paint/display_list.hpp"

namespace korvane {

namespace {

// Circles larger than this are sampled here: the toolkit's own segment count does not
// cope with radii beyond the integer range.
constexpr float kLargestToolkitCircle = 4096.0f;
// Largest distance between a sampled ellipse and the true curve, in pixels.
constexpr float kEllipseError = 0.25f;
// The toolkit's polyline and convex fill keep scratch for every point of one call on the stack
// and number the vertices of one call in 16 bits: a route of a few hundred thousand points
// overflows the stack, and one of more than a few ten thousand wraps the numbers. Longer paths
// are drawn in pieces of about this many points.
constexpr std::size_t kPiecePoints = 1024;
// A piece that finds no segment of some length to end on ends at a point anyway at this length.
constexpr std::size_t kLongestPiece = 2 * kPiecePoints;
// How far the toolkit's joins reach beyond a point at most, in line widths (it clamps a mitre
// to ten times the half width); with its fringe, what a piece's vertices may cover around it.
constexpr float kMitreReach = 10.0f;

ImU32 colour(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 im(Vec2 v) { return ImVec2(v.x, v.y); }
bool finite(const ScreenRect& r) { return is_finite(r.min) && is_finite(r.max); }

ImDrawFlags corner_flags(Corners corners, float radius) {
  if (!(radius > 0.0f) || corners == Corners::None) return ImDrawFlags_RoundCornersNone;
  ImDrawFlags flags = 0;
  if (has_corner(corners, Corners::TopLeft)) flags |= ImDrawFlags_RoundCornersTopLeft;
  if (has_corner(corners, Corners::TopRight)) flags |= ImDrawFlags_RoundCornersTopRight;
  if (has_corner(corners, Corners::BottomRight)) flags |= ImDrawFlags_RoundCornersBottomRight;
  if (has_corner(corners, Corners::BottomLeft)) flags |= ImDrawFlags_RoundCornersBottomLeft;
  return flags;
}

class Replayer {
 public:
  Replayer(const DisplayList& list, ImDrawList& draw_list, ImFont& font)
      : list_(list), draw_list_(draw_list), font_(font) {
    const ImVec2 lo = draw_list.GetClipRectMin(), hi = draw_list.GetClipRectMax();
    clip_ = ScreenRect{{lo.x, lo.y}, {hi.x, hi.y}};
  }

  void operator()(const RectShape& s) {
    if (!finite(s.rect)) return;
    const ScreenRect r{{std::min(s.rect.min.x, s.rect.max.x), std::min(s.rect.min.y, s.rect.max.y)},
                       {std::max(s.rect.min.x, s.rect.max.x), std::max(s.rect.min.y, s.rect.max.y)}};
    const float radius = s.radius;
    if (!s.fill.transparent()) draw_list_.AddRectFilled(im(r.min), im(r.max), colour(s.fill), radius, corner_flags(s.corners, radius));
    if (!s.stroke.visible() || !std::isfinite(s.stroke.width)) return;
    const float half = s.stroke.width * 0.5f;
    ScreenRect path = r;
    ScreenRect outer = r;
    float path_radius = radius;
    float outer_radius = radius;
    switch (s.placement) {
      case StrokePlacement::Inside:
        path = r.shrunk(half);
        path_radius = std::max(radius - half, 0.0f);
        break;
      case StrokePlacement::Centred:
        outer = r.grown(half);
        outer_radius = radius > 0.0f ? radius + half : 0.0f;
        break;
      case StrokePlacement::Outside:
        path = r.grown(half);
        path_radius = radius > 0.0f ? radius + half : 0.0f;
        outer = r.grown(s.stroke.width);
        outer_radius = radius > 0.0f ? radius + s.stroke.width : 0.0f;
        break;
    }
    if (path.width() <= 0.0f || path.height() <= 0.0f) {
      // A stroke wider than the rectangle covers it whole.
      draw_list_.AddRectFilled(im(outer.min), im(outer.max), colour(s.stroke.colour), outer_radius,
                               corner_flags(s.corners, outer_radius));
      return;
    }
    draw_list_.PathRect(im(path.min), im(path.max), path_radius, corner_flags(s.corners, path_radius));
    draw_list_.PathStroke(colour(s.stroke.colour), ImDrawFlags_Closed, s.stroke.width);
  }

  void operator()(const CircleShape& s) {
    if (!is_finite(s.centre) || !std::isfinite(s.radius) || !(s.radius > 0.0f)) return;
    if (s.radius > kLargestToolkitCircle) {
      ellipse(s.centre, {s.radius, s.radius}, s.fill, s.stroke);
      return;
    }
    if (!s.fill.transparent()) draw_list_.AddCircleFilled(im(s.centre), s.radius, colour(s.fill), 0);
    if (s.stroke.visible() && std::isfinite(s.stroke.width)) {
      draw_list_.AddCircle(im(s.centre), s.radius, colour(s.stroke.colour), 0, s.stroke.width);
    }
  }

  void operator()(const EllipseShape& s) {
    if (!is_finite(s.centre) || !is_finite(s.radii)) return;
    ellipse(s.centre, {std::fabs(s.radii.x), std::fabs(s.radii.y)}, s.fill, s.stroke);
  }

  void operator()(const LineShape& s) {
    if (!is_finite(s.from) || !is_finite(s.to) || !s.stroke.visible() || !std::isfinite(s.stroke.width)) return;
    draw_list_.PathLineTo(im(s.from));
    draw_list_.PathLineTo(im(s.to));
    draw_list_.PathStroke(colour(s.stroke.colour), 0, s.stroke.width);
  }

  void operator()(const PathShape& s) {
    if (!load(list_.points(s.points))) return;
    const int n = static_cast<int>(buffer_.size());
    if (s.closed && !s.fill.transparent() && n >= 3) {
      clockwise();
      convex_fill(buffer_, colour(s.fill));
    }
    if (s.stroke.visible() && std::isfinite(s.stroke.width) && n >= 2) {
      polyline(buffer_, colour(s.stroke.colour), s.closed, s.stroke.width);
    }
  }

  void operator()(const DashedPathShape& s) {
    if (!s.stroke.visible() || !std::isfinite(s.stroke.width)) return;
    dash_polyline(list_.points(s.points), s.closed, s.dash, s.gap, dashes_, clip_, s.stroke.width);
    const ImU32 c = colour(s.stroke.colour);
    for (std::size_t k = 0; k < dashes_.count(); ++k) {
      const auto dash = dashes_.dash(k);
      buffer_.clear();
      for (Vec2 p : dash) buffer_.push_back(im(p));
      polyline(buffer_, c, false, s.stroke.width);
    }
  }

  void operator()(const TextShape& s) {
    if (!s.block || s.block->empty() || s.colour.transparent() || !is_finite(s.origin)) return;
    const TextBlock& block = *s.block;
    if (!(block.size > 0.0f) || !std::isfinite(block.size)) return;
    ScreenRect clip = clip_;
    const bool fine_clip = s.clip.has_value();
    if (fine_clip) {
      if (std::isnan(s.clip->min.x) || std::isnan(s.clip->min.y) || std::isnan(s.clip->max.x) ||
          std::isnan(s.clip->max.y)) {
        return;
      }
      clip = clip.intersection(*s.clip);
      if (!(clip.min.x < clip.max.x) || !(clip.min.y < clip.max.y)) return;
    }
    const bool own_texture = draw_list_._CmdHeader.TextureId != font_.ContainerAtlas->TexID;
    if (own_texture) draw_list_.PushTextureID(font_.ContainerAtlas->TexID);
    const ImU32 c = colour(s.colour);
    if (s.rotation == TextRotation::None) {
      const ImVec4 rect(clip.min.x, clip.min.y, clip.max.x, clip.max.y);
      for (std::size_t i = 0; i < block.lines.size(); ++i) draw_line(block, i, s.origin, c, rect, fine_clip);
    } else {
      // Laid out level about the origin, then turned a quarter counter-clockwise:
      // (dx, dy) → (dy, −dx). The clip is turned back the other way for the layout.
      const Vec2 o{std::floor(s.origin.x), std::floor(s.origin.y)};
      const ImVec4 rect(o.x - (clip.max.y - o.y), o.y + (clip.min.x - o.x), o.x - (clip.min.y - o.y),
                        o.y + (clip.max.x - o.x));
      const int first_vertex = draw_list_.VtxBuffer.Size;
      for (std::size_t i = 0; i < block.lines.size(); ++i) draw_line(block, i, o, c, rect, fine_clip);
      for (int v = first_vertex; v < draw_list_.VtxBuffer.Size; ++v) {
        ImVec2& p = draw_list_.VtxBuffer[v].pos;
        const float dx = p.x - o.x, dy = p.y - o.y;
        p = ImVec2(o.x + dy, o.y - dx);
      }
    }
    if (own_texture) draw_list_.PopTextureID();
  }

 private:
  void draw_line(const TextBlock& block, std::size_t i, Vec2 origin, ImU32 c, const ImVec4& rect, bool fine_clip) {
    const TextLine& line = block.lines[i];
    if (line.end <= line.begin) return;
    const char* begin = block.text.data() + line.begin;
    const char* end = block.text.data() + line.end;
    const ImVec2 pos(origin.x + line.offset.x, origin.y + line.offset.y);
    font_.RenderText(&draw_list_, block.size, pos, c, rect, begin, end, 0.0f, fine_clip);
  }

  void ellipse(Vec2 centre, Vec2 radii, Rgba fill, Stroke stroke) {
    const float r = std::max(radii.x, radii.y);
    if (!(r > 0.0f)) return;
    int n = 12;
    if (r > kEllipseError) {
      const double step = std::acos(1.0 - static_cast<double>(kEllipseError) / r);
      n = static_cast<int>(std::clamp(std::ceil(std::numbers::pi / step), 12.0, 512.0));
    }
    buffer_.clear();
    for (int i = 0; i < n; ++i) {
      // Growing angles run clockwise on screen (y grows downwards).
      const double a = 2.0 * std::numbers::pi * i / n;
      buffer_.push_back(ImVec2(static_cast<float>(centre.x + radii.x * std::cos(a)),
                               static_cast<float>(centre.y + radii.y * std::sin(a))));
    }
    if (!fill.transparent() && radii.x > 0.0f && radii.y > 0.0f) convex_fill(buffer_, colour(fill));
    if (stroke.visible() && std::isfinite(stroke.width)) polyline(buffer_, colour(stroke.colour), true, stroke.width);
  }

  // The toolkit's polyline, drawn in pieces when it is long. A piece ends in the middle of a
  // segment and the next one starts there: each corner then lies inside a piece and is joined
  // as the whole line would join it, and the square ends of two pieces meet exactly across the
  // segment, so the stroke looks as one (translucent ones too: nothing is drawn twice). A closed
  // line is opened in the middle of a segment for it. Pieces out of the clip are left out.
  void polyline(std::span<const ImVec2> points, ImU32 c, bool closed, float width) {
    const std::size_t n = points.size();
    if (n < 2) return;
    if (n <= kPiecePoints) {
      polyline_piece(points, c, closed ? ImDrawFlags_Closed : 0, width);
      return;
    }
    std::span<const ImVec2> open = points;
    if (closed) {
      // Opened on the segment before the first point of some length.
      std::size_t k = n - 1;
      while (k > 0 && !splits(points[k], points[(k + 1) % n])) --k;
      reopened_.clear();
      const ImVec2 m = middle(points[k], points[(k + 1) % n]);
      reopened_.push_back(m);
      for (std::size_t i = 1; i <= n; ++i) reopened_.push_back(points[(k + i) % n]);
      reopened_.push_back(m);
      open = reopened_;
    }
    piece_.clear();
    piece_.push_back(open[0]);
    for (std::size_t i = 1; i < open.size(); ++i) {
      piece_.push_back(open[i]);
      if (i + 1 == open.size()) break;
      if (piece_.size() + 1 >= kPiecePoints && splits(open[i], open[i + 1])) {
        const ImVec2 m = middle(open[i], open[i + 1]);
        piece_.push_back(m);
        polyline_piece(piece_, c, 0, width);
        piece_.assign(1, m);
      } else if (piece_.size() >= kLongestPiece) {
        polyline_piece(piece_, c, 0, width);
        piece_.assign(1, open[i]);
      }
    }
    polyline_piece(piece_, c, 0, width);
  }

  void polyline_piece(std::span<const ImVec2> points, ImU32 c, ImDrawFlags flags, float width) {
    if (!reaches_clip(points, width)) return;
    draw_list_.AddPolyline(points.data(), static_cast<int>(points.size()), c, flags, width);
  }

  // The toolkit's convex fill; a long one in pieces of the fan from the first point, made as
  // the toolkit makes the whole (an inner polygon half a fringe inside the outline, a fringe
  // fading out across it), with the scratch on the heap. The pieces share their first and last
  // corners with their neighbours and only the outline has a fringe, so they join without seam.
  void convex_fill(std::span<const ImVec2> points, ImU32 c) {
    const std::size_t n = points.size();
    if (n < 3) return;
    if (n <= kPiecePoints) {
      draw_list_.AddConvexPolyFilled(points.data(), static_cast<int>(n), c);
      return;
    }
    const bool anti_aliased = (draw_list_.Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    if (anti_aliased) fringe_offsets(points);
    for (std::size_t first = 1; first + 1 < n; first += kPiecePoints - 2) {
      const std::size_t last = std::min(first + kPiecePoints - 2, n - 1);
      if (anti_aliased) {
        fan_piece(points, first, last, c);
      } else {
        piece_.assign(1, points[0]);
        piece_.insert(piece_.end(), points.begin() + static_cast<std::ptrdiff_t>(first),
                      points.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        draw_list_.AddConvexPolyFilled(piece_.data(), static_cast<int>(piece_.size()), c);
      }
    }
  }

  // For every corner of a clockwise polygon, the toolkit's offset of its fringe: the mean of the
  // normals of the two edges at the corner, lengthened towards the mitre, times half a fringe.
  void fringe_offsets(std::span<const ImVec2> points) {
    const std::size_t n = points.size();
    normals_.resize(n);
    for (std::size_t i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      float dx = points[i1].x - points[i0].x, dy = points[i1].y - points[i0].y;
      const float d2 = dx * dx + dy * dy;
      if (d2 > 0.0f) {
        const float inverse = ImRsqrt(d2);
        dx *= inverse;
        dy *= inverse;
      }
      normals_[i0] = ImVec2(dy, -dx);
    }
    offsets_.resize(n);
    const float half = draw_list_._FringeScale * 0.5f;
    for (std::size_t i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      float x = (normals_[i0].x + normals_[i1].x) * 0.5f, y = (normals_[i0].y + normals_[i1].y) * 0.5f;
      const float d2 = x * x + y * y;
      if (d2 > 0.000001f) {
        const float scale = std::min(1.0f / d2, 100.0f);
        x *= scale;
        y *= scale;
      }
      offsets_[i1] = ImVec2(x * half, y * half);
    }
  }

  // The fan triangles (0, k, k + 1) for first ≤ k < last, and the fringe of the outline edges
  // among them: (k, k + 1), with (0, 1) in the first piece and (n − 1, 0) in the last.
  void fan_piece(std::span<const ImVec2> points, std::size_t first, std::size_t last, ImU32 c) {
    const std::size_t n = points.size();
    const std::size_t corners = last - first + 2;  // corner 0, then first … last
    const bool opens = first == 1, closes = last == n - 1;
    const std::size_t edges = (last - first) + (opens ? 1 : 0) + (closes ? 1 : 0);
    const std::size_t vertices = 2 * corners;
    draw_list_.PrimReserve(static_cast<int>(3 * (corners - 2) + 6 * edges), static_cast<int>(vertices));
    const auto base = static_cast<unsigned>(draw_list_._VtxCurrentIdx);
    // Corner j of the piece (0: the polygon's first point) has its inner vertex at base + 2j and
    // its outer one after it.
    const auto inner = [base](std::size_t j) { return static_cast<ImDrawIdx>(base + 2 * j); };
    const auto outer = [base](std::size_t j) { return static_cast<ImDrawIdx>(base + 2 * j + 1); };
    for (std::size_t j = 2; j < corners; ++j) {
      draw_list_.PrimWriteIdx(inner(0));
      draw_list_.PrimWriteIdx(inner(j - 1));
      draw_list_.PrimWriteIdx(inner(j));
    }
    const auto fringe = [&](std::size_t j0, std::size_t j1) {
      for (ImDrawIdx i : {inner(j1), inner(j0), outer(j0), outer(j0), outer(j1), inner(j1)}) draw_list_.PrimWriteIdx(i);
    };
    if (opens) fringe(0, 1);
    for (std::size_t j = 1; j + 1 < corners; ++j) fringe(j, j + 1);
    if (closes) fringe(corners - 1, 0);
    const ImVec2 uv = draw_list_._Data->TexUvWhitePixel;
    const ImU32 transparent = c & ~IM_COL32_A_MASK;
    for (std::size_t j = 0; j < corners; ++j) {
      const std::size_t i = j == 0 ? 0 : first + j - 1;
      const ImVec2 p = points[i], d = offsets_[i];
      draw_list_.PrimWriteVtx(ImVec2(p.x - d.x, p.y - d.y), uv, c);
      draw_list_.PrimWriteVtx(ImVec2(p.x + d.x, p.y + d.y), uv, transparent);
    }
  }

  // Whether the vertices the toolkit makes for a line of `width` through the points may lie in
  // the clip.
  bool reaches_clip(std::span<const ImVec2> points, float width) const {
    ScreenRect box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const ImVec2& p : points) {
      box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
      box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    const float reach = kMitreReach * (width * 0.5f + draw_list_._FringeScale) + 1.0f;
    return clip_.intersects(box.grown(std::isfinite(reach) ? reach : 0.0f));
  }

  static ImVec2 middle(ImVec2 a, ImVec2 b) { return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f); }
  // Whether a piece can end in the middle of segment a → b: it has a middle apart from both ends.
  static bool splits(ImVec2 a, ImVec2 b) {
    const ImVec2 m = middle(a, b);
    return (m.x != a.x || m.y != a.y) && (m.x != b.x || m.y != b.y);
  }

  bool load(std::span<const Vec2> points) {
    buffer_.clear();
    for (Vec2 p : points) {
      if (!is_finite(p)) return false;
      buffer_.push_back(im(p));
    }
    return true;
  }

  // The toolkit's anti-aliased fill wants clockwise points (on screen, y down).
  void clockwise() {
    double area = 0.0;
    const std::size_t n = buffer_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const ImVec2 a = buffer_[i], b = buffer_[(i + 1) % n];
      area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    if (area < 0.0) std::reverse(buffer_.begin(), buffer_.end());
  }

  const DisplayList& list_;
  ImDrawList& draw_list_;
  ImFont& font_;
  ScreenRect clip_;
  std::vector<ImVec2> buffer_;
  std::vector<ImVec2> reopened_;
  std::vector<ImVec2> piece_;
  std::vector<ImVec2> normals_;
  std::vector<ImVec2> offsets_;
  Dashes dashes_;
};

}  // namespace

void replay_display_list(const DisplayList& list, std::size_t first, std::size_t last, ImDrawList& draw_list,
                         ImFont& font) {
  Replayer replayer(list, draw_list, font);
  const auto& shapes = list.shapes();
  last = std::min(last, shapes.size());
  for (std::size_t i = first; i < last; ++i) std::visit(replayer, shapes[i]);
}

void replay_display_list(const DisplayList& list, ImDrawList& draw_list, ImFont& font) {
  replay_display_list(list, 0, list.size(), draw_list, font);
}

}  // namespace korvane
