/*
 * Checks the operations that edit and query a Model by itself, without views: adding, changing
 * kind, removing, finding and listing, along with the parsers for criticality and RACI words.
 * Tests normally build their model through the add functions, and push raw records into the lists
 * where they need a state those functions refuse, such as an end that does not exist. Refusals are
 * compared by their exact Dutch text, and refused changes of kind also by the model staying equal
 * to an earlier copy. Lookups by id go through caches beside the lists, so several tests look up
 * records after the lists have shifted.
 */
#include "model/model_ops.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using T = ElementType;
using R = RelationshipType;

// Builds the record without the checks of add_relationship, so a test can give it a missing end or
// a kind that the two element types do not allow.
Relationship raw_relationship(RecordId id, RelationshipType kind, RecordId source, RecordId target) {
  Relationship r;
  r.id = id;
  r.kind = kind;
  r.source = source;
  r.target = target;
  return r;
}

// Takes the id from the caller, whereas add_element makes one itself, so a test can look the
// element up by an id it chose.
Element raw_element(RecordId id) {
  Element e;
  e.id = id;
  return e;
}

class ModelOps : public ::testing::Test {
 protected:
  Model model{"m"};
  RecordId element(T kind, const char* name = "") { return add_element(model, kind, name); }
  // A refusal fails the test with its text but does not stop it: the helper then returns a default
  // id instead of reading a value that is not there. Use add_relationship directly where a refusal
  // is expected.
  RecordId relate(R kind, const RecordId& s, const RecordId& t) {
    auto r = add_relationship(model, kind, s, t);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : RecordId{};
  }
};

TEST_F(ModelOps, AddElementAppendsWithDefaults) {
  // The name is passed once as an owned string and once as a view, as add_element must accept
  // both.
  const RecordId a = add_element(model, T::Junction, std::string("owned"));
  const std::string borrowed = "borrowed";
  const RecordId b = add_element(model, T::Goal, std::string_view(borrowed));
  const RecordId c = element(T::Goal);
  ASSERT_EQ(model.elements.size(), 3u);
  EXPECT_EQ(model.elements[0].id, a);
  EXPECT_EQ(model.elements[1].id, b);
  EXPECT_EQ(model.elements[2].name, "");
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  const Element& e = model.elements[0];
  EXPECT_EQ(e.kind, T::Junction);
  EXPECT_EQ(e.name, "owned");
  EXPECT_TRUE(e.documentation.empty() && e.owner.empty() && e.columns.empty());
  EXPECT_FALSE(e.criticality || e.cost || e.decision_table || e.or_junction);
  // Registered: a lookup is a verified hit on the inserted entry.
  EXPECT_EQ(model.element_index.cached_position(c), 2u);
  EXPECT_EQ(model.element(b)->name, "borrowed");
}

// With both ends missing the text names the source; only once the source exists does the same call
// name the target. Neither refusal may leave a relationship behind.
TEST_F(ModelOps, MissingSourceIsReportedBeforeMissingTarget) {
  const RecordId source = RecordId::from_words(1, 1);
  const RecordId target = RecordId::from_words(2, 2);
  auto r = add_relationship(model, R::Association, source, target);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "element " + source.to_text() + " bestaat niet");
  const RecordId present = element(T::Goal);
  auto r2 = add_relationship(model, R::Association, present, target);
  EXPECT_EQ(r2.error(), "element " + target.to_text() + " bestaat niet");
  EXPECT_TRUE(model.relationships.empty());
}

TEST_F(ModelOps, NotAllowedNamesKindSourceAndTarget) {
  const RecordId object = element(T::BusinessObject);
  const RecordId process = element(T::Process);
  auto refused = add_relationship(model, R::Composition, object, process);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Composition van Business Object naar Process is niet toegestaan");
  EXPECT_TRUE(model.relationships.empty());
  // The same refusal in structured form holds the source type, the target type and the
  // relationship kind, in that order, while the text puts the kind first.
  const auto structured = relationship_refusal(model, R::Composition, object, process);
  ASSERT_TRUE(structured);
  EXPECT_EQ(*structured, (RelationshipError{RelationshipError::NotAllowed{T::BusinessObject, T::Process, R::Composition}}));
  // The reverse direction, process to object, accepts all four access kinds. They are added to the
  // same pair one after another, so an earlier access does not block the next.
  for (AccessKind k : {AccessKind::Access, AccessKind::Read, AccessKind::Write, AccessKind::ReadWrite}) {
    auto ok = add_relationship(model, R::access(k), process, object);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(model.relationship(*ok)->kind, R::access(k));
  }
}

// Adding does not look for duplicates. A caller that wants at most one relationship of a kind
// between two elements has to ask find_duplicate_relationship first.
TEST_F(ModelOps, SameKindAndEndsTwiceGivesTwoRelationships) {
  const RecordId a = element(T::Process);
  const RecordId b = element(T::Process);
  const RecordId r1 = relate(R::Triggering, a, b);
  const RecordId r2 = relate(R::Triggering, a, b);
  EXPECT_NE(r1, r2);
  EXPECT_EQ(model.relationships.size(), 2u);
  const Relationship& r = *model.relationship(r2);
  EXPECT_EQ(r.source, a);
  EXPECT_EQ(r.target, b);
  EXPECT_TRUE(r.name.empty());
  EXPECT_FALSE(r.raci || r.cardinality);
  EXPECT_EQ(model.relationship_ends(r1), std::make_pair(a, b));
  // An element's id is not a relationship's, so it has no ends to give.
  EXPECT_EQ(model.relationship_ends(a), std::nullopt);
}

TEST_F(ModelOps, SetRelationshipKind) {
  const RecordId unknown = RecordId::from_words(9, 9);
  auto missing = set_relationship_kind(model, unknown, R::Flow);
  // The text speaks of an element although the unknown id was passed as a relationship's; the same
  // wording serves for both.
  EXPECT_EQ(missing.error(), "element " + unknown.to_text() + " bestaat niet");

  const RecordId process = element(T::Process);
  const RecordId object = element(T::BusinessObject);
  const RecordId r = relate(R::access(AccessKind::Read), process, object);
  // The name is set to show that changing the kind works on the record in place and leaves its
  // other fields alone.
  model.relationship_mut(r)->name = "leest";
  // Model equality looks at the content and not at the id caches, so a copy whose caches are empty
  // still serves to show that nothing changed.
  const Model before = model;
  auto refused = set_relationship_kind(model, r, R::Composition);
  EXPECT_EQ(refused.error(), "Composition van Process naar Business Object is niet toegestaan");
  EXPECT_EQ(model, before);
  ASSERT_TRUE(set_relationship_kind(model, r, R::association(true)).ok());
  EXPECT_EQ(model.relationship(r)->kind, R::association(true));
  EXPECT_EQ(model.relationship(r)->name, "leest");
}

// A new element type must suit the relationships the element already has. Assignment to a Role
// rules out Business Object and Role for the actor but allows Collaboration, and the refusal names
// both the wanted type and the relationship in the way.
TEST_F(ModelOps, SetElementKindRefusesWhatARelationshipForbids) {
  const RecordId actor = element(T::BusinessActor);
  const RecordId role = element(T::Role);
  relate(R::Assignment, actor, role);
  const Model before = model;
  auto to_object = set_element_kind(model, actor, T::BusinessObject);
  EXPECT_EQ(to_object.error(), "Kan geen Business Object worden: de Assignment-relatie mag dan niet meer");
  // Role -> Role is "cfgostv": no Assignment.
  auto to_role = set_element_kind(model, actor, T::Role);
  EXPECT_EQ(to_role.error(), "Kan geen Role worden: de Assignment-relatie mag dan niet meer");
  EXPECT_EQ(model, before);
  EXPECT_TRUE(set_element_kind(model, actor, T::Collaboration).ok());
  EXPECT_EQ(model.element(actor)->kind, T::Collaboration);
}

// When an element is related to itself, the rule must be asked with the new type at both ends.
// Changing one end only would test a pair, such as Business Object to Process, that does not exist
// after the change.
TEST_F(ModelOps, SetElementKindGivesBothEndsOfASelfRelationshipTheNewType) {
  const RecordId process = element(T::Process);
  relate(R::Triggering, process, process);
  auto refused = set_element_kind(model, process, T::BusinessObject);
  EXPECT_EQ(refused.error(), "Kan geen Business Object worden: de Triggering-relatie mag dan niet meer");
  EXPECT_EQ(model.element(process)->kind, T::Process);
  EXPECT_TRUE(set_element_kind(model, process, T::Function).ok());
}

TEST_F(ModelOps, SetElementKindWithoutRelationshipsOrOfUnknownId) {
  const RecordId lonely = element(T::Goal);
  EXPECT_TRUE(set_element_kind(model, lonely, T::Junction).ok());
  EXPECT_EQ(model.element(lonely)->kind, T::Junction);
  const Model before = model;
  // An unknown id counts as success and changes nothing, unlike in set_relationship_kind, which
  // reports it.
  EXPECT_TRUE(set_element_kind(model, RecordId::from_words(5, 5), T::Goal).ok());
  EXPECT_EQ(model, before);
}

// Without the other element there is no type to hold against the rules, so the relationship is
// passed over. With a real Role at the other end, the same change from actor to Business Object is
// refused. The record is pushed by hand because add_relationship turns down a missing end.
TEST_F(ModelOps, SetElementKindSkipsRelationshipsWithAMissingOtherEnd) {
  const RecordId actor = element(T::BusinessActor);
  Relationship dangling;
  dangling.id = RecordId::from_words(3, 3);
  dangling.kind = R::Assignment;
  dangling.source = actor;
  dangling.target = RecordId::from_words(4, 4);
  model.relationships.push_back(dangling);
  EXPECT_TRUE(set_element_kind(model, actor, T::BusinessObject).ok());
}

// The list becomes Access, Flow to a missing element, two Associations and a forbidden
// Composition. The check goes in list order, so the Flow at index 1 is reported first; after its
// removal the Composition is the first fault, and once that is popped the rest passes.
TEST_F(ModelOps, CheckRelationshipsReportsTheFirstFault) {
  const RecordId a = element(T::Process);
  const RecordId b = element(T::BusinessObject);
  relate(R::Access, a, b);
  const RecordId gone = RecordId::from_words(7, 7);
  model.relationships.push_back(raw_relationship(RecordId::from_words(1, 0), R::Flow, a, gone));
  relate(R::Association, b, a);
  relate(R::Association, a, b);
  model.relationships.push_back(raw_relationship(RecordId::from_words(2, 0), R::Composition, b, a));
  auto status = check_relationships(model);
  EXPECT_EQ(status.error(), "element " + gone.to_text() + " bestaat niet");
  model.relationships.erase(model.relationships.begin() + 1);
  EXPECT_EQ(check_relationships(model).error(), "Composition van Business Object naar Process is niet toegestaan");
  model.relationships.pop_back();
  EXPECT_TRUE(check_relationships(model).ok());
}

TEST_F(ModelOps, RemoveRelationshipAndRelationshipsOf) {
  const RecordId a = element(T::Process);
  const RecordId b = element(T::Process);
  const RecordId c = element(T::Process);
  const RecordId ab = relate(R::Flow, a, b);
  const RecordId bc = relate(R::Flow, b, c);
  const RecordId ca = relate(R::Flow, c, a);
  const RecordId cc = relate(R::Flow, c, c);
  remove_relationship(model, ab);
  ASSERT_EQ(model.relationships.size(), 3u);
  EXPECT_EQ(model.relationship(ab), nullptr);
  EXPECT_EQ(model.relationships[0].id, bc);
  // Removing an id that no relationship holds changes nothing.
  remove_relationship(model, RecordId::from_words(8, 8));
  EXPECT_EQ(model.relationships.size(), 3u);
  // Of bc, ca and cc only ca touches A, so the other two stay in their order. Both now sit at
  // other positions than when they were added.
  remove_relationships_of(model, a);
  ASSERT_EQ(model.relationships.size(), 2u);
  EXPECT_EQ(model.relationships[0].id, bc);
  EXPECT_EQ(model.relationships[1].id, cc);
  EXPECT_NE(model.relationship(cc), nullptr);  // stale cache entries are repaired

  // An id a damaged file holds twice: both records go, whatever the cache knew.
  Relationship twice = *model.relationship(cc);
  // The record is copied out first, because push_back may move the list's storage and leave a
  // pointer into it dangling. The list is now bc, cc, cc, and removal must not stop at the first
  // match.
  model.relationships.push_back(twice);
  ASSERT_NE(model.relationship(bc), nullptr);
  remove_relationship(model, cc);
  ASSERT_EQ(model.relationships.size(), 1u);
  EXPECT_EQ(model.relationships[0].id, bc);
  remove_relationship(model, bc);
  EXPECT_TRUE(model.relationships.empty());
  (void)ca;
}

TEST(ParseCriticality, Words) {
  EXPECT_EQ(parse_criticality("  Hoog "), Criticality::High);
  // None is a real answer, the word for no criticality, and differs from nullopt, which means the
  // text was not recognised.
  EXPECT_EQ(parse_criticality("geen"), Criticality::None);
  EXPECT_EQ(parse_criticality("EXTREEM"), Criticality::Extreme);
  EXPECT_EQ(parse_criticality("\u00a0beperkt\u2003"), Criticality::Limited);  // Unicode white space
  EXPECT_EQ(parse_criticality("medium"), std::nullopt);
  EXPECT_EQ(parse_criticality(""), std::nullopt);
  // Blanks are dropped at the ends only, so one inside a word makes it unknown.
  EXPECT_EQ(parse_criticality("hoo g"), std::nullopt);
}

TEST(ParseRaci, LettersAndWords) {
  EXPECT_EQ(parse_raci(" a "), Raci::Accountable);
  EXPECT_EQ(parse_raci("R"), Raci::Responsible);
  EXPECT_EQ(parse_raci("Informed"), Raci::Informed);
  EXPECT_EQ(parse_raci("CONSULTED"), Raci::Consulted);
  // A word must match whole: starting with a valid letter is not enough.
  EXPECT_EQ(parse_raci("ra"), std::nullopt);
  EXPECT_EQ(parse_raci("x"), std::nullopt);
  EXPECT_EQ(parse_raci(""), std::nullopt);
}

// The finders differ in how closely they compare kinds. find_relationship takes a Read access when
// asked for Write, while find_duplicate_relationship wants the exact access kind, so Read and
// Write between the same elements are no duplicates.
TEST_F(ModelOps, Finders) {
  const RecordId process = element(T::Process);
  const RecordId object = element(T::BusinessObject);
  const RecordId read = relate(R::access(AccessKind::Read), process, object);
  EXPECT_EQ(find_relationship(model, R::access(AccessKind::Write), process, object), read);
  EXPECT_EQ(find_access(model, process, object), read);
  EXPECT_EQ(find_access(model, object, process), std::nullopt);  // direction counts
  EXPECT_EQ(find_duplicate_relationship(model, R::access(AccessKind::Write), process, object), std::nullopt);
  EXPECT_EQ(find_duplicate_relationship(model, R::access(AccessKind::Read), process, object), read);
  EXPECT_EQ(find_nesting_relationship(model, process, object), read);
  EXPECT_EQ(find_nesting_relationship_of_kind(model, process, object, R::Access), read);
  EXPECT_EQ(find_nesting_relationship_of_kind(model, process, object, R::Composition), std::nullopt);

  const RecordId assoc = relate(R::association(true), object, process);
  EXPECT_EQ(find_association(model, object, process), assoc);
  // association(true) and association(false) count as different kinds here, although
  // find_association accepts the one present.
  EXPECT_EQ(find_duplicate_relationship(model, R::association(false), object, process), std::nullopt);
  // An Association cannot carry a nesting, even when asked for by kind, whereas the Access above
  // can. The Access does not help here either, since it runs from process to object.
  EXPECT_EQ(find_nesting_relationship(model, object, process), std::nullopt);
  EXPECT_EQ(find_nesting_relationship_of_kind(model, object, process, R::Association), std::nullopt);

  const RecordId app = element(T::Artifact);
  const RecordId data = element(T::DataObject);
  const RecordId real = relate(R::Realization, app, data);
  EXPECT_EQ(find_realization(model, app, data), real);
}

TEST_F(ModelOps, RelationshipQueries) {
  const RecordId a = element(T::Process, "A");
  const RecordId b = element(T::Process, "B");
  const RecordId ab = relate(R::Flow, a, b);
  const RecordId ba = relate(R::Triggering, b, a);
  const RecordId aa = relate(R::Triggering, a, a);
  const RecordId bb = relate(R::Triggering, b, b);
  // The ids come in list order, and the self-relationship aa is listed once although both its ends
  // match.
  EXPECT_EQ(relationship_ids_of(model, a), (std::vector<RecordId>{ab, ba, aa}));
  (void)bb;

  // An entry is told from A's side: outgoing means that A is the source, and the other name and
  // type come from the far end. For the self-relationship that far end is A again, and it counts
  // as outgoing.
  const auto out = relation_entry(model, a, *model.relationship(ab));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->outgoing);
  EXPECT_EQ(out->other_name, "B");
  EXPECT_EQ(out->other_kind, T::Process);
  EXPECT_EQ(out->relationship, ab);
  const auto in = relation_entry(model, a, *model.relationship(ba));
  ASSERT_TRUE(in);
  EXPECT_FALSE(in->outgoing);
  EXPECT_EQ(in->other_name, "B");
  EXPECT_EQ(in->kind, R::Triggering);
  const auto self = relation_entry(model, a, *model.relationship(aa));
  ASSERT_TRUE(self);
  EXPECT_TRUE(self->outgoing);
  EXPECT_EQ(self->other_name, "A");
  const Relationship dangling = raw_relationship(RecordId::from_words(6, 6), R::Flow, a, RecordId::from_words(7, 7));
  // No entry can be made when the far end is missing, as there is no name or type to show.
  EXPECT_EQ(relation_entry(model, a, dangling), std::nullopt);

  ASSERT_NE(element_name(model, b), nullptr);
  EXPECT_EQ(*element_name(model, b), "B");
  EXPECT_EQ(element_name(model, ab), nullptr);
}

TEST(ModelConstruction, FromPartsKeepsTheListsWithFreshCaches) {
  std::vector<Element> elements{raw_element(RecordId::from_words(1, 1)), raw_element(RecordId::from_words(2, 2))};
  Model m = Model::from_parts("naam", elements, {});
  EXPECT_EQ(m.name, "naam");
  EXPECT_EQ(m.elements, elements);
  // The count is read before the first lookup, since lookups fill the cache. The element found
  // next shows that an empty cache does not hide records from a lookup.
  EXPECT_EQ(m.element_index.entry_count(), 0u);
  EXPECT_NE(m.element(RecordId::from_words(2, 2)), nullptr);
  EXPECT_EQ(Model().name, "");
}

}  // namespace
}  // namespace korvane
