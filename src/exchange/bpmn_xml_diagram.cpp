// The diagram interchange of the BPMN 2.0 XML: one shape per exported node and per note, one
// edge per exported relationship, in the view's coordinates; a message is drawn only on the
// message flow that carries it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <string>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "exchange/bpmn_xml_plan.hpp"
#include "model/geometry.hpp"
#include "paint/geometry.hpp"

namespace korvane {

void append_bpmn_number(std::string& out, float value) {
  const float rounded = std::round(finite_coord(value));  // halves away from zero
  // The shortest digits that read back as the same float, written out without an exponent:
  // 1e+20 becomes a 1 and twenty zeros.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::scientific);
  if (error != std::errc{}) {
    out += '0';
    return;
  }
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  std::size_t digits = 0;
  for (char c : text.substr(0, e)) {
    if (c == '.') continue;
    out += c;
    if (c != '-') ++digits;
  }
  // A whole number has at least as many places before the point as digits after the first.
  for (int k = static_cast<int>(digits) - 1; k < exponent; ++k) out += '0';
}

namespace {

void number_attribute(std::string& out, std::string_view name, float value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_bpmn_number(out, value);
  out += '"';
}

// dc:Bounds of the rectangle: the corner rounded, the size rounded as a whole.
void append_bounds(std::string& out, const Rect& r) {
  out += "<dc:Bounds";
  number_attribute(out, "x", r.min.x);
  number_attribute(out, "y", r.min.y);
  number_attribute(out, "width", r.max.x - r.min.x);
  number_attribute(out, "height", r.max.y - r.min.y);
  out += "/>";
}

void append_shape(std::string& out, std::string_view element, std::string_view extra, const Rect& r) {
  out += "      <bpmndi:BPMNShape id=\"";
  out += element;
  out += "_di\" bpmnElement=\"";
  out += element;
  out += '"';
  out += extra;
  out += '>';
  append_bounds(out, r);
  out += "</bpmndi:BPMNShape>\n";
}

void write_node_shapes(const BpmnPlan& plan, std::string& out) {
  const Diagram& view = *plan.view;
  std::vector<bool> done(view.nodes.size(), false);
  std::string element;
  for (const RecordId& id : view.paint_order()) {
    const std::size_t n = plan.first_node.at(id);
    if (done[n]) continue;
    done[n] = true;
    if (!plan.mapped(n) || !plan.semantic[n] || plan.shape_of(n) == BpmnShape::Message) continue;
    std::string_view extra;
    switch (plan.shape_of(n)) {
      case BpmnShape::Pool:
      case BpmnShape::Lane: extra = " isHorizontal=\"true\""; break;
      case BpmnShape::SubProcess: extra = " isExpanded=\"true\""; break;
      default: break;
    }
    element = "el_";
    element += plan.uuid[n];
    append_shape(out, element, extra, view.nodes[n].rect);
  }
}

void write_note_shapes(const BpmnPlan& plan, std::string& out) {
  const Diagram& view = *plan.view;
  std::string element;
  for (std::size_t i = 0; i < view.notes.size(); ++i) {
    element = "note_" + std::to_string(i);
    append_shape(out, element, {}, view.notes[i].rect);
  }
}

void write_edges(const BpmnPlan& plan, std::string& out) {
  const Diagram& view = *plan.view;
  std::unordered_set<const Relationship*> drawn;
  std::string element;
  for (const BpmnFlow& f : plan.flows) {
    if (!drawn.insert(f.relationship).second) continue;  // the first record of a relationship
    if (!bpmn_drawn(plan, f)) continue;
    // As the canvas draws it: the ends on the shapes (a gateway's diamond, an event's circle).
    std::optional<ConnectionRoute> route = connection_route_points(*plan.document, view, f.relationship->id);
    if (!route) continue;
    std::vector<Point> points = std::move(route->points);
    element = f.id;
    if (f.kind == BpmnFlowKind::DataInput) {
      std::reverse(points.begin(), points.end());  // from the data to the activity
      element += "_in";
    } else if (f.kind == BpmnFlowKind::DataOutput) {
      element += "_out";
    }
    out += "      <bpmndi:BPMNEdge id=\"";
    out += element;
    out += "_di\" bpmnElement=\"";
    out += element;
    out += '"';
    // The envelope of the message the flow carries, drawn on the line.
    if (f.message != kNoNode) out += " messageVisibleKind=\"initiating\"";
    out += ">\n";
    for (const Point& p : points) {
      out += "        <di:waypoint";
      number_attribute(out, "x", p.x);
      number_attribute(out, "y", p.y);
      out += "/>\n";
    }
    out += "      </bpmndi:BPMNEdge>\n";
  }
}

}  // namespace

void write_bpmn_diagram(const BpmnPlan& plan, std::string& out) {
  out += "  <bpmndi:BPMNDiagram id=\"diagram\">\n";
  out += "    <bpmndi:BPMNPlane id=\"plane\" bpmnElement=\"";
  out += plan.pools.empty() ? "process_main" : "collaboration";
  out += "\">\n";
  write_node_shapes(plan, out);
  write_note_shapes(plan, out);
  write_edges(plan, out);
  out += "    </bpmndi:BPMNPlane>\n";
  out += "  </bpmndi:BPMNDiagram>\n";
}

}  // namespace korvane
