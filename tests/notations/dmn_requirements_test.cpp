/*
 * Checks how DMN requirements are stored as ArchiMate relationships and how nesting in a DMN view
 * changes the model. requirement_mapping picks the relationship for a kind and two element types,
 * add_requirement stores or reuses it, and connect_dmn_requirements draws stored ones in a view.
 * set_dmn_node_parent, mostly called through the fixture's nest, sets a node's container and adds,
 * reuses or deletes the relationship that goes with it. Its result is spread over the node, the
 * connection in the view and the relationship in the model, so the tests look at all three or
 * compare a whole copy of the document.
 */
#include "notations/dmn_requirements.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/model_ops.hpp"

namespace korvane {
namespace {

using ET = ElementType;
using RK = RequirementKind;

TEST(RequirementMapping, Table) {
  struct Case {
    RK kind;
    ET source;
    ET target;
    std::optional<RequirementMapping> mapping;
    std::string error;
  };
  // The flag says that the relationship is stored with its ends swapped. Reading is the clear
  // case: the requirement runs from data to decision, the access from decision to data, so the
  // flag is true.
  const RequirementMapping flow{RelationshipType::Flow, false};
  const RequirementMapping read{RelationshipType::access(AccessKind::Read), true};
  const RequirementMapping serving{RelationshipType::Serving, false};
  const RequirementMapping influence{RelationshipType::Influence, false};
  const RequirementMapping realization{RelationshipType::Realization, true};
  const RequirementMapping association{RelationshipType::association(false), false};
  const std::string info = "Een information requirement loopt van input data of een decision naar een decision";
  const std::string knowledge =
      "Een knowledge requirement loopt van een kennismodel of decision service naar een decision of kennismodel";
  const std::string authority =
      "Een authority requirement loopt vanuit een knowledge source (naar een decision, kennismodel, input data of bron)";
  // Direction and type both decide the outcome: Principle to Process is mapped, Process to
  // Principle is refused. An authority requirement is an Influence between Requirement and
  // Principle, but a reversed Realization towards a Process or Data Object.
  const Case cases[] = {
      {RK::InformationRequirement, ET::Process, ET::Process, flow, ""},
      {RK::InformationRequirement, ET::Function, ET::Process, flow, ""},
      {RK::InformationRequirement, ET::DataObject, ET::Function, read, ""},
      {RK::InformationRequirement, ET::BusinessObject, ET::Process, read, ""},
      {RK::InformationRequirement, ET::BusinessActor, ET::Process, std::nullopt, info},
      {RK::InformationRequirement, ET::Process, ET::DataObject, std::nullopt, info},
      {RK::KnowledgeRequirement, ET::Service, ET::Function, serving, ""},
      {RK::KnowledgeRequirement, ET::Function, ET::Process, serving, ""},
      {RK::KnowledgeRequirement, ET::Process, ET::Function, std::nullopt, knowledge},
      {RK::KnowledgeRequirement, ET::Service, ET::Service, std::nullopt, knowledge},
      {RK::AuthorityRequirement, ET::Requirement, ET::Principle, influence, ""},
      {RK::AuthorityRequirement, ET::Principle, ET::Requirement, influence, ""},
      {RK::AuthorityRequirement, ET::Principle, ET::Process, realization, ""},
      {RK::AuthorityRequirement, ET::Requirement, ET::DataObject, realization, ""},
      {RK::AuthorityRequirement, ET::Process, ET::Principle, std::nullopt, authority},
      // Mapped, but the ArchiMate table forbids the relationship between the stored ends.
      {RK::AuthorityRequirement, ET::Principle, ET::Stakeholder, std::nullopt,
       "Authority requirement: een Realization van Stakeholder naar Principle mag niet in ArchiMate"},
      {RK::Association, ET::BusinessActor, ET::Goal, association, ""},
      {RK::Association, ET::Principle, ET::Process, association, ""},
  };
  for (const Case& c : cases) {
    const Result<RequirementMapping> got = requirement_mapping(c.kind, c.source, c.target);
    const std::string what = std::string(requirement_kind_name(c.kind)) + " " +
                             std::string(element_type_name(c.source)) + " -> " + std::string(element_type_name(c.target));
    if (c.mapping) {
      ASSERT_TRUE(got.ok()) << what << ": " << got.error();
      EXPECT_EQ(*got, *c.mapping) << what;
      // allows_requirement must give the same answer as requirement_mapping for each pair, or a
      // caller could offer a connection that is then refused.
      EXPECT_TRUE(allows_requirement(c.kind, c.source, c.target)) << what;
    } else {
      ASSERT_FALSE(got.ok()) << what;
      EXPECT_EQ(got.error(), c.error) << what;
      EXPECT_FALSE(allows_requirement(c.kind, c.source, c.target)) << what;
    }
  }
  EXPECT_EQ(requirement_kind_name(RK::Association), "Associatie");
}

TEST(AddRequirement, CreatesReusesAndMergesAccess) {
  Model model;
  const RecordId data = add_element(model, ET::DataObject, "Klantgegevens");
  const RecordId decide = add_element(model, ET::Function, "Beoordelen");
  const RecordId other = add_element(model, ET::Process, "Aanvragen");

  // The call names the ends as the requirement runs, from data to decision; the stored access runs
  // the other way, from decide to data.
  const Result<RecordId> first = add_requirement(model, RK::InformationRequirement, data, decide);
  ASSERT_TRUE(first.ok());
  const Relationship* r = model.relationship(*first);
  EXPECT_EQ(r->kind, RelationshipType::access(AccessKind::Read));
  EXPECT_EQ(r->source, decide);
  EXPECT_EQ(r->target, data);
  const Result<RecordId> again = add_requirement(model, RK::InformationRequirement, data, decide);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(model.relationships.size(), 1u);

  // An existing access becomes a reading one.
  const RecordId written = *add_relationship(model, RelationshipType::access(AccessKind::Write), other, data);
  EXPECT_EQ(*add_requirement(model, RK::InformationRequirement, data, other), written);
  // Write becomes ReadWrite, so adding the reading does not lose the writing. The general Access
  // below has nothing to keep and becomes Read.
  EXPECT_EQ(model.relationship(written)->kind, RelationshipType::access(AccessKind::ReadWrite));
  model.relationship_mut(written)->kind = RelationshipType::access(AccessKind::Access);
  EXPECT_EQ(*add_requirement(model, RK::InformationRequirement, data, other), written);
  EXPECT_EQ(model.relationship(written)->kind, RelationshipType::access(AccessKind::Read));

  // An existing directed association with the same ends is reused as it is.
  const RecordId directed = *add_relationship(model, RelationshipType::association(true), other, decide);
  EXPECT_EQ(*add_requirement(model, RK::Association, other, decide), directed);
  EXPECT_EQ(model.relationship(directed)->kind, RelationshipType::association(true));
  // The ends are the other way round here, so the directed association from other to decide is not
  // reused and a new undirected one is made.
  const RecordId undirected = *add_requirement(model, RK::Association, decide, other);
  EXPECT_NE(undirected, directed);
  EXPECT_EQ(model.relationship(undirected)->kind, RelationshipType::association(false));

  // Refusals change nothing.
  const Model before = model;
  EXPECT_EQ(add_requirement(model, RK::KnowledgeRequirement, other, decide).error(),
            "Een knowledge requirement loopt van een kennismodel of decision service naar een decision of kennismodel");
  EXPECT_EQ(add_requirement(model, RK::Association, RecordId::from_words(1, 2), decide).error(), "element bestaat niet");
  EXPECT_EQ(model, before);
}

// A DMN view over a small model: decision Beoordelen (Process), input data Klant (Data
// Object), a group and a decision service.
struct DmnFixture : ::testing::Test {
  Document document;
  RecordId decision, data, group, service, annotation_holder, second_decision;

  // Each test starts from the same six nodes, none of them nested. The second diagram starts empty
  // and serves tests that ask whether another view still uses a relationship.
  void SetUp() override {
    Model& m = document.model;
    decision = add_element(m, ET::Process, "Beoordelen");
    data = add_element(m, ET::DataObject, "Klant");
    group = add_element(m, ET::Grouping, "Groep");
    service = add_element(m, ET::Service, "Beslisdienst");
    // A Business Object drawn as an annotation; two tests change its shape to see how the shape
    // alone alters nesting.
    annotation_holder = add_element(m, ET::BusinessObject, "Notitie");
    second_decision = add_element(m, ET::Function, "Toetsen");
    document.diagrams.emplace_back("DRD");
    document.diagrams.emplace_back("Andere view");
    Diagram& v = view();
    v.notation = Notation::Dmn;
    add(decision, DmnShape::Decision);
    add(data, DmnShape::InputData);
    add(group, DmnShape::Group);
    add(service, DmnShape::DecisionService);
    add(annotation_holder, DmnShape::Annotation);
    add(second_decision, DmnShape::Decision);
  }
  Diagram& view() { return document.diagrams[0]; }
  void add(const RecordId& element, DmnShape shape) {
    view().add_node(element, Point{0, 0});
    view().nodes.back().dmn = shape;
  }
  const Node& node(const RecordId& element) { return *view().node(element); }
  // Works on the first diagram with straight routing. No parent means taking the child out of its
  // container; keep lists relationships that must survive that.
  Status nest(const RecordId& child, std::optional<RecordId> parent, std::vector<RecordId> keep = {}) {
    return set_dmn_node_parent(document, 0, child, parent, Routing::Straight, NestingKeep{keep});
  }
};

TEST_F(DmnFixture, ConnectRequirementsDrawsOnlyRequirementPatterns) {
  Model& m = document.model;
  // Seven relationships follow, of which four are drawn in the end. A Write alone and a Triggering
  // match no requirement, and the access to elsewhere has an end outside the view.
  const RecordId reads = *add_relationship(m, RelationshipType::access(AccessKind::Read), decision, data);
  const RecordId writes = *add_relationship(m, RelationshipType::access(AccessKind::Write), second_decision, data);
  const RecordId both = *add_relationship(m, RelationshipType::access(AccessKind::ReadWrite), second_decision, data);
  const RecordId flow = *add_relationship(m, RelationshipType::Flow, second_decision, decision);
  const RecordId triggers = *add_relationship(m, RelationshipType::Triggering, decision, second_decision);
  const RecordId serves = *add_relationship(m, RelationshipType::Serving, service, decision);
  const RecordId elsewhere = add_element(m, ET::DataObject, "Niet getoond");
  (void)*add_relationship(m, RelationshipType::access(AccessKind::Read), decision, elsewhere);

  // Drawn beforehand with its own routing and bend point, to show that a connection already in the
  // view is neither doubled nor rerouted.
  view().connections.push_back(Connection{serves, Routing::Orthogonal, {Point{1, 1}}});
  connect_dmn_requirements(m, view(), decision, Routing::Straight);
  std::vector<RecordId> shown = view().connection_relationships();
  // serves stays in front because it was there first; reads and flow follow in the order of the
  // model.
  EXPECT_EQ(shown, (std::vector<RecordId>{serves, reads, flow}));
  EXPECT_EQ(view().connection(serves)->routing, Routing::Orthogonal);
  (void)triggers;

  connect_dmn_requirements(m, view(), second_decision, Routing::Straight);
  shown = view().connection_relationships();
  EXPECT_EQ(shown, (std::vector<RecordId>{serves, reads, flow, both}));
  (void)writes;
}

TEST_F(DmnFixture, ConnectRequirementsSkipsWhatANestingShows) {
  Model& m = document.model;
  const RecordId nesting = *add_relationship(m, RelationshipType::association(false), group, decision);
  const RecordId plain = *add_relationship(m, RelationshipType::association(false), data, decision);
  // The nesting is set by hand, without set_dmn_node_parent, so the view has no connections before
  // the calls below.
  view().node_mut(decision)->parent = group;
  view().node_mut(decision)->nesting = nesting;
  // Asked from the child and from the container: either end must leave out the relationship the
  // nesting already shows, while the plain association with data is drawn once.
  connect_dmn_requirements(m, view(), decision, Routing::Straight);
  connect_dmn_requirements(m, view(), group, Routing::Straight);
  EXPECT_EQ(view().connection_relationships(), (std::vector<RecordId>{plain}));
}

TEST_F(DmnFixture, DecisionInAndOutOfADecisionService) {
  ASSERT_TRUE(nest(decision, service).ok());
  const Node& nested = node(decision);
  ASSERT_TRUE(nested.nesting.has_value());
  const Relationship* r = document.model.relationship(*nested.nesting);
  // In a decision service the child is the source: the decision realizes the service.
  EXPECT_EQ(r->kind, RelationshipType::Realization);
  EXPECT_EQ(r->source, decision);
  EXPECT_EQ(r->target, service);
  EXPECT_EQ(nested.parent, service);
  // Nesting also adds a connection for the relationship, with the routing that was passed in.
  ASSERT_NE(view().connection(r->id), nullptr);
  EXPECT_EQ(view().connection(r->id)->routing, Routing::Straight);

  // Nesting again in the same container changes nothing.
  const Document before = document;
  ASSERT_TRUE(nest(decision, service).ok());
  EXPECT_EQ(document, before);

  // The id is copied first, because r points to the relationship that the next call deletes.
  const RecordId realization = r->id;
  ASSERT_TRUE(nest(decision, std::nullopt).ok());
  EXPECT_FALSE(node(decision).parent.has_value());
  EXPECT_FALSE(node(decision).nesting.has_value());
  EXPECT_EQ(view().connection(realization), nullptr);
  EXPECT_EQ(document.model.relationship(realization), nullptr);
}

TEST_F(DmnFixture, GroupsAggregateAnnotationsAndOtherShapesNestPlainly) {
  ASSERT_TRUE(nest(data, group).ok());
  const Relationship* r = document.model.relationship(*node(data).nesting);
  // In a group the container is the source, the reverse of a decision service.
  EXPECT_EQ(r->kind, RelationshipType::Aggregation);
  EXPECT_EQ(r->source, group);
  EXPECT_EQ(r->target, data);

  // Counted with the Aggregation of data in place. The annotation adds none and moving data to the
  // service removes that one, which gives the minus 1 below.
  const std::size_t relationships = document.model.relationships.size();
  ASSERT_TRUE(nest(annotation_holder, group).ok());
  EXPECT_EQ(node(annotation_holder).parent, group);
  EXPECT_FALSE(node(annotation_holder).nesting.has_value());
  ASSERT_TRUE(nest(data, service).ok());  // input data in a decision service: no relationship
  EXPECT_EQ(node(data).parent, service);
  EXPECT_FALSE(node(data).nesting.has_value());
  EXPECT_EQ(document.model.relationships.size(), relationships - 1);  // the group's Aggregation went

  // A decision service never nests; one that a file put in a group leaves it when asked to nest.
  view().node_mut(service)->parent = group;
  ASSERT_TRUE(nest(service, group).ok());
  EXPECT_FALSE(node(service).parent.has_value());
  const Document before = document;
  // Once it is out of the group, the same request has no effect, yet still reports success.
  ASSERT_TRUE(nest(service, group).ok());
  EXPECT_EQ(document, before);
}

TEST_F(DmnFixture, AContainerInsideTheChildIsNoContainer) {
  const RecordId inner = add_element(document.model, ET::Grouping, "Binnen");
  add(inner, DmnShape::Group);
  ASSERT_TRUE(nest(inner, group).ok());
  EXPECT_EQ(node(inner).parent, group);
  const Document before = document;
  // Since inner sits in group, putting group in inner would close a circle of parents. That and
  // nesting a group in itself are ignored with an ok status, so the test must compare the document
  // to notice a change.
  ASSERT_TRUE(nest(group, inner).ok());
  ASSERT_TRUE(nest(group, group).ok());
  EXPECT_EQ(document, before);
}

TEST_F(DmnFixture, TakingOutKeepsWhatElseUsesTheRelationship) {
  // Existing before the nesting: reused, and gone when the nesting ends, as nothing else
  // uses it: whether a nesting made it is not asked.
  const RecordId existing = *add_relationship(document.model, RelationshipType::Aggregation, group, data);
  ASSERT_TRUE(nest(data, group).ok());
  EXPECT_EQ(node(data).nesting, existing);
  ASSERT_TRUE(nest(data, std::nullopt).ok());
  EXPECT_EQ(document.model.relationship(existing), nullptr);
  EXPECT_EQ(view().connection(existing), nullptr);

  // Made by the nesting, then named: kept.
  ASSERT_TRUE(nest(decision, service).ok());
  const RecordId named = *node(decision).nesting;
  document.model.relationship_mut(named)->name = "realiseert";
  ASSERT_TRUE(nest(decision, std::nullopt).ok());
  EXPECT_NE(document.model.relationship(named), nullptr);

  // Made by the nesting, shown by another view as a connection: kept (also without a keep list).
  ASSERT_TRUE(nest(second_decision, service).ok());
  const RecordId shown_elsewhere = *node(second_decision).nesting;
  // A connection in the other view is enough to keep the relationship; that view has no nodes for
  // its ends.
  document.diagrams[1].connections.push_back(Connection{shown_elsewhere, Routing::Straight, {}});
  ASSERT_TRUE(nest(second_decision, std::nullopt).ok());
  EXPECT_NE(document.model.relationship(shown_elsewhere), nullptr);
  EXPECT_NE(document.diagrams[1].connection(shown_elsewhere), nullptr);

  // Made by the nesting, in the keep list: kept.
  ASSERT_TRUE(nest(annotation_holder, group).ok());  // no relationship for an annotation
  // An annotation nests without a relationship, so the shape is changed first. Leaving and
  // entering the group then lets the nesting be worked out for the new shape and yields the
  // relationship to list.
  view().node_mut(annotation_holder)->dmn = DmnShape::InputData;
  ASSERT_TRUE(nest(annotation_holder, std::nullopt).ok());
  ASSERT_TRUE(nest(annotation_holder, group).ok());
  const RecordId listed = *node(annotation_holder).nesting;
  // Nothing else uses this relationship, so it is the keep list alone that saves it.
  ASSERT_TRUE(nest(annotation_holder, std::nullopt, {listed}).ok());
  EXPECT_NE(document.model.relationship(listed), nullptr);
}

TEST_F(DmnFixture, AnotherViewNestingThroughTheRelationshipKeepsIt) {
  ASSERT_TRUE(nest(data, group).ok());
  const RecordId aggregation = *node(data).nesting;
  Diagram& other = document.diagrams[1];
  other.add_node(group, Point{0, 0});
  other.add_node(data, Point{0, 0});
  // data was added last, so this nests data in the second view through the very relationship the
  // first view uses.
  other.nodes.back().parent = group;
  other.nodes.back().nesting = aggregation;
  // Moving to another container: the old relationship stays for the other view.
  ASSERT_TRUE(nest(data, service).ok());
  EXPECT_NE(document.model.relationship(aggregation), nullptr);
  EXPECT_EQ(other.node(data)->nesting, aggregation);
  EXPECT_EQ(view().connection(aggregation), nullptr);
}

TEST_F(DmnFixture, MovingBetweenContainersReplacesTheNesting) {
  const RecordId group2 = add_element(document.model, ET::Grouping, "Groep 2");
  add(group2, DmnShape::Group);
  ASSERT_TRUE(nest(decision, group).ok());
  const RecordId first = *node(decision).nesting;
  ASSERT_TRUE(nest(decision, group2).ok());
  // The old Aggregation goes together with its connection, as nothing else used it, and a new one
  // starts at the new container.
  EXPECT_EQ(document.model.relationship(first), nullptr);
  EXPECT_EQ(view().connection(first), nullptr);
  const Relationship* second = document.model.relationship(*node(decision).nesting);
  EXPECT_EQ(second->source, group2);
  EXPECT_NE(view().connection(second->id), nullptr);
  EXPECT_EQ(node(decision).parent, group2);
}

TEST_F(DmnFixture, NestingTheTableForbidsUsesNoRelationship) {
  view().node_mut(annotation_holder)->dmn = DmnShape::Decision;  // a Business Object drawn as a decision
  const std::size_t relationships = document.model.relationships.size();
  ASSERT_TRUE(nest(annotation_holder, service).ok());  // no Realization from a Business Object to a Service
  // The forbidden relationship does not block the nesting: the node gets its parent, nesting stays
  // empty and the model gains nothing.
  EXPECT_EQ(node(annotation_holder).parent, service);
  EXPECT_FALSE(node(annotation_holder).nesting.has_value());
  EXPECT_EQ(document.model.relationships.size(), relationships);
}

TEST_F(DmnFixture, NodesAndContainersMissingFromTheView) {
  // Part of the model but without a node in the view, so it can be neither a child nor a container
  // there.
  const RecordId absent = add_element(document.model, ET::Grouping, "Elders");
  const Document with_absent = document;
  ASSERT_TRUE(nest(absent, group).ok());       // no node for the child
  ASSERT_TRUE(nest(decision, absent).ok());    // the container is not in the view, child not nested
  ASSERT_TRUE(nest(decision, data).ok());      // not a container
  // There are two diagrams, so index 7 is out of range; that too is ignored with an ok status.
  EXPECT_TRUE(set_dmn_node_parent(document, 7, decision, group, Routing::Straight, NestingKeep{}).ok());
  EXPECT_EQ(document, with_absent);
}

TEST(DecisionInputNames, FeedersInRelationshipOrder) {
  Document document;
  Model& m = document.model;
  const RecordId decision = add_element(m, ET::Process, "Beslissen");
  const RecordId klant = add_element(m, ET::BusinessObject, "Klant");
  const RecordId klant_again = add_element(m, ET::DataObject, "Klant");
  const RecordId written = add_element(m, ET::DataObject, "Uitslag");
  const RecordId before = add_element(m, ET::Process, "Aanvragen");
  const RecordId actor = add_element(m, ET::BusinessActor, "Klantenservice");
  const RecordId after = add_element(m, ET::Function, "Controleren");
  (void)*add_relationship(m, RelationshipType::Flow, before, decision);
  (void)*add_relationship(m, RelationshipType::access(AccessKind::Read), decision, klant);
  (void)*add_relationship(m, RelationshipType::access(AccessKind::Write), decision, written);
  (void)*add_relationship(m, RelationshipType::access(AccessKind::Access), decision, klant_again);
  (void)*add_relationship(m, RelationshipType::Flow, actor, decision);
  (void)*add_relationship(m, RelationshipType::Flow, decision, after);
  // Names come in the order of the relationships, not of the elements: Klant was created before
  // Aanvragen, but its access was added after the flow. Written data, the flow from an actor and
  // the flow out of the decision give no name, and Klant appears once although two elements carry
  // it.
  EXPECT_EQ(decision_input_names(document, decision), (std::vector<std::string>{"Aanvragen", "Klant"}));
}

}  // namespace
}  // namespace korvane
