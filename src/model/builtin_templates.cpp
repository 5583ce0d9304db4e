// The seven templates the program brings along.
#include <initializer_list>

#include "model/templates.hpp"

namespace korvane {

namespace {

using E = ElementType;
using R = RelationshipType;

// One box of a template. The corners are absolute, also for a nested row: "Rol" at 40,40 to
// 180,100 lies within its group at 0,0 to 540,120 and is not measured from the group's own corner.
struct ElementRow {
  const char* name;
  ElementType kind;
  float min_x, min_y, max_x, max_y;
  // Zero-based position of the containing row in the same list. Inserting or reordering rows means
  // renumbering this column and the ends of the relationships with it.
  int parent;  // -1: none
};

// Source and target are zero-based positions in the element list of the same template. In the
// tables below, nesting is true exactly where the target row has the source row as its parent, so
// a nested box needs both its parent number and one such relationship.
struct RelationshipRow {
  RelationshipType kind;
  int source;
  int target;
  bool nesting;
};

// Has to stay negative, so that it cannot be mistaken for row 0, which is a valid parent.
constexpr int kTop = -1;

// Turns the two tables into a Template. Rows are appended in table order, because parents, sources
// and targets refer to elements by position. The numbers are not checked here, so each must name
// an existing row.
Template make(const char* name, const char* description, std::initializer_list<ElementRow> elements,
              std::initializer_list<RelationshipRow> relationships) {
  Template made = Template::make(name, description);
  for (const ElementRow& row : elements) {
    TemplateElement element;
    element.kind = row.kind;
    element.name = row.name;
    element.rect = Rect{{row.min_x, row.min_y}, {row.max_x, row.max_y}};
    // A top-level row leaves the parent unset. The test has to come before the cast, as -1 turned
    // into an unsigned 64-bit number would be a huge position instead of "none".
    if (row.parent != kTop) element.parent = static_cast<std::uint64_t>(row.parent);
    made.elements.push_back(std::move(element));
  }
  for (const RelationshipRow& row : relationships) {
    TemplateRelationship relationship;
    relationship.kind = row.kind;
    relationship.source = static_cast<std::uint64_t>(row.source);
    relationship.target = static_cast<std::uint64_t>(row.target);
    relationship.nesting = row.nesting;
    // Routing is no column of the table: each built-in relationship gets the same one.
    relationship.routing = Routing::Straight;
    made.relationships.push_back(std::move(relationship));
  }
  return made;
}

}  // namespace

// Builds a new list on each call, in the order of the calls below. The count only reserves room
// here; a template more or less would still give a correct list.
std::vector<Template> builtin_templates() {
  std::vector<Template> templates;
  templates.reserve(kBuiltinTemplateCount);

  // Two empty tables are valid: both loops in make run zero times.
  templates.push_back(make("Lege view", "Een view zonder elementen.", {}, {}));

  // Rows 0, 3 and 6 are the groups, each 120 high with 60 between them (0-120, 180-300, 360-480);
  // the other rows carry one of those numbers as parent. Two rows are called "Applicatie", group 3
  // and component 5, which works because relationships go by position and not by name. The
  // relationships that do not nest form one chain upwards: 8 to 7 to 5 to 4 to 2.
  templates.push_back(make("Gelaagd overzicht",
                           "Business, applicatie en technologie onder elkaar, met hoe ze elkaar bedienen.",
                           {
                               {"Business", E::Grouping, 0, 0, 540, 120, kTop},
                               {"Rol", E::Role, 40, 40, 180, 100, 0},
                               {"Bedrijfsproces", E::Process, 360, 40, 500, 100, 0},
                               {"Applicatie", E::Grouping, 0, 180, 540, 300, kTop},
                               {"Applicatiedienst", E::Service, 360, 220, 500, 280, 3},
                               {"Applicatie", E::ApplicationComponent, 40, 220, 180, 280, 3},
                               {"Technologie", E::Grouping, 0, 360, 540, 480, kTop},
                               {"Database", E::SystemSoftware, 360, 400, 500, 460, 6},
                               {"Server", E::Node, 40, 400, 180, 460, 6},
                           },
                           {
                               {R::Aggregation, 0, 1, true},
                               {R::Aggregation, 0, 2, true},
                               {R::Aggregation, 3, 4, true},
                               {R::Aggregation, 3, 5, true},
                               {R::Aggregation, 6, 7, true},
                               {R::Aggregation, 6, 8, true},
                               {R::Assignment, 1, 2, false},
                               {R::Serving, 4, 2, false},
                               {R::Realization, 5, 4, false},
                               {R::Serving, 7, 5, false},
                               {R::Assignment, 8, 7, false},
                           }));

  // The four boxes of the flow are 140 wide with 60 between them, so they start at x 0, 200, 400
  // and 600. "Uitvoerder" has its centre at x 370, midway between the centres of the two steps it
  // is assigned to (270 and 470). The object that step 2 writes stands straight below that step.
  templates.push_back(make("Bedrijfsproces",
                           "Een proces van begin tot eind, met wie het uitvoert en wat het oplevert.",
                           {
                               {"Start", E::Event, 0, 120, 140, 180, kTop},
                               {"Stap 1", E::Process, 200, 120, 340, 180, kTop},
                               {"Stap 2", E::Process, 400, 120, 540, 180, kTop},
                               {"Einde", E::Event, 600, 120, 740, 180, kTop},
                               {"Uitvoerder", E::Role, 300, 0, 440, 60, kTop},
                               {"Bedrijfsobject", E::BusinessObject, 400, 240, 540, 300, kTop},
                           },
                           {
                               {R::Triggering, 0, 1, false},
                               {R::Triggering, 1, 2, false},
                               {R::Triggering, 2, 3, false},
                               {R::Assignment, 4, 1, false},
                               {R::Assignment, 4, 2, false},
                               {R::access(AccessKind::Write), 2, 5, false},
                           }));

  // "API" is the one nested row: 270-410 by 60-120 fits within its parent, row 1, at 240-440 by
  // 0-140. The systems on both sides share the vertical centre of the platform, y 70, so the two
  // flows run level.
  templates.push_back(make("Applicatie-integratie", "Applicaties die gegevens uitwisselen via een interface.",
                           {
                               {"Bronsysteem", E::ApplicationComponent, 0, 40, 140, 100, kTop},
                               {"Integratieplatform", E::ApplicationComponent, 240, 0, 440, 140, kTop},
                               {"API", E::ApplicationInterface, 270, 60, 410, 120, 1},
                               {"Doelsysteem", E::ApplicationComponent, 540, 40, 680, 100, kTop},
                               {"Gegevens", E::DataObject, 270, 220, 410, 280, kTop},
                           },
                           {
                               {R::Composition, 1, 2, true},
                               {R::Flow, 0, 1, false},
                               {R::Flow, 1, 3, false},
                               {R::access(AccessKind::Read), 1, 4, false},
                           }));

  // The boxes read from stakeholder down to requirement, but the realizations point the other way:
  // rows 5 and 6 realize the outcome (4), which in turn realizes the goal (3). Source and target
  // therefore do not follow the row order.
  templates.push_back(make("Motivatie", "Van belanghebbende en drijfveer naar doel, resultaat en eis.",
                           {
                               {"Belanghebbende", E::Stakeholder, 0, 0, 140, 60, kTop},
                               {"Drijfveer", E::Driver, 200, 0, 340, 60, kTop},
                               {"Beoordeling", E::Assessment, 400, 0, 540, 60, kTop},
                               {"Doel", E::Goal, 400, 120, 540, 180, kTop},
                               {"Resultaat", E::Outcome, 400, 240, 540, 300, kTop},
                               {"Principe", E::Principle, 200, 240, 340, 300, kTop},
                               {"Eis", E::Requirement, 400, 360, 540, 420, kTop},
                           },
                           {
                               {R::association(false), 0, 1, false},
                               {R::association(false), 1, 2, false},
                               {R::Influence, 2, 3, false},
                               {R::Realization, 4, 3, false},
                               {R::Realization, 5, 4, false},
                               {R::Realization, 6, 4, false},
                           }));

  // Row 0 is a capability that also acts as the container. Its three parts are 140 wide and 40
  // apart (x 20, 200 and 380), and start at y 60. The resource and the value stream are connected
  // to the container itself, not to one of its parts.
  templates.push_back(make("Capabilities",
                           "Een capability-kaart: hoofdcapability met deelcapabilities en de middelen ervoor.",
                           {
                               {"Kerncapability", E::Capability, 0, 0, 560, 140, kTop},
                               {"Deelcapability 1", E::Capability, 20, 60, 160, 120, 0},
                               {"Deelcapability 2", E::Capability, 200, 60, 340, 120, 0},
                               {"Deelcapability 3", E::Capability, 380, 60, 520, 120, 0},
                               {"Middel", E::Resource, 0, 220, 140, 280, kTop},
                               {"Waardestroom", E::ValueStream, 420, 220, 560, 280, kTop},
                           },
                           {
                               {R::Composition, 0, 1, true},
                               {R::Composition, 0, 2, true},
                               {R::Composition, 0, 3, true},
                               {R::Assignment, 4, 0, false},
                               {R::Serving, 0, 5, false},
                           }));

  // The desired plateau, row 1, is reached in two ways: directly from the current one by
  // triggering, and from the project through its deliverable (2 to 3 to 1).
  templates.push_back(make("Migratie", "Van huidige naar gewenste situatie via een project.",
                           {
                               {"Huidige situatie", E::Plateau, 0, 0, 140, 60, kTop},
                               {"Gewenste situatie", E::Plateau, 400, 0, 540, 60, kTop},
                               {"Project", E::WorkPackage, 0, 160, 140, 220, kTop},
                               {"Oplevering", E::Deliverable, 400, 160, 540, 220, kTop},
                           },
                           {
                               {R::Triggering, 0, 1, false},
                               {R::Realization, 2, 3, false},
                               {R::Realization, 3, 1, false},
                           }));
  return templates;
}

}  // namespace korvane
