#include "platform/paint_replay.hpp"

#include <imgui.h>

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
      draw_list_.AddConvexPolyFilled(buffer_.data(), n, colour(s.fill));
    }
    if (s.stroke.visible() && std::isfinite(s.stroke.width) && n >= 2) {
      draw_list_.AddPolyline(buffer_.data(), n, colour(s.stroke.colour), s.closed ? ImDrawFlags_Closed : 0,
                             s.stroke.width);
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
      draw_list_.AddPolyline(buffer_.data(), static_cast<int>(buffer_.size()), c, 0, s.stroke.width);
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
    if (!fill.transparent() && radii.x > 0.0f && radii.y > 0.0f) {
      draw_list_.AddConvexPolyFilled(buffer_.data(), n, colour(fill));
    }
    if (stroke.visible() && std::isfinite(stroke.width)) {
      draw_list_.AddPolyline(buffer_.data(), n, colour(stroke.colour), ImDrawFlags_Closed, stroke.width);
    }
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
