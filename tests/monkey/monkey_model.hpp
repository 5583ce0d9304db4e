/*
 * Builds the document by running the placing operations on a private canvas state, without any
 * user interface. Each operation leaves its new element in the canvas's rename state, from which
 * the builder takes the id, sets the name and clears the state for the next one. Views are passed
 * around as indexes into the document's diagrams, and elements as optional ids, so that a placing
 * that made nothing only skips what depends on it. Model records come before the connections that
 * draw them, and the repair pass runs last.
 */
#pragma once
// The model a random session starts from: a view of every notation with what its palette makes,
// placed and joined by the program's own operations (nesting, pools and lanes, tables in a
// database, an organigram tree, a decision with its table, a RACI matrix), folders two deep, a
// view reference and notes; optionally with the format tests' rich document beside it (every
// field of every record set, texts that need escapes, extreme geometry).
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "canvas/connecting.hpp"
#include "canvas/placing.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "notations/raci_layout.hpp"
#include "notations/raci_model.hpp"
#include "persist/document_fixture.hpp"

namespace korvane::testing {

// Holds the document under construction and the canvas state that the placing operations share;
// make hands the document out.
class MonkeyModel {
 public:
  // Starts from a new document on each call, as the previous one was moved out.
  Document make(bool with_rich_document) {
    document_ = new_document();
    // Uses the diagram that the new document already has at index 0; the other views are appended
    // after it.
    archimate(0);
    const std::size_t bpmn = view("Bestelproces", Notation::Bpmn);
    bpmn_view(bpmn);
    erd_view(view("Gegevensmodel", Notation::Erd));
    org_view(view("Organisatie", Notation::Organigram));
    dmn_view(view("Kortingsbesluit", Notation::Dmn));
    raci_view(view("Verantwoordelijkheden", Notation::Raci));
    folders();
    // Taken only after the views above are appended, because growing the vector can invalidate
    // references. Adding the rich document appends again, so this reference must not be used
    // beyond that call.
    Diagram& first = document_.diagrams[0];
    first.view_refs.push_back(ViewRef{document_.diagrams[bpmn].id, rect(700, 420, 140, 60)});
    first.notes.push_back(Note{rect(700, 40, 200, 60), "Notitie\nmet twee regels"});
    if (with_rich_document) add_rich_document();
    // The check after each step reports a document that the repair pass would change, so the start
    // must already be in repaired form, rich records included.
    normalize_document(document_);
    // The move is spelled out because a member, unlike a local variable, is not moved on return by
    // itself.
    return std::move(document_);
  }

 private:
  // Takes a corner and a size, where Rect holds two corners: rect(700, 420, 140, 60) spans (700,
  // 420) to (840, 480).
  static Rect rect(float x, float y, float w, float h) { return Rect{Point{x, y}, Point{x + w, y + h}}; }

  // Returns the index of the appended view rather than a reference, since a later append may move
  // the diagrams.
  std::size_t view(const char* name, Notation notation) {
    Diagram d(name);
    d.notation = notation;
    document_.diagrams.push_back(std::move(d));
    return document_.diagrams.size() - 1;
  }

  // The element a placing operation just made (it opens the name editor on it), given `name`.
  std::optional<RecordId> placed(const std::string& name) {
    // No open name editor means that nothing was placed; callers pass the empty id on and the
    // steps that need it are skipped.
    if (!canvas_.rename) return std::nullopt;
    const RecordId id = canvas_.rename->element;
    // Without this reset, a later placing that made nothing would be taken for this element and
    // rename it.
    canvas_.rename.reset();
    canvas_.selection.reset();
    if (Element* e = document_.model.element_mut(id)) e->name = name;
    return id;
  }
  // The middle of the element's node as it stands in the view now, so it must be asked after
  // placing. A missing element or node gives the origin.
  Point centre(std::size_t view, const std::optional<RecordId>& element) {
    const Node* n = element ? document_.diagrams[view].node(*element) : nullptr;
    if (n == nullptr) return Point{0, 0};
    return Point{(n->rect.min.x + n->rect.max.x) / 2, (n->rect.min.y + n->rect.max.y) / 2};
  }
  // Does nothing when either end was not placed.
  void connect(std::size_t view, RelationshipType kind, const std::optional<RecordId>& a,
               const std::optional<RecordId>& b) {
    if (a && b) create_connection(canvas_, document_.model, document_.diagrams[view], kind, *a, *b);
  }

  void archimate(std::size_t v) {
    // Places and at once collects the element; a second placing in between would replace the
    // rename state that placed reads.
    auto put = [&](ElementType kind, float x, float y, const std::string& name) {
      place_archimate_element(canvas_, document_, v, kind, Point{x, y});
      return placed(name);
    };
    const auto klant = put(ElementType::BusinessActor, 120, 80, "Klant");
    const auto adviseur = put(ElementType::Role, 320, 80, "Adviseur");
    const auto bestellen = put(ElementType::Process, 120, 240, "Bestelling plaatsen via de webwinkel");
    const auto leveren = put(ElementType::Process, 340, 240, "Leveren");
    const auto crm = put(ElementType::ApplicationComponent, 200, 420, "CRM");
    // A function placed inside the component is nested in it.
    const auto registreren = put(ElementType::Function, centre(v, crm).x, centre(v, crm).y, "Registreren");
    const auto order = put(ElementType::BusinessObject, 520, 240, "Order");
    const auto doel = put(ElementType::Goal, 520, 80, "Tevreden klant");
    connect(v, RelationshipType::Assignment, klant, adviseur);
    connect(v, RelationshipType::Triggering, bestellen, leveren);
    connect(v, RelationshipType::Serving, crm, bestellen);
    // Access is the one relationship here that carries a parameter, the kind of access.
    connect(v, RelationshipType::access(AccessKind::Write), bestellen, order);
    connect(v, RelationshipType::Assignment, adviseur, leveren);
    connect(v, RelationshipType::Realization, leveren, doel);
    (void)registreren;
  }

  void bpmn_view(std::size_t v) {
    auto put = [&](BpmnShape shape, Point at, const std::string& name) {
      place_bpmn_shape(canvas_, document_, v, shape, at, {});
      return placed(name);
    };
    const auto pool = put(BpmnShape::Pool, Point{400, 200}, "Webwinkel");
    // The container is placed first and its centre read back, so the lane lands inside the pool
    // whatever size the pool was given.
    const auto lane = put(BpmnShape::Lane, centre(v, pool), "Verkoop");
    // Start, task, gateway and end lie on this centre line, from 240 left of it to 150 right.
    const Point in_lane = centre(v, lane);
    const auto start = put(BpmnShape::StartEvent, Point{in_lane.x - 240, in_lane.y}, "Order ontvangen");
    const auto task = put(BpmnShape::UserTask, Point{in_lane.x - 100, in_lane.y}, "Order controleren");
    const auto gateway = put(BpmnShape::ExclusiveGateway, Point{in_lane.x + 30, in_lane.y}, "Akkoord?");
    const auto end = put(BpmnShape::EndEvent, Point{in_lane.x + 150, in_lane.y}, "Verzonden");
    const auto data = put(BpmnShape::DataObject, Point{in_lane.x - 100, in_lane.y + 200}, "Orderregels");
    const auto flow = [&](BpmnConnectionKind kind, const std::optional<RecordId>& a, const std::optional<RecordId>& b) {
      if (!a || !b) return;
      // The connection goes into the model first, and is drawn from its source element only if the
      // model accepted it.
      if (create_bpmn_connection(document_.model, kind, *a, *b)) {
        add_flow_connections(document_.model, document_.diagrams[v], *a, Routing::Orthogonal);
      }
    };
    flow(BpmnConnectionKind::SequenceFlow, start, task);
    flow(BpmnConnectionKind::SequenceFlow, task, gateway);
    flow(BpmnConnectionKind::SequenceFlow, gateway, end);
    flow(BpmnConnectionKind::DataAssociation, task, data);
  }

  // Makes two tables, one of them placed at the centre of the database, and joins them in the
  // model and in the view.
  void erd_view(std::size_t v) {
    auto put = [&](ErdNodeKind kind, Point at, const std::string& name) {
      place_erd_table(canvas_, document_, v, kind, at, {});
      return placed(name);
    };
    const auto database = put(ErdNodeKind::Database, Point{300, 200}, "Verkoop");
    const auto klant = put(ErdNodeKind::Table, centre(v, database), "klant");
    const auto order = put(ErdNodeKind::Table, Point{650, 200}, "bestelling");
    if (klant && order) {
      // The pointer is confined to this block, before the calls that work on the whole model.
      if (Element* table = document_.model.element_mut(*klant)) {
        table->columns.push_back(Column{"naam", "VARCHAR(100)", false, false, false, std::nullopt});
        // The new column is made from the columns present so far, so naam has to be in the list
        // already.
        table->columns.push_back(new_erd_column(table->columns));
      }
      // The customer table is the one side and the order table the many side; the foreign key call
      // below therefore names the tables the other way round.
      if (add_erd_relation(document_.model, ErdRelationKind::OneToMany, *klant, *order)) {
        show_erd_links(document_.model, document_.diagrams[v], *klant);
      }
      (void)connect_foreign_key(document_.model, &document_.diagrams[v], *order, *klant);
    }
  }

  void org_view(std::size_t v) {
    auto put = [&](OrgUnitKind kind, Point at, const std::string& name) {
      place_org_unit(canvas_, document_, v, kind, at, {});
      return placed(name);
    };
    const auto directie = put(OrgUnitKind::Department, Point{300, 60}, "Directie");
    const auto verkoop = put(OrgUnitKind::Department, Point{150, 260}, "Verkoop");
    const auto inkoop = put(OrgUnitKind::Department, Point{450, 260}, "Inkoop");
    const auto directeur = put(OrgUnitKind::Function, Point{300, 160}, "Directeur");
    Diagram& view = document_.diagrams[v];
    // Hangs the two departments and the function directly under the top department, skipping a
    // pair with an end that was not placed.
    for (const auto& [unit, parent] : {std::pair{verkoop, directie}, {inkoop, directie}, {directeur, directie}}) {
      if (unit && parent) (void)reparent_org_unit(document_, view, *unit, *parent, std::span<const RecordId>{});
    }
    // Runs after the reparenting, because the arrangement follows the tree; the points given above
    // are only where the units were first put.
    arrange_org_tree(document_.model, view);
  }

  void dmn_view(std::size_t v) {
    auto put = [&](DmnShape shape, Point at, const std::string& name) {
      place_dmn_shape(canvas_, document_, v, shape, at, {});
      return placed(name);
    };
    const auto besluit = put(DmnShape::Decision, Point{300, 100}, "Korting bepalen");
    const auto leeftijd = put(DmnShape::InputData, Point{150, 300}, "Leeftijd");
    const auto regels = put(DmnShape::KnowledgeSource, Point{450, 300}, "Kortingsregels");
    if (besluit) {
      if (Element* e = document_.model.element_mut(*besluit)) {
        DecisionTable table;
        // The rules overlap, so their order matters: age 70 with a regular customer fits both the
        // second and the third rule, and First yields 0.2 from the second. Age 17 gives 0.1 in the
        // same way.
        table.hit_policy = HitPolicy::First;
        table.inputs = {Clause{"Leeftijd", "number", ""}, Clause{"Klant", "string", "\"nieuw\",\"vast\""}};
        table.outputs = {Clause{"Korting", "number", ""}};
        // The input cells of a rule follow the order of the inputs, age and then customer, with a
        // dash for any value.
        table.rules = {Rule{{"< 18", "-"}, {"0.1"}, "jong"}, Rule{{">= 65", "\"vast\""}, {"0.2"}, ""},
                       Rule{{"-", "-"}, {"0"}, "anders"}};
        e->decision_table = std::move(table);
      }
    }
    const auto requirement = [&](RequirementKind kind, const std::optional<RecordId>& a,
                                 const std::optional<RecordId>& b) {
      // As with the process flows, only a requirement the model accepted is drawn, starting from
      // its source element.
      if (a && b && add_requirement(document_.model, kind, *a, *b)) {
        connect_dmn_requirements(document_.model, document_.diagrams[v], *a, Routing::Straight);
      }
    };
    requirement(RequirementKind::InformationRequirement, leeftijd, besluit);
    requirement(RequirementKind::AuthorityRequirement, regels, besluit);
  }

  // Adds its elements straight to the model instead of through a placing operation, so no rename
  // state is involved and the ids are known at once.
  void raci_view(std::size_t v) {
    Model& model = document_.model;
    const RecordId intake = add_element(model, ElementType::Process, "Intake");
    const RecordId offerte = add_element(model, ElementType::Process, "Offerte maken");
    const RecordId beheer = add_element(model, ElementType::Function, "Beheer");
    const RecordId verkoper = add_element(model, ElementType::Role, "Verkoper");
    const RecordId klant = add_element(model, ElementType::BusinessActor, "Klant (RACI)");
    // All five elements are put in the view before any letter is set. Of the six pairs of activity
    // and performer four get one, which leaves empty cells in the matrix too.
    for (const RecordId& id : {intake, offerte, beheer, verkoper, klant}) {
      (void)raci_place(model, document_.diagrams[v], id, std::nullopt);
    }
    (void)set_raci(document_, verkoper, intake, Raci::Responsible);
    (void)set_raci(document_, klant, intake, Raci::Consulted);
    (void)set_raci(document_, verkoper, offerte, Raci::Accountable);
    (void)set_raci(document_, klant, beheer, Raci::Informed);
  }

  // Makes a folder with a subfolder and one that stays empty. A child points to its parent by id.
  void folders() {
    Folder top{new_random_id(), "Processen", std::nullopt};
    Folder child{new_random_id(), "Uitgewerkt", top.id};
    Folder empty{new_random_id(), "Leeg", std::nullopt};
    // The folders are copied in, so the ids of the local ones can still be used below.
    document_.folders.push_back(top);
    document_.folders.push_back(child);
    document_.folders.push_back(empty);
    // With a single diagram in the new document, indexes 1 and 2 are the process view and the data
    // model view, so inserting a view before them changes what is filed.
    document_.diagrams[1].folder = top.id;
    document_.diagrams[2].folder = child.id;
  }

  // The rich document's records beside the ones above (its ids are its own).
  void add_rich_document() {
    // Appends copies of the four record lists. Ids must not clash with those already there,
    // because a duplicate among the elements or among the relationships counts as a fault after a
    // step.
    Document rich = rich_document();
    for (const Element& e : rich.model.elements) document_.model.elements.push_back(e);
    for (const Relationship& r : rich.model.relationships) document_.model.relationships.push_back(r);
    for (const Folder& f : rich.folders) document_.folders.push_back(f);
    for (const Diagram& d : rich.diagrams) document_.diagrams.push_back(d);
  }

  Document document_;
  // Kept across all the views, which is why placed clears both the rename state and the selection
  // each time.
  CanvasState canvas_;
};

}  // namespace korvane::testing
