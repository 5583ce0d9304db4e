/*
 * Checks how views, nodes, connections, notes, view references and folders come out of exchange
 * XML. Most tests assemble a small text: view_xml makes a view, diagrams wraps the views, and
 * with_views puts them beside a fixed set of elements and relationships that the content refers to
 * by identifier. read_ameff turns the text into a Document, through import_of where just the
 * document counts, or directly where the messages are compared too. The expectations look records
 * up by their position in the document or through the ends of a relationship, not by the
 * identifiers in the text, so the order of the fixed model matters. Other tests read the export of
 * the shared fixture and a sample file of another tool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ameff_fixtures.hpp"
#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/folders.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

// Elements a (Grouping), b (Business Actor), c (Business Role), d (Application Component);
// relationships: two Aggregations a->b (r1, r2), a Serving d->b (s), an Assignment b->c (t).
std::string with_views(const std::string& views, const std::string& organizations = "") {
  // Tests rely on this order: elements[0] to [3] are a, b, c and d, and relationships[0] to [3]
  // are r1, r2, s and t. Adding a record in between shifts those positions. Both parameters go in
  // as raw XML, the organizations before the views, and an empty one leaves its part out.
  return "<model xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><name>M</name><elements>"
         "<element identifier=\"a\" xsi:type=\"Grouping\"><name>A</name></element>"
         "<element identifier=\"b\" xsi:type=\"BusinessActor\"><name>B</name></element>"
         "<element identifier=\"c\" xsi:type=\"BusinessRole\"><name>C</name></element>"
         "<element identifier=\"d\" xsi:type=\"ApplicationComponent\"><name>D</name></element>"
         "</elements><relationships>"
         "<relationship identifier=\"r1\" source=\"a\" target=\"b\" xsi:type=\"Aggregation\"/>"
         "<relationship identifier=\"r2\" source=\"a\" target=\"b\" xsi:type=\"Aggregation\"/>"
         "<relationship identifier=\"s\" source=\"d\" target=\"b\" xsi:type=\"Serving\"/>"
         "<relationship identifier=\"t\" source=\"b\" target=\"c\" xsi:type=\"Assignment\"/>"
         "</relationships>" +
         organizations + views + "</model>";
}

// For tests that need just the document. A failed read is reported with EXPECT, because a fatal
// ASSERT cannot be used in a function that returns a value. The test then goes on with a default
// Document, which is why callers reach the first view with at(0) or check the size first: at
// throws on an empty list where an index would be undefined behaviour.
Document import_of(const std::string& text) {
  Result<ExchangeImport> result = read_ameff(text);
  EXPECT_TRUE(result) << result.error();
  return result ? std::move(result->document) : Document{};
}

// The three strings go in unescaped, so a caller must pass text that is already valid XML. The xsi
// prefix is declared on the model element of with_views, so the result can be parsed only inside
// that text.
std::string view_xml(const std::string& identifier, const std::string& name, const std::string& content) {
  return "<view identifier=\"" + identifier + "\" xsi:type=\"Diagram\"><name>" + name + "</name>" + content + "</view>";
}

std::string diagrams(const std::string& views) { return "<views><diagrams>" + views + "</diagrams></views>"; }

TEST(AmeffViewReader, WithoutViewsTheDocumentGetsTheDefaultView) {
  // Three ways to have no view: no views element, an empty one, and one whose diagrams element is
  // empty. All must end in the same single, empty view.
  for (const std::string& views : {std::string(), std::string("<views/>"), diagrams("")}) {
    const Document doc = import_of(with_views(views));
    ASSERT_EQ(doc.diagrams.size(), 1u);
    EXPECT_EQ(doc.diagrams[0].name, "Standaardview");
    EXPECT_TRUE(doc.diagrams[0].nodes.empty());
  }
}

TEST(AmeffViewReader, NodesTakeTheirRectanglesAndElementsOnce) {
  const Document doc = import_of(with_views(diagrams(view_xml(
      "v", "V",
      "<node identifier=\"n1\" elementRef=\"a\" x=\"5\" y=\"6\" w=\"4\" h=\"0\"/>"
      "<node identifier=\"n2\" elementRef=\"b\"/>"
      "<node identifier=\"n3\" elementRef=\"a\" x=\"100\" y=\"100\" w=\"50\" h=\"50\"/>"
      "<node identifier=\"n4\" elementRef=\"onbekend\"/>"
      "<node identifier=\"n5\" elementRef=\"s\"/>"))));
  const Diagram& view = doc.diagrams.at(0);
  // Two of the five nodes are left: n3 shows element a a second time, n4 names an identifier that
  // does not exist, and n5 names the relationship s instead of an element.
  ASSERT_EQ(view.nodes.size(), 2u);
  // The first node of a counts, not n3 at 100,100. Its size of 4 by 0 is raised to 10 each way, so
  // the corner at 5,6 gives 15,16.
  EXPECT_EQ(view.nodes[0].rect, (Rect{{5, 6}, {15, 16}}));
  // Without any position or size, n2 lies at 0,0 with the least size of 10 by 10.
  EXPECT_EQ(view.nodes[1].rect, (Rect{{0, 0}, {10, 10}}));
  EXPECT_EQ(view.notation, Notation::ArchiMate);
}

TEST(AmeffViewReader, NestedNodesTakeANestingRelationshipOrStayInTheirContainerWithoutOne) {
  // b nested in a: of the two Aggregations the one the view draws wins, without connections
  // the first. c nested in d (only a Serving from d to b, nothing to c): nested in d without
  // relationship. d nested in a container without element: read as nested in a, which has no
  // relationship to it, so nested in a without relationship.
  const std::string nodes =
      "<node identifier=\"na\" elementRef=\"a\" x=\"0\" y=\"0\" w=\"300\" h=\"300\">"
      "<node identifier=\"nb\" elementRef=\"b\" x=\"10\" y=\"10\" w=\"50\" h=\"50\"/>"
      "<node identifier=\"box\" xsi:type=\"Container\" x=\"100\" y=\"100\" w=\"150\" h=\"150\">"
      "<node identifier=\"nd\" elementRef=\"d\" x=\"110\" y=\"110\" w=\"100\" h=\"100\">"
      "<node identifier=\"nc\" elementRef=\"c\" x=\"120\" y=\"120\" w=\"50\" h=\"50\"/></node></node></node>";
  // The connection draws r2, the second of the two Aggregations from a to b, so that taking simply
  // the first one would be noticed.
  const Document drawn = import_of(with_views(diagrams(view_xml(
      "v", "V", nodes + "<connection identifier=\"x\" relationshipRef=\"r2\" source=\"na\" target=\"nb\"/>"))));
  const Diagram& view = drawn.diagrams.at(0);
  ASSERT_EQ(view.nodes.size(), 4u);
  // The target of r1 is b, which gives the id that b got on import.
  const Node* b = view.node(drawn.model.relationships[0].target);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent, drawn.model.elements[0].id);
  // Index 1 is r2: being drawn goes before being first in the model.
  EXPECT_EQ(b->nesting, drawn.model.relationships[1].id);
  // The drawn r2 serves as the connection of the nesting too: no second one is added for it, and
  // r1 gets none.
  ASSERT_EQ(view.connections.size(), 1u);
  const Node* c = view.node(drawn.model.elements[2].id);
  const Node* d = view.node(drawn.model.elements[3].id);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(view.nodes[0].parent, std::nullopt);
  EXPECT_EQ(d->parent, drawn.model.elements[0].id);
  EXPECT_EQ(d->nesting, std::nullopt);
  EXPECT_EQ(c->parent, d->element);
  EXPECT_EQ(c->nesting, std::nullopt);
  // Nodes come in the order of the text, each container before its content: a, b, d, c. The box
  // leaves no node, so index 2 is d. Its coordinates count from the origin of the view, not from a
  // or the box: 110 plus 100 gives 210.
  EXPECT_EQ(view.nodes[2].rect, (Rect{{110, 110}, {210, 210}}));  // left where it was
  // Each is painted and hit above what it lay in.
  EXPECT_EQ(view.paint_order(), view.node_elements());
  // The point 145,145 lies in a, in d (110 to 210) and in c (120 to 170) at once, and the
  // innermost one must be hit.
  EXPECT_EQ(view.node_at(Point{145, 145}, {}), c->element);
  // The point 200,200 is past the edge of c at 170 but still inside d and a, so d is hit.
  EXPECT_EQ(view.node_at(Point{200, 200}, {}), d->element);

  const Document undrawn = import_of(with_views(diagrams(view_xml("v", "V", nodes))));
  const Diagram& plain = undrawn.diagrams.at(0);
  // The same nodes without a connection: neither Aggregation is drawn, so b nests through r1, the
  // first in the model.
  EXPECT_EQ(plain.node(undrawn.model.relationships[0].target)->nesting, undrawn.model.relationships[0].id);
  // The text has no connection at all. This one is added for r1, because the nesting relationship
  // was not drawn.
  ASSERT_EQ(plain.connections.size(), 1u);
  EXPECT_EQ(plain.connections[0].relationship, undrawn.model.relationships[0].id);
  EXPECT_EQ(plain.connections[0].routing, Routing::Straight);
}

TEST(AmeffViewReader, ConnectionsTakeBendpointsAndTheFirstRouting) {
  const std::string nodes =
      "<node identifier=\"nd\" elementRef=\"d\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
      "<node identifier=\"nb\" elementRef=\"b\" x=\"300\" y=\"0\" w=\"100\" h=\"50\"/>"
      "<node identifier=\"nc\" elementRef=\"c\" x=\"600\" y=\"0\" w=\"100\" h=\"50\"/>";
  // Six connections for two results. The first names ends x and y that are no nodes, yet it
  // counts, since the relationship s tells which elements it joins. The second draws s again and
  // is merged into the first. Connection 4 refers to an element, 5 to nothing known, and the last
  // has no reference, so these three leave nothing.
  const Document doc = import_of(with_views(diagrams(view_xml(
      "v", "V",
      nodes +
          "<connection identifier=\"1\" relationshipRef=\"s\" source=\"x\" target=\"y\"/>"
          "<connection identifier=\"2\" relationshipRef=\"s\"><bendpoint x=\"1\" y=\"2\"/><bendpoint x=\"3.5\" y=\"4\"/>"
          "</connection>"
          "<connection identifier=\"3\" relationshipRef=\"t\"><bendpoint x=\"7\" y=\"8\"/></connection>"
          "<connection identifier=\"4\" relationshipRef=\"a\"/>"
          "<connection identifier=\"5\" relationshipRef=\"nergens\"/><connection/>"))));
  const Diagram& view = doc.diagrams.at(0);
  ASSERT_EQ(view.connections.size(), 2u);
  // The first connection of s has no bendpoints and so sets Straight. The second one adds its
  // points but does not turn the routing into Manual.
  EXPECT_EQ(view.connections[0].routing, Routing::Straight);
  // A fraction such as 3.5 is kept on reading.
  EXPECT_EQ(view.connections[0].bendpoints, (std::vector<Point>{{1, 2}, {3.5f, 4}}));
  // The single connection of t has a bendpoint itself, which makes it Manual.
  EXPECT_EQ(view.connections[1].routing, Routing::Manual);
  EXPECT_EQ(view.connections[1].bendpoints, (std::vector<Point>{{7, 8}}));

  // A connection whose ends the view does not both show goes in the repair pass.
  const Document half = import_of(with_views(diagrams(view_xml(
      "v", "V",
      "<node identifier=\"nd\" elementRef=\"d\"/><connection identifier=\"1\" relationshipRef=\"s\"/>"))));
  // The view shows d but not b, the other end of s.
  EXPECT_TRUE(half.diagrams.at(0).connections.empty());
}

// One entry for each view, in document order: the path of its folder, or a dash when it lies in
// none. A dash cannot be confused with a folder without a name, which still gives a path made of
// its parents.
std::vector<std::string> folder_paths(const Document& doc) {
  std::vector<std::string> paths;
  for (const Diagram& view : doc.diagrams) paths.push_back(view.folder ? folder_path(doc, *view.folder) : "-");
  return paths;
}

TEST(AmeffViewReader, OrganizationsBecomeFoldersOfViews) {
  const std::string views = diagrams(view_xml("v1", "Een", "") + view_xml("v2", "Twee", "") +
                                     view_xml("v3", "Drie", "") + view_xml("v4", "Vier", ""));
  const std::string organizations =
      "<organizations>"
      "<item><label>Business</label><item><label>Actoren</label><item identifierRef=\"b\"/></item>"
      "<item identifierRef=\"a\"/></item>"
      "<item><label>Views</label>"
      "<item><label>Buiten</label><documentation>x</documentation>"
      "<item><label>Binnen</label><item><item identifierRef=\"v1\"/></item></item>"
      "<item identifierRef=\"v2\"/><item><label>Leeg</label></item></item>"
      "<item identifierRef=\"v3\"/>"
      "<item><label>Later</label><item identifierRef=\"v2\"/></item>"
      "</item></organizations>";
  // Traced through the items: v1 lies in an item without label inside Binnen inside Buiten, so its
  // path ends in an empty name. v2 is listed in Buiten and again in Later, and the last one
  // counts. v3 stands directly under the top-level item Views, and v4 is not listed, so both have
  // no folder.
  const Document doc = import_of(with_views(views, organizations));
  // The top-level items are never folders; folders of elements are left out, empty folders
  // of a tree of views kept.
  EXPECT_EQ(folder_paths(doc), (std::vector<std::string>{"Buiten / Binnen / ", "Later", "-", "-"}));
  // Five folders, parents before what they hold: Buiten, Binnen, the one without label, Leeg and
  // Later. Business, Actoren and Views are not among them.
  ASSERT_EQ(doc.folders.size(), 5u);
  EXPECT_EQ(doc.folders[0].name, "Buiten");
  EXPECT_EQ(doc.folders[1].name, "Binnen");
  EXPECT_EQ(doc.folders[1].parent, doc.folders[0].id);
  // The item without label must stay a folder of its own; if it were left out, v1 would move up
  // into Binnen.
  EXPECT_EQ(doc.folders[2].name, "");  // an item without label
  EXPECT_EQ(doc.folders[3].name, "Leeg");
  EXPECT_EQ(doc.folders[3].parent, doc.folders[0].id);
  EXPECT_EQ(doc.folders[4].name, "Later");
}

TEST(AmeffViewReader, OwnExportComesBackInPlaceWithItsFolders) {
  const Document original = exchange_fixture();
  const Document doc = import_of(write_ameff_model(original));
  ASSERT_EQ(doc.diagrams.size(), 3u);
  // The view without folder stays second, between two views of the tree of Map A, so the folders
  // do not reorder the views. The name with <B> comes through only if it is escaped on writing.
  EXPECT_EQ(folder_paths(doc), (std::vector<std::string>{"Map A / Sub <B>", "-", "Map A"}));
  EXPECT_EQ(doc.folders.size(), 3u);  // the empty folder too
  const Diagram& second = doc.diagrams[1];
  ASSERT_EQ(second.nodes.size(), 2u);
  EXPECT_EQ(second.nodes[0].rect, (Rect{{0, 0}, {120, 55}}));  // content at positive coordinates stays
  EXPECT_EQ(second.nodes[1].rect, (Rect{{200, 10}, {320, 65}}));
  ASSERT_EQ(second.connections.size(), 1u);
  EXPECT_EQ(second.connections[0].routing, Routing::Straight);  // an Orthogonal route that was straight
}

TEST(AmeffViewReader, LabelNodesBecomeNotes) {
  // A Label inside an element node and one inside a container become notes of the view at
  // their own coordinates; the text is the label's, carriage returns and blanks kept.
  const Result<ExchangeImport> result = read_ameff(with_views(diagrams(view_xml(
      "v", "V",
      "<node identifier=\"na\" elementRef=\"a\" x=\"0\" y=\"0\" w=\"300\" h=\"300\">"
      "<node identifier=\"l1\" xsi:type=\"Label\" x=\"10\" y=\"20\" w=\"100\" h=\"4\">"
      "<label xml:lang=\"nl\"> Regel 1&#13;\nRegel &amp; 2 </label><label xml:lang=\"en\">Line</label>"
      "<style><fillColor r=\"1\" g=\"2\" b=\"3\"/></style></node></node>"
      "<node identifier=\"box\" xsi:type=\"Container\" x=\"400\" y=\"0\" w=\"200\" h=\"200\">"
      "<label>Groep</label><node identifier=\"l2\" xsi:type=\"Label\" x=\"410\" y=\"10\" w=\"50\" h=\"30\"/>"
      "</node>"))));
  ASSERT_TRUE(result) << result.error();
  const Diagram& view = result->document.diagrams.at(0);
  ASSERT_EQ(view.nodes.size(), 1u);
  // The first note is 4 high in the text and is raised to 10, so it runs from 20 to 30. Of its two
  // labels the first is taken. The carriage return is written as a character reference because an
  // XML parser turns a literal one before a line feed into the line feed alone. The second Label
  // has no text and still gives a note, an empty one.
  EXPECT_EQ(view.notes, (std::vector<Note>{Note{Rect{{10, 20}, {110, 30}}, " Regel 1\r\nRegel & 2 "},
                                            Note{Rect{{410, 10}, {460, 40}}, ""}}));
  EXPECT_TRUE(view.view_refs.empty());
  // The whole list is compared, so what is absent counts too: the second label and the label Groep
  // of the container are dropped without a message.
  EXPECT_EQ(result->messages, (std::vector<std::string>{"niet overgenomen: 1 container zonder element (de inhoud wel)",
                                                        "niet overgenomen: 1 stijl (kleur, lijn of lettertype)"}));
}

TEST(AmeffViewReader, NodesWithAViewRefBecomeViewReferences) {
  // References to a later view, to the view itself (from a container, whose content is still
  // read) and to a view the file lacks; a viewRef on an element node leaves the node as it is.
  const Result<ExchangeImport> result = read_ameff(with_views(diagrams(
      view_xml("v1", "Eerste",
               "<node identifier=\"r1\" xsi:type=\"Label\" x=\"5\" y=\"6\" w=\"70\" h=\"40\">"
               "<label>Tweede</label><viewRef ref=\"v2\"/></node>"
               "<node identifier=\"r2\" xsi:type=\"Container\" x=\"100\" y=\"0\" w=\"200\" h=\"200\">"
               "<viewRef ref=\"v1\"/><node identifier=\"nb\" elementRef=\"b\" x=\"110\" y=\"10\" w=\"50\" h=\"50\"/>"
               "</node>"
               "<node identifier=\"r3\" xsi:type=\"Label\" x=\"0\" y=\"300\" w=\"70\" h=\"40\"><viewRef ref=\"weg\"/></node>"
               "<node identifier=\"nd\" elementRef=\"d\" x=\"0\" y=\"400\" w=\"50\" h=\"50\"><viewRef ref=\"v2\"/></node>") +
      view_xml("v2", "Tweede", ""))));
  ASSERT_TRUE(result) << result.error();
  const Document& doc = result->document;
  ASSERT_EQ(doc.diagrams.size(), 2u);
  const Diagram& first = doc.diagrams[0];
  // v2 comes after v1 in the text, so a reference may name a view that has not been read yet. r1
  // has the type Label but becomes a reference, not a note, and its label text is not kept. The
  // rectangles follow from position plus size: 5 plus 70 is 75, 6 plus 40 is 46.
  EXPECT_EQ(first.view_refs, (std::vector<ViewRef>{ViewRef{doc.diagrams[1].id, Rect{{5, 6}, {75, 46}}},
                                                   ViewRef{doc.diagrams[0].id, Rect{{100, 0}, {300, 200}}}}));
  // The nodes are b, found inside the container r2, and d, which stays a plain node despite its
  // viewRef.
  EXPECT_EQ(first.nodes.size(), 2u);
  // r3 points to a view that is not there; it is dropped with a message and does not fall back to
  // a note.
  EXPECT_TRUE(first.notes.empty());
  // The container r2 is not counted as a container without element, since it came over as a view
  // reference.
  EXPECT_EQ(result->messages,
            (std::vector<std::string>{
                "View v1 \"Eerste\": verwijzing r3 naar view weg overgeslagen: die view staat niet in het bestand",
                "niet overgenomen: 1 verwijzing naar een view vanaf een element of relatie"}));
}

// A view identifier used twice belongs to the first view: a later view of it is skipped whole
// with a message naming the identifier and both views, and references and folder items of the
// identifier mean the first.
TEST(AmeffViewReader, AViewIdentifierUsedTwiceKeepsItsFirstView) {
  // Five views with the identifiers v, v, w, v and v, of which the first v and w must stay. The
  // second one holds a style and a reference to w, so that anything leaking out of a skipped view
  // shows up below. The last two check a view without name and one with the same name as the
  // first.
  const std::string views = diagrams(
      view_xml("v", "Eerste", "<node identifier=\"na\" elementRef=\"a\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>") +
      view_xml("v", "Tweede",
               "<node identifier=\"nb\" elementRef=\"b\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
               "<style><fillColor r=\"1\" g=\"2\" b=\"3\"/></style></node>"
               "<node identifier=\"r0\" xsi:type=\"Label\" x=\"0\" y=\"90\" w=\"70\" h=\"40\"><viewRef ref=\"w\"/></node>") +
      view_xml("w", "Derde",
               "<node identifier=\"r1\" xsi:type=\"Label\" x=\"5\" y=\"6\" w=\"70\" h=\"40\"><viewRef ref=\"v\"/></node>") +
      view_xml("v", "", "") + view_xml("v", "Eerste", ""));
  const std::string organizations =
      "<organizations><item><label>Views</label>"
      "<item><label>Map</label><item identifierRef=\"v\"/></item>"
      "</item></organizations>";
  const Result<ExchangeImport> result = read_ameff(with_views(views, organizations));
  ASSERT_TRUE(result) << result.error();
  const Document& doc = result->document;
  ASSERT_EQ(doc.diagrams.size(), 2u);
  const Diagram& first = doc.diagrams[0];
  const Diagram& third = doc.diagrams[1];
  EXPECT_EQ(first.name, "Eerste");
  EXPECT_EQ(third.name, "Derde");
  EXPECT_EQ(first.nodes.size(), 1u);
  // A reference here could come only from r0 in the skipped Tweede, whose content must not be
  // added to the first view.
  EXPECT_TRUE(first.view_refs.empty());
  // The reference was written in w after two views had used the identifier v, and it must still
  // mean the first of them.
  EXPECT_EQ(third.view_refs, (std::vector<ViewRef>{ViewRef{first.id, Rect{{5, 6}, {75, 46}}}}));
  EXPECT_EQ(folder_paths(doc), (std::vector<std::string>{"Map", "-"}));
  // Nothing of the skipped views is counted as left out beside them (the style of Tweede).
  EXPECT_EQ(result->messages,
            (std::vector<std::string>{
                "View v \"Tweede\" overgeslagen: de identificatie v is al van view \"Eerste\"",
                "View v (zonder naam) overgeslagen: de identificatie v is al van view \"Eerste\"",
                "View v \"Eerste\" overgeslagen: de identificatie v is al van view \"Eerste\""}));
  EXPECT_EQ(schema_faults_of_text(write_ameff_model(doc), "repeated-view.xml"), "");
}

TEST(AmeffViewReader, ExportOfAnotherToolKeepsItsViewReferences) {
  const std::string text = read_text_file(std::filesystem::path(KORVANE_TEST_DATA_DIR) / "samples" /
                                          "exchange-tools" / "archisurance.xml");
  // Stops here when the sample gives no text, so that this is not mistaken for a parse error.
  ASSERT_FALSE(text.empty());
  const Result<ExchangeImport> result = read_ameff(text);
  ASSERT_TRUE(result) << result.error();
  const Document& doc = result->document;
  EXPECT_EQ(doc.diagrams.size(), 19u);
  std::size_t references = 0;
  for (const Diagram& view : doc.diagrams) references += view.view_refs.size();
  // Together with the 12 of the overview below, this total means that no other view holds a
  // reference.
  EXPECT_EQ(references, 12u);
  const auto overview = std::find_if(doc.diagrams.begin(), doc.diagrams.end(),
                                     [](const Diagram& v) { return v.name == "Archimate View"; });
  ASSERT_NE(overview, doc.diagrams.end());
  EXPECT_EQ(overview->view_refs.size(), 12u);
  for (const ViewRef& r : overview->view_refs) {
    // References must carry the new id of a view in this document; one that kept an identifier
    // from the text would match nothing.
    EXPECT_TRUE(std::any_of(doc.diagrams.begin(), doc.diagrams.end(), [&](const Diagram& v) { return v.id == r.view; }));
  }
  // Messages about single records come first, then the counted ones. The Composition is skipped as
  // a consequence of the first message: its missing target is the Gap that was left out. Comparing
  // the full list fixes the order, the counts and the choice between singular and plural, so a
  // change in any message text has to be made here as well.
  EXPECT_EQ(result->messages,
            (std::vector<std::string>{
                "Gap id-45e170097e3449158f0ffb2a7e7843d2 \"Gap\" overgeslagen (bestaat niet in ArchiMate 4)",
                "Composition id-0b8cbb5f8cea4e29b5dc1291efb1a20b overgeslagen: bron of doel ontbreekt (doel "
                "id-45e170097e3449158f0ffb2a7e7843d2)",
                "relatie id-718 van \"Claim Form\" (id-676) naar \"Damage Claim\" (id-673) overgeslagen: "
                "Realization van Business Object naar Business Object is niet toegestaan",
                "niet overgenomen: 1 documentatietekst buiten die van de elementen",
                "niet overgenomen: 15 containers zonder element (de inhoud wel)",
                "niet overgenomen: 1 knoop van een element dat niet is geïmporteerd",
                "niet overgenomen: 1 knoop van een element dat de view al toont",
                "niet overgenomen: 559 stijlen (kleuren, lijnen en lettertypen)",
                "niet overgenomen: 2 verbindingen van een relatie die niet is geïmporteerd"}));
  // The import exports again into a valid file, references included.
  EXPECT_EQ(schema_faults_of_text(write_ameff_model(doc), "archisurance-again.xml"), "");
}

}  // namespace
}  // namespace korvane
