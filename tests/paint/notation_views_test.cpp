// One typical view per notation, painted whole: every node and line is drawn, in its
// notation's look, with finite coordinates only.
#include <gtest/gtest.h>

#include "paint/diagram_painter.hpp"
#include "paint/element_colours.hpp"
#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

// Records one painting of a document's first diagram and answers the tests' questions about it.
// Call paint first: first_rect and expect_sound only read what the last paint left in list.
struct Painted {
  DisplayList list;
  // With the factor 0.5 a character is half the font size wide, so text measures the same on every
  // machine, whatever fonts are installed.
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};

  void paint(const Document& document, float zoom = 1.0f) {
    // Without this a second paint would append to the first, and first_rect would still find the
    // old shapes. Pointers it returned earlier must not be used after this point.
    list.clear();
    // The clip has room for all the views below at the zooms they use: the widest reaches x = 900.
    // A node that records nothing is therefore a failure of its painting and not of its position.
    Painter painter(list, ScreenRect{{0, 0}, {1280, 1024}}, &layout);
    const auto names = view_names(document);
    PaintHighlight highlight;
    // The zoom goes in twice, through the transform for positions and through the style, and the
    // two must agree.
    paint_diagram(painter, document, document.diagrams.front(), names, ViewTransform{zoom, {10, 10}},
                  PaintStyle{zoom, kBlack, kWhite}, highlight);
  }

  // The first rectangle recorded for the node.
  const RectShape* first_rect(const RecordId& element) const {
    // shapes_of lists indices in the order of recording, so the first match is the rectangle
    // painted underneath the node's later ones, which in these views is its box. Gives null when
    // the node recorded no rectangle, as for a shape made only of paths or circles.
    for (std::size_t i : list.shapes_of(ItemTag::node(element))) {
      if (const auto* r = std::get_if<RectShape>(&list[i])) return r;
    }
    return nullptr;
  }

  // The checks that hold for every notation; each test adds those of its own look afterwards.
  void expect_sound(const Document& document) const {
    const Diagram& view = document.diagrams.front();
    for (const Node& n : view.nodes) {
      // Shapes are looked up by element, so two nodes showing the same element would share a tag
      // and one of them could hide the other's absence. The views here use each element once.
      EXPECT_FALSE(list.shapes_of(ItemTag::node(n.element)).empty());
    }
    const IdSet nested = view.nesting_relationships();
    for (const Connection& c : view.connections) {
      // Compares two truth values and so checks both ways: a relationship shown by nesting must
      // draw no line, and any other must draw at least one shape.
      EXPECT_EQ(list.shapes_of(ItemTag::connection(c.relationship)).empty(), nested.contains(c.relationship));
    }
    // Goes over the whole list instead of the tagged items, so shapes that belong to no node or
    // connection are checked as well.
    for (const Shape& s : list.shapes()) EXPECT_TRUE(paint_test::all_finite(list, s));
  }
};

TEST(NotationViews, ArchiMate) {
  ViewFixture f(Notation::ArchiMate);
  const RecordId group = f.node(ElementType::Grouping, "Klantdomein", {{0, 0}, {420, 240}});
  const RecordId actor = f.node(ElementType::BusinessActor, "Klant", {{20, 40}, {160, 100}}, group);
  const RecordId object = f.node(ElementType::BusinessObject, "Order", {{220, 40}, {360, 100}}, group);
  const RecordId product = f.node(ElementType::Product, "Abonnement", {{500, 40}, {640, 100}});
  const RecordId app = f.node(ElementType::ApplicationComponent, "Portaal", {{500, 200}, {640, 260}});
  const RecordId junction = f.node(ElementType::Junction, "", {{300, 300}, {315, 315}});
  // Makes this aggregation the one that the nesting stands for, so expect_sound demands that it
  // has no line. The parent passed to f.node does not name a relationship by itself.
  f.node_of(actor).nesting = f.connect(RelationshipType::Aggregation, group, actor);
  f.connect(RelationshipType::Access, app, object, Routing::Orthogonal);
  f.connect(RelationshipType::Serving, app, actor, Routing::Manual);
  // back() is the connection added just above. Another connect in between would give the bend
  // point to the wrong line.
  f.view().connections.back().bendpoints = {{300, 280}};
  f.connect(RelationshipType::Association, product, junction);
  // A note is not one of the view's nodes, so expect_sound covers it only through the check for
  // finite coordinates.
  f.view().notes.push_back(Note{{{0, 400}, {200, 460}}, "Concept\nversie 2"});
  Painted p;
  p.paint(f.document);
  p.expect_sound(f.document);
  EXPECT_EQ(p.first_rect(actor)->fill, element_fill_colour(ElementType::BusinessActor));
  // A literal, unlike the line above, so a change in the colour table itself shows up here.
  EXPECT_EQ(p.first_rect(app)->fill, (Rgba{181, 255, 255, 255}));
}

TEST(NotationViews, Bpmn) {
  ViewFixture f(Notation::Bpmn);
  const RecordId pool = f.node(ElementType::BusinessActor, "Bestelling", {{0, 0}, {900, 300}});
  const RecordId lane = f.node(ElementType::Role, "Verkoop", {{30, 0}, {900, 150}}, pool);
  const RecordId start = f.node(ElementType::Event, "Start", {{80, 50}, {120, 90}}, lane);
  const RecordId task = f.node(ElementType::Process, "Order invoeren", {{160, 35}, {280, 105}}, lane);
  const RecordId gateway = f.node(ElementType::Junction, "Akkoord?", {{320, 45}, {370, 95}}, lane);
  const RecordId end = f.node(ElementType::Event, "Klaar", {{420, 50}, {460, 90}}, lane);
  const RecordId store = f.node(ElementType::DataObject, "Orders", {{200, 200}, {254, 250}}, pool);
  const RecordId plain = f.node(ElementType::Goal, "Zonder vorm", {{600, 200}, {740, 260}});
  // The BPMN shape is set on the node, separately from the element's type: start and end are both
  // Events and differ only here. The node plain must stay without one, since its fill is checked
  // as an ArchiMate box.
  f.node_of(pool).bpmn = BpmnShape::Pool;
  f.node_of(lane).bpmn = BpmnShape::Lane;
  f.node_of(start).bpmn = BpmnShape::StartEvent;
  f.node_of(task).bpmn = BpmnShape::UserTask;
  f.node_of(gateway).bpmn = BpmnShape::ExclusiveGateway;
  f.node_of(end).bpmn = BpmnShape::EndEvent;
  f.node_of(store).bpmn = BpmnShape::DataStore;
  f.connect(RelationshipType::Triggering, start, task);
  f.connect(RelationshipType::Triggering, task, gateway);
  f.connect(RelationshipType::Triggering, gateway, end);
  f.connect(RelationshipType::Access, task, store);
  Painted p;
  p.paint(f.document);
  p.expect_sound(f.document);
  const RectShape* box = p.first_rect(task);
  EXPECT_EQ(box->fill, kWhite);
  EXPECT_EQ(box->radius, 10);
  // A node without a BPMN shape is an ArchiMate box.
  EXPECT_EQ(p.first_rect(plain)->fill, element_fill_colour(ElementType::Goal));
  // The lane is painted after (over) its pool.
  EXPECT_LT(p.list.shapes_of(ItemTag::node(pool)).back(), p.list.shapes_of(ItemTag::node(lane)).front());
}

TEST(NotationViews, Erd) {
  ViewFixture f(Notation::Erd);
  const RecordId db = f.node(ElementType::DataObject, "Verkoop", {{0, 0}, {600, 300}});
  const RecordId customer = f.node(ElementType::Artifact, "klant", {{20, 40}, {220, 127}}, db);
  const RecordId order = f.node(ElementType::Artifact, "bestelling", {{300, 40}, {500, 146}}, db);
  const RecordId note = f.node(ElementType::Requirement, "Bewaartermijn", {{700, 40}, {840, 100}});
  // The three flags are primary key, required and unique, in that order. The blanks around naam's
  // type must be trimmed for the text check below to find it, and email is not required, so its
  // name is shown with a question mark.
  f.element_of(customer).columns = {Column{"id", "INTEGER", true, true, false, std::nullopt},
                                    Column{"naam", " VARCHAR(100) ", false, true, false, std::nullopt},
                                    Column{"email", "", false, false, true, std::nullopt}};
  // The last field makes klant_id a foreign key to the customer table, so this element can only be
  // filled in once customer exists.
  f.element_of(order).columns = {Column{"id", "INTEGER", true, true, false, std::nullopt},
                                 Column{"klant_id", "INTEGER", false, true, false, customer}};
  // Only customer is nested through a relationship, whose line must then be absent. The order
  // table lies inside the database too but has no relationship with it here.
  f.node_of(customer).nesting = f.connect(RelationshipType::Realization, customer, db);
  const RecordId relation = f.connect(RelationshipType::Association, customer, order);
  // Cardinality belongs to the relationship in the model and not to the connection in the view, so
  // it is set through the id that connect returned.
  f.document.model.relationship_mut(relation)->cardinality = Cardinality{Multiplicity::ExactlyOne,
                                                                         Multiplicity::ZeroOrMany};
  Painted p;
  p.paint(f.document);
  p.expect_sound(f.document);
  EXPECT_EQ(p.first_rect(db)->fill, (Rgba{230, 255, 255, 255}));   // a Data Object is a database
  EXPECT_EQ(p.first_rect(customer)->fill, kWhite);                   // an Artifact a table
  EXPECT_EQ(p.first_rect(note)->fill, element_fill_colour(ElementType::Requirement));
  // Limited to the customer's own tag, so a text in the other table cannot satisfy the checks.
  const auto texts = paint_test::texts_of(p.list, ItemTag::node(customer));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "VARCHAR(100)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "email?"), texts.end());
}

TEST(NotationViews, Organigram) {
  ViewFixture f(Notation::Organigram);
  const RecordId board = f.node(ElementType::BusinessActor, "Directie", {{200, 0}, {360, 60}});
  const RecordId sales = f.node(ElementType::BusinessActor, "Verkoop", {{0, 140}, {160, 200}});
  const RecordId it = f.node(ElementType::BusinessActor, "ICT", {{400, 140}, {560, 200}});
  const RecordId manager = f.node(ElementType::Role, "Manager verkoop", {{40, 240}, {180, 280}});
  const RecordId goal = f.node(ElementType::Goal, "Groei", {{600, 0}, {740, 60}});
  f.connect(RelationshipType::Composition, board, sales, Routing::Manual);
  f.view().connections.back().bendpoints = {{1, 2}, {3, 4}, {5, 6}};  // ignored by the tree route
  f.connect(RelationshipType::Composition, board, it);
  f.connect(RelationshipType::Assignment, sales, manager);
  Painted p;
  p.paint(f.document);
  p.expect_sound(f.document);
  // The corner radius tells the two kinds of box apart at zoom 1: 4 for a BusinessActor, 12 for a
  // Role.
  EXPECT_EQ(p.first_rect(board)->radius, 4);
  EXPECT_EQ(p.first_rect(manager)->radius, 12);
  EXPECT_EQ(p.first_rect(manager)->fill, kWhite);
  EXPECT_EQ(p.first_rect(goal)->fill, element_fill_colour(ElementType::Goal));
}

TEST(NotationViews, Dmn) {
  ViewFixture f(Notation::Dmn);
  const RecordId service = f.node(ElementType::Process, "Beoordelen", {{0, 0}, {400, 300}});
  const RecordId decision = f.node(ElementType::Process, "Korting", {{40, 150}, {180, 210}}, service);
  const RecordId input = f.node(ElementType::BusinessObject, "Klantgegevens", {{500, 150}, {630, 196}});
  const RecordId model = f.node(ElementType::Function, "Tarieven", {{500, 0}, {640, 60}});
  const RecordId source = f.node(ElementType::Requirement, "Beleid", {{700, 0}, {830, 64}});
  const RecordId group = f.node(ElementType::Grouping, "Groep", {{0, 350}, {300, 500}});
  const RecordId annotation = f.node(ElementType::Meaning, "Uitleg", {{400, 350}, {540, 400}});
  // The shape decides the look, not the element type: service and decision are both of type
  // Process.
  f.node_of(service).dmn = DmnShape::DecisionService;
  f.node_of(decision).dmn = DmnShape::Decision;
  f.node_of(input).dmn = DmnShape::InputData;
  f.node_of(model).dmn = DmnShape::KnowledgeModel;
  f.node_of(source).dmn = DmnShape::KnowledgeSource;
  f.node_of(group).dmn = DmnShape::Group;
  f.node_of(annotation).dmn = DmnShape::Annotation;
  // An empty table is enough to give the decision one. The table symbol has a rectangle of its
  // own, recorded after the box, so first_rect still returns the box.
  f.element_of(decision).decision_table = DecisionTable{};
  f.connect(RelationshipType::Access, decision, input);
  f.connect(RelationshipType::Serving, model, decision);
  f.connect(RelationshipType::Realization, source, decision);
  Painted p;
  p.paint(f.document, 0.5f);
  p.expect_sound(f.document);
  EXPECT_EQ(p.first_rect(decision)->fill, kWhite);
  // The node is 196 - 150 = 46 high, which is 23 at zoom 0.5. Half of that is 11.5, and the radius
  // drops the fraction.
  EXPECT_EQ(p.first_rect(input)->radius, 11);  // a stadium: half of 23
  // An annotation shows only its bracket. That bracket is also what lets it pass expect_sound,
  // which wants at least one shape for each node.
  EXPECT_TRUE(paint_test::texts_of(p.list, ItemTag::node(annotation)).empty());
}

TEST(NotationViews, RaciViewsUseTheArchiMateLook) {
  ViewFixture f(Notation::Raci);
  const RecordId role = f.node(ElementType::Role, "Eigenaar", {{0, 0}, {140, 60}});
  const RecordId process = f.node(ElementType::Process, "Inkopen", {{0, 100}, {140, 160}});
  f.connect(RelationshipType::Assignment, role, process);
  Painted p;
  p.paint(f.document);
  p.expect_sound(f.document);
  // The nodes carry no shape of their own, so the element type alone leads to the rounded box.
  EXPECT_EQ(p.first_rect(process)->radius, 10);
}

}  // namespace
}  // namespace korvane
