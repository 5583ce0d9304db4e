// Export then import is not the identity. This test writes down every difference the exchange
// format makes and checks that the round trip makes exactly those:
//  1. every record gets a new id (elements, relationships, views, folders);
//  2. names and documentation are trimmed; an element without name gets its kind's display
//     name; an owner is trimmed (a blank one is lost);
//  3. ERD columns, decision tables and cardinalities are lost;
//  4. every view becomes an ArchiMate view without notes, view references or BPMN and DMN
//     shapes;
//  5. coordinates move by (20, 20) minus the smallest corner (never positive) and are rounded to
//     whole units; a size is rounded, at least 1, and comes back at least 10;
//  6. the nodes come in the order of the nesting (each container followed by what it holds);
//  7. a Straight connection stays Straight; a Manual one keeps its bendpoints (moved as above),
//     or becomes Straight without any; an Orthogonal one becomes Manual through the two corners
//     of its elbow, or Straight when its route is straight;
//  8. a nested node keeps its container only when a nesting relationship joins them (the one it
//     had, unless another the view draws comes first), and its nesting relationship is drawn as
//     a Straight connection when the view did not draw it;
//  9. only folders that hold a view (themselves or below) come back, in the order of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "ameff_fixtures.hpp"
#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/normalize.hpp"
#include "paint/geometry.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

float moved(float v, double offset) {
  const double r = std::round(static_cast<double>(v) + offset);
  return static_cast<float>(r > 0 ? r : 0);
}

float size_back(float extent) {
  const double r = std::round(static_cast<double>(extent));
  return std::max(static_cast<float>(r >= 1 ? r : 1), 10.0f);
}

bool nesting_kind(RelationshipType kind) {
  return kind == RelationshipType::Composition || kind == RelationshipType::Aggregation ||
         kind == RelationshipType::Assignment || kind == RelationshipType::Realization ||
         kind == RelationshipType::Access || kind == RelationshipType::Specialization;
}

// The document the round trip should give, with the original ids (for a consistent document
// without parent cycles).
Document expected_round_trip(const Document& original) {
  Document e = original;
  for (Element& el : e.model.elements) {
    el.name = el.name.empty() ? std::string(element_type_display_name(el.kind)) : std::string(trim(el.name));
    el.documentation = std::string(trim(el.documentation));
    el.owner = std::string(trim(el.owner));
    el.columns.clear();
    el.decision_table.reset();
  }
  for (Relationship& r : e.model.relationships) {
    r.name = std::string(trim(r.name));
    r.cardinality.reset();
  }
  for (Diagram& view : e.diagrams) {
    view.name = std::string(trim(view.name));
    view.notation = Notation::ArchiMate;
    view.notes.clear();
    view.view_refs.clear();
    float mx = 0;
    float my = 0;
    for (const Node& n : view.nodes) {
      mx = std::min(mx, n.rect.min.x);
      my = std::min(my, n.rect.min.y);
    }
    for (const Connection& c : view.connections) {
      for (const Point& p : c.bendpoints) {
        mx = std::min(mx, p.x);
        my = std::min(my, p.y);
      }
    }
    const double ox = 20.0 - mx;
    const double oy = 20.0 - my;
    const IdSet nesting = view.nesting_relationships();
    // Connections as written.
    std::vector<Connection> connections;
    for (const Connection& c : view.connections) {
      if (nesting.contains(c.relationship)) continue;
      const Relationship* r = original.model.relationship(c.relationship);
      std::vector<Point> points;
      if (c.routing == Routing::Manual) points = c.bendpoints;
      if (c.routing == Routing::Orthogonal) {
        const std::vector<Point> route = route_connection(Routing::Orthogonal, std::span<const Point>{},
                                                          view.node(r->source)->rect, view.node(r->target)->rect);
        if (route.size() > 2) points.assign(route.begin() + 1, route.end() - 1);
      }
      for (Point& p : points) p = Point{moved(p.x, ox), moved(p.y, oy)};
      connections.push_back(connection_with(c.relationship, points.empty() ? Routing::Straight : Routing::Manual, points));
    }
    // Nodes in the order of the nesting.
    std::vector<Node> nodes;
    std::function<void(const std::optional<RecordId>&)> walk = [&](const std::optional<RecordId>& parent) {
      for (const Node& n : view.nodes) {
        if (n.parent != parent) continue;
        Node copy = n;
        const float x = moved(n.rect.min.x, ox);
        const float y = moved(n.rect.min.y, oy);
        copy.rect = Rect{{x, y}, {x + size_back(n.rect.width()), y + size_back(n.rect.height())}};
        copy.bpmn.reset();
        copy.dmn.reset();
        copy.nesting.reset();
        nodes.push_back(copy);
        walk(n.element);
      }
    };
    walk(std::nullopt);
    IdSet drawn;
    for (const Connection& c : connections) drawn.insert(c.relationship);
    for (Node& n : nodes) {
      if (!n.parent) continue;
      std::optional<RecordId> first;
      std::optional<RecordId> first_drawn;
      for (const Relationship& r : original.model.relationships) {
        if (r.source != *n.parent || r.target != n.element || !nesting_kind(r.kind)) continue;
        if (!first) first = r.id;
        if (!first_drawn && drawn.contains(r.id)) first_drawn = r.id;
      }
      if (!first) {
        n.parent.reset();
        continue;
      }
      n.nesting = first_drawn ? first_drawn : first;
      const bool shown = std::any_of(connections.begin(), connections.end(),
                                     [&](const Connection& c) { return c.relationship == *n.nesting; });
      if (!shown) connections.push_back(connection_with(*n.nesting, Routing::Straight));
    }
    view.nodes = std::move(nodes);
    view.connections = std::move(connections);
  }
  // Folders that hold a view, depth first in list order.
  std::vector<Folder> folders;
  std::function<bool(const RecordId&)> holds_view = [&](const RecordId& f) {
    for (const Diagram& v : e.diagrams) {
      if (v.folder == f) return true;
    }
    for (const Folder& sub : e.folders) {
      if (sub.parent == f && holds_view(sub.id)) return true;
    }
    return false;
  };
  std::function<void(const std::optional<RecordId>&)> keep = [&](const std::optional<RecordId>& parent) {
    for (const Folder& f : e.folders) {
      if (f.parent != parent || !holds_view(f.id)) continue;
      folders.push_back(f);
      keep(f.id);
    }
  };
  keep(std::nullopt);
  e.folders = std::move(folders);
  return e;
}

// The expected document with the ids the import gave (records matched by position).
void take_ids(Document& expected, const Document& imported) {
  std::unordered_map<RecordId, RecordId, RecordIdHash> to;
  auto match = [&](auto& mine, const auto& theirs, auto key) {
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) to[key(mine[i])] = key(theirs[i]);
  };
  match(expected.model.elements, imported.model.elements, [](const auto& r) { return r.id; });
  match(expected.model.relationships, imported.model.relationships, [](const auto& r) { return r.id; });
  match(expected.diagrams, imported.diagrams, [](const auto& r) { return r.id; });
  match(expected.folders, imported.folders, [](const auto& r) { return r.id; });
  auto swap = [&](RecordId& id) {
    if (const auto it = to.find(id); it != to.end()) id = it->second;
  };
  auto swap_optional = [&](std::optional<RecordId>& id) {
    if (id) swap(*id);
  };
  for (Element& e : expected.model.elements) swap(e.id);
  for (Relationship& r : expected.model.relationships) {
    swap(r.id);
    swap(r.source);
    swap(r.target);
  }
  for (Folder& f : expected.folders) {
    swap(f.id);
    swap_optional(f.parent);
  }
  for (Diagram& v : expected.diagrams) {
    swap(v.id);
    swap_optional(v.folder);
    for (Node& n : v.nodes) {
      swap(n.element);
      swap_optional(n.parent);
      swap_optional(n.nesting);
    }
    for (Connection& c : v.connections) swap(c.relationship);
  }
}

TEST(AmeffRoundTrip, ExportThenImportChangesExactlyWhatTheFormatLoses) {
  Document original = exchange_fixture();
  // What the format does not carry.
  original.model.elements[0].name = "  Klant  ";
  original.model.elements[2].columns.push_back(Column{"id", "INTEGER", true, true, true, std::nullopt});
  original.model.elements[5].decision_table = DecisionTable{};
  original.model.relationships[3].cardinality = Cardinality{};
  original.diagrams[0].notes.push_back(Note{Rect{{0, 0}, {50, 20}}, "notitie"});
  original.diagrams[0].view_refs.push_back(ViewRef{id(302), Rect{{600, 0}, {700, 50}}});
  original.diagrams[1].notation = Notation::Bpmn;
  original.diagrams[1].nodes[0].bpmn = BpmnShape::Task;
  // A second Aggregation from the group to the actor, which the view draws: it becomes the
  // nesting instead of the one the node had.
  original.model.relationships.push_back(relationship(id(111), RelationshipType::Aggregation, id(9), id(1)));
  original.diagrams[0].connections.push_back(connection_with(id(111), Routing::Straight));
  // A node nested under an element without a nesting relationship to it.
  original.diagrams[0].nodes.push_back(node_at(id(6), 0, 100, 5, 5, id(9)));
  // A container listed after what it holds.
  original.diagrams[2].nodes.push_back(node_at(id(1), 40, 40, 20, 20, id(9), id(109)));
  original.diagrams[2].nodes.push_back(node_at(id(9), 0, 0, 200, 200));
  normalize_document(original);

  Result<ExchangeImport> imported = read_ameff(write_ameff_model(original));
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_TRUE(imported->messages.empty());
  Document expected = expected_round_trip(original);
  take_ids(expected, imported->document);
  const Document& actual = imported->document;
  EXPECT_EQ(actual.model.name, expected.model.name);
  EXPECT_TRUE(actual.model.elements == expected.model.elements);
  EXPECT_TRUE(actual.model.relationships == expected.model.relationships);
  EXPECT_TRUE(actual.folders == expected.folders);
  ASSERT_EQ(actual.diagrams.size(), expected.diagrams.size());
  for (std::size_t v = 0; v < actual.diagrams.size(); ++v) {
    SCOPED_TRACE("view " + std::to_string(v));
    EXPECT_TRUE(actual.diagrams[v].nodes == expected.diagrams[v].nodes);
    EXPECT_TRUE(actual.diagrams[v].connections == expected.diagrams[v].connections);
    EXPECT_TRUE(actual.diagrams[v] == expected.diagrams[v]);
  }
  EXPECT_TRUE(actual == expected);
  // The differences are real: the round trip is not the identity.
  EXPECT_FALSE(actual == original);

}

}  // namespace
}  // namespace korvane
