// Every connection end lies on the outline the diagram painter draws for its node: on the
// diamond of a gateway, the circle of an event, the rounded corners of a task, the bracket of
// an annotation, and so on, for every relative position of the two nodes and every routing,
// and for the tree links of an organigram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"
#include "paint/text_layout.hpp"
#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

constexpr float kTolerance = 0.5f;
constexpr float kFar = std::numeric_limits<float>::infinity();

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  const float ex = b.x - a.x, ey = b.y - a.y;
  const float len2 = ex * ex + ey * ey;
  const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

float path_distance(Vec2 p, std::span<const Vec2> points, bool closed) {
  float best = kFar;
  for (std::size_t i = 1; i < points.size(); ++i) best = std::min(best, segment_distance(p, points[i - 1], points[i]));
  if (closed && points.size() > 2) best = std::min(best, segment_distance(p, points.back(), points.front()));
  return best;
}

// The distance from p to the edge of a rectangle whose rounded corners (those of the mask)
// have the radius as the toolkit and the SVG writer draw it: at most half the shorter side.
float rect_distance(Vec2 p, const RectShape& s) {
  const ScreenRect& r = s.rect;
  const float hw = r.width() / 2, hh = r.height() / 2;
  const Vec2 c = r.centre();
  const bool right = p.x >= c.x, lower = p.y >= c.y;
  const Corners corner = lower ? (right ? Corners::BottomRight : Corners::BottomLeft)
                               : (right ? Corners::TopRight : Corners::TopLeft);
  const float k = has_corner(s.corners, corner) ? std::min(static_cast<float>(s.radius), std::min(hw, hh)) : 0.0f;
  const float qx = std::fabs(p.x - c.x) - (hw - k), qy = std::fabs(p.y - c.y) - (hh - k);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return std::fabs(outside + std::min(std::max(qx, qy), 0.0f) - k);
}

// How far p lies from every stroke and edge the node was drawn with, less the half width of
// centred strokes (or the whole width of a rectangle's inner stroke).
float distance_to_node(const DisplayList& list, const RecordId& node, Vec2 p) {
  float best = kFar;
  for (std::size_t i : list.shapes_of(ItemTag::node(node))) {
    const Shape& shape = list[i];
    float d = kFar;
    if (const auto* r = std::get_if<RectShape>(&shape)) {
      d = rect_distance(p, *r) - r->stroke.width;
    } else if (const auto* c = std::get_if<CircleShape>(&shape)) {
      d = std::fabs(std::hypot(p.x - c->centre.x, p.y - c->centre.y) - c->radius) - c->stroke.width / 2;
    } else if (const auto* l = std::get_if<LineShape>(&shape)) {
      d = segment_distance(p, l->from, l->to) - l->stroke.width / 2;
    } else if (const auto* path = std::get_if<PathShape>(&shape)) {
      d = path_distance(p, list.points(path->points), path->closed) - path->stroke.width / 2;
    } else if (const auto* dashed = std::get_if<DashedPathShape>(&shape)) {
      d = path_distance(p, list.points(dashed->points), dashed->closed) - dashed->stroke.width / 2;
    }
    best = std::min(best, d);
  }
  return best;
}

// The first and last point of the connection's line (its first path; markers follow it).
std::pair<Vec2, Vec2> line_ends(const DisplayList& list, const RecordId& relationship) {
  for (std::size_t i : list.shapes_of(ItemTag::connection(relationship))) {
    std::span<const Vec2> points;
    if (const auto* path = std::get_if<PathShape>(&list[i])) points = list.points(path->points);
    if (const auto* dashed = std::get_if<DashedPathShape>(&list[i])) points = list.points(dashed->points);
    if (points.size() >= 2) return {points.front(), points.back()};
  }
  ADD_FAILURE() << "no line";
  return {};
}

struct ShapeCase {
  std::string name;
  Notation notation;
  ElementType kind;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
  float width, height;
  RelationshipType relationship;
  std::optional<ElementType> target_kind = std::nullopt;  // when the target is of another kind than the source
};

std::vector<ShapeCase> shape_cases() {
  std::vector<ShapeCase> cases;
  const auto bpmn = [&](const char* name, BpmnShape shape, float w, float h) {
    cases.push_back({name, Notation::Bpmn, ElementType::Process, shape, std::nullopt, w, h, RelationshipType::Triggering});
  };
  bpmn("Task", BpmnShape::Task, 120, 70);
  bpmn("UserTask", BpmnShape::UserTask, 120, 70);
  bpmn("ManualTask", BpmnShape::ManualTask, 120, 70);
  bpmn("ServiceTask", BpmnShape::ServiceTask, 120, 70);
  bpmn("ScriptTask", BpmnShape::ScriptTask, 120, 70);
  bpmn("SubProcess", BpmnShape::SubProcess, 220, 140);
  bpmn("CallActivity", BpmnShape::CallActivity, 120, 70);
  bpmn("StartEvent", BpmnShape::StartEvent, 40, 40);
  bpmn("IntermediateEvent", BpmnShape::IntermediateEvent, 40, 40);
  bpmn("EndEvent", BpmnShape::EndEvent, 40, 40);
  bpmn("ExclusiveGateway", BpmnShape::ExclusiveGateway, 50, 50);
  bpmn("ParallelGateway", BpmnShape::ParallelGateway, 50, 50);
  bpmn("InclusiveGateway", BpmnShape::InclusiveGateway, 50, 50);
  bpmn("DataObject", BpmnShape::DataObject, 40, 52);
  bpmn("DataStore", BpmnShape::DataStore, 54, 50);
  bpmn("Message", BpmnShape::Message, 46, 32);
  bpmn("Pool", BpmnShape::Pool, 640, 220);
  bpmn("Lane", BpmnShape::Lane, 600, 110);
  bpmn("Group", BpmnShape::Group, 240, 160);
  bpmn("Annotation", BpmnShape::Annotation, 140, 50);
  const auto dmn = [&](const char* name, DmnShape shape, float w, float h) {
    cases.push_back({name, Notation::Dmn, ElementType::Process, std::nullopt, shape, w, h, RelationshipType::Flow});
  };
  dmn("Decision", DmnShape::Decision, 140, 60);
  dmn("InputData", DmnShape::InputData, 130, 46);
  dmn("KnowledgeModel", DmnShape::KnowledgeModel, 140, 60);
  dmn("KnowledgeSource", DmnShape::KnowledgeSource, 130, 64);
  dmn("DecisionService", DmnShape::DecisionService, 260, 200);
  dmn("Group", DmnShape::Group, 240, 160);
  dmn("Annotation", DmnShape::Annotation, 140, 50);
  const RelationshipType association = RelationshipType::association(false);
  cases.push_back({"ERD table", Notation::Erd, ElementType::Artifact, {}, {}, 160, 89, association});
  cases.push_back({"ERD database", Notation::Erd, ElementType::DataObject, {}, {}, 160, 60, association});
  cases.push_back({"department", Notation::Organigram, ElementType::BusinessActor, {}, {}, 150, 56, association});
  cases.push_back({"function", Notation::Organigram, ElementType::Role, {}, {}, 150, 46, association});
  // The organigram's own tree links: department to department and department to function.
  cases.push_back({"department link", Notation::Organigram, ElementType::BusinessActor, {}, {}, 150, 56,
                   RelationshipType::Composition});
  cases.push_back({"function link", Notation::Organigram, ElementType::BusinessActor, {}, {}, 150, 46,
                   RelationshipType::Assignment, ElementType::Role});
  cases.push_back({"ArchiMate process", Notation::ArchiMate, ElementType::Process, {}, {}, 140, 60, association});
  cases.push_back({"ArchiMate actor", Notation::ArchiMate, ElementType::BusinessActor, {}, {}, 140, 60, association});
  return cases;
}

TEST(ConnectionEnds, LieOnTheOutlineOfTheirNodesShape) {
  // Where the second node's centre lies, in widths and heights of the shape from the first's:
  // the eight directions, rectangles that share a strip of x or y, and overlapping ones.
  const std::vector<Vec2> places = {{1.8f, 0},     {-1.8f, 0},    {0, 1.8f},     {0, -1.8f},   {1.8f, 1.8f},
                                    {-1.8f, 1.8f}, {1.8f, -1.8f}, {-1.8f, -1.8f}, {1.2f, -2.5f}, {0.6f, -1.6f},
                                    {0.85f, 2.2f}, {1.6f, 0.4f},  {-2.4f, 0.75f}, {0.5f, 0.45f}, {3.0f, -0.9f}};
  // Manual routes bend at a point beside both nodes: above to the right, or below to the left.
  enum class Bend { None, UpRight, DownLeft };
  struct Route {
    const char* name;
    Routing routing;
    Bend bend;
  };
  const Route routes[] = {{"straight", Routing::Straight, Bend::None},
                          {"orthogonal", Routing::Orthogonal, Bend::None},
                          {"manual up right", Routing::Manual, Bend::UpRight},
                          {"manual down left", Routing::Manual, Bend::DownLeft}};
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  for (const ShapeCase& shape : shape_cases()) {
    for (const Vec2 place : places) {
      for (const Route& route : routes) {
        SCOPED_TRACE(shape.name + " " + route.name + " at " + std::to_string(place.x) + ", " + std::to_string(place.y));
        ViewFixture f(shape.notation);
        const Rect a{{200, 300}, {200 + shape.width, 300 + shape.height}};
        const float dx = place.x * shape.width, dy = place.y * shape.height;
        const Rect b{{a.min.x + dx, a.min.y + dy}, {a.max.x + dx, a.max.y + dy}};
        const RecordId source = f.node(shape.kind, "a", a);
        const RecordId target = f.node(shape.target_kind.value_or(shape.kind), "b", b);
        for (const RecordId& id : {source, target}) {
          f.node_of(id).bpmn = shape.bpmn;
          f.node_of(id).dmn = shape.dmn;
        }
        const RecordId flow = f.connect(shape.relationship, source, target, route.routing);
        if (route.bend == Bend::UpRight) {
          f.view().connections.back().bendpoints = {
              {std::max(a.max.x, b.max.x) + 0.5f * shape.width, std::min(a.min.y, b.min.y) - 0.4f * shape.height}};
        } else if (route.bend == Bend::DownLeft) {
          f.view().connections.back().bendpoints = {
              {std::min(a.min.x, b.min.x) - 0.3f * shape.width, std::max(a.max.y, b.max.y) + 0.7f * shape.height}};
        }
        const auto names = view_names(f.document);
        for (const float zoom : {1.0f, 0.6f, 2.5f}) {
          SCOPED_TRACE("zoom " + std::to_string(zoom));
          DisplayList list;
          Painter painter(list, ScreenRect::unbounded(), &layout);
          paint_diagram(painter, f.document, f.view(), names, ViewTransform{zoom, {}},
                        PaintStyle{zoom, Rgba{20, 20, 20, 255}, Rgba{250, 250, 250, 255}}, PaintHighlight{});
          const auto [start, end] = line_ends(list, flow);
          EXPECT_LE(distance_to_node(list, source, start), kTolerance) << start.x << ", " << start.y;
          EXPECT_LE(distance_to_node(list, target, end), kTolerance) << end.x << ", " << end.y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvane
