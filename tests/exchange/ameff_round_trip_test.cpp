// Export then import is not the identity. This test writes down every difference the exchange
// format makes and checks that the round trip makes exactly those:
//  1. every record gets a new id (elements, relationships, views, folders);
//  2. names and documentation are trimmed; an element without name gets its kind's display
//     name; an owner is trimmed (a blank one is lost);
//  3. ERD columns, decision tables and cardinalities are lost;
//  4. every view becomes an ArchiMate view without BPMN and DMN shapes; its notes and view
//     references stay (a one-view export holds no other view: a reference to one comes back as
//     a note with that view's name, after the references and before the notes);
//  5. coordinates move by minus the smallest corner (never positive), so content at positive
//     coordinates stays where it lies, and are rounded to whole units; a size is rounded, at
//     least 1, and comes back at least 10;
//  6. the nodes come in the order of the nesting (each container followed by what it holds);
//  7. a Straight connection stays Straight; a Manual one keeps its bendpoints (moved as above),
//     or becomes Straight without any; an Orthogonal one becomes Manual through the two corners
//     of its elbow, or Straight when its route is straight;
//  8. a nested node keeps its container and nesting relationship (whichever way it runs); where
//     another relationship of a nesting kind joins the same two elements, the nesting's own
//     relationship comes after the other connections, Straight; a node nested without
//     relationship comes back in its container without relationship when no relationship of a
//     nesting kind joins it to its container (so that it is still painted and hit above it),
//     else nested through the first of those the view draws, or the first (those from the
//     container first); a nesting relationship that the view did not draw gets a Straight
//     connection;
//  9. the folders come back in the order of the tree, empty ones too.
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
#include "persist/model_file.hpp"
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
  // Relationships of a nesting kind per pair of elements, either way.
  auto joins = [](const Relationship& r, const RecordId& a, const RecordId& b) {
    return (r.source == a && r.target == b) || (r.source == b && r.target == a);
  };
  for (Diagram& view : e.diagrams) {
    view.name = std::string(trim(view.name));
    view.notation = Notation::ArchiMate;
    float mx = 0;
    float my = 0;
    auto include = [&](Point p) {
      mx = std::min(mx, p.x);
      my = std::min(my, p.y);
    };
    for (const Node& n : view.nodes) include(n.rect.min);
    for (const Connection& c : view.connections) {
      for (const Point& p : c.bendpoints) include(p);
    }
    for (const ViewRef& r : view.view_refs) include(r.rect.min);
    for (const Note& n : view.notes) include(n.rect.min);
    const double ox = 0.0 - mx;
    const double oy = 0.0 - my;
    auto placed = [&](const Rect& r) {
      const float x = moved(r.min.x, ox);
      const float y = moved(r.min.y, oy);
      return Rect{{x, y}, {x + size_back(r.width()), y + size_back(r.height())}};
    };
    for (ViewRef& r : view.view_refs) r.rect = placed(r.rect);
    for (Note& n : view.notes) n.rect = placed(n.rect);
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
        copy.rect = placed(n.rect);
        copy.bpmn.reset();
        copy.dmn.reset();
        nodes.push_back(copy);
        walk(n.element);
      }
    };
    walk(std::nullopt);
    // The nestings whose relationship another one of a nesting kind could be taken for.
    for (const Node& n : nodes) {
      if (!n.parent || !n.nesting) continue;
      const std::size_t between = std::count_if(
          original.model.relationships.begin(), original.model.relationships.end(),
          [&](const Relationship& r) { return nesting_kind(r.kind) && joins(r, n.element, *n.parent); });
      if (between > 1) connections.push_back(connection_with(*n.nesting, Routing::Straight));
    }
    IdSet drawn;
    for (const Connection& c : connections) drawn.insert(c.relationship);
    for (Node& n : nodes) {
      if (!n.parent) continue;
      if (!n.nesting) {
        std::optional<RecordId> first;
        std::optional<RecordId> first_drawn;
        for (bool outward : {true, false}) {
          for (const Relationship& r : original.model.relationships) {
            const bool ends = outward ? (r.source == *n.parent && r.target == n.element)
                                      : (r.source == n.element && r.target == *n.parent);
            if (!ends || !nesting_kind(r.kind)) continue;
            if (!first) first = r.id;
            if (!first_drawn && drawn.contains(r.id)) first_drawn = r.id;
          }
        }
        if (!first) continue;  // nested without relationship, as it was
        n.nesting = first_drawn ? first_drawn : first;
      }
      if (drawn.insert(*n.nesting).second) connections.push_back(connection_with(*n.nesting, Routing::Straight));
    }
    view.nodes = std::move(nodes);
    view.connections = std::move(connections);
  }
  // Folders depth first in list order.
  std::vector<Folder> folders;
  std::function<void(const std::optional<RecordId>&)> keep = [&](const std::optional<RecordId>& parent) {
    for (const Folder& f : e.folders) {
      if (f.parent != parent) continue;
      folders.push_back(f);
      keep(f.id);
    }
  };
  keep(std::nullopt);
  e.folders = std::move(folders);
  return e;
}

// The document whose whole export says what the export of the view at `position` says: the
// elements the view shows, the relationships it draws or nests through, that view alone in no
// folder, its references to other views as notes with their names.
Document one_view_document(const Document& original, std::size_t position) {
  const Diagram& view = original.diagrams[position];
  Document d;
  d.model.name = original.model.name;
  const IdSet shown = view.shown_elements();
  IdSet drawn = view.nesting_relationships();
  for (const Connection& c : view.connections) drawn.insert(c.relationship);
  for (const Element& e : original.model.elements) {
    if (shown.contains(e.id)) d.model.elements.push_back(e);
  }
  for (const Relationship& r : original.model.relationships) {
    if (drawn.contains(r.id)) d.model.relationships.push_back(r);
  }
  Diagram only = view;
  only.folder.reset();
  only.view_refs.clear();
  only.notes.clear();
  for (const ViewRef& r : view.view_refs) {
    if (r.view == view.id) {
      only.view_refs.push_back(r);
      continue;
    }
    for (const Diagram& other : original.diagrams) {
      if (other.id == r.view) only.notes.push_back(Note{r.rect, other.name});
    }
  }
  only.notes.insert(only.notes.end(), view.notes.begin(), view.notes.end());
  d.diagrams.push_back(std::move(only));
  normalize_document(d);
  return d;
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
    for (ViewRef& r : v.view_refs) swap(r.view);
  }
}

// The fixture with what the format carries and what it does not.
Document round_trip_fixture() {
  Document original = exchange_fixture();
  // What the format does not carry.
  original.model.elements[0].name = "  Klant  ";
  original.model.elements[2].columns.push_back(Column{"id", "INTEGER", true, true, true, std::nullopt});
  original.model.elements[5].decision_table = DecisionTable{};
  original.model.relationships[3].cardinality = Cardinality{};
  original.diagrams[1].notation = Notation::Bpmn;
  original.diagrams[1].nodes[0].bpmn = BpmnShape::Task;
  // Texts with carriage returns, alone and before a line feed.
  original.model.elements[0].documentation = "Regel 1\r\nRegel 2\rRegel 3";
  original.model.elements[1].name = "Proces\rmet CR";
  original.model.elements[3].owner = "Eigen\r\naar";
  original.model.relationships[3].name = "Levert\r\nsnel";
  original.diagrams[1].name = "Tweede\rview";
  original.folders[1].name = "Sub\r\n<B>";
  // Notes and view references, one to the view itself.
  original.diagrams[0].notes.push_back(Note{Rect{{0, -60}, {50, -40}}, "notitie\r\nmet \"twee\" regels "});
  original.diagrams[0].notes.push_back(Note{Rect{{700, 300}, {703, 305}}, ""});
  original.diagrams[0].view_refs.push_back(ViewRef{id(302), Rect{{600, 0}, {700, 50}}});
  original.diagrams[0].view_refs.push_back(ViewRef{id(301), Rect{{600, 100}, {700, 150}}});
  original.diagrams[2].view_refs.push_back(ViewRef{id(301), Rect{{300, 0}, {400, 50}}});
  // A second Aggregation from the group to the actor, which the view draws (beside the
  // Composition 111): the nesting keeps the one the node had.
  original.model.relationships.push_back(relationship(id(113), RelationshipType::Aggregation, id(9), id(1)));
  original.diagrams[0].connections.push_back(connection_with(id(113), Routing::Straight));
  // A node nested under an element without a nesting relationship to it.
  original.diagrams[0].nodes.push_back(node_at(id(6), 0, 100, 5, 5, id(9)));
  // A container listed after what it holds.
  original.diagrams[2].nodes.push_back(node_at(id(1), 40, 40, 20, 20, id(9), id(109)));
  original.diagrams[2].nodes.push_back(node_at(id(9), 0, 0, 200, 200));
  // A table nested in its database: the Realization runs from the child to its container.
  original.model.elements.push_back(element(id(11), ElementType::Artifact, "Tabel"));
  original.model.relationships.push_back(relationship(id(112), RelationshipType::Realization, id(11), id(10)));
  original.diagrams[2].nodes.push_back(node_at(id(10), 300, 300, 300, 200));
  original.diagrams[2].nodes.push_back(node_at(id(11), 320, 340, 140, 60, id(10), id(112)));
  original.diagrams[2].connections.push_back(connection_with(id(112), Routing::Orthogonal));
  // An empty folder inside an empty folder.
  original.folders.push_back(folder(id(204), "Leeg binnen", id(203)));
  normalize_document(original);
  return original;
}

void expect_same(const Document& actual, Document expected) {
  take_ids(expected, actual);
  EXPECT_EQ(actual.model.name, expected.model.name);
  EXPECT_TRUE(actual.model.elements == expected.model.elements);
  EXPECT_TRUE(actual.model.relationships == expected.model.relationships);
  EXPECT_TRUE(actual.folders == expected.folders);
  ASSERT_EQ(actual.diagrams.size(), expected.diagrams.size());
  for (std::size_t v = 0; v < actual.diagrams.size(); ++v) {
    SCOPED_TRACE("view " + std::to_string(v));
    EXPECT_TRUE(actual.diagrams[v].nodes == expected.diagrams[v].nodes);
    EXPECT_TRUE(actual.diagrams[v].connections == expected.diagrams[v].connections);
    EXPECT_EQ(actual.diagrams[v].notes, expected.diagrams[v].notes);
    EXPECT_EQ(actual.diagrams[v].view_refs, expected.diagrams[v].view_refs);
    EXPECT_TRUE(actual.diagrams[v] == expected.diagrams[v]);
  }
  EXPECT_TRUE(actual == expected);
}

TEST(AmeffRoundTrip, ExportThenImportChangesExactlyWhatTheFormatLoses) {
  const Document original = round_trip_fixture();
  const std::string text = write_ameff_model(original);
  EXPECT_EQ(schema_faults_of_text(text, "round-trip.xml"), "");
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_TRUE(imported->messages.empty());
  const Document& actual = imported->document;
  expect_same(actual, expected_round_trip(original));
  // The differences are real: the round trip is not the identity.
  EXPECT_FALSE(actual == original);
  // What the fixture is for: the nestings came back with their own relationships, the texts
  // with their carriage returns, the empty folders and the view references.
  EXPECT_EQ(actual.diagrams[0].nodes[1].nesting, actual.model.relationships[8].id);
  EXPECT_EQ(actual.diagrams[2].nodes.back().nesting, actual.model.relationships.back().id);
  EXPECT_EQ(actual.model.elements[0].documentation, "Regel 1\r\nRegel 2\rRegel 3");
  EXPECT_EQ(actual.folders.size(), 4u);
  EXPECT_EQ(actual.diagrams[0].view_refs.size(), 3u);
}

TEST(AmeffRoundTrip, OneViewComesBackWithWhatItShows) {
  const Document original = round_trip_fixture();
  for (std::size_t v = 0; v < original.diagrams.size(); ++v) {
    SCOPED_TRACE("export of view " + std::to_string(v));
    const std::string text = write_ameff_view(original, v);
    EXPECT_EQ(schema_faults_of_text(text, "round-trip-view.xml"), "");
    Result<ExchangeImport> imported = read_ameff(text);
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_TRUE(imported->messages.empty());
    expect_same(imported->document, expected_round_trip(one_view_document(original, v)));
  }
}

// Content at positive coordinates comes back where it lay: nodes (nested ones too), bendpoints,
// notes and view references; a view reaching into negative coordinates moves just so far that
// its leftmost and topmost content lies at 0.
TEST(AmeffRoundTrip, ExportThenImportPutsContentBackWhereItLay) {
  Document doc = exchange_fixture();
  doc.diagrams.resize(2);
  Diagram& placed = doc.diagrams[1];
  placed.nodes.clear();
  placed.connections.clear();
  placed.nodes.push_back(node_at(id(9), 40, 60, 400, 300));
  placed.nodes.push_back(node_at(id(1), 80, 120, 140, 60, id(9), id(109)));
  placed.nodes.push_back(node_at(id(3), 600, 100, 120, 55));
  placed.connections.push_back(connection_with(id(107), Routing::Manual, {{150, 420}, {660, 420}}));
  placed.notes.push_back(Note{Rect{{500, 20}, {600, 80}}, "notitie"});
  placed.view_refs.push_back(ViewRef{doc.diagrams[0].id, Rect{{600, 300}, {740, 360}}});
  Diagram& negative = doc.diagrams[0];
  negative.nodes.clear();
  negative.connections.clear();
  negative.view_refs.clear();
  negative.nodes.push_back(node_at(id(4), -35, 10, 140, 60));
  negative.nodes.push_back(node_at(id(2), 100, 50, 140, 60));
  negative.notes.push_back(Note{Rect{{0, -20}, {100, 30}}, "boven"});
  normalize_document(doc);

  Result<ExchangeImport> imported = read_ameff(write_ameff_model(doc));
  ASSERT_TRUE(imported) << imported.error();
  const Diagram& back = imported->document.diagrams[1];
  ASSERT_EQ(back.nodes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back.nodes[i].rect, placed.nodes[i].rect) << i;
  EXPECT_TRUE(back.nodes[1].parent);
  const auto manual = std::find_if(back.connections.begin(), back.connections.end(),
                                   [](const Connection& c) { return c.routing == Routing::Manual; });
  ASSERT_NE(manual, back.connections.end());
  EXPECT_EQ(manual->bendpoints, (std::vector<Point>{{150, 420}, {660, 420}}));
  EXPECT_EQ(back.notes, placed.notes);
  ASSERT_EQ(back.view_refs.size(), 1u);
  EXPECT_EQ(back.view_refs[0].rect, placed.view_refs[0].rect);

  const Diagram& moved_view = imported->document.diagrams[0];
  ASSERT_EQ(moved_view.nodes.size(), 2u);
  EXPECT_EQ(moved_view.nodes[0].rect, (Rect{{0, 30}, {140, 90}}));
  EXPECT_EQ(moved_view.nodes[1].rect, (Rect{{135, 70}, {275, 130}}));
  EXPECT_EQ(moved_view.notes[0].rect, (Rect{{35, 0}, {135, 50}}));
}

// A model of another tool, where many boxes overlap without nesting: saving and opening keeps
// each view's node order, so what lies on top stays on top.
TEST(AmeffRoundTrip, AnImportedModelKeepsWhatLiesOnTopThroughTheModelFile) {
  const std::string text = read_text_file(std::filesystem::path(KORVANE_TEST_DATA_DIR) / "samples" /
                                          "exchange-tools" / "archisurance.xml");
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_TRUE(imported) << imported.error();
  const Document& doc = imported->document;
  Result<Document> back = parse_model_file(model_file_text(doc));
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->diagrams.size(), doc.diagrams.size());
  for (const Diagram& view : doc.diagrams) {
    SCOPED_TRACE(view.name);
    const auto again = std::find_if(back->diagrams.begin(), back->diagrams.end(),
                                    [&](const Diagram& d) { return d.id == view.id; });
    ASSERT_NE(again, back->diagrams.end());
    EXPECT_EQ(again->node_elements(), view.node_elements());
  }
  // Exported and imported again, every box, note and view reference lies where it lay.
  Result<ExchangeImport> again = read_ameff(write_ameff_model(doc));
  ASSERT_TRUE(again) << again.error();
  ASSERT_EQ(again->document.diagrams.size(), doc.diagrams.size());
  for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
    const Diagram& view = doc.diagrams[v];
    const Diagram& back_view = again->document.diagrams[v];
    SCOPED_TRACE(view.name);
    ASSERT_EQ(back_view.nodes.size(), view.nodes.size());
    for (std::size_t i = 0; i < view.nodes.size(); ++i) EXPECT_EQ(back_view.nodes[i].rect, view.nodes[i].rect) << i;
    EXPECT_EQ(back_view.notes, view.notes);
    ASSERT_EQ(back_view.view_refs.size(), view.view_refs.size());
    for (std::size_t i = 0; i < view.view_refs.size(); ++i) {
      EXPECT_EQ(back_view.view_refs[i].rect, view.view_refs[i].rect) << i;
    }
  }
}

}  // namespace
}  // namespace korvane
