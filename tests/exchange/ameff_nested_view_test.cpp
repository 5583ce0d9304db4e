// Issue 59 item 4: what an imported exchange file shows is never drawn or hit under a node it lay
// inside in the file. A node nested in the file under an element to which no relationship of a
// nesting kind joins it stays in that node, nested without a relationship (as a BPMN view holds
// an event in a lane), instead of becoming a top-level node that the paint order (by nesting
// depth) draws under the fill of what enclosed it. Checked on the program's own export of a BPMN
// view and on a hand-written file, as imported and through the model file, saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ameff_fixtures.hpp"
#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/normalize.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"
#include "paint/font_metrics.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

Point centre_of(const Rect& r) { return Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}; }

// The element ids of the nodes in the order the diagram painter draws them.
std::vector<RecordId> painted_nodes(const Document& document, const Diagram& view) {
  DisplayList list;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  Painter painter(list, ScreenRect::unbounded(), &layout);
  const std::vector<ViewName> names = view_names(document);
  paint_diagram(painter, document, view, names, ViewTransform{1.0f, {}}, PaintStyle{1.0f, kBlack, kWhite},
                PaintHighlight{});
  std::vector<RecordId> order;
  for (const TagRun& run : list.tag_runs()) {
    if (run.tag.kind != ItemKind::Node) continue;
    if (std::find(order.begin(), order.end(), run.tag.id) == order.end()) order.push_back(run.tag.id);
  }
  return order;
}

// Every node of the view is seen and hit where it lies: the painter draws it after every other
// node that holds its centre, but what is nested in it (so no fill covers it), and the node at its
// centre is itself, or one nested in it that lies there.
void expect_in_sight_and_hit(const Document& document, const Diagram& view) {
  const std::vector<RecordId> painted = painted_nodes(document, view);
  ASSERT_EQ(painted.size(), view.nodes.size());
  const auto rank = [&](const RecordId& element) {
    return static_cast<std::size_t>(std::find(painted.begin(), painted.end(), element) - painted.begin());
  };
  for (const Node& n : view.nodes) {
    const Element* e = document.model.element(n.element);
    ASSERT_NE(e, nullptr);
    SCOPED_TRACE(e->name + " " + text_of(n.rect));
    const Point c = centre_of(n.rect);
    const std::vector<RecordId> inside = view.descendants(n.element);  // itself first
    bool covered_by_own_content = false;
    for (const Node& other : view.nodes) {
      if (other.element == n.element || !other.rect.contains(c)) continue;
      if (std::find(inside.begin(), inside.end(), other.element) != inside.end()) {
        covered_by_own_content = true;
        continue;
      }
      EXPECT_LT(rank(other.element), rank(n.element)) << "drawn over it: " << document.model.element(other.element)->name;
    }
    const std::optional<RecordId> hit = view.node_at(c, {});
    if (covered_by_own_content) {
      ASSERT_TRUE(hit);
      EXPECT_NE(std::find(inside.begin(), inside.end(), *hit), inside.end());
    } else {
      EXPECT_EQ(hit, n.element);
    }
  }
}

// The document saved to the model file in a fresh folder and opened from there.
Document saved_and_reopened(const Document& document, const TempFolder& folder, const std::string& name) {
  const std::filesystem::path path = folder.path() / name;
  const Status saved = save_model_file(path, document);
  EXPECT_TRUE(saved) << saved.error();
  Result<Document> read = open_model_file(path);
  EXPECT_TRUE(read) << read.error();
  return read ? std::move(*read) : Document{};
}

const Diagram* view_named_in(const Document& document, const std::string& name) {
  const auto it = std::find_if(document.diagrams.begin(), document.diagrams.end(),
                               [&](const Diagram& d) { return d.name == name; });
  return it == document.diagrams.end() ? nullptr : &*it;
}

// The checks after the import and after a save and a reopen, and the reopened model saved and
// opened once more shows the view exactly so (a fixed point). `where` gives each element's
// rectangle as the file put it, `parent` the element that enclosed it in the file.
void expect_imported_in_sight(const Document& imported, const std::string& view_name,
                              const std::vector<std::pair<RecordId, Rect>>& where,
                              const std::vector<std::pair<RecordId, std::optional<RecordId>>>& parent) {
  const Diagram* view = view_named_in(imported, view_name);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->nodes.size(), where.size());
  for (const auto& [element, rect] : where) {
    const Node* n = view->node(element);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->rect, rect) << imported.model.element(element)->name << " " << text_of(n->rect);
  }
  for (const auto& [element, enclosing] : parent) {
    EXPECT_EQ(view->node(element)->parent, enclosing) << imported.model.element(element)->name;
  }
  {
    SCOPED_TRACE("as imported");
    expect_in_sight_and_hit(imported, *view);
  }

  const TempFolder folder;
  const Document reopened = saved_and_reopened(imported, folder, "import.plessdoc");
  const Diagram* back = view_named_in(reopened, view_name);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->nodes.size(), view->nodes.size());
  for (std::size_t i = 0; i < view->nodes.size(); ++i) {
    const Node& was = view->nodes[i];
    const Node& now = back->nodes[i];
    EXPECT_EQ(now.element, was.element);
    EXPECT_EQ(now.rect, as_filed(was.rect)) << text_of(was.rect);  // the file's grid, nothing else
    EXPECT_EQ(now.parent, was.parent);
    EXPECT_EQ(now.nesting, was.nesting);
  }
  {
    SCOPED_TRACE("saved and reopened");
    expect_in_sight_and_hit(reopened, *back);
  }
  const Document again = saved_and_reopened(reopened, folder, "again.plessdoc");
  const Diagram* same = view_named_in(again, view_name);
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(*same == *back);
  EXPECT_EQ(model_file_text(again), model_file_text(reopened));
}

// A BPMN view as the canvas makes it: a pool with two lanes (each nested through an Assignment
// from the pool), tasks nested in the lanes through Assignments, and a start, an intermediate and
// an end event and an exclusive gateway nested in the lanes without a relationship, with
// sequence flows (Triggering) between them; left of the origin, as "Proces 1" opens.
struct BpmnProcess {
  Document document;
  RecordId pool = id(1), sales = id(2), stock = id(3), start = id(4), take = id(5), gateway = id(6),
           send = id(7), wait = id(8), end = id(9);

  BpmnProcess() {
    Model& m = document.model;
    m.elements = {element(pool, ElementType::BusinessActor, "Klant"),
                  element(sales, ElementType::Role, "Verkoop"),
                  element(stock, ElementType::Role, "Magazijn"),
                  element(start, ElementType::Event, "Bestelling binnen"),
                  element(take, ElementType::Process, "Bestelling aannemen"),
                  element(gateway, ElementType::Junction, "Op voorraad?"),
                  element(send, ElementType::Process, "Verzenden"),
                  element(wait, ElementType::Event, "Wachten op levering"),
                  element(end, ElementType::Event, "Verzonden")};
    m.relationships = {relationship(id(101), RelationshipType::Assignment, pool, sales),
                       relationship(id(102), RelationshipType::Assignment, pool, stock),
                       relationship(id(103), RelationshipType::Assignment, sales, take),
                       relationship(id(104), RelationshipType::Assignment, stock, send),
                       relationship(id(105), RelationshipType::Triggering, start, take),
                       relationship(id(106), RelationshipType::Triggering, take, gateway),
                       relationship(id(107), RelationshipType::Triggering, gateway, send),
                       relationship(id(108), RelationshipType::Triggering, gateway, wait),
                       relationship(id(109), RelationshipType::Triggering, wait, send),
                       relationship(id(110), RelationshipType::Triggering, send, end)};
    Diagram view = view_named(id(301), "Proces 1");
    view.notation = Notation::Bpmn;
    const auto shape = [&](RecordId e, BpmnShape s, Rect r, std::optional<RecordId> parent = std::nullopt,
                           std::optional<RecordId> nesting = std::nullopt) {
      Node n = node_at(e, r.min.x, r.min.y, r.width(), r.height(), parent, nesting);
      n.bpmn = s;
      view.nodes.push_back(n);
    };
    shape(pool, BpmnShape::Pool, box(-180, 40, 640, 220));
    shape(sales, BpmnShape::Lane, box(-150, 40, 610, 110), pool, id(101));
    shape(stock, BpmnShape::Lane, box(-150, 150, 610, 110), pool, id(102));
    shape(start, BpmnShape::StartEvent, box(-100, 75, 40, 40), sales);
    shape(take, BpmnShape::Task, box(-20, 60, 120, 70), sales, id(103));
    shape(gateway, BpmnShape::ExclusiveGateway, box(140, 70, 50, 50), sales);
    shape(wait, BpmnShape::IntermediateEvent, box(140, 185, 40, 40), stock);
    shape(send, BpmnShape::Task, box(240, 170, 120, 70), stock, id(104));
    shape(end, BpmnShape::EndEvent, box(400, 185, 40, 40), stock);
    for (std::uint64_t r = 101; r <= 110; ++r) view.connections.push_back(connection_with(id(r), Routing::Orthogonal));
    document.diagrams.push_back(std::move(view));
    normalize_document(document);
  }

  static Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }
};

// The imported element of the same kind and name.
RecordId imported_element(const Document& imported, const Document& original, const RecordId& element) {
  const Element* e = original.model.element(element);
  const auto it = std::find_if(imported.model.elements.begin(), imported.model.elements.end(),
                               [&](const Element& x) { return x.name == e->name && x.kind == e->kind; });
  return it == imported.model.elements.end() ? RecordId{} : it->id;
}

TEST(AmeffNestedView, TheProgramsOwnBpmnExportComesBackWithEveryNodeInSightAndClickable) {
  const BpmnProcess process;
  const Diagram& drawn = process.document.diagrams.front();
  // The events and the gateway lie in their lane without a relationship; the program draws them
  // above it.
  expect_in_sight_and_hit(process.document, drawn);

  const std::string text = write_ameff_model(process.document);
  EXPECT_EQ(schema_faults_of_text(text, "bpmn-process.xml"), "");
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_TRUE(imported->messages.empty());
  const Document& doc = imported->document;

  // Where the file put each node: the view moved right so far that its leftmost content lies at 0.
  std::vector<std::pair<RecordId, Rect>> where;
  std::vector<std::pair<RecordId, std::optional<RecordId>>> parents;
  for (const Node& n : drawn.nodes) {
    const RecordId e = imported_element(doc, process.document, n.element);
    ASSERT_FALSE(e.is_nil()) << process.document.model.element(n.element)->name;
    Rect r = n.rect;
    r.min.x += 180;
    r.max.x += 180;
    where.emplace_back(e, r);
    parents.emplace_back(e, n.parent ? std::optional<RecordId>(imported_element(doc, process.document, *n.parent))
                                     : std::nullopt);
  }
  expect_imported_in_sight(doc, "Proces 1", where, parents);

  // The tasks and lanes come back nested through their Assignments; the events and the gateway
  // in their lane without one.
  const Diagram& view = *view_named_in(doc, "Proces 1");
  for (const RecordId& e : {process.sales, process.stock, process.take, process.send}) {
    EXPECT_TRUE(view.node(imported_element(doc, process.document, e))->nesting) << process.document.model.element(e)->name;
  }
  for (const RecordId& e : {process.start, process.gateway, process.wait, process.end}) {
    const Node* n = view.node(imported_element(doc, process.document, e));
    EXPECT_TRUE(n->parent);
    EXPECT_FALSE(n->nesting);
  }

  // Exported again, the file nests them as before and imports to the same view.
  Result<ExchangeImport> again = read_ameff(write_ameff_model(doc));
  ASSERT_TRUE(again) << again.error();
  const Diagram& back = *view_named_in(again->document, "Proces 1");
  ASSERT_EQ(back.nodes.size(), view.nodes.size());
  for (std::size_t i = 0; i < view.nodes.size(); ++i) {
    EXPECT_EQ(back.nodes[i].rect, view.nodes[i].rect) << i;
    EXPECT_EQ(back.nodes[i].parent.has_value(), view.nodes[i].parent.has_value()) << i;
    EXPECT_EQ(back.nodes[i].nesting.has_value(), view.nodes[i].nesting.has_value()) << i;
  }
}

// An Application Component nested in a Business Role nested in a Business Actor, with an
// Assignment from the actor to the role and no relationship between the role and the component,
// as another tool writes it.
TEST(AmeffNestedView, AComponentInARoleWithoutRelationshipStaysInSightAndClickable) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<model xmlns=\"http://www.opengroup.org/xsd/archimate/3.0/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" identifier=\"m\">\n"
      "  <name xml:lang=\"nl\">Handgeschreven</name>\n"
      "  <elements>\n"
      "    <element identifier=\"actor\" xsi:type=\"BusinessActor\"><name xml:lang=\"nl\">Klant</name></element>\n"
      "    <element identifier=\"role\" xsi:type=\"BusinessRole\"><name xml:lang=\"nl\">Koper</name></element>\n"
      "    <element identifier=\"app\" xsi:type=\"ApplicationComponent\"><name xml:lang=\"nl\">Webwinkel</name></element>\n"
      "  </elements>\n"
      "  <relationships>\n"
      "    <relationship identifier=\"as\" source=\"actor\" target=\"role\" xsi:type=\"Assignment\"/>\n"
      "  </relationships>\n"
      "  <views><diagrams>\n"
      "    <view identifier=\"v\" xsi:type=\"Diagram\"><name xml:lang=\"nl\">Klantbeeld</name>\n"
      "      <node identifier=\"n-actor\" elementRef=\"actor\" xsi:type=\"Element\" x=\"40\" y=\"40\" w=\"400\" h=\"300\">\n"
      "        <node identifier=\"n-role\" elementRef=\"role\" xsi:type=\"Element\" x=\"80\" y=\"100\" w=\"300\" h=\"200\">\n"
      "          <node identifier=\"n-app\" elementRef=\"app\" xsi:type=\"Element\" x=\"120\" y=\"160\" w=\"140\" h=\"60\"/>\n"
      "        </node>\n"
      "      </node>\n"
      "    </view>\n"
      "  </diagrams></views>\n"
      "</model>\n";
  EXPECT_EQ(schema_faults_of_text(text, "component-in-role.xml"), "");
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_TRUE(imported) << imported.error();
  const Document& doc = imported->document;
  const auto named = [&](const std::string& name) {
    const auto it = std::find_if(doc.model.elements.begin(), doc.model.elements.end(),
                                 [&](const Element& e) { return e.name == name; });
    return it == doc.model.elements.end() ? RecordId{} : it->id;
  };
  const RecordId actor = named("Klant"), role = named("Koper"), app = named("Webwinkel");
  expect_imported_in_sight(doc, "Klantbeeld",
                           {{actor, Rect{{40, 40}, {440, 340}}},
                            {role, Rect{{80, 100}, {380, 300}}},
                            {app, Rect{{120, 160}, {260, 220}}}},
                           {{actor, std::nullopt}, {role, actor}, {app, role}});
  const Diagram& view = *view_named_in(doc, "Klantbeeld");
  EXPECT_EQ(view.node(role)->nesting, doc.model.relationships.at(0).id);
  EXPECT_EQ(view.node(app)->nesting, std::nullopt);
  // The Assignment the role's nesting stands for is its only connection.
  ASSERT_EQ(view.connections.size(), 1u);
  EXPECT_EQ(view.connections[0].relationship, doc.model.relationships.at(0).id);
}

}  // namespace
}  // namespace korvane
