#include "exchange/bpmn_xml.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bpmn_xml_fixtures.hpp"
#include "exchange/bpmn_xml_plan.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

std::string written(const Document& doc, std::size_t view = 0) {
  Result<std::string> text = write_bpmn_xml(doc, view);
  EXPECT_TRUE(text.ok()) << (text.ok() ? "" : text.error());
  return text.ok() ? text.value() : std::string();
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string el(std::uint64_t n) { return "el_" + id(n).to_text(); }
std::string rel(std::uint64_t n) { return "rel_" + id(n).to_text(); }

// The lines between the start tag holding `start` and the next line that is `end`.
std::string section(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find(end, from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(BpmnXml, GoldensValidateAndEveryReferenceResolves) {
  const std::vector<std::pair<std::string, Document>> cases = {
      {"bpmn_without_pools.bpmn", bpmn_fixture_without_pools()},
      {"bpmn_two_pools.bpmn", bpmn_fixture_two_pools()},
      {"bpmn_pool_and_main.bpmn", bpmn_fixture_pool_and_main()},
  };
  std::vector<std::string> texts;
  for (const auto& [name, doc] : cases) {
    const std::string text = written(doc);
    expect_golden(name, text);
    EXPECT_EQ(bpmn_reference_faults(text), "") << name;
    texts.push_back(read_text_file(golden_path(name)));
  }
  EXPECT_EQ(bpmn_schema_faults_of_texts(texts, "golden.bpmn"), "");
}

TEST(BpmnXml, RefusesAMissingViewAndAViewOfAnotherNotation) {
  Document doc = bpmn_fixture_pool_and_main();
  EXPECT_EQ(write_bpmn_xml(doc, 1).error(), "deze view bestaat niet");
  doc.diagrams[0].notation = Notation::ArchiMate;
  EXPECT_EQ(write_bpmn_xml(doc, 0).error(), "alleen een BPMN-view kan naar .bpmn");
  doc.diagrams[0].notation = Notation::Erd;
  EXPECT_EQ(write_bpmn_xml(doc, doc.diagrams[0]).error(), "alleen een BPMN-view kan naar .bpmn");
}

TEST(BpmnXml, ViewWithoutPoolsHasOneMainProcess) {
  const std::string text = written(bpmn_fixture_without_pools());
  EXPECT_FALSE(has(text, "<collaboration"));
  EXPECT_EQ(count_of(text, "<process "), 1u);
  EXPECT_TRUE(has(text, "<process id=\"process_main\" name=\"Proces &quot;A&quot; &amp; co\" isExecutable=\"false\">"));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNPlane id=\"plane\" bpmnElement=\"process_main\">"));
  // Escaped names; an empty name writes no attribute.
  EXPECT_TRUE(has(text, "<task id=\"" + el(1) + "\" name=\"Aanvraag &amp; &lt;controle&gt;\">"));
  EXPECT_TRUE(has(text, "<exclusiveGateway id=\"" + el(4) + "\">"));
  EXPECT_TRUE(has(text, "<categoryValue id=\"categoryValue_" + id(10).to_text() + "\" value=\"Groep &lt;1&gt;\"/>"));
  // A triggering towards data and a flow without pools are associations.
  EXPECT_TRUE(has(text, "<association id=\"" + rel(105) + "\" sourceRef=\"" + el(1) + "\" targetRef=\"" + el(8) + "\"/>"));
  EXPECT_TRUE(has(text, "<association id=\"" + rel(106) + "\" sourceRef=\"" + el(1) + "\" targetRef=\"" + el(3) + "\"/>"));
  EXPECT_FALSE(has(text, "<sequenceFlow id=\"" + rel(105)));
  // Default shapes: a Data Object is a data store, an Event an intermediate event, a
  // Grouping a group; the Application Component is not exported.
  EXPECT_TRUE(has(text, "<dataStoreReference id=\"" + el(9) + "\" name=\"Archief\" dataStoreRef=\"dataStore_" +
                            id(9).to_text() + "\"/>"));
  EXPECT_TRUE(has(text, "<intermediateThrowEvent id=\"" + el(13) + "\" name=\"Tussen\">"));
  EXPECT_TRUE(has(text, "<group id=\"" + el(10) + "\" categoryValueRef=\"categoryValue_" + id(10).to_text() + "\"/>"));
  EXPECT_FALSE(has(text, id(12).to_text()));
}

TEST(BpmnXml, ReadAndWriteAccessIsTwoAssociationsDrawnOnceFromTheData) {
  const std::string text = written(bpmn_fixture_without_pools());
  const std::string task = section(text, "<userTask id=\"" + el(3) + "\"", "</userTask>");
  EXPECT_TRUE(has(task, "<property id=\"property_" + id(3).to_text() + "\" name=\"__targetRef_placeholder\"/>"));
  EXPECT_TRUE(has(task, "<dataInputAssociation id=\"" + rel(107) + "_in\"><sourceRef>" + el(9) +
                            "</sourceRef><targetRef>property_" + id(3).to_text() +
                            "</targetRef></dataInputAssociation>"));
  EXPECT_TRUE(has(task, "<dataOutputAssociation id=\"" + rel(107) + "_out\"><targetRef>" + el(9) +
                            "</targetRef></dataOutputAssociation>"));
  // Drawn once, from the data store (y 450) up to the task (y 110).
  EXPECT_EQ(section(text, "<bpmndi:BPMNEdge id=\"" + rel(107) + "_in_di\"", "</bpmndi:BPMNEdge>"),
            "<bpmndi:BPMNEdge id=\"" + rel(107) + "_in_di\" bpmnElement=\"" + rel(107) +
                "_in\">\n        <di:waypoint x=\"352\" y=\"450\"/>\n        <di:waypoint x=\"369\" y=\"110\"/>\n      ");
  EXPECT_FALSE(has(text, rel(107) + "_out_di"));
  // A write is an output association without a property.
  const std::string first = section(text, "<task id=\"" + el(1) + "\"", "</task>");
  EXPECT_FALSE(has(first, "<property"));
  EXPECT_TRUE(has(first, "<dataOutputAssociation id=\"" + rel(108) + "_out\">"));
  // An event's access has no association, so no edge either.
  EXPECT_FALSE(has(text, rel(109)));
}

// A sequence flow from a gateway to a task placed higher starts on the gateway's diamond, one
// to an end event ends on its circle, as the canvas draws them.
TEST(BpmnXml, FlowsMeetTheShapesOfTheirNodes) {
  Document doc;
  add_element(doc, 1, ElementType::Junction, "");
  add_element(doc, 2, ElementType::Process, "Hoger");
  add_element(doc, 3, ElementType::Event, "Einde");
  add_relationship(doc, 101, RelationshipType::Triggering, 1, 2);
  add_relationship(doc, 102, RelationshipType::Triggering, 1, 3);
  Diagram view = bpmn_view(id(301), "Keuze");
  view.nodes.push_back(bpmn_node(id(1), BpmnShape::ExclusiveGateway, 100, 300, 50, 50));
  view.nodes.push_back(bpmn_node(id(2), BpmnShape::Task, 300, 100, 120, 70));
  view.nodes.push_back(bpmn_node(id(3), BpmnShape::EndEvent, 320, 420, 36, 36));
  view.connections = {Connection{id(101), Routing::Straight, {}}, Connection{id(102), Routing::Orthogonal, {}}};
  doc.diagrams.push_back(std::move(view));
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(written(doc).c_str()));
  const auto ends = [&](const std::string& relationship) {
    const pugi::xml_node edge = xml.select_node(("//*[@bpmnElement='" + relationship + "']").c_str()).node();
    std::vector<std::pair<float, float>> points;
    for (const pugi::xml_node point : edge.children("di:waypoint")) {
      points.emplace_back(point.attribute("x").as_float(), point.attribute("y").as_float());
    }
    EXPECT_GE(points.size(), 2u) << relationship;
    return points;
  };
  // Whole numbers: within rounding of the diamond |x − 125| / 25 + |y − 325| / 25 = 1.
  for (const std::string& flow : {rel(101), rel(102)}) {
    SCOPED_TRACE(flow);
    const auto points = ends(flow);
    ASSERT_FALSE(points.empty());
    const auto [x, y] = points.front();
    EXPECT_NEAR(std::fabs(x - 125) / 25 + std::fabs(y - 325) / 25, 1.0f, 0.06f) << x << ", " << y;
  }
  const auto [x, y] = ends(rel(102)).back();
  EXPECT_NEAR(std::hypot(x - 338, y - 438), 18.0f, 0.75f) << x << ", " << y;
}

TEST(BpmnXml, DiagramGeometryRoundsAsTheCanvasDraws) {
  const std::string text = written(bpmn_fixture_without_pools());
  // (100.4, 50.5)-(240.2, 110.5): the corner rounded, the size rounded as a whole.
  EXPECT_TRUE(has(text, "bpmnElement=\"" + el(1) + "\"><dc:Bounds x=\"100\" y=\"51\" width=\"140\" height=\"60\"/>"));
  EXPECT_TRUE(has(text, "bpmnElement=\"" + el(13) + "\"><dc:Bounds x=\"-0\" y=\"272\" width=\"36\" height=\"36\"/>"));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNShape id=\"" + el(6) + "_di\" bpmnElement=\"" + el(6) + "\" isExpanded=\"true\">"));
  // The sub-process comes before what it holds.
  EXPECT_LT(text.find(el(6) + "_di"), text.find(el(7) + "_di"));
  // A manual route with two bendpoints: border point, the bendpoints, border point.
  const std::string edge = section(text, "<bpmndi:BPMNEdge id=\"" + rel(103) + "_di\"", "</bpmndi:BPMNEdge>");
  EXPECT_EQ(count_of(edge, "<di:waypoint"), 4u);
  EXPECT_TRUE(has(edge, "<di:waypoint x=\"470\" y=\"21\"/>\n        <di:waypoint x=\"525\" y=\"21\"/>"));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNShape id=\"note_0_di\" bpmnElement=\"note_0\"><dc:Bounds x=\"700\" y=\"20\" "
                        "width=\"160\" height=\"60\"/></bpmndi:BPMNShape>"));

  const std::pair<float, const char*> numbers[] = {
      {100.4f, "100"}, {50.5f, "51"}, {-50.5f, "-51"}, {2.5f, "3"},        {-0.3f, "-0"},
      {-0.5f, "-1"},   {0.0f, "0"},   {1e6f, "1000000"}, {-123456.7f, "-123457"}, {1e20f, "100000000000000000000"},
      {-std::numeric_limits<float>::infinity(), "-340282350000000000000000000000000000000"}};
  for (const auto& [value, expected] : numbers) {
    std::string out;
    append_bpmn_number(out, value);
    EXPECT_EQ(out, expected) << value;
  }
  std::string out;
  append_bpmn_number(out, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(out, "0");
}

TEST(BpmnXml, PoolsLanesAndWhereTheDataGoes) {
  const std::string text = written(bpmn_fixture_two_pools());
  EXPECT_TRUE(has(text, "<participant id=\"" + el(20) + "\" name=\"Klant\" processRef=\"process_" + id(20).to_text() + "\"/>"));
  // A Business Actor without a shape is a pool.
  EXPECT_TRUE(has(text, "<participant id=\"" + el(21) + "\" name=\"Bank\" processRef=\"process_" + id(21).to_text() + "\"/>"));
  EXPECT_FALSE(has(text, "participant_main"));
  EXPECT_FALSE(has(text, "process_main"));
  EXPECT_TRUE(has(text, "<messageFlow id=\"" + rel(201) + "\" name=\"aanvraag\" sourceRef=\"" + el(25) +
                            "\" targetRef=\"" + el(26) + "\""));
  // The notes and the unread data object go into the first pool's process, the data object
  // that the second pool's task reads into the second pool's.
  const std::string klant = section(text, "<process id=\"process_" + id(20).to_text(), "</process>");
  const std::string bank = section(text, "<process id=\"process_" + id(21).to_text(), "</process>");
  EXPECT_TRUE(has(klant, "<textAnnotation id=\"note_0\"><text>Eerste</text></textAnnotation>"));
  EXPECT_TRUE(has(klant, "<textAnnotation id=\"note_1\"><text></text></textAnnotation>"));
  EXPECT_TRUE(has(klant, "<dataObjectReference id=\"" + el(32) + "\""));
  EXPECT_TRUE(has(bank, "<dataObjectReference id=\"" + el(31) + "\""));
  // One lane set; the lane with two tasks lists both, the task of the sub-process in a lane
  // is not listed; the child lane has its own set.
  EXPECT_EQ(count_of(bank, "<laneSet "), 1u);
  EXPECT_TRUE(has(bank, "      <lane id=\"" + el(22) + "\" name=\"Balie\">\n        <flowNodeRef>" + el(26) +
                            "</flowNodeRef>\n        <flowNodeRef>" + el(27) + "</flowNodeRef>\n      </lane>\n"));
  EXPECT_TRUE(has(bank, "<childLaneSet id=\"childLaneSet_" + id(23).to_text() + "\">"));
  EXPECT_FALSE(has(bank, "<flowNodeRef>" + el(29)));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNShape id=\"" + el(22) + "_di\" bpmnElement=\"" + el(22) + "\" isHorizontal=\"true\">"));
  // The lane outside every pool has no lane set, so no shape, and its association is left out.
  EXPECT_FALSE(has(text, el(33)));
  EXPECT_FALSE(has(text, rel(207)));
  // A sequence flow between the pools stays a sequence flow, in the source's process.
  EXPECT_TRUE(has(klant, "<sequenceFlow id=\"" + rel(206) + "\""));
}

// Viewers draw a message only as the envelope on a message flow: the flow carries the message
// drawn on its line, or else one joined to its sender; a message has no shape, and what joins
// it is an association without an edge.
TEST(BpmnXml, MessagesRideOnTheMessageFlows) {
  const std::string text = written(bpmn_fixture_two_pools());
  EXPECT_TRUE(has(text, "<messageFlow id=\"" + rel(201) + "\" name=\"aanvraag\" sourceRef=\"" + el(25) +
                            "\" targetRef=\"" + el(26) + "\" messageRef=\"" + el(35) + "\"/>"));
  EXPECT_TRUE(has(text, "<messageFlow id=\"" + rel(205) + "\" sourceRef=\"" + el(30) + "\" targetRef=\"" + el(25) +
                            "\" messageRef=\"" + el(36) + "\"/>"));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNEdge id=\"" + rel(201) + "_di\" bpmnElement=\"" + rel(201) +
                            "\" messageVisibleKind=\"initiating\">"));
  for (std::uint64_t message : {35, 36, 37}) {
    EXPECT_EQ(count_of(text, "<message id=\"" + el(message) + "\""), 1u) << message;
    EXPECT_FALSE(has(text, "bpmnElement=\"" + el(message) + "\"")) << message;
  }
  EXPECT_TRUE(has(text, "<message id=\"" + el(37) + "\" name=\"Los bericht\"/>"));
  EXPECT_TRUE(has(text, "<association id=\"" + rel(208) + "\" sourceRef=\"" + el(36) + "\" targetRef=\"" + el(30) + "\"/>"));
  EXPECT_FALSE(has(text, rel(208) + "_di"));
  // Without pools there is no message flow; the message and its association stay undrawn.
  const std::string alone = written(bpmn_fixture_without_pools());
  EXPECT_TRUE(has(alone, "<message id=\"" + el(11) + "\" name=\"Bericht\"/>"));
  EXPECT_TRUE(has(alone, "<association id=\"" + rel(114) + "\" sourceRef=\"" + el(1) + "\" targetRef=\"" + el(11) + "\"/>"));
  EXPECT_FALSE(has(alone, "bpmnElement=\"" + el(11) + "\""));
  EXPECT_FALSE(has(alone, rel(114) + "_di"));
  EXPECT_FALSE(has(alone, "messageRef"));
}

TEST(BpmnXml, MainProcessBesidePoolsHasItsOwnParticipant) {
  const std::string text = written(bpmn_fixture_pool_and_main());
  EXPECT_TRUE(has(text, "<participant id=\"participant_main\" name=\"Gemengd\" processRef=\"process_main\"/>"));
  EXPECT_TRUE(has(text, "<process id=\"process_main\" name=\"Gemengd\" isExecutable=\"false\">"));
  EXPECT_TRUE(has(text, "<bpmndi:BPMNPlane id=\"plane\" bpmnElement=\"collaboration\">"));
  // A group without a name: its category value has no value attribute.
  EXPECT_TRUE(has(text, "<categoryValue id=\"categoryValue_" + id(43).to_text() + "\"/></category>"));
}

TEST(BpmnXml, ViewWithoutFlowsOrNotesStillHasItsPlane) {
  Document doc;
  add_element(doc, 1, ElementType::Process, "Alleen");
  Diagram view = bpmn_view(id(300), "");
  view.nodes.push_back(bpmn_node(id(1), BpmnShape::ScriptTask, 0, 0, 140, 60));
  doc.diagrams.push_back(view);
  const std::string text = written(doc);
  EXPECT_TRUE(has(text, "<process id=\"process_main\" isExecutable=\"false\">\n    <scriptTask id=\"" + el(1) +
                            "\" name=\"Alleen\"/>\n  </process>\n"));
  EXPECT_TRUE(has(text, "    <bpmndi:BPMNPlane id=\"plane\" bpmnElement=\"process_main\">\n      <bpmndi:BPMNShape id=\"" +
                            el(1) + "_di\""));
  EXPECT_EQ(bpmn_reference_faults(text), "");
}

TEST(BpmnXml, LineBreaksInNamesSurviveAReader) {
  const std::string text = written(bpmn_fixture_without_pools());
  EXPECT_TRUE(has(text, "name=\"Beoordelen&#10;en&#9;besluiten\""));  // the U+0001 is dropped
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(text.c_str()));
  const pugi::xml_node task = xml.find_node([](const pugi::xml_node& n) { return std::string(n.name()) == "userTask"; });
  EXPECT_EQ(std::string(task.attribute("name").value()), "Beoordelen\nen\tbesluiten");
  // In a note the line break stays as it is; a carriage return becomes a reference.
  Document doc = bpmn_fixture_without_pools();
  doc.diagrams[0].notes[0].text = "a\r\nb";
  EXPECT_TRUE(has(written(doc), "<text>a&#13;\nb</text>"));
}

// Orders in which the walk over nodes and records would put an artifact before a flow element.
TEST(BpmnXml, ArtifactsFollowTheFlowElements) {
  Document doc;
  add_element(doc, 1, ElementType::Grouping, "G");
  add_element(doc, 2, ElementType::Process, "A");
  add_element(doc, 3, ElementType::Process, "B");
  add_element(doc, 4, ElementType::Process, "Sub");
  add_element(doc, 5, ElementType::Grouping, "Binnen");
  add_element(doc, 6, ElementType::Process, "C");
  add_element(doc, 7, ElementType::Process, "D");
  add_relationship(doc, 11, RelationshipType::association(true), 2, 3);
  add_relationship(doc, 12, RelationshipType::Triggering, 2, 3);
  add_relationship(doc, 13, RelationshipType::Triggering, 6, 7);
  Diagram view = bpmn_view(id(300), "V");
  view.nodes.push_back(node_at(id(1), 0, 0, 500, 300));
  view.nodes.push_back(node_at(id(2), 10, 10, 100, 50));
  view.nodes.push_back(node_at(id(3), 200, 10, 100, 50));
  view.nodes.push_back(bpmn_node(id(4), BpmnShape::SubProcess, 10, 100, 400, 150));
  view.nodes.push_back(node_at(id(5), 20, 110, 100, 50, id(4)));
  view.nodes.push_back(node_at(id(6), 20, 170, 100, 50, id(4)));
  view.nodes.push_back(node_at(id(7), 200, 170, 100, 50, id(4)));
  for (std::uint64_t r : {11, 12, 13}) view.connections.push_back(connection_with(id(r), Routing::Straight));
  view.notes.push_back(Note{Rect{{0, 400}, {100, 450}}, "n"});
  doc.diagrams.push_back(view);
  const std::string text = written(doc);
  const std::string sub = section(text, "<subProcess", "</subProcess>");
  EXPECT_LT(sub.find("<sequenceFlow id=\"" + rel(13)), sub.find("<group id=\"" + el(5)));
  EXPECT_LT(text.find("</subProcess>"), text.find("<sequenceFlow id=\"" + rel(12)));
  EXPECT_LT(text.find("<sequenceFlow id=\"" + rel(12)), text.find("<group id=\"" + el(1)));
  EXPECT_LT(text.find("<group id=\"" + el(1)), text.find("<association id=\"" + rel(11)));
  EXPECT_LT(text.find("<association id=\"" + rel(11)), text.find("<textAnnotation"));
  EXPECT_EQ(bpmn_schema_faults_of_texts({text}, "artifacts.bpmn"), "");
  EXPECT_EQ(bpmn_reference_faults(text), "");
}

// Nodes and flows without a semantic element get no diagram element.
TEST(BpmnXml, NothingIsDrawnThatTheModelPartLacks) {
  Document doc;
  add_element(doc, 1, ElementType::BusinessActor, "Pool");
  add_element(doc, 2, ElementType::Grouping, "Groep in de pool");
  add_element(doc, 3, ElementType::Role, "Lane in de groep");
  add_element(doc, 4, ElementType::Process, "Taak");
  add_element(doc, 5, ElementType::Process, "Toelichting");
  add_element(doc, 6, ElementType::Event, "Event");
  add_element(doc, 7, ElementType::BusinessObject, "Data");
  add_relationship(doc, 11, RelationshipType::Flow, 3, 4);                            // from the lane
  add_relationship(doc, 12, RelationshipType::association(false), 5, 4);             // from the annotation
  add_relationship(doc, 13, RelationshipType::access(AccessKind::ReadWrite), 6, 7);  // an event's access
  add_relationship(doc, 14, RelationshipType::Flow, 4, 7);                            // message flow to data
  Diagram view = bpmn_view(id(300), "V");
  view.nodes.push_back(node_at(id(1), 0, 0, 800, 400));
  view.nodes.push_back(node_at(id(2), 30, 10, 500, 300, id(1)));
  view.nodes.push_back(node_at(id(3), 40, 20, 400, 200, id(2)));
  view.nodes.push_back(node_at(id(4), 60, 40, 100, 50, id(3)));
  view.nodes.push_back(bpmn_node(id(5), BpmnShape::Annotation, 600, 40, 100, 50, id(1)));
  view.nodes.push_back(node_at(id(6), 60, 300, 36, 36, id(1)));
  view.nodes.push_back(node_at(id(7), 200, 300, 40, 50, id(1)));
  for (std::uint64_t r : {11, 12, 13, 14}) view.connections.push_back(connection_with(id(r), Routing::Straight));
  doc.diagrams.push_back(view);
  const std::string text = written(doc);
  EXPECT_FALSE(has(text, el(3)));
  EXPECT_FALSE(has(text, el(5)));
  EXPECT_FALSE(has(text, rel(11)));
  EXPECT_FALSE(has(text, rel(12)));
  EXPECT_FALSE(has(text, rel(13)));
  // What BPMN forbids but the schemas allow stays: a message flow inside one pool, to data.
  EXPECT_TRUE(has(text, "<messageFlow id=\"" + rel(14) + "\" sourceRef=\"" + el(4) + "\" targetRef=\"" + el(7) + "\"/>"));
  EXPECT_TRUE(has(text, "bpmnElement=\"" + rel(14) + "\""));
  EXPECT_EQ(bpmn_reference_faults(text), "");
  EXPECT_EQ(bpmn_schema_faults_of_texts({text}, "undrawn.bpmn"), "");
}

TEST(BpmnXml, DamagedNestingStillWritesEveryNodeOnce) {
  Document doc;
  add_element(doc, 1, ElementType::Process, "A");
  add_element(doc, 2, ElementType::Process, "B");
  add_element(doc, 3, ElementType::Process, "In A");
  add_element(doc, 4, ElementType::Process, "Eigen ouder");
  add_element(doc, 5, ElementType::Process, "Ouder weg");
  add_element(doc, 6, ElementType::BusinessActor, "Pool");
  add_element(doc, 7, ElementType::Process, "Sub buiten de pool");
  add_element(doc, 8, ElementType::BusinessObject, "Data in de sub");
  add_element(doc, 9, ElementType::Grouping, "Groep in de sub");
  add_relationship(doc, 11, RelationshipType::Triggering, 3, 4);
  add_relationship(doc, 12, RelationshipType::Triggering, 1, 2);
  add_relationship(doc, 13, RelationshipType::Triggering, 1, 2);  // nesting: not a flow
  add_element(doc, 10, ElementType::Process, "Taak in de pool");
  add_relationship(doc, 14, RelationshipType::access(AccessKind::Write), 10, 8);
  Diagram view = bpmn_view(id(300), "V");
  view.nodes.push_back(bpmn_node(id(1), BpmnShape::SubProcess, 0, 0, 300, 200, id(2)));
  view.nodes.push_back(bpmn_node(id(2), BpmnShape::SubProcess, 0, 0, 300, 200, id(1)));
  view.nodes.push_back(node_at(id(3), 10, 10, 100, 50, id(1)));
  view.nodes.push_back(node_at(id(4), 10, 10, 100, 50, id(4)));
  view.nodes.push_back(node_at(id(5), 10, 10, 100, 50, id(99)));
  view.nodes.push_back(node_at(id(6), 0, 400, 600, 200));
  // Data and a group inside a sub-process outside the pool belong to the sub-process.
  view.nodes.push_back(bpmn_node(id(7), BpmnShape::SubProcess, 0, 700, 400, 200));
  view.nodes.push_back(node_at(id(8), 10, 710, 40, 50, id(7)));
  view.nodes.push_back(node_at(id(9), 100, 710, 100, 100, id(7)));
  view.nodes.push_back(node_at(id(10), 10, 410, 100, 50, id(6)));
  view.nodes.push_back(node_at(id(3), 500, 500, 100, 50));  // shown twice
  view.nodes[1].nesting = id(13);
  for (std::uint64_t r : {11, 12, 11, 13, 14}) view.connections.push_back(connection_with(id(r), Routing::Straight));
  doc.diagrams.push_back(view);
  const std::string text = written(doc);
  for (std::uint64_t n = 1; n <= 10; ++n) {
    EXPECT_EQ(count_of(text, " id=\"" + el(n) + "\""), 1u) << n;
    EXPECT_EQ(count_of(text, "<bpmndi:BPMNShape id=\"" + el(n) + "_di\""), 1u) << n;
  }
  EXPECT_EQ(count_of(text, "<sequenceFlow id=\"" + rel(11)), 1u);
  EXPECT_FALSE(has(text, rel(13)));
  const std::string sub = section(text, "<subProcess id=\"" + el(7) + "\"", "</subProcess>");
  EXPECT_TRUE(has(sub, "<dataObjectReference id=\"" + el(8) + "\""));
  EXPECT_TRUE(has(sub, "<group id=\"" + el(9) + "\""));
  EXPECT_EQ(bpmn_reference_faults(text), "");
  EXPECT_EQ(bpmn_schema_faults_of_texts({text}, "damaged.bpmn"), "");
}

// Chains far deeper than an XML reader accepts, of sub-processes and of lanes in a pool: the
// nesting continues from the top after the writable depth, so every node is still written.
TEST(BpmnXml, DeepNestingStaysWithinWhatReadersAccept) {
  Document doc;
  Diagram view = bpmn_view(id(300), "Diep");
  add_element(doc, 1, ElementType::BusinessActor, "Pool");
  view.nodes.push_back(node_at(id(1), 0, 0, 5000, 5000));
  constexpr std::uint64_t kDepth = 300;
  for (std::uint64_t k = 0; k < kDepth; ++k) {
    add_element(doc, 1000 + k, ElementType::Process, "Sub " + std::to_string(k));
    view.nodes.push_back(bpmn_node(id(1000 + k), BpmnShape::SubProcess, 0, 0, 100, 100,
                                   k == 0 ? std::optional<RecordId>() : id(999 + k)));
    add_element(doc, 2000 + k, ElementType::Role, "Lane " + std::to_string(k));
    view.nodes.push_back(node_at(id(2000 + k), 0, 0, 100, 100, k == 0 ? id(1) : id(1999 + k)));
    add_element(doc, 3000 + k, ElementType::Process, "Taak " + std::to_string(k));
    view.nodes.push_back(node_at(id(3000 + k), 0, 0, 10, 10, id(2000 + k)));
  }
  doc.diagrams.push_back(view);
  const std::string text = written(doc);
  for (std::uint64_t k = 0; k < kDepth; ++k) {
    ASSERT_EQ(count_of(text, " id=\"" + el(1000 + k) + "\""), 1u) << k;
    ASSERT_EQ(count_of(text, " id=\"" + el(3000 + k) + "\""), 1u) << k;
    if (k < 50) {
      ASSERT_EQ(count_of(text, "<flowNodeRef>" + el(3000 + k) + "<"), 1u) << k;
    }
  }
  EXPECT_EQ(bpmn_reference_faults(text), "");
  EXPECT_EQ(bpmn_schema_faults_of_texts({text}, "deep.bpmn"), "");
}

TEST(BpmnXml, EveryViewOfAGeneratedModelValidates) {
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const Document doc = generated_bpmn_model(seed);
    std::vector<std::string> texts;
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
      texts.push_back(written(doc, v));
      EXPECT_EQ(bpmn_reference_faults(texts.back()), "") << "seed " << seed << " view " << v;
    }
    EXPECT_EQ(bpmn_schema_faults_of_texts(texts, "generated.bpmn"), "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace korvane
