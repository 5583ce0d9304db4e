// The Properties pane drawn headlessly: the block it chooses, the relationship block with its
// access kinds, cardinality and routing switch, view references, notes, the model and the
// current view, and the element properties with their notation blocks.
#include "panels/properties_pane.hpp"

#include "model/doc_helpers.hpp"
#include "panels/element_properties.hpp"
#include "panels/notation_blocks.hpp"
#include "panels/pane_harness.hpp"
#include "panels/property_fields.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;

// Drives the Properties pane the way a user does and checks what comes of it. The fixture owns a
// document and a canvas state, which the pane draws from and edits in each frame; a test selects
// something, finds items by label in the log of the last frame, clicks or types, and then looks at
// the document, the selection or the requests. A change made directly by a test shows in the log
// only after another frame. The plain tests call the functions behind the pane without drawing,
// and two derived fixtures prepare a nested view and an ERD view.
Node node_at(const RecordId& element, float x, float y, float w = 140, float h = 60) {
  Node n = testing::node(element);
  n.rect = Rect{Point{x, y}, Point{x + w, y + h}};
  return n;
}

class PropertiesPane : public testing::PaneTest {
 protected:
  // The base comes first because it installs the item log. Widget texts are forgotten here and
  // again in TearDown, so that text typed in one test cannot turn up in a field of the next.
  void SetUp() override {
    PaneTest::SetUp();
    forget_widget_texts();
    pane_size = ImVec2(420, 780);
    document.model.name = "Model";
    document.diagrams.emplace_back("Eerste");
    // The context is built anew in every frame around references to the fixture's members, so a
    // test may change those between frames.
    body = [this] {
      PropertiesContext context{document, current_view, canvas, cost_edit, kept_lists, analysis, {}};
      properties_tab(context);
      // The context starts each frame with empty requests and this copy overwrites the last one,
      // so a request survives only until the next frame. Tests read it directly after click(),
      // whose final frame is the release; an extra frame in between would lose it.
      requests = context.requests;
    };
  }
  void TearDown() override {
    forget_widget_texts();
    PaneTest::TearDown();
  }
  // Looked up at each call, because adding a diagram can move the vector's storage and leave an
  // older reference dangling.
  Diagram& view() { return document.diagrams[current_view]; }
  // Sets only the single selection. selected_nodes is left as it is, and when it is not empty it
  // decides the block.
  void select(const Selection& selection) {
    canvas.selection = selection;
    frames(2);
  }
  // Opens a combo by its logged label and clicks an entry of its list.
  void choose(const std::string& combo, const std::string& entry, int nth = 0) {
    // The entries enter the log only once the list is open, hence the frames between the two
    // clicks. nth picks among combos of the same label; the entry is the first item logged under
    // its text, so it must not also be the label of something drawn earlier in the pane. The last
    // frame brings the new choice into the log.
    click(combo, nth);
    frames(2);
    click(entry);
    frames(1);
  }

  Document document;
  std::size_t current_view = 0;
  CanvasState canvas;
  CostEdit cost_edit;
  // Kept between frames when set, as the program keeps them.
  PropertiesLists* kept_lists = nullptr;
  AnalysisCache* analysis = nullptr;
  PropertiesRequests requests;
};

// selected_nodes outranks the single selection, and even one entry in it gives the Several block.
// With both empty the pane falls back to the model and the view.
TEST(PropertiesBlockChoice, FollowsTheSelection) {
  struct Case {
    std::vector<RecordId> several;
    std::optional<Selection> selection;
    PropertiesBlock block;
  };
  const std::vector<Case> cases{
      {{id(1), id(2)}, Selection::node(id(1)), PropertiesBlock::Several},
      {{id(1)}, std::nullopt, PropertiesBlock::Several},
      {{}, Selection::node(id(1)), PropertiesBlock::Element},
      {{}, Selection::connection(id(1)), PropertiesBlock::Relationship},
      {{}, Selection::view_ref(0), PropertiesBlock::ViewReference},
      {{}, Selection::note(0), PropertiesBlock::Note},
      {{}, std::nullopt, PropertiesBlock::ModelAndView},
  };
  for (const Case& c : cases) {
    CanvasState canvas;
    canvas.selected_nodes = c.several;
    canvas.selection = c.selection;
    EXPECT_EQ(properties_block(canvas), c.block);
  }
}

TEST_F(PropertiesPane, SeveralElementsShowOnlyTheirCount) {
  document.model.elements = {element(id(1), ElementType::Process, "P")};
  // id(2) has no element in the model and still counts: the number comes from the selection, not
  // from the elements found.
  canvas.selected_nodes = {id(1), id(2)};
  select(Selection::node(id(1)));
  EXPECT_EQ(labels(), (std::vector<std::string>{"2 elementen geselecteerd"}));
}

// Three relationships go through the same block: a Flow with neither extra, an Access with its
// four kinds and an Association with its direction. The last one ends at id(77), which the model
// lacks, so the heading has to cope with a missing element.
TEST_F(PropertiesPane, AccessKindsAndDirectionOnlyWhereTheyBelong) {
  document.model.elements = {element(id(1), ElementType::ApplicationComponent, "App"),
                             element(id(2), ElementType::DataObject, "Data")};
  document.model.relationships = {relationship(id(11), RelationshipType::Flow, id(1), id(1)),
                                  relationship(id(12), RelationshipType::access(AccessKind::Write), id(1), id(2)),
                                  relationship(id(13), RelationshipType::association(false), id(1), id(77))};
  select(Selection::connection(id(11)));
  EXPECT_EQ(find("Flow van App naar App")->label, "Flow van App naar App");
  EXPECT_EQ(find("Read"), nullptr);
  EXPECT_EQ(find("Gericht"), nullptr);
  EXPECT_NE(find("Verwijderen uit repository"), nullptr);
  // The view holds no Connection for these relationships; only the relationship itself can be
  // edited here.
  EXPECT_EQ(find("Lijnstijl"), nullptr);

  select(Selection::connection(id(12)));
  // ASSERT, because the next line dereferences the result of find.
  for (const char* kind : {"Access", "Read", "Write", "Read/write"}) ASSERT_NE(find(kind), nullptr) << kind;
  EXPECT_TRUE(find("Write")->ticked);
  click("Read/write");
  EXPECT_EQ(document.model.relationships[1].kind, RelationshipType::access(AccessKind::ReadWrite));

  // A missing end has an empty name in the heading.
  select(Selection::connection(id(13)));
  EXPECT_NE(find("Association van App naar "), nullptr);
  click("Gericht");
  EXPECT_EQ(document.model.relationships[2].kind, RelationshipType::association(true));
}

// Both ends are Artifacts from the start, so the notation of the view alone decides whether the
// button appears. Adding a cardinality starts it at exactly one to zero or many, shown as "1 :
// 0..*".
TEST_F(PropertiesPane, CardinalityOnlyBetweenTablesInAnErdView) {
  document.model.elements = {element(id(1), ElementType::Artifact, "Klant"),
                             element(id(2), ElementType::Artifact, "Order")};
  document.model.relationships = {relationship(id(11), RelationshipType::association(false), id(1), id(2))};
  select(Selection::connection(id(11)));
  EXPECT_EQ(find("Kardinaliteit toevoegen"), nullptr);
  view().notation = Notation::Erd;
  frames(1);
  click("Kardinaliteit toevoegen");
  frames(1);
  EXPECT_EQ(document.model.relationships[0].cardinality,
            (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}));
  EXPECT_NE(find("Klant 1 : 0..* Order"), nullptr);
  // "A per B" tells how many A belong to one B. "Klant per Order" is therefore the source end, and
  // "Order per Klant", set next, the target end.
  EXPECT_EQ(find("Klant per Order")->detail, "1 (precies één)");
  choose("Order per Klant", "1..* (één of meer)");
  EXPECT_EQ(document.model.relationships[0].cardinality->target, Multiplicity::OneOrMany);
  EXPECT_NE(find("Klant 1 : 1..* Order"), nullptr);

  // The presets set both ends.
  struct Preset {
    const char* button;
    Cardinality set;
  };
  // Each preset differs from the value in force before it, starting from 1 : 1..*, so a button
  // that did nothing would fail its row. "1 : 1" still allows zero at the target end.
  const std::vector<Preset> presets{
      {"N : M", {Multiplicity::ZeroOrMany, Multiplicity::ZeroOrMany}},
      {"1 : 1", {Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne}},
      {"1 : N", {Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}},
  };
  for (const Preset& preset : presets) {
    click(preset.button);
    EXPECT_EQ(document.model.relationships[0].cardinality, preset.set) << preset.button;
  }
  // Another frame, so that the heading is drawn with the cardinality the last click has set.
  frames(1);
  EXPECT_NE(find("Klant 1 : 0..* Order"), nullptr);
}

// The first half checks which corners come out of a view's geometry, the second when those corners
// are taken over as bendpoints. The second half uses corners of its own and does not depend on the
// first.
TEST(MetroCorners, TheElbowOfTheOrthogonalRouteSnapped) {
  Model model("M");
  model.elements = {element(id(1), ElementType::Process), element(id(2), ElementType::Process)};
  model.relationships = {relationship(id(11), RelationshipType::Flow, id(1), id(2))};
  Diagram view("V");
  struct Case {
    Rect target;
    std::size_t corners;
  };
  // Source at (0, 0) 140 × 60. Far right and below: an elbow with two corners; beside it on
  // the same height: one straight segment, no corners.
  const std::vector<Case> cases{
      {Rect{Point{400, 300}, Point{540, 360}}, 2},
      {Rect{Point{400, 0}, Point{540, 60}}, 0},
  };
  for (const Case& c : cases) {
    // The nodes are replaced in each round, so only the target's rectangle differs between the
    // cases.
    view.nodes = {node_at(id(1), 0, 0), testing::node(id(2))};
    view.nodes[1].rect = c.target;
    const std::vector<Point> corners = metro_corner_bendpoints(model, view, id(11));
    ASSERT_EQ(corners.size(), c.corners);
    for (const Point& p : corners) {
      // An exact comparison with zero works because multiples of 20 of this size are exact in a
      // float.
      EXPECT_EQ(std::fmod(p.x, 20.0f), 0.0f);
      EXPECT_EQ(std::fmod(p.y, 20.0f), 0.0f);
    }
  }
  // An end not shown: none.
  view.nodes = {node_at(id(1), 0, 0)};
  // Without a node for the target there is no route to take corners from, and the result is empty
  // instead of a failure.
  EXPECT_TRUE(metro_corner_bendpoints(model, view, id(11)).empty());

  // 30 is no multiple of 20, so these points also show that keep_metro_corners copies what it is
  // given and does not snap it again.
  const std::vector<Point> corners{{220, 30}, {220, 320}};
  struct Switch {
    Routing before, after;
    std::vector<Point> had, has;
  };
  // Corners are taken over only when the routing goes from Orthogonal to Manual and the connection
  // has no bendpoints. A straight line has none to keep, the connection's own point (1, 2) wins
  // over the corners, and a change to Straight adds nothing.
  const std::vector<Switch> switches{
      {Routing::Orthogonal, Routing::Manual, {}, corners},
      {Routing::Straight, Routing::Manual, {}, {}},
      {Routing::Orthogonal, Routing::Manual, {{1, 2}}, {{1, 2}}},
      {Routing::Orthogonal, Routing::Straight, {}, {}},
  };
  for (const Switch& s : switches) {
    Connection connection = testing::connection(id(11));
    // The new routing has to be in the connection before the call; the old one is passed as an
    // argument.
    connection.routing = s.after;
    connection.bendpoints = s.had;
    keep_metro_corners(connection, s.before, corners);
    EXPECT_EQ(connection.bendpoints, s.has);
  }
}

// The same geometry as the two-corner case above, now through the pane's own switch: one click
// must both change the routing and store the two corners.
TEST_F(PropertiesPane, SwitchingMetroToManualKeepsTheCorners) {
  document.model.elements = {element(id(1), ElementType::Process, "A"), element(id(2), ElementType::Process, "B")};
  document.model.relationships = {relationship(id(11), RelationshipType::Flow, id(1), id(2))};
  view().nodes = {node_at(id(1), 0, 0), node_at(id(2), 400, 300)};
  Connection connection = testing::connection(id(11));
  connection.routing = Routing::Orthogonal;
  view().connections = {connection};
  select(Selection::connection(id(11)));
  EXPECT_TRUE(find("Metro")->ticked);
  EXPECT_EQ(find("Knikpunten wissen"), nullptr);
  click("Handmatig");
  EXPECT_EQ(view().connections[0].routing, Routing::Manual);
  EXPECT_EQ(view().connections[0].bendpoints.size(), 2u);
  // The button to clear bendpoints was absent under Metro and appears only in a frame drawn after
  // the switch.
  frames(1);
  click("Knikpunten wissen");
  EXPECT_TRUE(view().connections[0].bendpoints.empty());

  // Removing the relationship also takes away its connection in the view and the selection, which
  // would otherwise name a record that is gone.
  click("Verwijderen uit repository");
  EXPECT_TRUE(document.model.relationships.empty());
  EXPECT_TRUE(view().connections.empty());
  EXPECT_FALSE(canvas.selection);
}

// A view reference is selected by its index in the current view, while the reference finds its
// target by record id. The second one uses an id that no diagram has.
TEST_F(PropertiesPane, ViewReferenceRenamesAndOpensTheTargetView) {
  document.diagrams.emplace_back("Doel");
  const RecordId target = document.diagrams[1].id;
  view().add_view_ref(target, Point{100, 100});
  view().add_view_ref(RecordId::from_words(9, 9), Point{300, 100});
  select(Selection::view_ref(0));
  EXPECT_EQ(find("Naam van de view")->detail, "Doel");
  click("Naam van de view");
  ui.type_text("!");
  frames(1);
  // The name belongs to the target diagram, so typing here renames that view and leaves the one on
  // screen alone.
  EXPECT_EQ(document.diagrams[1].name, "Doel!");
  EXPECT_EQ(document.diagrams[0].name, "Eerste");
  click("View openen");
  // The request gives the target as an index into document.diagrams, here 1 for the view added
  // second.
  EXPECT_EQ(requests.open_view, 1u);
  // A reference whose view is gone, or past the end: nothing.
  select(Selection::view_ref(1));
  EXPECT_TRUE(labels().empty());
  select(Selection::view_ref(5));
  EXPECT_TRUE(labels().empty());
}

TEST_F(PropertiesPane, NoteTextAndRemoval) {
  view().notes = {Note{Rect{}, "een"}, Note{Rect{}, "twee"}};
  select(Selection::note(0));
  EXPECT_EQ(find("Notitie")->detail, "een");
  click("Verwijderen");
  ASSERT_EQ(view().notes.size(), 1u);
  EXPECT_EQ(view().notes[0].text, "twee");
  // Notes are selected by index, and "twee" has just moved to index 0. A selection left at 0 would
  // silently mean another note, so the removal must clear it.
  EXPECT_FALSE(canvas.selection);
}

// With a single view the delete button is disabled and a click on it asks for nothing. Once a
// second view exists it works, and the request holds the record id of the current view, not an
// index as open_view does.
TEST_F(PropertiesPane, ModelAndViewNamesAndViewDeletion) {
  frames(2);
  EXPECT_EQ(find("Repository")->detail, "Model");
  EXPECT_EQ(find("View")->detail, "Eerste");
  EXPECT_FALSE(find("View verwijderen")->enabled);
  click("View verwijderen");
  EXPECT_FALSE(requests.delete_view);
  click("Repository");
  ui.type_text("X");
  frames(1);
  EXPECT_EQ(document.model.name, "ModelX");
  document.diagrams.emplace_back("Tweede");
  frames(1);
  ASSERT_TRUE(find("View verwijderen")->enabled);
  click("View verwijderen");
  EXPECT_EQ(requests.delete_view, document.diagrams[0].id) << "the view the button names";
}

// ---- Element properties ----

TEST_F(PropertiesPane, ElementHeaderFieldsAndViews) {
  document.model.elements = {element(id(1), ElementType::BusinessActor, "Jan"),
                             element(id(2), ElementType::Junction, "J")};
  document.diagrams.emplace_back("Tweede");
  document.diagrams[0].nodes = {node_at(id(2), 0, 0)};
  // The current view has no node for this element. The selection names the element by id, and its
  // properties show all the same.
  select(Selection::node(id(1)));
  EXPECT_EQ(element_type_heading(ElementType::BusinessActor), "Business Actor (Business)");
  EXPECT_EQ(element_type_heading(ElementType::Junction), "Junction (Common)");
  EXPECT_EQ(in_views_text(document, id(1)), "In geen enkele view");
  document.diagrams[1].nodes = {node_at(id(1), 0, 0)};
  document.diagrams[0].nodes.push_back(node_at(id(1), 200, 0));
  // The views follow document order, not the order in which the nodes were added: "Tweede" got its
  // node first and is still listed second.
  EXPECT_EQ(in_views_text(document, id(1)), "In views: Eerste, Tweede");
  click("Naam");
  ui.type_text("ne");
  frames(1);
  EXPECT_EQ(document.model.elements[0].name, "Janne");
  click("Impactanalyse…");
  EXPECT_EQ(requests.impact, id(1));

  // Deleting from the repository reaches every view, not only the current one, and clears the
  // selection, so the next frame shows the model and view block again.
  click("Verwijderen uit repository");
  EXPECT_EQ(document.model.element(id(1)), nullptr);
  EXPECT_FALSE(document.diagrams[0].has_node(id(1)));
  EXPECT_FALSE(document.diagrams[1].has_node(id(1)));
  EXPECT_FALSE(canvas.selection);
  frames(1);
  EXPECT_NE(find("Repository"), nullptr);
}

// Runs the same steps twice, first with null pointers and then with a kept list and index, and
// expects the same notes from both ways.
TEST_F(PropertiesPane, ElementShowsTheCriticalityItInheritsFromWhatItServes) {
  // Made anew in every frame, or kept from frame to frame as the program does.
  PropertiesLists lists;
  AnalysisCache cache;
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept lists and index" : "made anew");
    kept_lists = kept ? &lists : nullptr;
    analysis = kept ? &cache : nullptr;
    // Elements and relationships are set again in each round, because the previous one ends with a
    // changed criticality on "Api".
    document.model.elements = {element(id(1), ElementType::ApplicationComponent, "Api"),
                               element(id(2), ElementType::Process, "Betalen"),
                               element(id(3), ElementType::Process, "Archiveren")};
    document.model.elements[1].criticality = Criticality::High;
    document.model.elements[2].criticality = Criticality::Extreme;
    document.model.relationships = {relationship(id(11), RelationshipType::Serving, id(1), id(2))};
    // The model was just replaced outside the pane, so whatever was kept from the round before has
    // to go first.
    cache.forget();
    lists.forget();
    // Gathers the inheritance notes of the last frame by a word in their text, so an empty result
    // means that no note was drawn.
    const auto notes = [&] {
      std::vector<std::string> out;
      for (const ShownItem& item : log) {
        if (item.label.find("geërfd") != std::string::npos) out.push_back(item.label);
      }
      return out;
    };
    select(Selection::node(id(1)));
    // "Api" serves only "Betalen", which is high. "Archiveren" is extreme but has no relationship
    // with it, so the note must not say extreme.
    EXPECT_EQ(notes(), (std::vector<std::string>{"⚠ geërfd: hoog"}));
    // A criticality chosen for what it serves shows at once; the index holds only relationships.
    document.model.elements[1].criticality = Criticality::Extreme;
    frames(1);
    EXPECT_EQ(notes(), (std::vector<std::string>{"⚠ geërfd: extreem"}));
    // Its own criticality as high: nothing above it to inherit.
    choose("Kriticiteit", "extreem");
    EXPECT_EQ(document.model.elements[0].criticality, Criticality::Extreme);
    frames(1);
    EXPECT_TRUE(notes().empty());
    // What it serves inherits nothing from it; an unrelated element neither.
    select(Selection::node(id(2)));
    EXPECT_TRUE(notes().empty());
    select(Selection::node(id(3)));
    EXPECT_TRUE(notes().empty());
  }
}

class NestedPane : public PropertiesPane {
 protected:
  // Builds a Grouping with a data object nested in it. On the child node, parent holds the id of
  // the element around it and nesting the id of the relationship that the nesting stands for; the
  // block under test edits the latter.
  void SetUp() override {
    PropertiesPane::SetUp();
    document.model.elements = {element(id(1), ElementType::Grouping, "Groep"),
                               element(id(2), ElementType::DataObject, "Data")};
    document.model.relationships = {relationship(id(11), RelationshipType::access(AccessKind::Read), id(1), id(2))};
    Node child = node_at(id(2), 20, 40);
    child.parent = id(1);
    child.nesting = id(11);
    view().nodes = {node_at(id(1), 0, 0, 300, 200), child};
  }
};

TEST_F(NestedPane, NestingKindChangesTheSameRelationship) {
  select(Selection::node(id(2)));
  EXPECT_EQ(find("via relatie")->detail, "Access");
  click("via relatie");
  frames(2);
  // The kinds the rules allow, Aggregation first below a Grouping; Access marked.
  std::vector<std::string> offered;
  // The log holds the whole pane, so the list's entries are picked by place and form: below the
  // combo, not the combo itself, and without a space, which drops items such as "Verwijderen uit
  // repository". A relationship kind with a space in its label would be missed too.
  for (const ShownItem& item : log) {
    if (item.label != "via relatie" && item.label.find(' ') == std::string::npos && item.min.y > find("via relatie")->max.y) {
      offered.push_back(item.label);
    }
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"Aggregation", "Composition", "Realization", "Access", "Specialization"}));
  EXPECT_TRUE(find("Access")->ticked);
  // Its own kind offered with another access kind than the stored Read is a change: the
  // relationship takes the offered plain Access. A success leaves the status as it was.
  canvas.status = "oude weigering";
  click("Access");
  frames(1);
  EXPECT_EQ(document.model.relationships[0].kind, RelationshipType::access(AccessKind::Access));
  EXPECT_EQ(canvas.status, "oude weigering");
  choose("via relatie", "Composition");
  EXPECT_EQ(document.model.relationships[0].kind, RelationshipType::Composition);
  // The relationship is changed in place. It keeps its id, so the node's nesting still refers to
  // it and nothing in the view needs updating.
  EXPECT_EQ(document.model.relationships[0].id, id(11));
  EXPECT_EQ(view().nodes[1].nesting, id(11));
  EXPECT_EQ(canvas.status, "oude weigering");
  // Several frames without a click change nothing.
  frames(3);
  EXPECT_EQ(document.model.relationships[0].kind, RelationshipType::Composition);
}

TEST_F(NestedPane, NoNestingBlockInAnErdViewOrWithoutARelationship) {
  select(Selection::node(id(2)));
  EXPECT_NE(find("via relatie"), nullptr);
  view().notation = Notation::Erd;
  frames(1);
  EXPECT_EQ(find("via relatie"), nullptr);
  view().notation = Notation::ArchiMate;
  // The node keeps its parent and loses only the relationship, which shows that being drawn inside
  // another node is not enough for this block.
  view().nodes[1].nesting.reset();
  frames(1);
  EXPECT_EQ(find("via relatie"), nullptr);
}

// ---- ERD blocks ----

class ErdPane : public PropertiesPane {
 protected:
  // In this view an Artifact is a table and a DataObject a database. There are no nodes or
  // relationships yet; each test adds what it needs.
  void SetUp() override {
    PropertiesPane::SetUp();
    view().notation = Notation::Erd;
    document.model.elements = {element(id(1), ElementType::Artifact, "Order"),
                               element(id(2), ElementType::DataObject, "Winkel"),
                               element(id(3), ElementType::DataObject, "Archief")};
  }
  // The label's place among the pane's logged items, top to bottom.
  float top_of(const std::string& label) {
    // A missing label gives -1, which lies above every item, so a comparison could still hold by
    // accident. The EXPECT_NE is what reports it.
    const ShownItem* item = find(label);
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr ? item->min.y : -1.0f;
  }
};

TEST_F(ErdPane, TableBlockBetweenTheImpactBlockAndTheViewsAlsoWithoutANode) {
  // The view shows no node of the table.
  select(Selection::node(id(1)));
  // Each comparison shares a label with the next, so together they fix the order from top to
  // bottom.
  EXPECT_LT(top_of("Impactanalyse…"), top_of("Hoort bij database (realization)"));
  EXPECT_LT(top_of("Hoort bij database (realization)"), top_of("+ Kolom"));
  EXPECT_LT(top_of("+ Kolom"), top_of("Verwijderen uit repository"));
  click("+ Kolom");
  ASSERT_EQ(document.model.elements[0].columns.size(), 1u);
  // The first column added to an empty table is named "id".
  EXPECT_EQ(document.model.elements[0].columns[0].name, "id");
  frames(1);
  click("SQL kopiëren");
  EXPECT_EQ(requests.copy_table_sql, id(1));
  // Not in another notation.
  view().notation = Notation::ArchiMate;
  frames(1);
  EXPECT_EQ(find("+ Kolom"), nullptr);
}

// Choosing a database in the combo creates the link as a relationship: a Realization from the
// table to the database, in that direction.
TEST_F(ErdPane, ATableOutsideADatabaseGetsOneFromThePane) {
  select(Selection::node(id(1)));
  EXPECT_EQ(find("Hoort bij database (realization)")->detail, "(geen)");
  choose("Hoort bij database (realization)", "Winkel");
  ASSERT_EQ(document.model.relationships.size(), 1u);
  // Used only up to the push_back below, which may move the vector's storage and leave this
  // reference dangling.
  const Relationship& link = document.model.relationships[0];
  EXPECT_EQ(link.kind, RelationshipType::Realization);
  EXPECT_EQ(link.source, id(1));
  EXPECT_EQ(link.target, id(2));
  EXPECT_EQ(find("Hoort bij database (realization)")->detail, "Winkel");

  // Nested in a database's node through a later Realization: that database, in the label
  // and in the row, though the first link in model order is Winkel's.
  document.model.relationships.push_back(relationship(id(12), RelationshipType::Realization, id(1), id(3)));
  Node table = node_at(id(1), 20, 40);
  table.parent = id(3);
  table.nesting = id(12);
  view().nodes = {node_at(id(3), 0, 0, 300, 200), table};
  frames(1);
  EXPECT_NE(find("In database Archief"), nullptr);
  EXPECT_EQ(find("Hoort bij database (realization)")->detail, "Archief");
}

// The requests are compared whole, so a click must set its own field and no other. The second
// comparison also shows that the copy request of the earlier click is gone by then.
TEST_F(ErdPane, DatabaseBlockListsItsTablesAndAsksForItsSql) {
  document.model.relationships = {relationship(id(11), RelationshipType::Realization, id(1), id(2))};
  select(Selection::node(id(2)));
  EXPECT_LT(top_of("Order (0 kolommen)"), top_of("Verwijderen uit repository"));
  PropertiesRequests copy, save;
  copy.copy_database_sql = id(2);
  save.save_database_sql = id(2);
  click("SQL kopiëren");
  EXPECT_EQ(requests, copy);
  click("SQL opslaan…");
  EXPECT_EQ(requests, save);
  // A table the view does not show selects nothing; one it shows is selected.
  click("Order (0 kolommen)");
  EXPECT_EQ(canvas.selection, Selection::node(id(2)));
  view().nodes = {node_at(id(1), 0, 0)};
  canvas.selected_nodes = {};
  frames(1);
  // The same row as before, but now the view has a node for the table, so the click moves the
  // selection from the database to it.
  click("Order (0 kolommen)");
  EXPECT_EQ(canvas.selection, Selection::node(id(1)));
}

// A blank name reads "(zonder naam)" wherever the ERD blocks show one: the database a table lies
// in, a database's table list, the entries and the shown choice of the combos, and the
// cardinality labels of a relation.
TEST_F(ErdPane, BlankNamesReadZonderNaam) {
  // A single space here and an empty string on the next line: both count as blank, once for a
  // table and once for a database.
  document.model.elements.push_back(element(id(4), ElementType::Artifact, " "));
  document.model.element_mut(id(3))->name = "";
  // Gives the table one column, whose fields carry its number counted from 1, as in "FK naar 1"
  // below.
  document.model.element_mut(id(1))->columns = {Column{"klant", "INTEGER", false, false, false, std::nullopt}};
  document.model.relationships = {relationship(id(11), RelationshipType::Realization, id(4), id(2)),
                                  relationship(id(12), RelationshipType::association(false), id(1), id(4))};
  document.model.relationships[1].cardinality = Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany};

  select(Selection::node(id(2)));
  EXPECT_NE(find("(zonder naam) (0 kolommen)"), nullptr);

  select(Selection::node(id(1)));
  // "Winkel" has a name, so the only blank database in the list is id(3), and this choice links
  // the table to it.
  choose("Hoort bij database (realization)", "(zonder naam)");
  EXPECT_EQ(find("Hoort bij database (realization)")->detail, "(zonder naam)");
  click("FK naar 1");
  frames(2);
  EXPECT_NE(find("(zonder naam)"), nullptr) << "the table without a name among the entries";
  // Picks the entry for no table, which closes the open list before the test goes on.
  click("(geen)");
  frames(1);

  Node table = node_at(id(1), 20, 40);
  table.parent = id(3);
  view().nodes = {node_at(id(3), 0, 0, 300, 200), table};
  frames(2);
  EXPECT_NE(find("In database (zonder naam)"), nullptr);

  // The relation runs from "Order" to the nameless table, so the replacement text must appear on
  // either side of "per" as well as in the heading.
  select(Selection::connection(id(12)));
  EXPECT_NE(find("Order per (zonder naam)"), nullptr);
  EXPECT_NE(find("(zonder naam) per Order"), nullptr);
  EXPECT_NE(find("Order 1 : 0..* (zonder naam)"), nullptr);
}

TEST_F(ErdPane, TheTypeFieldShowsEveryTypeOfItsMenuWhole) {
  select(Selection::node(id(1)));
  for (const char* type : {"DECIMAL(10,2)", "VARCHAR(100)", "VARCHAR(255)", "TIMESTAMP", "INTEGER"}) {
    SCOPED_TRACE(type);
    document.model.element_mut(id(1))->columns = {Column{"bedrag", type, false, false, false, std::nullopt}};
    frames(2);
    const ShownItem* field = find("type 1");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->detail, type);
    // The text has what is left of the field after the frame padding on both sides. The check
    // holds for the pane width of 420 set by the fixture; a narrower pane leaves less room.
    const float room = field->max.x - field->min.x - 2.0f * ImGui::GetStyle().FramePadding.x;
    EXPECT_GE(room, ImGui::CalcTextSize(type).x);
  }
}

// The stored Access chosen with another access kind is a change; a success leaves the status
// message as it was; the stored kind chosen as it is changes nothing.
TEST(NestingKind, AnotherAccessKindIsAChangeAndASuccessKeepsTheStatus) {
  Model model("M");
  model.elements = {element(id(1), ElementType::ApplicationComponent), element(id(2), ElementType::DataObject)};
  model.relationships = {relationship(id(11), RelationshipType::access(AccessKind::Read), id(1), id(2))};
  // The status already holds a message, so both clearing it and overwriting it would be noticed.
  std::optional<std::string> status = "eerder bericht";
  choose_nesting_kind(model, id(11), RelationshipType::access(AccessKind::Write), status);
  EXPECT_EQ(model.relationships[0].kind, RelationshipType::access(AccessKind::Write));
  EXPECT_EQ(model.relationships[0].id, id(11));
  EXPECT_EQ(status, "eerder bericht");
  choose_nesting_kind(model, id(11), RelationshipType::association(false), status);
  EXPECT_EQ(model.relationships[0].kind, RelationshipType::association(false));
  EXPECT_EQ(status, "eerder bericht");
  // A full copy, so the comparison covers the whole model and not only the kind of this
  // relationship.
  const Model before = model;
  choose_nesting_kind(model, id(11), RelationshipType::association(false), status);
  EXPECT_EQ(model, before);
}

// A Specialization from an ApplicationComponent to a DataObject is refused, although the list
// above offers it below a Grouping: the answer depends on the types at both ends. After a refusal
// the stored kind stays Read and the reason goes into the status.
TEST(NestingKind, ARefusalStaysInTheStatus) {
  Model model("M");
  model.elements = {element(id(1), ElementType::ApplicationComponent), element(id(2), ElementType::DataObject)};
  model.relationships = {relationship(id(11), RelationshipType::access(AccessKind::Read), id(1), id(2))};
  std::optional<std::string> status;
  choose_nesting_kind(model, id(11), RelationshipType::Specialization, status);
  EXPECT_EQ(model.relationships[0].kind, RelationshipType::access(AccessKind::Read));
  // The status is tested first, because reading through an empty optional is undefined.
  EXPECT_TRUE(status && status->find("niet toegestaan") != std::string::npos);
}

}  // namespace
}  // namespace korvane
