#include "canvas/clipboard.hpp"

#include <gtest/gtest.h>

#include "model/model_ops.hpp"
#include "model/types.hpp"
#include "model/rules.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

// A source view (index 0) and a second view (index 1) of the given notation.
struct TwoViews : ViewFixture {
  explicit TwoViews(Notation target = Notation::ArchiMate, Notation source = Notation::ArchiMate)
      : ViewFixture(source) {
    Diagram other("Doel");
    other.notation = target;
    document.diagrams.push_back(std::move(other));
  }
  Diagram& target() { return document.diagrams[1]; }
  const Element& named(const std::string& name) {
    for (const Element& e : document.model.elements) {
      if (e.name == name) return e;
    }
    ADD_FAILURE() << "no element " << name;
    return document.model.elements.front();
  }
  // The node's parent and nesting are set through an Aggregation from the parent.
  RecordId nest(const RecordId& child, const RecordId& parent) {
    const RecordId r = connect(RelationshipType::Aggregation, parent, child);
    node_of(child).parent = parent;
    node_of(child).nesting = r;
    return r;
  }
};

SelectionSet nodes(std::vector<RecordId> ids) { return SelectionSet{std::move(ids), {}, {}}; }

// A group holding a process that holds another, a process beside the group joined to the
// inner one with a bent Triggering, and a process outside the selection.
struct Nested : TwoViews {
  using TwoViews::TwoViews;
  RecordId group = node(ElementType::Grouping, "Groep", box(0, 0, 400, 300));
  RecordId outer = node(ElementType::Process, "Buiten", box(20, 20, 300, 200));
  RecordId inner = node(ElementType::Process, "Binnen", box(40, 60));
  RecordId beside = node(ElementType::Process, "Ernaast", box(600, 0));
  RecordId far = node(ElementType::Process, "Ver", box(900, 0));
  RecordId group_outer = nest(outer, group);
  RecordId outer_inner = nest(inner, outer);
  RecordId trigger = connect(RelationshipType::Triggering, inner, beside, Routing::Manual);
  RecordId to_far = connect(RelationshipType::Triggering, beside, far);
  Nested() { view().connection_mut(trigger)->bendpoints = {{300, 400}}; }
};

TEST(CopySelection, TakesContainersWithEverythingNestedAndTheLinksAmongThem) {
  Nested f;
  // The inner node is listed first; the copy still puts containers first.
  const auto copy = copy_selection(f.document, f.view(), nodes({f.inner, f.group, f.beside}));
  ASSERT_TRUE(copy);
  std::vector<RecordId> copied;
  for (const Node& n : copy->nodes) copied.push_back(n.element);
  EXPECT_EQ(copied, (std::vector<RecordId>{f.group, f.beside, f.outer, f.inner}));
  ASSERT_EQ(copy->elements.size(), 4u);
  EXPECT_EQ(copy->elements[2].name, "Buiten");
  std::vector<RecordId> links;
  for (const Connection& c : copy->connections) links.push_back(c.relationship);
  EXPECT_EQ(links, (std::vector<RecordId>{f.group_outer, f.outer_inner, f.trigger}));  // not to_far
  EXPECT_EQ(copy->connections[2].bendpoints, (std::vector<Point>{{300, 400}}));
  ASSERT_EQ(copy->relationships.size(), 3u);
  EXPECT_EQ(copy->nodes[3].parent, f.outer);
  EXPECT_EQ(copy->text, "Groep\nErnaast\nBuiten\nBinnen");
  EXPECT_TRUE(copy->paste_counts.empty());

  // A nested node without its container is copied as a top-level node, its nesting dropped.
  const auto alone = copy_selection(f.document, f.view(), nodes({f.inner}));
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->nodes.size(), 1u);
  EXPECT_FALSE(alone->nodes[0].parent);
  EXPECT_FALSE(alone->nodes[0].nesting);
  EXPECT_TRUE(alone->relationships.empty());
}

TEST(CopySelection, NotesViewReferencesAndTheClipboardText) {
  TwoViews f;
  const RecordId a = f.node(ElementType::Goal, "A", box(0, 0));
  const RecordId b = f.node(ElementType::Goal, "B", box(200, 0));
  f.view().notes.push_back(Note{box(0, 200), "N"});
  f.view().view_refs.push_back(ViewRef{f.target().id, box(400, 0)});

  const auto both = copy_selection(f.document, f.view(), SelectionSet{{a, b}, {0}, {}});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->text, "A\nB\nN");

  const auto note = copy_selection(f.document, f.view(), SelectionSet{{}, {0}, {}});
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "N");
  const auto ref = copy_selection(f.document, f.view(), SelectionSet{{}, {}, {0}});
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->text, "");
  EXPECT_EQ(ref->view_refs.size(), 1u);

  // Nothing the view has: an element it does not show, indexes past the lists.
  const RecordId unshown = f.element(ElementType::Goal, "C");
  EXPECT_FALSE(copy_selection(f.document, f.view(), SelectionSet{{unshown}, {3}, {1}}));
  EXPECT_FALSE(copy_selection(f.document, f.view(), SelectionSet{}));
}

TEST(PasteOffset, FirstOntoTheCopiedItemsShiftsThenEveryPasteStepsFurther) {
  TwoViews f;
  const RecordId a = f.node(ElementType::Goal, "A", box(0, 0));
  auto copy = copy_selection(f.document, f.view(), nodes({a}));
  ASSERT_TRUE(copy);
  EXPECT_EQ(paste_offset(*copy, f.document, f.view()), (Point{40, 40}));
  EXPECT_EQ(paste_offset(*copy, f.document, f.view()), (Point{80, 80}));
  // Another view that does not hold the items: first at 0, then 40 further each time.
  EXPECT_EQ(paste_offset(*copy, f.document, f.target()), (Point{0, 0}));
  EXPECT_EQ(paste_offset(*copy, f.document, f.target()), (Point{40, 40}));
  EXPECT_EQ(copy->paste_counts.at(f.view().id), 3u);
  EXPECT_EQ(copy->paste_counts.at(f.target().id), 2u);

  // A node of the element elsewhere in the view, or a note of another size, is no collision;
  // a note with exactly the copied rectangle is.
  f.view().notes.push_back(Note{box(0, 200), "N"});
  auto moved_copy = copy_selection(f.document, f.view(), SelectionSet{{a}, {0}, {}});
  f.view().nodes[0].rect = box(10, 0);
  f.view().notes[0].rect = box(0, 200, 141);
  EXPECT_EQ(paste_offset(*moved_copy, f.document, f.view()), (Point{0, 0}));
  moved_copy->paste_counts.clear();
  f.target().notes.push_back(Note{box(0, 200), "other text"});
  EXPECT_EQ(paste_offset(*moved_copy, f.document, f.target()), (Point{40, 40}));
}

TEST(PasteSelection, IntoAnotherViewReusesTheElementsAndKeepsTheNesting) {
  Nested f;
  const auto copy = copy_selection(f.document, f.view(), nodes({f.group, f.beside}));
  ASSERT_TRUE(copy);
  const std::size_t elements = f.document.model.elements.size();
  const std::size_t relationships = f.document.model.relationships.size();
  // The target view already shows the far process: the reused beside gets its link to it.
  f.target().nodes.push_back(Node{f.far, box(900, 500), {}, {}, {}, {}});

  const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Orthogonal, false);
  EXPECT_EQ(pasted.skipped, 0u);
  EXPECT_EQ(pasted.pasted.nodes, (std::vector<RecordId>{f.group, f.beside, f.outer, f.inner}));
  EXPECT_EQ(f.document.model.elements.size(), elements);
  EXPECT_EQ(f.document.model.relationships.size(), relationships);
  const Diagram& t = f.target();
  EXPECT_EQ(t.node(f.inner)->parent, f.outer);
  EXPECT_EQ(t.node(f.inner)->nesting, f.outer_inner);
  EXPECT_EQ(t.node(f.outer)->parent, f.group);
  EXPECT_EQ(t.node(f.group)->rect, box(0, 0, 400, 300));
  ASSERT_TRUE(t.connection(f.trigger));
  EXPECT_EQ(t.connection(f.trigger)->routing, Routing::Manual);
  EXPECT_EQ(t.connection(f.trigger)->bendpoints, (std::vector<Point>{{300, 400}}));
  ASSERT_TRUE(t.connection(f.to_far));
  EXPECT_EQ(t.connection(f.to_far)->routing, Routing::Orthogonal);
  EXPECT_EQ(t.connections.size(), 4u);
}

TEST(PasteSelection, IntoTheSameViewMakesCopiesWithTheirOwnLinks) {
  Nested f;
  Element& outer = f.element_of(f.outer);
  outer.documentation = "Uitleg";
  outer.owner = "Team";
  outer.cost = 1250.5;
  outer.criticality = Criticality::High;
  f.document.model.relationship_mut(f.trigger)->name = "start";
  f.document.model.relationship_mut(f.trigger)->raci = Raci::Responsible;
  auto copy = copy_selection(f.document, f.view(), nodes({f.group, f.beside}));
  ASSERT_TRUE(copy);
  const std::size_t nodes_before = f.view().nodes.size();
  const Point offset = paste_offset(*copy, f.document, f.view());
  const PasteResult pasted = paste_selection(f.document, 0, *copy, false, offset, Routing::Straight, false);

  ASSERT_EQ(pasted.pasted.nodes.size(), 4u);
  EXPECT_EQ(f.view().nodes.size(), nodes_before + 4);
  const Element& outer_copy = f.named("Buiten (kopie)");
  EXPECT_EQ(outer_copy.kind, ElementType::Process);
  EXPECT_EQ(outer_copy.documentation, "Uitleg");
  EXPECT_EQ(outer_copy.owner, "Team");
  EXPECT_EQ(outer_copy.cost, 1250.5);
  EXPECT_EQ(outer_copy.criticality, Criticality::High);
  const RecordId group_copy = f.named("Groep (kopie)").id;
  const RecordId inner_copy = f.named("Binnen (kopie)").id;
  const RecordId beside_copy = f.named("Ernaast (kopie)").id;
  EXPECT_EQ(pasted.pasted.nodes, (std::vector<RecordId>{group_copy, beside_copy, outer_copy.id, inner_copy}));

  const Diagram& v = f.view();
  EXPECT_EQ(v.node(group_copy)->rect, box(40, 40, 400, 300));
  EXPECT_EQ(v.node(inner_copy)->parent, outer_copy.id);
  ASSERT_TRUE(v.node(inner_copy)->nesting);
  const Relationship* nesting = f.document.model.relationship(*v.node(inner_copy)->nesting);
  ASSERT_TRUE(nesting);
  EXPECT_EQ(nesting->source, outer_copy.id);
  EXPECT_EQ(nesting->target, inner_copy);
  EXPECT_NE(nesting->id, f.outer_inner);

  // The new Triggering between the copies: named, no RACI letter, its bendpoint moved along.
  const auto trigger_copy = find_relationship(f.document.model, RelationshipType::Triggering, inner_copy, beside_copy);
  ASSERT_TRUE(trigger_copy);
  EXPECT_EQ(f.document.model.relationship(*trigger_copy)->name, "start");
  EXPECT_FALSE(f.document.model.relationship(*trigger_copy)->raci);
  ASSERT_TRUE(v.connection(*trigger_copy));
  EXPECT_EQ(v.connection(*trigger_copy)->bendpoints, (std::vector<Point>{{340, 440}}));
  // No link from the copy to the far process: only links among copied items come along.
  EXPECT_FALSE(find_relationship(f.document.model, RelationshipType::Triggering, beside_copy, f.far));
}

TEST(PasteSelection, AfterACutTheSameElementsComeBackInPlace) {
  Nested f;
  const Document before = f.document;
  auto copy = copy_selection(f.document, f.view(), nodes({f.group, f.beside}));
  ASSERT_TRUE(copy);
  CanvasState state;
  state.selected_nodes = {f.group, f.beside};
  remove_selection_from_view(state, f.document, 0, {});
  ASSERT_EQ(f.view().nodes.size(), 1u);

  const Point offset = paste_offset(*copy, f.document, f.view());
  EXPECT_EQ(offset, (Point{0, 0}));
  paste_selection(f.document, 0, *copy, false, offset, Routing::Straight, false);
  EXPECT_EQ(f.document.model, before.model);
  // The same nodes and connections again; the far process is last now, its link reconnected.
  EXPECT_EQ(f.view().nodes.size(), before.diagrams[0].nodes.size());
  for (const Node& n : before.diagrams[0].nodes) EXPECT_EQ(*f.view().node(n.element), n);
  for (const Connection& c : before.diagrams[0].connections) EXPECT_EQ(*f.view().connection(c.relationship), c);
}

TEST(PasteSelection, DuplicateAlwaysMakesNewElements) {
  TwoViews f;
  const RecordId a = f.node(ElementType::Goal, "A", box(0, 0));
  const auto copy = copy_selection(f.document, f.view(), nodes({a}));
  ASSERT_TRUE(copy);
  // Even into a view that does not show the element.
  const PasteResult pasted = paste_selection(f.document, 1, *copy, true, {40, 40}, Routing::Straight, false);
  ASSERT_EQ(pasted.pasted.nodes.size(), 1u);
  EXPECT_NE(pasted.pasted.nodes[0], a);
  EXPECT_EQ(f.document.model.element(pasted.pasted.nodes[0])->name, "A (kopie)");
  EXPECT_EQ(f.target().nodes[0].rect, box(40, 40));
  EXPECT_TRUE(copy->paste_counts.empty());
}

struct ShapeCase {
  const char* what;
  Notation source;
  ElementType kind;
  std::optional<BpmnShape> source_bpmn;
  std::optional<DmnShape> source_dmn;
  bool decision_table;
  Notation target;
  // Expected: skipped, or the shapes and size.
  bool skipped;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
  Point size;
};

TEST(PasteSelection, GivesEachNotationItsShapeOrSkips) {
  using N = Notation;
  using E = ElementType;
  const std::vector<ShapeCase> cases = {
      {"pool into ArchiMate", N::Bpmn, E::BusinessActor, BpmnShape::Pool, {}, false, N::ArchiMate, false, {}, {},
       {140, 60}},
      {"role into BPMN", N::ArchiMate, E::Role, {}, {}, false, N::Bpmn, false, BpmnShape::Lane, {}, {600, 110}},
      {"goal into BPMN", N::ArchiMate, E::Goal, {}, {}, false, N::Bpmn, true, {}, {}, {}},
      {"BPMN task keeps its size", N::Bpmn, E::Process, BpmnShape::UserTask, {}, false, N::Bpmn, false,
       BpmnShape::UserTask, {}, {90, 30}},
      {"DMN decision into BPMN", N::Dmn, E::Process, {}, DmnShape::Decision, false, N::Bpmn, false, BpmnShape::Task,
       {}, {120, 70}},
      {"function into DMN", N::ArchiMate, E::Function, {}, {}, false, N::Dmn, false, {}, DmnShape::KnowledgeModel,
       {140, 60}},
      {"function with table", N::ArchiMate, E::Function, {}, {}, true, N::Dmn, false, {}, DmnShape::Decision,
       {140, 60}},
      {"artifact into ERD", N::ArchiMate, E::Artifact, {}, {}, false, N::Erd, false, {}, {}, {90, 30}},
      {"BPMN store into ERD", N::Bpmn, E::DataObject, BpmnShape::DataStore, {}, false, N::Erd, false, {}, {},
       {140, 60}},
      {"goal into ERD", N::ArchiMate, E::Goal, {}, {}, false, N::Erd, true, {}, {}, {}},
      {"role into organigram", N::ArchiMate, E::Role, {}, {}, false, N::Organigram, false, {}, {}, {90, 30}},
      {"process into organigram", N::ArchiMate, E::Process, {}, {}, false, N::Organigram, true, {}, {}, {}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TwoViews f(c.target, c.source);
    const RecordId id = f.node(c.kind, "X", box(0, 0, 90, 30));
    f.node_of(id).bpmn = c.source_bpmn;
    f.node_of(id).dmn = c.source_dmn;
    if (c.decision_table) f.element_of(id).decision_table.emplace();
    const auto copy = copy_selection(f.document, f.view(), nodes({id}));
    ASSERT_TRUE(copy);
    const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, false);
    EXPECT_EQ(pasted.skipped, c.skipped ? 1u : 0u);
    if (c.skipped) {
      EXPECT_TRUE(f.target().nodes.empty());
      EXPECT_TRUE(pasted.pasted.empty());
      continue;
    }
    ASSERT_EQ(f.target().nodes.size(), 1u);
    const Node& n = f.target().nodes[0];
    EXPECT_EQ(n.bpmn, c.bpmn);
    EXPECT_EQ(n.dmn, c.dmn);
    EXPECT_EQ(n.rect.size(), c.size);
    // Centred where the copy was.
    EXPECT_EQ(n.rect.min.x + n.rect.max.x, 90.0f);
    EXPECT_EQ(n.rect.min.y + n.rect.max.y, 30.0f);
  }
}

TEST(PasteSelection, LeavesOutWhatTheRulesRefuseAndWhatRefersToTheViewItself) {
  TwoViews f;
  const RecordId goal = f.node(ElementType::Goal, "Doel", box(0, 0, 300, 200));
  const RecordId node = f.node(ElementType::Node, "Server", box(20, 20));
  // A nesting the rules do not allow, as a damaged or imported model may hold.
  f.nest(node, goal);
  f.view().view_refs.push_back(ViewRef{f.view().id, box(500, 0)});
  f.view().view_refs.push_back(ViewRef{f.target().id, box(700, 0)});
  const auto copy = copy_selection(f.document, f.view(), SelectionSet{{goal}, {}, {0, 1}});
  ASSERT_TRUE(copy);
  const std::size_t relationships = f.document.model.relationships.size();
  // Pasted clear of the original goal, which would hold the copy as a drop there would.
  const PasteResult pasted = paste_selection(f.document, 0, *copy, false, {400, 0}, Routing::Straight, false);
  EXPECT_EQ(f.document.model.relationships.size(), relationships);
  const Node* copied_server = f.view().node(f.named("Server (kopie)").id);
  ASSERT_TRUE(copied_server);
  EXPECT_FALSE(copied_server->parent);
  EXPECT_EQ(f.view().connections.size(), 1u);
  // The reference to the view itself stays out; the other comes along, shifted.
  EXPECT_EQ(pasted.pasted.view_refs, (std::vector<std::size_t>{2}));
  EXPECT_EQ(f.view().view_refs[2], (ViewRef{f.target().id, box(1100, 0)}));

  // Only a reference to the target view: nothing is inserted.
  const auto ref_only = copy_selection(f.document, f.view(), SelectionSet{{}, {}, {1}});
  ASSERT_TRUE(ref_only);
  EXPECT_TRUE(paste_selection(f.document, 1, *ref_only, false, {0, 0}, Routing::Straight, false).pasted.empty());
}

// A node pasted into the view it was copied from lands 40, 40 from its original: it takes
// the container under its centre by the notation's rules, as a drop would give it (a task
// an Assignment from its lane, a table the Realization of its database), and so lies above
// the original, which is nested there as well.
TEST(PasteSelection, PastedNodesTakeTheContainerUnderThem) {
  struct Case {
    const char* what;
    Notation notation;
    ElementType container_kind, child_kind;
    std::optional<BpmnShape> container_shape, child_shape;
    RelationshipType nesting;  // from the container to the child, or the child to it
    bool from_container;
  };
  const std::vector<Case> cases{
      {"BPMN task in a lane", Notation::Bpmn, ElementType::Role, ElementType::Process, BpmnShape::Lane,
       BpmnShape::Task, RelationshipType::Assignment, true},
      {"ERD table in a database", Notation::Erd, ElementType::DataObject, ElementType::Artifact, {}, {},
       RelationshipType::Realization, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoViews f(Notation::ArchiMate, c.notation);
    const RecordId container = f.node(c.container_kind, "Houder", box(0, 0, 600, 300));
    const RecordId original = f.node(c.child_kind, "Kind", box(100, 40, 120, 70), container);
    f.node_of(container).bpmn = c.container_shape;
    f.node_of(original).bpmn = c.child_shape;
    auto copy = copy_selection(f.document, f.view(), nodes({original}));
    ASSERT_TRUE(copy);
    const Point offset = paste_offset(*copy, f.document, f.view());
    const PasteResult pasted = paste_selection(f.document, 0, *copy, false, offset, Routing::Straight, false);
    ASSERT_EQ(pasted.pasted.nodes.size(), 1u);
    const RecordId child = pasted.pasted.nodes[0];
    const Node& node = *f.view().node(child);
    EXPECT_EQ(node.rect, box(140, 80, 120, 70));
    EXPECT_EQ(node.parent, container);
    ASSERT_TRUE(node.nesting);
    const Relationship* nesting = f.document.model.relationship(*node.nesting);
    ASSERT_NE(nesting, nullptr);
    EXPECT_EQ(nesting->kind, c.nesting);
    EXPECT_EQ(nesting->source, c.from_container ? container : child);
    // Where the two overlap, the copy lies on top.
    EXPECT_EQ(f.view().node_at({200, 100}, {}), child);
    EXPECT_EQ(f.node_of(container).rect, box(0, 0, 600, 300));
  }
}

// A nesting copied from an ArchiMate view and pasted into an ERD view stays only where it is a
// table in a node that is no table, the nesting the ERD canvas makes: a table copied inside a
// table, or a database inside a database, is pasted beside it, in its place, so that the view
// shows what opening its saved file shows.
TEST(PasteSelection, IntoAnErdViewOnlyATableStaysNestedAndInANodeThatIsNoTable) {
  const struct {
    Notation source;
    ElementType container, child;
    bool nested;
  } cases[] = {
      {Notation::ArchiMate, ElementType::Artifact, ElementType::Artifact, false},
      {Notation::ArchiMate, ElementType::DataObject, ElementType::DataObject, false},
      {Notation::Erd, ElementType::DataObject, ElementType::Artifact, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(element_type_name(c.container)) + " " + std::string(element_type_name(c.child)));
    TwoViews f(Notation::Erd, c.source);
    const RecordId outer = f.node(c.container, "Buiten", box(0, 0, 400, 300));
    const RecordId inner = f.node(c.child, "Binnen", box(40, 60, 140, 60));
    RecordId r;
    if (c.source == Notation::Erd) {
      r = f.connect(RelationshipType::Realization, inner, outer);
    } else {
      const std::vector<RelationshipType> kinds = nesting_kinds(c.container, c.child);
      ASSERT_FALSE(kinds.empty());
      r = f.connect(kinds.front(), outer, inner);
    }
    f.node_of(inner).parent = outer;
    f.node_of(inner).nesting = r;
    const auto copy = copy_selection(f.document, f.view(), nodes({outer}));
    ASSERT_TRUE(copy);
    const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, false);
    ASSERT_EQ(pasted.pasted.nodes.size(), 2u);
    const Node* child = f.target().node(inner);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent.has_value(), c.nested);
    EXPECT_EQ(child->rect.min, (Point{40, 60}));
  }
}

// A copy pasted or duplicated over the node it was copied from never goes into it: no new
// relationship, no nesting, even where the rules would let the original hold it.
TEST(PasteSelection, ACopyNeverGoesIntoItsOriginal) {
  for (const bool duplicate : {false, true}) {
    TwoViews f;
    const RecordId group = f.node(ElementType::Grouping, "Groep", box(0, 0, 400, 300));
    const auto copy = copy_selection(f.document, f.view(), nodes({group}));
    ASSERT_TRUE(copy);
    const PasteResult pasted = paste_selection(f.document, 0, *copy, duplicate, {20, 20}, Routing::Straight, false);
    ASSERT_EQ(pasted.pasted.nodes.size(), 1u);
    EXPECT_FALSE(f.view().node(pasted.pasted.nodes[0])->parent) << duplicate;
    EXPECT_TRUE(f.document.model.relationships.empty()) << duplicate;
  }
}

// In ArchiMate and RACI views a nesting is a relationship the user draws: a paste or a
// duplicate nests a node only through a nesting relationship the model already holds, and
// otherwise leaves it unnested on top, never adding a relationship nobody copied.
TEST(PasteSelection, InArchiMateAndRaciViewsAPasteAddsNoRelationshipToNest) {
  // The one node of a duplicate of `original`, 40, 40 from it, snapping on.
  const auto duplicated = [](TwoViews& f, const RecordId& original) -> const Node& {
    const auto copy = copy_selection(f.document, f.view(), nodes({original}));
    EXPECT_TRUE(copy);
    const PasteResult pasted = paste_selection(f.document, 0, *copy, true, {40, 40}, Routing::Straight, true);
    EXPECT_EQ(pasted.pasted.nodes.size(), 1u);
    return *f.view().node(pasted.pasted.nodes.at(0));
  };
  for (const Notation notation : {Notation::ArchiMate, Notation::Raci}) {
    SCOPED_TRACE(static_cast<int>(notation));
    // Duplicating X over Y: "X (kopie)" lies on top of Y, not nested in it.
    {
      TwoViews f(notation, notation);
      const RecordId x = f.node(ElementType::ApplicationComponent, "X", box(0, 0, 120, 55));
      f.node(ElementType::ApplicationComponent, "Y", box(0, 60, 120, 55));
      const Node& node = duplicated(f, x);
      EXPECT_FALSE(node.parent);
      EXPECT_EQ(node.rect, box(40, 40, 120, 55));
      EXPECT_TRUE(f.document.model.relationships.empty());
      EXPECT_EQ(f.view().node_at({60, 80}, {}), node.element);
    }
    // A reused element pasted over a container that already holds it in the model nests
    // through that relationship.
    {
      TwoViews f(notation, notation);
      const RecordId x = f.node(ElementType::ApplicationComponent, "X", box(0, 0, 120, 55));
      const RecordId g = f.element(ElementType::Grouping, "G");
      const RecordId held = f.relationship(RelationshipType::Aggregation, g, x);
      f.target().nodes.push_back(Node{g, box(-20, -20, 300, 200), {}, {}, {}, {}});
      const auto copy = copy_selection(f.document, f.view(), nodes({x}));
      ASSERT_TRUE(copy);
      paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, true);
      EXPECT_EQ(f.target().node(x)->parent, g);
      EXPECT_EQ(f.target().node(x)->nesting, held);
      EXPECT_EQ(f.document.model.relationships.size(), 1u);
    }
    // A duplicate of a nested node is not nested in its original's container: it lies on top
    // of the container, where the paste put it.
    {
      TwoViews f(notation, notation);
      const RecordId g = f.node(ElementType::Grouping, "G", box(0, 0, 600, 300));
      const RecordId x = f.node(ElementType::ApplicationComponent, "X", box(20, 20, 130, 55), g);
      f.node_of(x).nesting = f.relationship(RelationshipType::Aggregation, g, x);
      const Node& node = duplicated(f, x);
      EXPECT_FALSE(node.parent);
      EXPECT_EQ(node.rect, box(60, 60, 130, 55));
      EXPECT_EQ(f.view().node_at({150, 100}, {}), node.element);
      EXPECT_EQ(f.document.model.relationships.size(), 1u);
    }
  }
}

// A pasted node that the rules keep out of the nested container it lands on goes beside it,
// not under it.
TEST(PasteSelection, APastedNodeKeptOutOfANestedContainerGoesBesideIt) {
  TwoViews f;
  const RecordId server = f.node(ElementType::Node, "Server", box(100, 80));
  const RecordId group = f.element(ElementType::Grouping, "Groep");
  const RecordId goal = f.element(ElementType::Goal, "Doel");
  Node g;
  g.element = group;
  g.rect = box(0, 0, 600, 300);
  Node inner;
  inner.element = goal;
  inner.rect = box(20, 20, 300, 200);
  inner.parent = group;
  f.target().nodes.push_back(g);
  f.target().nodes.push_back(inner);
  const auto copy = copy_selection(f.document, f.view(), nodes({server}));
  ASSERT_TRUE(copy);
  const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, false);
  ASSERT_EQ(pasted.pasted.nodes, (std::vector<RecordId>{server}));
  const Node& node = *f.target().node(server);
  EXPECT_FALSE(node.parent);
  EXPECT_EQ(node.rect, box(340, 80));  // 20 right of the goal, its top where it was pasted
  EXPECT_EQ(f.target().node_at({400, 100}, {}), server);

  // With snapping on, it lands on the grid: a goal whose right edge is at 310 puts it at 340,
  // not at 330, where the next save would move it again.
  const RecordId other = f.node(ElementType::Node, "Ander", box(100, 80));
  f.target().node_mut(goal)->rect = box(10, 20, 300, 200);
  const auto second = copy_selection(f.document, f.view(), nodes({other}));
  ASSERT_TRUE(second);
  paste_selection(f.document, 1, *second, false, {0, 0}, Routing::Straight, true);
  EXPECT_EQ(f.target().node(other)->rect, box(340, 80));
}

// Several pasted nodes kept out of the container they land on go beside it together, by one
// distance: they keep their layout and the bendpoints between them go along.
TEST(PasteSelection, NodesKeptOutOfAContainerGoBesideItTogether) {
  TwoViews f;
  const RecordId a = f.node(ElementType::Node, "A", box(100, 80));
  const RecordId b = f.node(ElementType::Node, "B", box(300, 80));
  const RecordId ab = f.connect(RelationshipType::Association, a, b, Routing::Manual);
  f.view().connection_mut(ab)->bendpoints = {{270, 200}};
  Node group;
  group.element = f.element(ElementType::Grouping, "Groep");
  group.rect = box(0, 0, 700, 300);
  Node goal;
  goal.element = f.element(ElementType::Goal, "Doel");
  goal.rect = box(20, 20, 600, 240);
  goal.parent = group.element;
  f.target().nodes.push_back(group);
  f.target().nodes.push_back(goal);
  const auto copy = copy_selection(f.document, f.view(), nodes({a, b}));
  ASSERT_TRUE(copy);
  const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, false);
  ASSERT_EQ(pasted.pasted.nodes, (std::vector<RecordId>{a, b}));
  EXPECT_EQ(f.target().node(a)->rect, box(640, 80));  // 20 right of the goal
  EXPECT_EQ(f.target().node(b)->rect, box(840, 80));  // still 200 right of A
  ASSERT_NE(f.target().connection(ab), nullptr);
  EXPECT_EQ(f.target().connection(ab)->bendpoints, (std::vector<Point>{{810, 200}}));
  EXPECT_EQ(f.target().node_at({700, 100}, {}), a);
  EXPECT_EQ(f.target().node_at({900, 100}, {}), b);
}

TEST(PasteSelection, RecreatesWhatDisappearedSinceTheCopy) {
  TwoViews f;
  const RecordId a = f.node(ElementType::Process, "A", box(0, 0));
  const RecordId b = f.node(ElementType::Process, "B", box(200, 0));
  const RecordId flow = f.connect(RelationshipType::Flow, a, b);
  const auto copy = copy_selection(f.document, f.view(), nodes({a, b}));
  ASSERT_TRUE(copy);
  // A is deleted from the model and the view after the copy; B and the flow stay.
  erase_if(f.document.model.elements, [&](const Element& e) { return e.id == a; });
  remove_relationship(f.document.model, flow);
  f.view().nodes.erase(f.view().nodes.begin());
  f.view().connections.clear();

  const PasteResult pasted = paste_selection(f.document, 1, *copy, false, {0, 0}, Routing::Straight, false);
  ASSERT_EQ(pasted.pasted.nodes.size(), 2u);
  const RecordId a_copy = pasted.pasted.nodes[0];
  EXPECT_NE(a_copy, a);
  EXPECT_EQ(f.document.model.element(a_copy)->name, "A (kopie)");
  EXPECT_EQ(pasted.pasted.nodes[1], b);  // still there: reused
  const auto new_flow = find_relationship(f.document.model, RelationshipType::Flow, a_copy, b);
  ASSERT_TRUE(new_flow);
  EXPECT_TRUE(f.target().connection(*new_flow));
}

}  // namespace
}  // namespace korvane
