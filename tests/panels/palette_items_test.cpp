// The palette's data: the sections and entries of every notation, the tool each entry
// selects, its label, hover texts and drag payload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/palette_items.hpp"

namespace korvane {
namespace {

// Checks the palette as plain data, without drawing anything. The first tests flatten
// palette_sections into titles and labels and compare whole lists, so the order of sections and
// entries counts as much as their presence. The later ones build single entries and ask what each
// gives: its tool, whether a tool marks it as selected, its drag payload, its hover lines and its
// ArchiMate note. No state passes from one test to the next; the expected values stand in tables
// beside the calls.
std::vector<std::string> titles(Notation notation) {
  std::vector<std::string> out;
  for (const PaletteSection& s : palette_sections(notation)) out.emplace_back(s.title);
  return out;
}

// The section is a position counted from 0 in the order of titles(), without a bounds check, so
// callers must pass an index the notation has. For ArchiMate, 4 is "Application".
std::vector<std::string> labels(Notation notation, std::size_t section) {
  std::vector<std::string> out;
  for (const PaletteItem& item : palette_sections(notation)[section].items) out.push_back(palette_item_label(item));
  return out;
}

using Labels = std::vector<std::string>;

TEST(PaletteSections, TitlesPerNotation) {
  // The parentheses around a list of several titles are needed: the preprocessor splits macro
  // arguments at commas that only braces enclose.
  EXPECT_EQ(titles(Notation::ArchiMate), (Labels{"Relaties", "Strategy", "Common", "Business", "Application",
                                                 "Technology", "Motivation", "Implementation & Migration"}));
  EXPECT_EQ(titles(Notation::Bpmn),
            (Labels{"Verbindingen", "Deelnemers", "Activiteiten", "Events", "Gateways", "Data", "Overig"}));
  EXPECT_EQ(titles(Notation::Erd), (Labels{"Relaties", "Gegevens"}));
  EXPECT_EQ(titles(Notation::Organigram), (Labels{"Organisatie", "Lijnen"}));
  EXPECT_EQ(titles(Notation::Dmn), (Labels{"Requirements", "Beslissingen", "Gegevens en kennis", "Overig"}));
  EXPECT_EQ(titles(Notation::Raci), (Labels{"Verticaal: activiteiten", "Horizontaal: wie"}));
}

// Rows name a section by its position, so a section inserted before another shifts every later
// number here. The titles test above shows which position holds which section.
TEST(PaletteSections, EntriesPerSection) {
  struct Case {
    Notation notation;
    std::size_t section;
    Labels labels;
  };
  const Case cases[] = {
      {Notation::ArchiMate, 0,
       {"Auto-relatie (kies na het trekken)", "Composition", "Aggregation", "Assignment", "Realization", "Serving",
        "Access", "Influence", "Triggering", "Flow", "Specialization", "Association"}},
      {Notation::ArchiMate, 1, {"Resource", "Capability", "Value Stream", "Course of Action"}},
      {Notation::ArchiMate, 2,
       {"Process", "Function", "Event", "Service", "Role", "Collaboration", "Path", "Grouping", "Location"}},
      {Notation::ArchiMate, 4, {"Application Component", "Application Interface", "Data Object"}},
      {Notation::ArchiMate, 7, {"Work Package", "Deliverable", "Plateau"}},
      {Notation::Bpmn, 0, {"Sequence flow", "Message flow", "Data-associatie", "Associatie"}},
      {Notation::Bpmn, 2,
       {"Task", "User task", "Manual task", "Service task", "Script task", "Sub-process", "Call activity"}},
      {Notation::Bpmn, 4, {"Exclusive gateway (XOR)", "Parallel gateway (AND)", "Inclusive gateway (OR)"}},
      {Notation::Bpmn, 6, {"Group", "Text annotation"}},
      {Notation::Erd, 0, {"Relatie 1 : N", "Relatie 1 : 1", "Relatie N : M"}},
      {Notation::Erd, 1, {"Database", "Tabel"}},
      {Notation::Organigram, 0, {"Afdeling", "Functie"}},
      {Notation::Organigram, 1, {"Valt onder (sleep naar de afdeling erboven)"}},
      {Notation::Dmn, 0, {"Information requirement", "Knowledge requirement", "Authority requirement", "Associatie"}},
      {Notation::Dmn, 1, {"Decision", "Decision service"}},
      {Notation::Dmn, 2, {"Input data", "Business knowledge model", "Knowledge source"}},
      {Notation::Raci, 0, {"Process", "Function"}},
      {Notation::Raci, 1, {"Business Actor", "Role"}},
  };
  // A failure prints only the section number; the notation has to be read from the labels that
  // gtest shows.
  for (const Case& c : cases) EXPECT_EQ(labels(c.notation, c.section), c.labels) << c.section;
}

// Comparing position by position also rules out duplicates: with the right count, each type can
// only stand at its own enum value. The type left out must be the last enumerator, because the
// loop ends one short of kElementTypeCount.
TEST(PaletteSections, ArchiMateOffersEveryTypeButJunctionOnce) {
  std::vector<ElementType> offered;
  for (const PaletteSection& s : palette_sections(Notation::ArchiMate)) {
    for (const PaletteItem& item : s.items) {
      // Connector entries hold another alternative of the variant, so get_if gives null and they
      // are skipped.
      if (const auto* type = std::get_if<ElementType>(&item.item)) offered.push_back(*type);
    }
  }
  // ASSERT, since the loop below indexes offered up to kElementTypeCount - 2 and would read past
  // the end of a shorter list.
  ASSERT_EQ(offered.size(), kElementTypeCount - 1);
  for (std::size_t t = 0; t + 1 < kElementTypeCount; ++t) EXPECT_EQ(offered[t], static_cast<ElementType>(t));
}

// Each row is checked in both directions: the entry must give the tool, and that same tool must
// mark the entry as selected.
TEST(PaletteItems, ToolOfEveryKindOfEntry) {
  struct Case {
    PaletteItem item;
    Tool tool;
  };
  // An Access or Association entry holds only the relationship kind. Its tool fills in the
  // variant: plain AccessKind::Access, and an association with its flag false.
  const Case cases[] = {
      {{ElementType::BusinessActor}, Tool::place_element(ElementType::BusinessActor)},
      {{RelationshipType(RelationshipType::Access)}, Tool::draw_relationship(RelationshipType::access(AccessKind::Access))},
      {{RelationshipType(RelationshipType::Association)}, Tool::draw_relationship(RelationshipType::association(false))},
      {{PaletteItem::AutoRelationship{}}, Tool::auto_relationship()},
      {{BpmnShape::Task}, Tool::place_bpmn(BpmnShape::Task)},
      {{BpmnConnectionKind::MessageFlow}, Tool::draw_bpmn_flow(BpmnConnectionKind::MessageFlow)},
      {{ErdNodeKind::Table}, Tool::place_erd(ErdNodeKind::Table)},
      {{ErdRelationKind::ManyToMany}, Tool::draw_erd_relation(ErdRelationKind::ManyToMany)},
      {{OrgUnitKind::Function}, Tool::place_org_unit(OrgUnitKind::Function)},
      {{PaletteItem::OrgLine{}}, Tool::draw_org_link()},
      {{DmnShape::KnowledgeSource}, Tool::place_dmn(DmnShape::KnowledgeSource)},
      {{RequirementKind::AuthorityRequirement}, Tool::draw_dmn_requirement(RequirementKind::AuthorityRequirement)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette_item_tool(c.item), c.tool) << palette_item_label(c.item);
    EXPECT_TRUE(palette_item_selected(c.item, c.tool));
  }
}

// Matching the kind of tool is not enough. The Access entry stays unselected while a Read access
// is drawn, and Task while UserTask is placed; in the last case the tool places nothing at all.
TEST(PaletteItems, SelectedOnlyForTheSameKindAndPayload) {
  const PaletteItem access{RelationshipType(RelationshipType::Access)};
  EXPECT_FALSE(palette_item_selected(access, Tool::draw_relationship(RelationshipType::access(AccessKind::Read))));
  const PaletteItem association{RelationshipType(RelationshipType::Association)};
  EXPECT_FALSE(palette_item_selected(association, Tool::draw_relationship(RelationshipType::association(true))));
  EXPECT_FALSE(palette_item_selected(PaletteItem{BpmnShape::Task}, Tool::place_bpmn(BpmnShape::UserTask)));
  EXPECT_FALSE(palette_item_selected(PaletteItem{ElementType::Role}, Tool::select()));
}

// An entry that places something gives a drop with its own value. A connector gives an empty
// result, which tests as false.
TEST(PaletteItems, PlacingEntriesCarryTheirPayload) {
  EXPECT_EQ(palette_item_drop(PaletteItem{ElementType::Goal}), PaletteDrop{ElementType::Goal});
  EXPECT_EQ(palette_item_drop(PaletteItem{BpmnShape::Lane}), PaletteDrop{BpmnShape::Lane});
  EXPECT_EQ(palette_item_drop(PaletteItem{ErdNodeKind::Database}), PaletteDrop{ErdNodeKind::Database});
  EXPECT_EQ(palette_item_drop(PaletteItem{OrgUnitKind::Department}), PaletteDrop{OrgUnitKind::Department});
  EXPECT_EQ(palette_item_drop(PaletteItem{DmnShape::Group}), PaletteDrop{DmnShape::Group});
  // One connector of each kind goes through both functions, which have to agree: an entry without
  // a payload is not a placing item either.
  for (const PaletteItem& connector :
       {PaletteItem{RelationshipType(RelationshipType::Flow)}, PaletteItem{PaletteItem::AutoRelationship{}},
        PaletteItem{BpmnConnectionKind::Association}, PaletteItem{ErdRelationKind::OneToOne},
        PaletteItem{PaletteItem::OrgLine{}}, PaletteItem{RequirementKind::Association}}) {
    EXPECT_FALSE(palette_item_drop(connector)) << palette_item_label(connector);
    EXPECT_FALSE(is_placing_item(connector));
  }
}

// The order is label, ArchiMate note, bulk line, and a line that does not apply is left out, not
// kept empty. So Goal as a tile has two lines, Serving as a tile only its label, and OneToMany as
// a row only its note.
TEST(PaletteItems, HoverLinesInOrder) {
  const std::string bulk = "Dubbelklik: bulkmodus, elke klik op het canvas maakt er een";
  // A tile starts with its label; a row shows it already.
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{BpmnShape::Pool}, true),
            (Labels{"Pool", "ArchiMate: Business Actor; toegewezen aan de processen erin", bulk}));
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{BpmnShape::Pool}, false),
            (Labels{"ArchiMate: Business Actor; toegewezen aan de processen erin", bulk}));
  // ArchiMate entries have no ArchiMate note; connectors no bulk line.
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{ElementType::Goal}, true), (Labels{"Goal", bulk}));
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{RelationshipType(RelationshipType::Serving)}, true), Labels{"Serving"});
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{ErdRelationKind::OneToMany}, false),
            Labels{"ArchiMate: Association tussen de twee Artifacts, met de kardinaliteit"});
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{PaletteItem::OrgLine{}}, false),
            Labels{"ArchiMate: composition naar een afdeling, assignment naar een functie"});
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{DmnShape::Annotation}, false),
            (Labels{"ArchiMate: Notitie in de view (niet in de repository)", bulk}));
  EXPECT_EQ(palette_item_hover_lines(PaletteItem{RequirementKind::Association}, false),
            Labels{"ArchiMate: Association"});
}

// palette_item_hint gives the bare note. The "ArchiMate: " in front of it belongs to the hover
// lines checked above.
TEST(PaletteItems, ArchiMateNotesOfTheOtherNotations) {
  struct Case {
    PaletteItem item;
    // A view is enough here, as it points into string literals, which live as long as the program.
    std::string_view note;
  };
  const Case cases[] = {
      {{BpmnShape::ServiceTask}, "Process; toe te wijzen aan een Application Component"},
      {{BpmnShape::CallActivity}, "Process (hergebruik): geef hem de naam van een bestaand proces"},
      {{BpmnShape::InclusiveGateway}, "Or-junction"},
      {{BpmnShape::ParallelGateway}, "And-junction"},
      {{BpmnShape::DataStore}, "Data Object; access"},
      {{BpmnConnectionKind::DataAssociation}, "Access: naar het data-object is write, ervandaan read"},
      {{ErdNodeKind::Table}, "Artifact; realiseert de database (Data Object) eromheen"},
      {{OrgUnitKind::Function}, "Business Role; assignment vanuit de afdeling erboven"},
      {{DmnShape::KnowledgeSource}, "Requirement (ArchiMate 4 kent geen Constraint meer); de decision realiseert hem"},
      {{RequirementKind::KnowledgeRequirement}, "Serving: het kennismodel of de service bedient de decision"},
  };
  for (const Case& c : cases) EXPECT_EQ(palette_item_hint(c.item), c.note) << palette_item_label(c.item);
}

}  // namespace
}  // namespace korvane
