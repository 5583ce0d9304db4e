// The status bar's sentence for each canvas tool, with and without bulk mode.
#include "canvas/tool_hint.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Starts from a default CanvasState and sets only the tool and bulk mode, so each expected
// sentence depends on those two inputs plus the defaults. Bulk is off unless a caller asks for it.
std::string hint(const Tool& tool, bool bulk = false) {
  CanvasState canvas;
  canvas.tool = tool;
  canvas.bulk_mode = bulk;
  return tool_hint(canvas);
}

// Compares whole sentences, so a change of one space or comma in the Dutch text fails here and has
// to be made in both places. The longer texts are adjacent literals that the compiler joins, which
// is why a part that breaks between words ends in a space.
TEST(ToolHint, EveryKindOfTool) {
  struct Case {
    Tool tool;
    // True does not imply a bulk sentence. The rows for pan, place_existing and the BPMN data
    // association pass true and still expect their ordinary text, which shows that bulk mode is
    // ignored there.
    bool bulk;
    std::string text;
  };
  // Where a tool carries a kind, its row also checks the label chosen for that kind: OneToMany
  // must read "1 : n", and an Access relationship reads the same "Access-relatie" although it was
  // made with AccessKind::Write.
  const Case cases[] = {
      {Tool::select(), false,
       "Sleep over het canvas om te selecteren, een element in een ander om te nesten, dubbelklik (of F2) om de naam "
       "te wijzigen. Dubbelklik op een view-verwijzing opent de view. Hoeken: formaat. Scroll: pannen, knijp of "
       "ctrl+scroll: zoomen."},
      {Tool::pan(), true, "Sleep om het canvas te verschuiven. Esc: terug naar Selecteren."},
      {Tool::place_element(ElementType::WorkPackage), false,
       "Klik op het canvas (of in een element) om een Work Package te plaatsen. Esc annuleert; dubbelklik in het "
       "palet voor bulkmodus."},
      {Tool::place_element(ElementType::BusinessActor), true,
       "Bulkmodus: elke klik maakt een nieuwe Business Actor; typ de naam en klik voor de volgende. Esc stopt."},
      {Tool::place_existing(RecordId::from_words(1, 2)), true,
       "Klik op het canvas om het element in deze view te plaatsen. Esc annuleert."},
      {Tool::draw_relationship(RelationshipType::access(AccessKind::Write)), false,
       "Sleep van bron naar doel voor een Access-relatie. Esc annuleert."},
      {Tool::auto_relationship(), false,
       "Sleep van bron naar doel en kies dan een van de toegestane relaties. Esc annuleert."},
      {Tool::place_bpmn(BpmnShape::ServiceTask), false,
       "Klik op het canvas (of in een pool of lane) om een Service task te plaatsen. In ArchiMate: Process; toe te "
       "wijzen aan een Application Component."},
      {Tool::place_bpmn(BpmnShape::Pool), true, "Bulkmodus: elke klik maakt een nieuwe Pool. Esc stopt."},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation), true,
       "Sleep van bron naar doel voor een Data-associatie. In ArchiMate: Access: naar het data-object is write, "
       "ervandaan read."},
      {Tool::place_erd(ErdNodeKind::Database), false,
       "Klik op het canvas (een tabel in een database) om een database te plaatsen. In ArchiMate: Data Object; de "
       "tabellen erin realiseren hem."},
      {Tool::place_erd(ErdNodeKind::Table), true, "Bulkmodus: elke klik maakt een nieuwe tabel. Esc stopt."},
      {Tool::draw_erd_relation(ErdRelationKind::OneToMany), false,
       "Sleep van tabel naar tabel voor een relatie 1 : n. Pas de kardinaliteit aan in Eigenschappen."},
      {Tool::place_org_unit(OrgUnitKind::Function), false,
       "Klik op het canvas, of op een afdeling om er een functie onder te hangen. In ArchiMate: Business Role; "
       "assignment vanuit de afdeling erboven."},
      {Tool::place_org_unit(OrgUnitKind::Department), true,
       "Bulkmodus: elke klik maakt een nieuwe afdeling. Esc stopt."},
      {Tool::draw_org_link(), false,
       "Sleep van een afdeling of functie naar de afdeling erboven. In ArchiMate: composition (afdeling) of "
       "assignment (functie). Esc annuleert."},
      {Tool::place_dmn(DmnShape::KnowledgeModel), false,
       "Klik op het canvas om een Business knowledge model te plaatsen. In ArchiMate: Function; serving naar de "
       "decisions die hem gebruiken."},
      {Tool::place_dmn(DmnShape::Decision), true, "Bulkmodus: elke klik maakt een nieuwe Decision. Esc stopt."},
      {Tool::draw_dmn_requirement(RequirementKind::AuthorityRequirement), false,
       "Sleep van bron naar doel voor een Authority requirement. In ArchiMate: Realization: de decision of het "
       "kennismodel realiseert de requirement; tussen bronnen: influence."},
      {Tool::draw_dmn_requirement(RequirementKind::Association), false,
       "Sleep van bron naar doel voor een Associatie. In ArchiMate: Association."},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong sentence, and
  // the printed texts show which row it was.
  for (const Case& c : cases) EXPECT_EQ(hint(c.tool, c.bulk), c.text);
}

// Compares the two modes with each other instead of with fixed text, so rewording a connector's
// sentence does not touch this test.
TEST(ToolHint, BulkModeChangesOnlyThePlacingTools) {
  for (const Tool& connector :
       {Tool::draw_relationship(RelationshipType::Serving), Tool::draw_bpmn_flow(BpmnConnectionKind::SequenceFlow),
        Tool::draw_erd_relation(ErdRelationKind::ManyToMany), Tool::draw_org_link(),
        Tool::draw_dmn_requirement(RequirementKind::InformationRequirement), Tool::select()}) {
    EXPECT_EQ(hint(connector, true), hint(connector, false));
  }
  // The counterpart of the loop above: without it, a tool_hint that ignored bulk_mode altogether
  // would pass this test, since all its sentences would be equal.
  EXPECT_NE(hint(Tool::place_dmn(DmnShape::Group), true), hint(Tool::place_dmn(DmnShape::Group), false));
}

}  // namespace
}  // namespace korvane
