/*
 * Draws an element type's icon from a few strokes, dots and unfilled shapes. paint_element_icon
 * wraps the painter, rectangle and colour in an Icon, and its switch issues the shapes of the kind
 * as fractions, which Icon turns into points and sizes. Points stretch with both sides of the
 * rectangle while radii follow the smaller side, so parts that just touch in a square may separate
 * in another rectangle. Open and closed outlines pass through one scratch buffer that drops
 * repeated points before the painter gets them.
 */
#include "paint/element_icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

namespace korvane {

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The frame of one icon: fractions (a, b) of the rectangle become points, sizes scale with
// the smaller side s. Rectangles, circles and ellipses are stroked centred and unfilled.
class Icon {
 public:
  // The initialisers build on each other: s_ needs w_ and h_, stroke_ needs s_, and line_ needs
  // stroke_. Members are initialised in the order of their declaration, so that order must stay. A
  // side of 24 gives strokes of 2; below 9.6 the minimum of 0.8 takes over.
  Icon(Painter& painter, const ScreenRect& r, Rgba colour)
      : painter_(painter),
        x0_(r.min.x),
        y0_(r.min.y),
        w_(r.max.x - r.min.x),
        h_(r.max.y - r.min.y),
        s_(std::isnan(h_) ? w_ : std::min(w_, h_)),
        colour_(colour),
        stroke_{std::max(s_ / 12.0f, 0.8f), colour},
        line_{colour.is_zero() ? 0.0f : stroke_.width, colour} {}

  float s() const { return s_; }
  Vec2 at(float a, float b) const { return {x0_ + a * w_, y0_ + b * h_}; }
  Vec2 centre() const { return at(0.5f, 0.5f); }

  // Rectangle between two fractional corners; the corner radius is `radius`·s, rounded.
  void rect(float a0, float b0, float a1, float b1, float radius = 0.0f) {
    // Rounded to whole units: 0.08 of a side of 24 is 1.92 and asks for a radius of 2, while a
    // side of 6 gives 0.48 and so square corners.
    painter_.rect({at(a0, b0), at(a1, b1)}, kTransparent, stroke_, StrokePlacement::Centred,
                  corner_radius(std::round(radius * s_)));
  }
  // Square of side `side`·s with its top-left corner at a fractional point.
  void square(Vec2 top_left, float side) {
    // Both sides come from s, so unlike rect() this does not stretch with the rectangle; only its
    // top-left corner moves.
    painter_.rect({top_left, top_left + Vec2{side * s_, side * s_}}, kTransparent, stroke_, StrokePlacement::Centred);
  }
  void circle(Vec2 centre, float radius) { painter_.circle(centre, radius * s_, kTransparent, stroke_); }
  void ellipse(Vec2 centre, float rx, float ry) { painter_.ellipse(centre, {rx * s_, ry * s_}, kTransparent, stroke_); }
  void dot(Vec2 centre, float radius) { painter_.circle(centre, radius * s_, colour_); }
  void line(Vec2 from, Vec2 to) { painter_.line(from, to, line_); }
  // The span given to the painter views scratch_, so it holds only until the next open() or
  // closed() refills the buffer.
  void open(std::span<const Vec2> points) { painter_.polyline(distinct(points, false), line_); }
  void open(std::initializer_list<Vec2> points) { open(std::span<const Vec2>(points.begin(), points.size())); }
  void closed(std::span<const Vec2> points) { painter_.polygon(distinct(points, true), kTransparent, line_); }
  void closed(std::initializer_list<Vec2> points) { closed(std::span<const Vec2>(points.begin(), points.size())); }
  // Dashes and gaps are fractions of s.
  void dashed(std::initializer_list<Vec2> points, float dash, float gap) {
    // These points skip distinct() and are not closed, so a dashed outline has to repeat its first
    // point at the end.
    painter_.dashed_polyline(std::span<const Vec2>(points.begin(), points.size()), dash * s_, gap * s_, line_);
  }

  // 17 points (16 equal steps) on the ellipse about `centre` with radii (rx·s, ry·s), from
  // angle `from` to `to` in degrees; 90° points down.
  std::array<Vec2, 17> arc(Vec2 centre, float rx, float ry, float from, float to) const {
    std::array<Vec2, 17> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Both end angles are included, hence 17 points for 16 steps: from -90° to 90° the step is
      // 11.25° and point 8 lies at 0°, the far right.
      const float angle = (from + (to - from) * static_cast<float>(i) / 16.0f) * kDegree;
      points[i] = {centre.x + rx * s_ * std::cos(angle), centre.y + ry * s_ * std::sin(angle)};
    }
    return points;
  }

  // A line from `inner`·s to `outer`·s from the centre at each of the eight angles 0°, 45°, ….
  void spokes(float inner, float outer) {
    const Vec2 c = centre();
    for (int k = 0; k < 8; ++k) {
      const float angle = static_cast<float>(k) * 45.0f * kDegree;
      const Vec2 d{std::cos(angle), std::sin(angle)};
      line(c + d * (inner * s_), c + d * (outer * s_));
    }
  }

  // The target of a Goal: two rings and a dot about (0.45, 0.55).
  void target() {
    // The Outcome arrow starts at this same centre, with the fractions written out again there;
    // move both together.
    const Vec2 c = at(0.45f, 0.55f);
    circle(c, 0.4f);
    circle(c, 0.24f);
    dot(c, 0.08f);
  }

 private:
  // The points without repeats of the point before (and, closed, of the first point at the
  // end): a segment of no length draws nothing, but it spoils the joins of a thick line.
  std::span<const Vec2> distinct(std::span<const Vec2> points, bool closed) {
    // Each point is compared with the last one kept, not the last one given, so a run of tiny
    // steps still yields a point once it has moved far enough. `points` must not view scratch_
    // itself, as it is emptied first.
    scratch_.clear();
    const auto same = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; };
    for (Vec2 p : points) {
      if (scratch_.empty() || !same(scratch_.back(), p)) scratch_.push_back(p);
    }
    // The size check keeps a two-point outline from shrinking to a single point.
    if (closed && scratch_.size() > 2 && same(scratch_.back(), scratch_.front())) scratch_.pop_back();
    return scratch_;
  }

  Painter& painter_;
  float x0_, y0_, w_, h_, s_;
  Rgba colour_;
  Stroke stroke_;  // rectangles, circles and ellipses
  Stroke line_;    // lines and polylines
  // Kept as a member so that several outlines in one icon reuse its storage.
  std::vector<Vec2> scratch_;
};

}  // namespace

// Each case draws and returns. There is no default: a value without a case draws nothing, and
// compilers can warn when a new enumerator is left out.
void paint_element_icon(Painter& painter, ElementType kind, const ScreenRect& rect, Rgba colour) {
  Icon i(painter, rect, colour);
  switch (kind) {
    case ElementType::Resource:
      i.rect(0.05f, 0.25f, 0.85f, 0.75f, 0.08f);
      i.rect(0.85f, 0.4f, 0.95f, 0.6f);
      for (float x : {0.25f, 0.45f, 0.65f}) i.line(i.at(x, 0.35f), i.at(x, 0.65f));
      return;
    case ElementType::Capability:
      // Stairs of one, two and three squares, aligned on the right. The columns are 0.3 apart,
      // equal to the side, so neighbours share an edge in a square rectangle; in one of 40 by 20
      // the step is 12 but the side 6, which leaves gaps.
      for (Vec2 c : {Vec2{0.65f, 0.05f}, Vec2{0.35f, 0.35f}, Vec2{0.65f, 0.35f}, Vec2{0.05f, 0.65f},
                     Vec2{0.35f, 0.65f}, Vec2{0.65f, 0.65f}}) {
        i.square(i.at(c.x, c.y), 0.3f);
      }
      return;
    case ElementType::ValueStream:
      i.closed({i.at(0.05f, 0.25f), i.at(0.7f, 0.25f), i.at(0.95f, 0.5f), i.at(0.7f, 0.75f), i.at(0.05f, 0.75f),
                i.at(0.3f, 0.5f)});
      return;
    case ElementType::CourseOfAction:
      i.target();
      // Runs from outside the target to (0.3, 0.7), about 0.21 from its centre and so just within
      // the inner ring of 0.24.
      i.line(i.at(0.05f, 0.95f), i.at(0.3f, 0.7f));
      return;
    case ElementType::Process:
      i.closed({i.at(0.05f, 0.35f), i.at(0.6f, 0.35f), i.at(0.6f, 0.15f), i.at(0.95f, 0.5f), i.at(0.6f, 0.85f),
                i.at(0.6f, 0.65f), i.at(0.05f, 0.65f)});
      return;
    case ElementType::Function:
      i.closed({i.at(0.2f, 0.3f), i.at(0.5f, 0.08f), i.at(0.8f, 0.3f), i.at(0.8f, 0.92f), i.at(0.5f, 0.72f),
                i.at(0.2f, 0.92f)});
      return;
    case ElementType::Event: {
      std::vector<Vec2> outline{i.at(0.08f, 0.25f), i.at(0.7f, 0.25f)};
      // The bulge starts and ends on the corners at 0.25 and 0.75 when the height is the smaller
      // side; distinct() then drops the two doubles. In a taller rectangle the arc is shorter than
      // the gap, and the polygon bridges the rest with vertical edges.
      const auto bulge = i.arc(i.at(0.7f, 0.5f), 0.22f, 0.25f, -90.0f, 90.0f);
      outline.insert(outline.end(), bulge.begin(), bulge.end());
      outline.insert(outline.end(), {i.at(0.7f, 0.75f), i.at(0.08f, 0.75f), i.at(0.25f, 0.5f)});
      i.closed(outline);
      return;
    }
    case ElementType::Service:
      // The radius of 0.25 is half the box's height of 0.5, so in a square rectangle the ends
      // become half circles.
      i.rect(0.05f, 0.25f, 0.95f, 0.75f, 0.25f);
      return;
    case ElementType::Role:
    case ElementType::Stakeholder:
      i.line(i.at(0.25f, 0.25f), i.at(0.8f, 0.25f));
      i.line(i.at(0.25f, 0.75f), i.at(0.8f, 0.75f));
      // A cylinder on its side: the right end is a whole ellipse, the left only the outer half,
      // from 90° (bottom) through 180° to 270° (top). The radius of 0.25 brings both ends to the
      // lines at 0.25 and 0.75.
      i.ellipse(i.at(0.8f, 0.5f), 0.12f, 0.25f);
      i.open(i.arc(i.at(0.25f, 0.5f), 0.12f, 0.25f, 90.0f, 270.0f));
      return;
    case ElementType::Collaboration:
      i.circle(i.at(0.38f, 0.5f), 0.26f);
      i.circle(i.at(0.62f, 0.5f), 0.26f);
      return;
    case ElementType::Path:
      i.dashed({i.at(0.15f, 0.5f), i.at(0.85f, 0.5f)}, 0.12f, 0.08f);
      i.open({i.at(0.25f, 0.3f), i.at(0.05f, 0.5f), i.at(0.25f, 0.7f)});
      i.open({i.at(0.75f, 0.3f), i.at(0.95f, 0.5f), i.at(0.75f, 0.7f)});
      return;
    case ElementType::Grouping:
      // The fifth point repeats the first to close the dashed frame; the solid tab stands on its
      // top edge at 0.3.
      i.dashed({i.at(0.05f, 0.3f), i.at(0.95f, 0.3f), i.at(0.95f, 0.9f), i.at(0.05f, 0.9f), i.at(0.05f, 0.3f)},
               0.12f, 0.08f);
      i.rect(0.05f, 0.1f, 0.5f, 0.3f);
      return;
    case ElementType::Location:
      i.circle(i.at(0.5f, 0.35f), 0.22f);
      // The sides start about 0.224 from the circle's centre, practically on its radius of 0.22,
      // so the tip seems to grow out of the ring.
      i.open({i.at(0.3f, 0.45f), i.at(0.5f, 0.95f), i.at(0.7f, 0.45f)});
      return;
    case ElementType::BusinessActor:
      i.circle(i.at(0.5f, 0.18f), 0.14f);
      // The body starts where the head ends, 0.18 + 0.14 = 0.32, and stops at 0.68, where the legs
      // meet.
      i.line(i.at(0.5f, 0.32f), i.at(0.5f, 0.68f));
      i.line(i.at(0.22f, 0.45f), i.at(0.78f, 0.45f));
      i.open({i.at(0.25f, 0.95f), i.at(0.5f, 0.68f), i.at(0.75f, 0.95f)});
      return;
    case ElementType::BusinessInterface:
    case ElementType::ApplicationInterface:
    case ElementType::TechnologyInterface:
      i.circle(i.at(0.68f, 0.5f), 0.2f);
      // Ends at the circle's left edge, 0.68 - 0.2 = 0.48, because the circle is unfilled and a
      // longer line would show inside it.
      i.line(i.at(0.05f, 0.5f), i.at(0.48f, 0.5f));
      return;
    case ElementType::BusinessObject:
    case ElementType::DataObject:
      i.rect(0.05f, 0.2f, 0.95f, 0.8f);
      i.line(i.at(0.05f, 0.38f), i.at(0.95f, 0.38f));
      return;
    case ElementType::Product:
      i.rect(0.05f, 0.2f, 0.95f, 0.8f);
      i.open({i.at(0.05f, 0.38f), i.at(0.5f, 0.38f), i.at(0.5f, 0.2f)});
      return;
    case ElementType::ApplicationComponent:
      i.rect(0.25f, 0.1f, 0.95f, 0.9f);
      // The two small boxes are centred on the large box's left side at 0.25; as nothing is
      // filled, that side stays visible through them.
      i.rect(0.08f, 0.25f, 0.42f, 0.4f);
      i.rect(0.08f, 0.6f, 0.42f, 0.75f);
      return;
    case ElementType::Node:
      i.rect(0.05f, 0.3f, 0.75f, 0.95f);
      // The back of the box is the front face shifted by (0.2, -0.2); only its visible edges are
      // drawn, and the line below joins the two top right corners.
      i.open({i.at(0.05f, 0.3f), i.at(0.25f, 0.1f), i.at(0.95f, 0.1f), i.at(0.95f, 0.75f), i.at(0.75f, 0.95f)});
      i.line(i.at(0.75f, 0.3f), i.at(0.95f, 0.1f));
      return;
    case ElementType::Device:
      i.rect(0.1f, 0.1f, 0.9f, 0.65f, 0.08f);
      i.closed({i.at(0.3f, 0.65f), i.at(0.7f, 0.65f), i.at(0.9f, 0.92f), i.at(0.1f, 0.92f)});
      return;
    case ElementType::SystemSoftware:
      i.circle(i.at(0.45f, 0.55f), 0.35f);
      // The same radius about a centre shifted by (0.15, -0.15). The arc would meet the front ring
      // near -153° and 63°, so from -110° to 20° it stays clear of it at both ends.
      i.open(i.arc(i.at(0.6f, 0.4f), 0.35f, 0.35f, -110.0f, 20.0f));
      return;
    case ElementType::CommunicationNetwork:
      // Each line runs along one side and ends on the other, so together they enclose a
      // parallelogram; the dots mark its corners, and the ends at 0.95 and 0.05 stay bare.
      i.open({i.at(0.2f, 0.75f), i.at(0.35f, 0.25f), i.at(0.95f, 0.25f)});
      i.open({i.at(0.05f, 0.75f), i.at(0.65f, 0.75f), i.at(0.8f, 0.25f)});
      for (Vec2 p : {i.at(0.2f, 0.75f), i.at(0.35f, 0.25f), i.at(0.65f, 0.75f), i.at(0.8f, 0.25f)}) i.dot(p, 0.07f);
      return;
    case ElementType::DistributionNetwork:
      i.line(i.at(0.1f, 0.4f), i.at(0.9f, 0.4f));
      i.line(i.at(0.1f, 0.6f), i.at(0.9f, 0.6f));
      i.open({i.at(0.25f, 0.2f), i.at(0.05f, 0.5f), i.at(0.25f, 0.8f)});
      i.open({i.at(0.75f, 0.2f), i.at(0.95f, 0.5f), i.at(0.75f, 0.8f)});
      return;
    case ElementType::Equipment:
      i.circle(i.centre(), 0.2f);
      // The teeth start at 0.28, clear of the ring of 0.2.
      i.spokes(0.28f, 0.42f);
      return;
    case ElementType::Facility:
      i.closed({i.at(0.05f, 0.95f), i.at(0.05f, 0.1f), i.at(0.2f, 0.1f), i.at(0.2f, 0.55f), i.at(0.45f, 0.35f),
                i.at(0.45f, 0.55f), i.at(0.7f, 0.35f), i.at(0.7f, 0.55f), i.at(0.95f, 0.35f), i.at(0.95f, 0.95f)});
      return;
    case ElementType::Artifact:
      i.closed({i.at(0.15f, 0.05f), i.at(0.6f, 0.05f), i.at(0.85f, 0.3f), i.at(0.85f, 0.95f), i.at(0.15f, 0.95f)});
      i.open({i.at(0.6f, 0.05f), i.at(0.6f, 0.3f), i.at(0.85f, 0.3f)});
      return;
    case ElementType::Material: {
      std::array<Vec2, 6> corners;
      const Vec2 c = i.centre();
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const float angle = static_cast<float>(k) * 60.0f * kDegree;
        // Scaled by s on both axes, so the hexagon stays regular in any rectangle, with corners
        // pointing left and right.
        corners[k] = c + Vec2{std::cos(angle), std::sin(angle)} * (0.45f * i.s());
      }
      i.closed(corners);
      return;
    }
    case ElementType::Driver:
      i.circle(i.centre(), 0.3f);
      // From the centre outwards, so the eight spokes form four full diameters that cross the ring
      // of 0.3 and stick out to 0.45.
      i.spokes(0.0f, 0.45f);
      return;
    case ElementType::Assessment:
      i.circle(i.at(0.42f, 0.42f), 0.27f);
      // The handle begins about 0.28 from the lens centre, just outside its radius of 0.27.
      i.line(i.at(0.62f, 0.62f), i.at(0.92f, 0.92f));
      return;
    case ElementType::Goal:
      i.target();
      return;
    case ElementType::Outcome:
      i.target();
      i.line(i.at(0.45f, 0.55f), i.at(0.95f, 0.05f));
      i.open({i.at(0.75f, 0.05f), i.at(0.95f, 0.05f), i.at(0.95f, 0.25f)});
      return;
    case ElementType::Principle:
      i.rect(0.15f, 0.05f, 0.85f, 0.95f);
      i.line(i.at(0.5f, 0.2f), i.at(0.5f, 0.62f));
      i.dot(i.at(0.5f, 0.8f), 0.06f);
      return;
    case ElementType::Requirement:
      i.closed({i.at(0.25f, 0.2f), i.at(0.95f, 0.2f), i.at(0.75f, 0.8f), i.at(0.05f, 0.8f)});
      return;
    case ElementType::Meaning:
      i.circle(i.at(0.3f, 0.55f), 0.2f);
      i.circle(i.at(0.55f, 0.4f), 0.22f);
      i.circle(i.at(0.72f, 0.6f), 0.2f);
      return;
    case ElementType::Value:
      i.ellipse(i.centre(), 0.45f, 0.28f);
      return;
    case ElementType::WorkPackage: {
      const Vec2 c = i.centre();
      i.open(i.arc(c, 0.35f, 0.35f, -60.0f, 240.0f));
      const float s = i.s();
      // The arrow tip sits on the start of the arc: 0.35·cos(-60°) = 0.175 and 0.35·sin(-60°) =
      // -0.3031. A change to the arc's radius or start angle must be carried over here.
      const Vec2 tip = c + Vec2{0.175f * s, -0.3031f * s};
      i.open({tip + Vec2{-0.2f * s, -0.05f * s}, tip, tip + Vec2{-0.02f * s, 0.2f * s}});
      return;
    }
    case ElementType::Deliverable: {
      std::vector<Vec2> outline{i.at(0.05f, 0.75f), i.at(0.05f, 0.15f), i.at(0.95f, 0.15f), i.at(0.95f, 0.75f)};
      // One full sine wave from right to left along the bottom edge. Its first point repeats the
      // corner (0.95, 0.75) and its last, 0.95 - 0.9 = 0.05, the outline's first point; closed()
      // removes both, leaving 13 of the 15 points.
      for (int k = 0; k <= 10; ++k) {
        const float f = static_cast<float>(k);
        outline.push_back(i.at(0.95f - 0.09f * f, 0.75f + 0.1f * std::sin(2.0f * std::numbers::pi_v<float> * f / 10.0f)));
      }
      i.closed(outline);
      return;
    }
    case ElementType::Plateau:
      // Three bars of equal length 0.6, each 0.15 further left than the one above.
      i.line(i.at(0.35f, 0.2f), i.at(0.95f, 0.2f));
      i.line(i.at(0.2f, 0.5f), i.at(0.8f, 0.5f));
      i.line(i.at(0.05f, 0.8f), i.at(0.65f, 0.8f));
      return;
    case ElementType::Junction:
      i.dot(i.centre(), 0.3f);
      return;
  }
}

}  // namespace korvane
