/*
 * Pins the findings of validate_model: their text, severity, subject and order, together with the
 * texts and rows made from them for display. Each test builds a model and views, moves them into a
 * document and compares the whole list, so an extra finding fails as much as a missing one. Errors
 * come first, then warnings, then tips. Elements that should raise nothing still need a
 * relationship, which the tests add themselves.
 */
#include "analysis/validation.hpp"

#include <gtest/gtest.h>

#include "model/document_ops.hpp"
#include "model_builder.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

// Leaves out the view of a finding, which the test of the views checks separately.
struct Expected {
  Severity severity;
  SubjectKind kind;
  RecordId subject;
  std::string message;
};

// ASSERT stops before the loop could index past the shorter list. It leaves only this function,
// which must return void for that, and the calling test goes on.
void expect_findings(const std::vector<Finding>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].message, expected[i].message) << i;
    EXPECT_EQ(found[i].severity, expected[i].severity) << i;
    EXPECT_EQ(found[i].subject_kind, expected[i].kind) << i;
    EXPECT_EQ(found[i].subject, expected[i].subject) << i;
  }
}

// An element that raises nothing: named, documented, related and shown.
RecordId clean_element(ModelBuilder& b, Diagram& view, std::string name, ElementType kind) {
  // Names, documents and shows the element. The caller still has to relate it, or it is reported
  // as having no relationships.
  const RecordId id = b.element(std::move(name), kind);
  b.at(id).documentation = "Beschreven.";
  view.add_node(id, Point{100, 100});
  return id;
}

// Moves the model out of the builder, so make all changes before this call. Ids taken earlier stay
// usable because they are copies.
Document document_of(ModelBuilder& b, std::vector<Diagram> views) {
  Document document;
  document.model = std::move(b.model);
  document.diagrams = std::move(views);
  return document;
}

TEST(Validation, NewDocumentHasOnlyTheEmptyViewTip) {
  const Document document = new_document();
  const std::vector<Finding> findings = validate_model(document);
  expect_findings(findings, {{Severity::Tip, SubjectKind::View, document.diagrams[0].id,
                              "View \"Standaardview\" is leeg"}});
  // The counts stand in the order errors, warnings, tips.
  EXPECT_EQ(severity_counts(findings), (std::array<std::size_t, 3>{0, 0, 1}));
  // The default filter leaves tips out. There is a finding but no row to show, which needs another
  // text than an empty list does.
  EXPECT_EQ(validation_empty_text(findings, ValidationFilter{}), "Niets te melden in de gekozen soorten.");
  // With a visible row there is no text at all.
  EXPECT_EQ(validation_empty_text(findings, ValidationFilter{true, true, true}), std::nullopt);
  EXPECT_EQ(validation_empty_text({}, ValidationFilter{}), "Geen problemen gevonden.");
  // The label keeps its plural for a count of one.
  EXPECT_EQ(severity_toggle_label(Severity::Tip, 1), "Tips (1)");
  EXPECT_EQ(severity_toggle_label(Severity::Error, 0), "Fouten (0)");
  EXPECT_EQ(severity_toggle_label(Severity::Warning, 0), "Waarschuwingen (0)");
}

// The window's rows stay while the list's version and the filter do, and are made anew when
// either changes (or the version is unknown).
TEST(Validation, RowsAreKeptWhileTheListAndTheFilterStay) {
  std::vector<Finding> findings{{"a", Severity::Error, SubjectKind::Element, {}, {}},
                                {"b", Severity::Tip, SubjectKind::View, {}, {}}};
  // The rows remember the version and filter they were made for, so the same object has to be
  // passed to each call.
  ValidationRows rows;
  list_findings(findings, 7, ValidationFilter{}, rows);
  // The rows point into the list of findings and hold no copies. That list must stay alive and in
  // place for as long as they are read.
  EXPECT_EQ(rows.listed, (std::vector<const Finding*>{&findings[0]}));
  // The counts cover all findings, also the tip that the filter hides.
  EXPECT_EQ(rows.counts, (std::array<std::size_t, 3>{1, 0, 1}));
  findings[0].severity = Severity::Tip;  // not seen: the version says the list is the same
  list_findings(findings, 7, ValidationFilter{}, rows);
  EXPECT_EQ(rows.listed.size(), 1u);
  // A new version makes the change visible: both findings are tips now, and the default filter
  // shows neither.
  list_findings(findings, 8, ValidationFilter{}, rows);
  EXPECT_TRUE(rows.listed.empty());
  // The version stays 8, so the filter alone must cause the new rows.
  list_findings(findings, 8, ValidationFilter{true, true, true}, rows);
  EXPECT_EQ(rows.listed.size(), 2u);
  // The second row now points at a removed finding, so the rows must be made anew before anyone
  // reads them.
  findings.pop_back();
  // Version 0 stands for unknown and never counts as the same list.
  list_findings(findings, 0, ValidationFilter{true, true, true}, rows);
  EXPECT_EQ(rows.listed.size(), 1u);
}

TEST(Validation, CleanModelHasNoFindings) {
  ModelBuilder b;
  Diagram view("Overzicht");
  const RecordId actor = clean_element(b, view, "Klant", ElementType::BusinessActor);
  const RecordId role = clean_element(b, view, "Klant", ElementType::Role);  // other type: no duplicate
  b.relate(RelationshipType::Assignment, actor, role);
  // The second relationship runs the other way and has another type, so it is no duplicate of the
  // first.
  b.relate(RelationshipType::Serving, role, actor);
  EXPECT_TRUE(validate_model(document_of(b, {view})).empty());
}

TEST(Validation, RelationshipFindingsInOrder) {
  ModelBuilder b;
  Diagram view("V");
  const RecordId actor = clean_element(b, view, "Klant", ElementType::BusinessActor);
  const RecordId role = clean_element(b, view, "Rol", ElementType::Role);
  const RecordId object = clean_element(b, view, "Order", ElementType::BusinessObject);
  const RecordId gone = b.missing();
  // Source, target and type together decide what a duplicate is, and for access and association
  // also the access kind or the direction.
  const RecordId serving1 = b.relate(RelationshipType::Serving, role, actor);
  // The second of equal relationships is the subject of the warning. The first is never named, and
  // a third brings no second warning.
  const RecordId serving2 = b.relate(RelationshipType::Serving, role, actor);
  b.relate(RelationshipType::Serving, role, actor);  // a third adds nothing
  b.relate(RelationshipType::access(AccessKind::Read), actor, object);
  b.relate(RelationshipType::access(AccessKind::Write), actor, object);  // another access kind: no duplicate
  // Equals the first read although a write stands between them, so duplicates need not be
  // neighbours.
  const RecordId read2 = b.relate(RelationshipType::access(AccessKind::Read), actor, object);
  b.relate(RelationshipType::association(false), actor, role);
  b.relate(RelationshipType::association(true), actor, role);  // directed differs from undirected
  // Disallowed twice: two errors and one warning. A dangling end: only that error.
  const RecordId bad1 = b.relate(RelationshipType::Composition, object, actor);
  const RecordId bad2 = b.relate(RelationshipType::Composition, object, actor);
  // With no target there is no type to test against the rules, so it is reported as dangling and
  // not also as disallowed.
  const RecordId dangling = b.relate(RelationshipType::Composition, object, gone);
  (void)serving1;
  const std::vector<Finding> findings = validate_model(document_of(b, {view}));
  const std::string route = "van Business Object \"Order\" naar Business Actor \"Klant\"";
  // All errors precede the warnings, which is why bad2 appears twice, far apart. The warnings
  // follow the order of the second occurrences in the model.
  expect_findings(findings, {
      {Severity::Error, SubjectKind::Relationship, bad1, "Composition " + route + " is in ArchiMate niet toegestaan"},
      {Severity::Error, SubjectKind::Relationship, bad2, "Composition " + route + " is in ArchiMate niet toegestaan"},
      {Severity::Error, SubjectKind::Relationship, dangling, "Composition verwijst naar een element dat niet bestaat"},
      {Severity::Warning, SubjectKind::Relationship, serving2,
       "Serving van Role \"Rol\" naar Business Actor \"Klant\" komt meer dan eens voor"},
      {Severity::Warning, SubjectKind::Relationship, read2,
       "Access van Business Actor \"Klant\" naar Business Object \"Order\" komt meer dan eens voor"},
      {Severity::Warning, SubjectKind::Relationship, bad2, "Composition " + route + " komt meer dan eens voor"},
  });
}

TEST(Validation, ElementFindingsInOrder) {
  ModelBuilder b;
  Diagram view("V");
  const RecordId first = clean_element(b, view, "Klant", ElementType::BusinessActor);
  // Equal to "Klant" once trimmed and lower-cased. The message still shows the name as stored,
  // blanks included.
  const RecordId second = clean_element(b, view, "  KLANT ", ElementType::BusinessActor);
  const RecordId blank = b.element("   ", ElementType::BusinessActor);
  const RecordId blank2 = b.element("", ElementType::BusinessActor);  // no duplicate of the blank one
  // Has neither a relationship nor a place in a view, so it collects one warning and two tips.
  const RecordId loose = b.element("Los", ElementType::Goal);
  // Documentation of only blanks and line breaks counts as none.
  b.at(loose).documentation = " \n ";
  // A relationship to a missing element still counts for its existing end.
  const RecordId other = b.missing();
  b.relate(RelationshipType::Serving, first, second);
  // The missing end gives an error, but the blank element counts as related and gets no warning
  // for that.
  b.relate(RelationshipType::Composition, blank, other);
  const std::vector<Finding> findings = validate_model(document_of(b, {view}));
  // Within one severity the findings are grouped by check, and by element inside each group. The
  // two unnamed elements have no documentation either, yet only the named one gets that tip.
  expect_findings(findings, {
      {Severity::Error, SubjectKind::Relationship, findings[0].subject,
       "Composition verwijst naar een element dat niet bestaat"},
      {Severity::Warning, SubjectKind::Element, second, "Business Actor \"  KLANT \" komt meer dan eens voor"},
      {Severity::Warning, SubjectKind::Element, blank, "Business Actor heeft geen naam"},
      {Severity::Warning, SubjectKind::Element, blank2, "Business Actor heeft geen naam"},
      {Severity::Warning, SubjectKind::Element, blank2, "Business Actor (zonder naam) heeft geen relaties"},
      {Severity::Warning, SubjectKind::Element, loose, "Goal \"Los\" heeft geen relaties"},
      {Severity::Tip, SubjectKind::Element, blank, "Business Actor (zonder naam) staat in geen enkele view"},
      {Severity::Tip, SubjectKind::Element, blank2, "Business Actor (zonder naam) staat in geen enkele view"},
      {Severity::Tip, SubjectKind::Element, loose, "Goal \"Los\" staat in geen enkele view"},
      {Severity::Tip, SubjectKind::Element, loose, "Goal \"Los\" heeft geen documentatie"},
  });
}

TEST(Validation, ViewFindingsInOrder) {
  ModelBuilder b;
  Diagram archimate("Archi");
  const RecordId outer = clean_element(b, archimate, "Buiten", ElementType::Grouping);
  const RecordId inner = clean_element(b, archimate, "Binnen", ElementType::Grouping);
  // Keeps both elements from being reported as unrelated.
  b.relate(RelationshipType::Aggregation, outer, inner);
  // The aggregation in the model does not prevent the finding: the nesting of the node itself is
  // left empty.
  archimate.nodes[1].parent = outer;  // nested without relationship
  const RecordId gone = b.missing();
  archimate.add_node(gone, Point{400, 400});
  // This node gives two errors, one for the missing element and one for its nesting.
  archimate.nodes[2].parent = outer;
  Diagram bpmn("Proces");
  // The notation decides: the same nesting as in the first view raises nothing here.
  bpmn.notation = Notation::Bpmn;
  bpmn.add_node(outer, Point{0, 0});
  bpmn.add_node(inner, Point{0, 0});
  bpmn.nodes[1].parent = outer;  // fine in BPMN
  Diagram notes("Notities");
  // A note alone does not fill a view, so the tip for an empty view still comes.
  notes.notes.push_back(Note{Rect{}, "alleen een notitie"});
  Diagram refs("Verwijzing");
  // This reference is valid, and the next one is not. The view has no nodes, yet its references
  // keep it from counting as empty.
  refs.view_refs.push_back(ViewRef{notes.id, Rect{}});
  refs.view_refs.push_back(ViewRef{b.missing(), Rect{}});
  const Document document = document_of(b, {archimate, bpmn, notes, refs});
  const std::vector<Finding> findings = validate_model(document);
  // Errors follow the views and, within a view, the nodes: the inner element first, then both
  // errors of the missing one. A missing element is written as "?".
  expect_findings(findings, {
      {Severity::Error, SubjectKind::Element, inner, "Grouping \"Binnen\" is in view \"Archi\" genest zonder relatie"},
      {Severity::Error, SubjectKind::View, archimate.id, "View \"Archi\" toont een element dat niet bestaat"},
      {Severity::Error, SubjectKind::Element, gone, "? is in view \"Archi\" genest zonder relatie"},
      {Severity::Error, SubjectKind::View, refs.id, "View \"Verwijzing\" verwijst naar een view die niet bestaat"},
      {Severity::Tip, SubjectKind::View, notes.id, "View \"Notities\" is leeg"},
  });

  // The nesting findings name their view, so that "Tonen" opens it.
  EXPECT_EQ(findings[0].view, archimate.id);
  EXPECT_EQ(findings[2].view, archimate.id);
  // The subject of this finding is the view itself, so the separate view field stays empty.
  EXPECT_FALSE(findings[1].view);
  EXPECT_EQ(element_label(document, inner), "Grouping \"Binnen\"");
  EXPECT_EQ(element_label(document, gone), "?");
  // Lists view after view in node order, keeping repeats and ids without an element. The last two
  // views have no nodes and add nothing.
  EXPECT_EQ(elements_in_views(document), (std::vector<RecordId>{outer, inner, gone, outer, inner}));
}

}  // namespace
}  // namespace korvane
