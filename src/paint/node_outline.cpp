/*
 * Moves the ends of a connection route from a node's rectangle onto the outline the node is drawn
 * with. node_outline turns a node and its view's notation into a shape, crossings cuts a line with
 * that shape, and end_on_outline chooses among the cuts, with fallbacks for lines that miss.
 * place_route_ends does this for both ends of a route. Positions on a line are passed around as a
 * parameter t along from + t·d, so t = 1 is the point that d leads to.
 */
#include "paint/node_outline.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "paint/node_painter.hpp"
#include "paint/shape_corners.hpp"

namespace korvane {

namespace {

// Start value of the searches for the best t; being infinite, it loses to every finite crossing
// and still tells afterwards that none was found.
constexpr float kNoHit = std::numeric_limits<float>::infinity();

struct Vec {
  float x = 0.0f;
  float y = 0.0f;
};

// The parameters of a line's crossings with an outline; a line crosses the outline of a node
// at most a few dozen times (the wavy edge of a knowledge source), and a frame asks for two
// ends of every connection, so they are kept without an allocation.
class Hits {
 public:
  void push_back(float t) {
    // Values beyond the array's 64 places are dropped, so that the count cannot run past the
    // storage.
    if (count_ < values_.size()) values_[count_++] = t;
  }
  const float* begin() const { return values_.data(); }
  const float* end() const { return values_.data() + count_; }

 private:
  std::array<float, 64> values_{};
  std::size_t count_ = 0;
};

Vec minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point at(Point from, Vec d, float t) { return {from.x + d.x * t, from.y + d.y * t}; }
// Zero for parallel vectors, which is what cut_segment tests before it divides.
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
float length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Point centre(const Rect& r) { return {(r.min.x + r.max.x) / 2.0f, (r.min.y + r.max.y) / 2.0f}; }

NodeOutline box(const Rect& r) { return NodeOutline{NodeOutline::Kind::Box, r, 0.0f, {}, 0}; }

NodeOutline rounded(const Rect& r, float radius) {
  // A radius above half the shorter side would make the corner arcs overlap: a box of 100 by 30
  // with radius 20 gets 15. A radius that is zero, negative or NaN ends as a plain box.
  const float limit = std::min(std::fabs(r.width()), std::fabs(r.height())) / 2.0f;
  const float clamped = std::min(radius, limit);
  if (!(clamped > 0.0f)) return box(r);
  return NodeOutline{NodeOutline::Kind::RoundedBox, r, clamped, {}, 0};
}

template <std::size_t N>
NodeOutline with_points(NodeOutline::Kind kind, const Rect& r, const std::array<Point, N>& points) {
  // Checks at compile time that the points fit the outline's fixed corner array, which the copy
  // below relies on.
  static_assert(N <= NodeOutline::kMaxCorners);
  NodeOutline o{kind, r, 0.0f, {}, N};
  std::copy(points.begin(), points.end(), o.corners.begin());
  return o;
}

NodeOutline bpmn_outline(BpmnShape shape, const Rect& r) {
  const float w = r.width(), h = r.height();
  switch (shape) {
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
    case BpmnShape::SubProcess:
    case BpmnShape::CallActivity:
      return rounded(r, shape::kActivityCorner);
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
      // The circle sits in the middle of the rectangle and touches only its longer sides when the
      // rectangle is not square: 60 by 40 gives radius 20, leaving 10 units free on the left and
      // right.
      return NodeOutline{NodeOutline::Kind::Circle, r, std::min(std::fabs(w), std::fabs(h)) / 2.0f, {}, 0};
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      return with_points(NodeOutline::Kind::Polygon, r, shape::diamond<Point>(r));
    case BpmnShape::DataObject:
      return with_points(NodeOutline::Kind::Polygon, r, shape::data_object_page<Point>(r));
    case BpmnShape::DataStore: {
      // The rim's vertical radius is a share of the height. Both it and the width must be
      // positive, since the ellipse and containment tests divide by radii made from them.
      const float e = shape::kDataStoreRim * h;
      if (!(e > 0.0f) || !(w > 0.0f)) return box(r);
      return NodeOutline{NodeOutline::Kind::Cylinder, r, e, {}, 0};
    }
    case BpmnShape::Annotation:
      return with_points(NodeOutline::Kind::Bracket, r, shape::annotation_bracket<Point>(r));
    case BpmnShape::Pool:
    case BpmnShape::Lane:
    case BpmnShape::Message:
    case BpmnShape::Group:
      break;
  }
  return box(r);
}

NodeOutline dmn_outline(DmnShape shape, const Rect& r) {
  const float h = r.height();
  switch (shape) {
    case DmnShape::InputData:
      // Half the height asks for fully round ends; rounded lowers it when the shape is narrower
      // than it is high.
      return rounded(r, h / 2.0f);
    case DmnShape::DecisionService:
      return rounded(r, shape::kDecisionServiceCorner);
    case DmnShape::KnowledgeModel:
      return with_points(NodeOutline::Kind::Polygon, r, shape::knowledge_model_hexagon<Point>(r));
    case DmnShape::KnowledgeSource:
      return with_points(NodeOutline::Kind::Polygon, r, shape::knowledge_source_outline<Point>(r));
    case DmnShape::Annotation:
      return with_points(NodeOutline::Kind::Bracket, r, shape::annotation_bracket<Point>(r));
    case DmnShape::Decision:
    case DmnShape::Group:
      break;
  }
  return box(r);
}

// The parameters t (along from + t·d) where the line crosses the segment a–b.
void cut_segment(Point from, Vec d, Point a, Point b, Hits& hits) {
  const Vec e = minus(b, a);
  const float denominator = cross(d, e);
  // Also catches a segment of no length. A line running along an edge gets no crossing from that
  // edge; in a closed outline the adjoining edges supply the corners.
  if (std::fabs(denominator) < 1e-12f) return;  // parallel
  const Vec w = minus(a, from);
  // Solves from + t·d = a + s·e. With from (0, 0), d (10, 0) and the segment (5, -5)–(5, 5), both
  // t and s are 0.5, which is the point (5, 0).
  const float t = cross(w, e) / denominator;
  const float s = cross(w, d) / denominator;
  // The small margin on s keeps a line through a corner from slipping between two edges. t is not
  // limited, so crossings behind the start or beyond t = 1 are reported too, and callers must
  // choose.
  if (s >= -1e-5f && s <= 1.0f + 1e-5f) hits.push_back(t);
}

// The parameters where the line crosses the circle; with a `quadrant` (a sign per axis), only
// the crossings on that quarter of the circle (a corner arc of a rounded box).
struct Quadrant {
  float x = 0.0f;
  float y = 0.0f;
};
void cut_circle(Point from, Vec d, Point c, float radius, std::optional<Quadrant> quadrant, Hits& hits) {
  // Putting the line into the circle's equation gives a·t² + b·t + k = 0. From (0, 0) along (10,
  // 0), a circle about (20, 0) with radius 5 is crossed at t = 1.5 and 2.5, that is at x = 15 and
  // 25.
  const Vec f = minus(from, c);
  const float a = d.x * d.x + d.y * d.y;
  const float b = 2.0f * (f.x * d.x + f.y * d.y);
  const float k = f.x * f.x + f.y * f.y - radius * radius;
  const float discriminant = b * b - 4.0f * a * k;
  // A direction of no length would divide by zero below; a negative discriminant means that the
  // line passes the circle by.
  if (!(a > 0.0f) || discriminant < 0.0f) return;
  const float root = std::sqrt(discriminant);
  for (const float t : {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)}) {
    const Point p = at(from, d, t);
    // The tolerance keeps points where an arc meets its straight side. Such a point may be
    // reported by both, which does no harm to callers looking for the nearest t.
    if (quadrant && ((p.x - c.x) * quadrant->x < -1e-4f || (p.y - c.y) * quadrant->y < -1e-4f)) continue;
    hits.push_back(t);
  }
}

// The parameters where the line crosses one half of the ellipse about `c` with radii `rx`
// and `ry`: the upper half (y ≤ c.y) or the lower one.
void cut_half_ellipse(Point from, Vec d, Point c, float rx, float ry, bool lower, Hits& hits) {
  // In units of the radii the ellipse is the unit circle.
  const Vec f{(from.x - c.x) / rx, (from.y - c.y) / ry};
  // Start and direction are scaled alike, so a t found on the unit circle is valid on the unscaled
  // line as well.
  const Vec e{d.x / rx, d.y / ry};
  const float a = e.x * e.x + e.y * e.y;
  const float b = 2.0f * (f.x * e.x + f.y * e.y);
  const float k = f.x * f.x + f.y * f.y - 1.0f;
  const float discriminant = b * b - 4.0f * a * k;
  if (!(a > 0.0f) || discriminant < 0.0f) return;
  const float root = std::sqrt(discriminant);
  for (const float t : {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)}) {
    const float y = f.y + t * e.y;
    if (lower ? y >= -1e-4f : y <= 1e-4f) hits.push_back(t);
  }
}

// Every parameter t where the line from + t·d crosses the outline.
Hits crossings(const NodeOutline& o, Point from, Vec d) {
  // Crossings come in the order of the outline's parts, not sorted by t, and can repeat.
  Hits hits;
  const Rect& r = o.rect;
  switch (o.kind) {
    case NodeOutline::Kind::Box:
    case NodeOutline::Kind::RoundedBox: {
      // A radius of 0 lets the plain box share the four side segments; with a radius each side is
      // shortened by k at both ends to make room for the arcs.
      const float k = o.kind == NodeOutline::Kind::RoundedBox ? o.radius : 0.0f;
      cut_segment(from, d, {r.min.x + k, r.min.y}, {r.max.x - k, r.min.y}, hits);
      cut_segment(from, d, {r.max.x, r.min.y + k}, {r.max.x, r.max.y - k}, hits);
      cut_segment(from, d, {r.max.x - k, r.max.y}, {r.min.x + k, r.max.y}, hits);
      cut_segment(from, d, {r.min.x, r.max.y - k}, {r.min.x, r.min.y + k}, hits);
      if (k > 0.0f) {
        // The signs name the outer quarter of each corner; y grows downwards, so (-1, -1) is the
        // upper left. Without them the inner parts of the circles would count as outline.
        cut_circle(from, d, {r.min.x + k, r.min.y + k}, k, Quadrant{-1.0f, -1.0f}, hits);
        cut_circle(from, d, {r.max.x - k, r.min.y + k}, k, Quadrant{1.0f, -1.0f}, hits);
        cut_circle(from, d, {r.max.x - k, r.max.y - k}, k, Quadrant{1.0f, 1.0f}, hits);
        cut_circle(from, d, {r.min.x + k, r.max.y - k}, k, Quadrant{-1.0f, 1.0f}, hits);
      }
      break;
    }
    case NodeOutline::Kind::Circle:
      cut_circle(from, d, centre(r), o.radius, std::nullopt, hits);
      break;
    case NodeOutline::Kind::Polygon:
      for (std::size_t i = 0; i < o.corner_count; ++i) {
        // The modulo joins the last corner to the first and so closes the polygon.
        cut_segment(from, d, o.corners[i], o.corners[(i + 1) % o.corner_count], hits);
      }
      break;
    case NodeOutline::Kind::Bracket:
      // Stops before the last corner, because a bracket has no segment back to its start.
      for (std::size_t i = 0; i + 1 < o.corner_count; ++i) cut_segment(from, d, o.corners[i], o.corners[i + 1], hits);
      break;
    case NodeOutline::Kind::Cylinder: {
      // The top of the upper rim, the right side, the bottom of the lower rim, the left side.
      const float e = o.radius, rx = r.width() / 2.0f, cx = (r.min.x + r.max.x) / 2.0f;
      const float upper = r.min.y + e, lower = r.max.y - e;
      cut_half_ellipse(from, d, {cx, upper}, rx, e, false, hits);
      cut_segment(from, d, {r.max.x, upper}, {r.max.x, lower}, hits);
      cut_half_ellipse(from, d, {cx, lower}, rx, e, true, hits);
      cut_segment(from, d, {r.min.x, lower}, {r.min.x, upper}, hits);
      break;
    }
  }
  return hits;
}

bool inside(const NodeOutline& o, Point p) {
  const Rect& r = o.rect;
  const Point c = centre(r);
  switch (o.kind) {
    case NodeOutline::Kind::Box:
      return r.contains(p);
    case NodeOutline::Kind::RoundedBox: {
      if (!r.contains(p)) return false;
      const float k = o.radius;
      // How far p lies beyond the straight part on each axis, zero within it; only when both are
      // positive does the corner arc decide. In a box of 100 by 60 with k = 10, a point 45 right
      // and 28 down of the centre gives 5 and 8, and 89 ≤ 100 is inside; 48 right gives 8 and 8,
      // and 128 is outside.
      const float dx = std::max(std::fabs(p.x - c.x) - (r.width() / 2.0f - k), 0.0f);
      const float dy = std::max(std::fabs(p.y - c.y) - (r.height() / 2.0f - k), 0.0f);
      return dx * dx + dy * dy <= k * k;
    }
    case NodeOutline::Kind::Circle:
      return length(minus(p, c)) <= o.radius;
    case NodeOutline::Kind::Polygon: {
      bool in = false;
      // Counts the edges to the right of p; an odd number means inside. j trails i by one corner,
      // starting at the last, so the closing edge is included.
      for (std::size_t i = 0, j = o.corner_count - 1; i < o.corner_count; j = i++) {
        const Point a = o.corners[i], b = o.corners[j];
        // The first test holds only for edges whose ends lie on different sides of p's height, so
        // the division by b.y - a.y is never by zero, and a corner shared by two edges is not
        // counted twice as the outline passes through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      return in;
    }
    case NodeOutline::Kind::Bracket:
      // An open path encloses nothing, so the whole rectangle stands for the inside.
      return r.contains(p);
    case NodeOutline::Kind::Cylinder: {
      const float rx = r.width() / 2.0f;
      const float u = (p.x - c.x) / rx;
      // Written in the negative so that a NaN, as from a zero width, counts as outside.
      if (!(u * u <= 1.0f)) return false;
      // The rim's height above its own centre line at this x: the full radius in the middle, 0.8
      // of it at u = 0.6, nothing at the sides. The top and bottom limits bulge outwards by that
      // amount.
      const float rim = o.radius * std::sqrt(std::max(1.0f - u * u, 0.0f));
      return p.y >= r.min.y + o.radius - rim && p.y <= r.max.y - o.radius + rim;
    }
  }
  return false;
}

// The point of the open path nearest to p.
Point nearest_on_path(std::span<const Point> points, Point p) {
  if (points.empty()) return p;
  Point best = points.front();
  float best_distance = length(minus(p, best));
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point a = points[i];
    const Vec e = minus(points[i + 1], a);
    const float squared = e.x * e.x + e.y * e.y;
    const Vec w = minus(p, a);
    // The nearest point is clamped to the segment; one of no length is taken as its start point.
    const float t = squared > 0.0f ? std::clamp((w.x * e.x + w.y * e.y) / squared, 0.0f, 1.0f) : 0.0f;
    const Point q = at(a, e, t);
    const float distance = length(minus(p, q));
    if (distance < best_distance) {
      best = q;
      best_distance = distance;
    }
  }
  return best;
}

// Where the line from the outline's centre towards `towards` first leaves the outline; none
// when `towards` is the centre.
std::optional<Point> exit_from_centre(const NodeOutline& o, Point towards) {
  const Point c = centre(o.rect);
  const Vec d = minus(towards, c);
  if (!(length(d) > 1e-6f)) return std::nullopt;
  float best = kNoHit;
  for (const float t : crossings(o, c, d)) {
    // The line runs both ways through the centre, so crossings behind it have a negative t and are
    // skipped. For a circle of radius 20 and a target 40 to the right, the crossings are -0.5 and
    // 0.5, and 0.5 is taken. The result may lie beyond the target, with t above 1.
    if (t > 1e-6f && t < best) best = t;
  }
  if (best == kNoHit) return std::nullopt;
  return at(c, d, best);
}

}  // namespace

// The outline has to agree with what the painter draws, which is why the corner sizes come from
// the shared shape constants. Where the notation has no shape of its own for the node, the switch
// is left by break and the element kind alone decides between rounded and square corners. A node
// without an element is a plain box.
NodeOutline node_outline(const Model& model, const Diagram& view, const Node& node) {
  const Rect& r = node.rect;
  const Element* element = model.element(node.element);
  if (element == nullptr) return box(r);
  const ElementType kind = element->kind;
  switch (view.notation) {
    case Notation::Organigram:
      if (kind == ElementType::BusinessActor) return rounded(r, shape::kDepartmentCorner);
      if (kind == ElementType::Role) return rounded(r, shape::kFunctionCorner);
      break;
    case Notation::Erd:
      if (kind == ElementType::Artifact) return rounded(r, shape::kTableCorner);
      if (kind == ElementType::DataObject) return rounded(r, shape::kDatabaseCorner);
      break;
    case Notation::Bpmn:
      if (node.bpmn) return bpmn_outline(*node.bpmn, r);
      break;
    case Notation::Dmn:
      if (node.dmn) return dmn_outline(*node.dmn, r);
      break;
    default:
      break;
  }
  return archimate_box_is_rounded(kind) ? rounded(r, shape::kRoundedBoxCorner) : box(r);
}

Point end_on_outline(const NodeOutline& outline, Point end, Point inner) {
  // Routes are made on the rectangles, so an end at a plain box needs no correction.
  if (outline.kind == NodeOutline::Kind::Box) return end;
  if (!std::isfinite(end.x) || !std::isfinite(end.y) || !std::isfinite(inner.x) || !std::isfinite(inner.y)) return end;
  const bool bracket = outline.kind == NodeOutline::Kind::Bracket;
  const Vec d = minus(end, inner);
  // End and neighbour coincide, as when a bendpoint lies inside the rectangle, so there is no line
  // to follow. An end within the shape stays; otherwise it goes to the nearest point of a bracket,
  // or to where the line from the centre through it leaves the shape.
  if (!(length(d) > 1e-4f)) {
    if (inside(outline, end)) return end;
    if (bracket) return nearest_on_path(outline.points(), end);
    return exit_from_centre(outline, end).value_or(end);
  }
  // Along inner + t·d the end lies at t = 1: the crossing nearest to it.
  float best = kNoHit;
  // The crossing may lie before or after the end. A circle of radius 20 in the rectangle (0,
  // 0)–(60, 40), reached from (-70, 20) with the end at (0, 20), is crossed at t = 1.14 and 1.71;
  // the first wins and the end moves to (10, 20).
  for (const float t : crossings(outline, inner, d)) {
    if (std::fabs(t - 1.0f) < std::fabs(best - 1.0f)) best = t;
  }
  if (best != kNoHit) return at(inner, d, best);
  // A bracket is open: a line past it ends at the bracket's point nearest to the end.
  if (bracket) return nearest_on_path(outline.points(), end);
  // The line misses the shape, as one 30 units off the centre of a circle of radius 20 does; the
  // end then goes where the line from the centre towards the neighbour leaves the outline, or
  // stays if there is no such point.
  return exit_from_centre(outline, inner).value_or(end);
}

bool outline_contains(const NodeOutline& outline, Point p) { return inside(outline, p); }

void place_route_ends(std::vector<Point>& route, const NodeOutline& source, const NodeOutline& target) {
  const std::size_t n = route.size();
  // Each end needs a neighbour to give its direction. The route must run from source to target,
  // and points between the two ends are not moved.
  if (n < 2) return;
  // Both ends from the route as it was made, so that a two-point route keeps its line.
  const Point first = end_on_outline(source, route[0], route[1]);
  const Point last = end_on_outline(target, route[n - 1], route[n - 2]);
  route[0] = first;
  route[n - 1] = last;
}

}  // namespace korvane
