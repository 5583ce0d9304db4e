/*
 * Builds three documents by hand, each with one BPMN view, and returns them by value. A fixture
 * adds elements, then relationships that name elements by number, then nodes and connections that
 * refer to both by the same numbers. Nothing checks that a number exists, so a mistyped one
 * becomes a dangling reference. Node positions are in view coordinates, also for nested nodes.
 * Names and positions feed the golden files, so changing one can change the expected text.
 */
#pragma once
// The three BPMN views of the golden files: one without pools, one with two pools and lanes,
// and one with a pool beside content outside every pool.
#include <cstdint>
#include <string>

#include "bpmn_fixtures.hpp"

namespace korvane::testing {

// The reference points into the vector, and the next element added may move the storage: use it
// before another call.
inline Element& add_element(Document& doc, std::uint64_t n, ElementType kind, std::string name) {
  doc.model.elements.push_back(element(id(n), kind, std::move(name)));
  return doc.model.elements.back();
}

// s is the source and t the target. The ends are not looked up, so a relationship may be added
// before its elements. The returned reference can be relied on only until the next relationship is
// added.
inline Relationship& add_relationship(Document& doc, std::uint64_t n, RelationshipType kind, std::uint64_t s,
                                      std::uint64_t t, std::string name = "") {
  doc.model.relationships.push_back(relationship(id(n), kind, id(s), id(t)));
  doc.model.relationships.back().name = std::move(name);
  return doc.model.relationships.back();
}

// Tasks, events, a gateway, a sub-process with two nodes inside, data, a group, a message, an
// ignored component, every flow kind, a manual route and a note; no pools.
inline Document bpmn_fixture_without_pools() {
  Document doc;
  add_element(doc, 1, ElementType::Process, "Aanvraag & <controle>");
  add_element(doc, 2, ElementType::Event, "Start");
  // The control character \x01 cannot appear in XML 1.0, not even as a character reference. It
  // stands last in the literal because a hex escape takes in all hex digits that follow: a "b"
  // after it would give another character.
  add_element(doc, 3, ElementType::Process, "Beoordelen\nen\tbesluiten\x01");
  add_element(doc, 4, ElementType::Junction, "");
  add_element(doc, 5, ElementType::Event, "Klaar");
  add_element(doc, 6, ElementType::Process, "Deelproces");
  add_element(doc, 7, ElementType::Process, "Binnen");
  add_element(doc, 8, ElementType::BusinessObject, "Formulier \"A\"");
  add_element(doc, 9, ElementType::DataObject, "Archief");
  add_element(doc, 10, ElementType::Grouping, "Groep <1>");
  add_element(doc, 11, ElementType::BusinessObject, "Bericht");
  add_element(doc, 12, ElementType::ApplicationComponent, "CRM");
  add_element(doc, 13, ElementType::Event, "Tussen");
  add_element(doc, 14, ElementType::Event, "Binnenstart");

  add_relationship(doc, 101, RelationshipType::Triggering, 2, 1);
  add_relationship(doc, 102, RelationshipType::Triggering, 1, 3, "ja & nee");
  add_relationship(doc, 103, RelationshipType::Triggering, 3, 4);
  add_relationship(doc, 104, RelationshipType::Triggering, 4, 5);
  add_relationship(doc, 105, RelationshipType::Triggering, 1, 8);  // to data: an association
  add_relationship(doc, 106, RelationshipType::Flow, 1, 3);        // no pools: an association
  add_relationship(doc, 107, RelationshipType::access(AccessKind::ReadWrite), 3, 9);
  add_relationship(doc, 108, RelationshipType::access(AccessKind::Write), 1, 8);
  add_relationship(doc, 109, RelationshipType::access(AccessKind::Read), 2, 8);  // an event reads
  add_relationship(doc, 110, RelationshipType::Triggering, 13, 7);
  // Event 13 lies outside sub-process 6 and task 7 inside it, and BPMN lets no sequence flow cross
  // that border; the next relationship stays inside.
  add_relationship(doc, 111, RelationshipType::Triggering, 14, 7);
  add_relationship(doc, 112, RelationshipType::association(false), 10, 1);
  add_relationship(doc, 113, RelationshipType::Serving, 12, 1);
  add_relationship(doc, 114, RelationshipType::access(AccessKind::Read), 1, 11);

  Diagram view = bpmn_view(id(301), "Proces \"A\" & co");
  // The main row shares a centre line: 62 + 18, 50 + 30 and 55 + 25 all give y 80, and only task 1
  // is off by its half unit, at 80.5.
  view.nodes.push_back(bpmn_node(id(2), BpmnShape::StartEvent, 20, 62, 36, 36));
  view.nodes.push_back(bpmn_node(id(1), BpmnShape::Task, 100.4f, 50.5f, 139.8f, 60));
  view.nodes.push_back(bpmn_node(id(3), BpmnShape::UserTask, 300, 50, 140, 60));
  view.nodes.push_back(bpmn_node(id(4), BpmnShape::ExclusiveGateway, 500, 55, 50, 50));
  view.nodes.push_back(bpmn_node(id(5), BpmnShape::EndEvent, 620, 62, 36, 36));
  view.nodes.push_back(bpmn_node(id(6), BpmnShape::SubProcess, 100, 200, 400, 200));
  view.nodes.push_back(bpmn_node(id(7), BpmnShape::Task, 300, 260, 140, 60, id(6)));
  view.nodes.push_back(bpmn_node(id(14), BpmnShape::StartEvent, 150, 272, 36, 36, id(6)));
  view.nodes.push_back(bpmn_node(id(8), BpmnShape::DataObject, 120, 450, 40, 50));
  view.nodes.push_back(node_at(id(9), 320, 450, 60, 60));  // a Data Object: a data store
  // No node names the group as its parent; it encloses tasks 1 and 3, the gateway and the end
  // event by position only, spanning x 80 to 680 and y 20 to 140.
  view.nodes.push_back(node_at(id(10), 80, 20, 600, 120));  // a Grouping: a group
  view.nodes.push_back(bpmn_node(id(11), BpmnShape::Message, 560, 450, 40, 28));
  view.nodes.push_back(node_at(id(12), 700, 450, 120, 55));  // no BPMN shape: ignored
  // Rounding -0.3 to a whole floating-point number gives negative zero, which prints as "-0"
  // unless that is handled.
  view.nodes.push_back(node_at(id(13), -0.3f, 272, 36, 36));  // an Event: an intermediate event
  view.connections.push_back(connection_with(id(101), Routing::Straight));
  view.connections.push_back(connection_with(id(102), Routing::Orthogonal));
  // The route rises between the user task, which ends at x 440, and the gateway, which starts at
  // 500, then comes down on the gateway's centre: 500 + 25 = 525.
  view.connections.push_back(connection_with(id(103), Routing::Manual, {{470, 20.5f}, {525, 20.5f}}));
  view.connections.push_back(connection_with(id(104), Routing::Straight));
  view.connections.push_back(connection_with(id(105), Routing::Straight));
  // Joins the same two tasks as connection 102. Its one bend lies below both, which end near y
  // 110, so the two lines can be told apart.
  view.connections.push_back(connection_with(id(106), Routing::Manual, {{270, 150}}));
  view.connections.push_back(connection_with(id(107), Routing::Straight));
  view.connections.push_back(connection_with(id(108), Routing::Orthogonal));
  view.connections.push_back(connection_with(id(109), Routing::Straight));
  view.connections.push_back(connection_with(id(110), Routing::Straight));
  view.connections.push_back(connection_with(id(111), Routing::Straight));
  view.connections.push_back(connection_with(id(112), Routing::Straight));
  view.connections.push_back(connection_with(id(113), Routing::Straight));
  view.connections.push_back(connection_with(id(114), Routing::Straight));
  view.notes.push_back(Note{Rect{{700, 20}, {860, 80}}, "Toelichting & <meer>\nregel 2"});
  doc.diagrams.push_back(std::move(view));
  return doc;
}

// Two pools, the second one (a Business Actor without a shape) with two lanes, a child lane
// and a sub-process in a lane; message flows, a sequence flow between the pools, data outside
// the pools, a lane outside every pool and two notes; a message drawn on a message flow, one
// associated with the sender of another and one on its own.
inline Document bpmn_fixture_two_pools() {
  Document doc;
  add_element(doc, 20, ElementType::BusinessActor, "Klant");
  add_element(doc, 21, ElementType::BusinessActor, "Bank");
  add_element(doc, 22, ElementType::Role, "Balie");
  add_element(doc, 23, ElementType::Role, "Backoffice");
  add_element(doc, 24, ElementType::Role, "Specialist");
  add_element(doc, 25, ElementType::Process, "Aanvragen");
  add_element(doc, 26, ElementType::Process, "Ontvangen");
  add_element(doc, 27, ElementType::Process, "Controleren");
  add_element(doc, 28, ElementType::Process, "Afhandelen");
  add_element(doc, 29, ElementType::Process, "Uitzoeken");
  add_element(doc, 30, ElementType::Process, "Advies");
  add_element(doc, 31, ElementType::BusinessObject, "Dossier");
  add_element(doc, 32, ElementType::BusinessObject, "Los document");
  add_element(doc, 33, ElementType::Role, "Zwervende rol");
  add_element(doc, 34, ElementType::ApplicationComponent, "Systeem");
  add_element(doc, 35, ElementType::BusinessObject, "Offerte");
  add_element(doc, 36, ElementType::BusinessObject, "Antwoord");
  add_element(doc, 37, ElementType::BusinessObject, "Los bericht");

  add_relationship(doc, 201, RelationshipType::Flow, 25, 26, "aanvraag");
  add_relationship(doc, 202, RelationshipType::Triggering, 26, 27);
  add_relationship(doc, 203, RelationshipType::access(AccessKind::Read), 27, 31);
  // Goes from lane 22 to lane 23 within one pool, which BPMN allows a sequence flow; 206 is the
  // same kind across two pools, which it does not.
  add_relationship(doc, 204, RelationshipType::Triggering, 27, 28);
  add_relationship(doc, 205, RelationshipType::Flow, 30, 25);
  add_relationship(doc, 206, RelationshipType::Triggering, 25, 30);  // between the pools
  add_relationship(doc, 207, RelationshipType::association(false), 33, 25);  // from a lane without pool
  add_relationship(doc, 208, RelationshipType::association(false), 36, 30);  // a message and its sender

  Diagram view = bpmn_view(id(302), "Samenwerking");
  view.nodes.push_back(bpmn_node(id(20), BpmnShape::Pool, 0, 0, 900, 150));
  view.nodes.push_back(node_at(id(21), 0, 200, 900, 420));
  view.nodes.push_back(bpmn_node(id(22), BpmnShape::Lane, 30, 200, 870, 140, id(21)));
  view.nodes.push_back(bpmn_node(id(23), BpmnShape::Lane, 30, 340, 870, 280, id(21)));
  // The parent is lane 23, not the pool, and the child covers its lower half: lane 23 runs from y
  // 340 to 620, this one from 480 to 620.
  view.nodes.push_back(bpmn_node(id(24), BpmnShape::Lane, 60, 480, 840, 140, id(23)));
  view.nodes.push_back(bpmn_node(id(25), BpmnShape::Task, 100, 45, 140, 60, id(20)));
  view.nodes.push_back(bpmn_node(id(26), BpmnShape::Task, 100, 240, 140, 60, id(22)));
  view.nodes.push_back(bpmn_node(id(27), BpmnShape::ServiceTask, 300, 240, 140, 60, id(22)));
  view.nodes.push_back(bpmn_node(id(28), BpmnShape::SubProcess, 300, 350, 300, 120, id(23)));
  view.nodes.push_back(bpmn_node(id(29), BpmnShape::Task, 380, 380, 140, 60, id(28)));
  // The pool of this task is found only by following parents: 24, 23, then 21. Relationships 205
  // and 206 cross pools because task 25 sits in pool 20.
  view.nodes.push_back(bpmn_node(id(30), BpmnShape::Task, 650, 520, 140, 60, id(24)));
  view.nodes.push_back(bpmn_node(id(31), BpmnShape::DataObject, 950, 240, 40, 50));
  view.nodes.push_back(bpmn_node(id(32), BpmnShape::DataObject, 950, 40, 40, 50));
  view.nodes.push_back(bpmn_node(id(33), BpmnShape::Lane, 0, 700, 600, 100));
  view.nodes.push_back(node_at(id(34), 1000, 400, 120, 55));
  // No relationship names this message, so only its position ties it to the flow. Tasks 25 and 26
  // both have their centre at x 170, and the message is centred there too (150 + 20), in the gap
  // between the pools from y 150 to 200.
  view.nodes.push_back(bpmn_node(id(35), BpmnShape::Message, 150, 160, 40, 28));  // on the flow 25 -> 26
  view.nodes.push_back(bpmn_node(id(36), BpmnShape::Message, 800, 650, 40, 28));
  view.nodes.push_back(bpmn_node(id(37), BpmnShape::Message, 1150, 100, 40, 28));
  // The bounds must follow the relationships above: one added as 209 would stay undrawn until the
  // upper bound is raised.
  for (std::uint64_t r = 201; r <= 208; ++r) view.connections.push_back(connection_with(id(r), Routing::Straight));
  view.notes.push_back(Note{Rect{{950, 500}, {1100, 560}}, "Eerste"});
  view.notes.push_back(Note{Rect{{950, 600}, {1100, 660}}, ""});
  doc.diagrams.push_back(std::move(view));
  return doc;
}

// A pool with a task, a task and a group outside it, a sequence flow from the pool out.
inline Document bpmn_fixture_pool_and_main() {
  Document doc;
  add_element(doc, 40, ElementType::BusinessActor, "Organisatie");
  add_element(doc, 41, ElementType::Process, "Binnen de pool");
  add_element(doc, 42, ElementType::Process, "Buiten de pool");
  add_element(doc, 43, ElementType::Grouping, "");
  add_relationship(doc, 401, RelationshipType::Triggering, 41, 42);
  Diagram view = bpmn_view(id(303), "Gemengd");
  view.nodes.push_back(bpmn_node(id(40), BpmnShape::Pool, 0, 0, 600, 150));
  view.nodes.push_back(bpmn_node(id(41), BpmnShape::Task, 100, 45, 140, 60, id(40)));
  // Task 42 has no parent and starts below the pool, which ends at y 150, so the relationship from
  // 41 leaves the pool. The reference check in bpmn_fixtures.hpp excuses one participant,
  // participant_main, from having a shape.
  view.nodes.push_back(bpmn_node(id(42), BpmnShape::Task, 100, 245, 140, 60));
  view.nodes.push_back(bpmn_node(id(43), BpmnShape::Group, 50, 200, 300, 150));
  view.connections.push_back(connection_with(id(401), Routing::Orthogonal));
  doc.diagrams.push_back(std::move(view));
  return doc;
}

}  // namespace korvane::testing
