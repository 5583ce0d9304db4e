/*
 * Checks how read_ameff turns ArchiMate exchange XML into a Document and a list of Dutch messages
 * on what it skipped. Most tests build a small file as text with model_text and element_xml, pass
 * it through imported, and compare the elements, relationships and diagrams that come out. Where
 * messages are checked, the whole list is compared, so wording, counts and order are part of the
 * expected behaviour: skipped elements first, then skipped relationships, then the totals. The
 * last two tests work on larger input, one reading back the program's own export and one reading a
 * sample file from disk.
 */
#include "exchange/ameff_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ameff_fixtures.hpp"
#include "exchange/ameff_names.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/model_ops.hpp"
#include "model/rules.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

// Wraps the body in a model root that declares the default namespace and the xsi prefix, without
// which xsi:type in the fragments would use an undeclared prefix. The root gets no name of its
// own, so a test that checks the model name has to put a name element in the body.
std::string model_text(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<model xmlns=\"http://www.opengroup.org/xsd/archimate/3.0/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" identifier=\"m\">" +
         body + "</model>";
}

// Both attributes and the inner markup are pasted in unescaped. That lets a test pass child
// elements as inner, but it also means a literal ampersand or quote has to be written as an entity
// by the caller.
std::string element_xml(const std::string& identifier, const std::string& type, const std::string& inner) {
  return "<element identifier=\"" + identifier + "\" xsi:type=\"" + type + "\">" + inner + "</element>";
}

// For files that are expected to be readable. ASSERT macros can't be used in a function that
// returns a value, so a refusal is recorded with EXPECT_TRUE and an empty import is returned; the
// test then goes on and usually reports further mismatches after the real cause. The error text is
// only evaluated when the read has failed.
ExchangeImport imported(const std::string& text) {
  Result<ExchangeImport> result = read_ameff(text);
  EXPECT_TRUE(result) << result.error();
  return result ? std::move(result.value()) : ExchangeImport{};
}

// Returns the first element with exactly this name, or nullptr when there is none. The pointer
// points into the document's own element list, so the document must outlive it and the list must
// not change meanwhile. An element without a name, such as the junction below, has to be found by
// position instead.
const Element* named(const Document& doc, std::string_view name) {
  for (const Element& e : doc.model.elements) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Two conditions decide whether text is accepted at all: which element counts as the document
// element, and its local name. The namespace plays no part in the prefixed case, where it is just
// "u" and the model is still read.
TEST(AmeffReader, DocumentElementMustBeAModel) {
  Result<ExchangeImport> svg = read_ameff("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  ASSERT_FALSE(svg);
  EXPECT_EQ(svg.error(), "dit is geen ArchiMate Exchange Format-bestand");
  // A prefixed tag counts by its local name; the last top-level element is the document element.
  ExchangeImport prefixed = imported("<archimate:model xmlns:archimate=\"u\"><archimate:name>P</archimate:name></archimate:model>");
  EXPECT_EQ(prefixed.document.model.name, "P");
  // The text starts with a model, yet it is refused, because the svg that follows is the one taken
  // as document element.
  EXPECT_FALSE(read_ameff("<model/><svg/>"));
}

// Eleven elements go in and three things can happen to them. Seven are kept (a to f, and i), two
// have a type the reader doesn't take and get a message each (g and h), and two lack a type or an
// identifier and are only counted, since a message could not name them properly.
TEST(AmeffReader, ElementTypesAreFoldedOrSkipped) {
  const std::string elements =
      "<elements>" + element_xml("a", "BusinessInteraction", "<name>Interactie</name>") +
      element_xml("b", "Contract", "<name>Contract</name>") + element_xml("c", "Constraint", "<name>Beperking</name>") +
      element_xml("d", "OrJunction", "") + element_xml("e", "CourseOfAction", "<name>Koers</name>") +
      element_xml("f", "CourseofAction", "<name>Koers 2</name>") + element_xml("g", "Gap", "<name>Foo</name>") +
      element_xml("h", "process", "<name>Klein</name>") + element_xml("i", "ApplicationService", "<name>Dienst</name>") +
      "<element identifier=\"j\"><name>Zonder type</name></element>"
      "<element xsi:type=\"Goal\"><name>Zonder identifier</name></element></elements>"
      "<relationships><relationship identifier=\"r\" source=\"g\" target=\"a\" xsi:type=\"Serving\"/></relationships>";
  const ExchangeImport result = imported(model_text(elements));
  const Document& doc = result.document;
  ASSERT_EQ(doc.model.elements.size(), 7u);
  // Several types of the file fold into one kind of the model: BusinessInteraction becomes
  // Process, Contract becomes BusinessObject, Constraint becomes Requirement. CourseOfAction is
  // accepted in both spellings of its middle word, but that is no general tolerance of case, as
  // the lower-case "process" is skipped.
  EXPECT_EQ(named(doc, "Interactie")->kind, ElementType::Process);
  EXPECT_EQ(named(doc, "Contract")->kind, ElementType::BusinessObject);
  EXPECT_EQ(named(doc, "Beperking")->kind, ElementType::Requirement);
  EXPECT_EQ(named(doc, "Koers")->kind, ElementType::CourseOfAction);
  EXPECT_EQ(named(doc, "Koers 2")->kind, ElementType::CourseOfAction);
  EXPECT_EQ(named(doc, "Dienst")->kind, ElementType::Service);
  // The junction has no name, so it is found by its position: a, b and c come before it and are
  // all kept, which makes it index 3. Its Or variant survives only in the or_junction flag,
  // because the kind itself is plain Junction.
  EXPECT_EQ(doc.model.elements[3].kind, ElementType::Junction);
  EXPECT_TRUE(doc.model.elements[3].or_junction);
  // The relationship r is skipped as a consequence of g being skipped. Its message names only the
  // end that is missing, the source g, and not the target a, which was imported.
  EXPECT_EQ(result.messages, (std::vector<std::string>{"Gap g \"Foo\" overgeslagen (bestaat niet in ArchiMate 4)",
                                                       "process h \"Klein\" overgeslagen (bestaat niet in ArchiMate 4)",
                                                       "Serving r overgeslagen: bron of doel ontbreekt (bron g)",
                                                       "niet overgenomen: 2 elementen zonder identificatie of type"}));
}

// Properties refer to a definition by identifier, and it is the name of that definition that
// decides the field. The definitions stand after the elements here, so a reader that resolved
// references during one forward pass would find none of them. Names match without regard to case
// or surrounding space: "KOSTEN " is cost and "kriticiteit" is criticality.
TEST(AmeffReader, PropertiesByTheirDefinitionNames) {
  const std::string text = model_text(
      "<elements>" +
      element_xml("a", "Goal",
                  "<name> Doel </name><name>Tweede naam</name><documentation>\n  Regel 1\n  Regel 2  \n</documentation>"
                  "<properties><property propertyDefinitionRef=\"k\"><value>€ 2.500,00</value></property>"
                  "<property propertyDefinitionRef=\"o\"><value> Piet </value></property>"
                  "<property propertyDefinitionRef=\"c\"><value>HOOG</value></property>"
                  "<property propertyDefinitionRef=\"x\"><value>iets</value></property>"
                  "<property><value>zonder definitie</value></property></properties>") +
      element_xml("b", "Goal",
                  "<name>Punt</name><properties><property propertyDefinitionRef=\"k\"><value>2.500</value></property>"
                  "</properties>") +
      element_xml("c", "Goal",
                  "<name>Onbekend</name><properties><property propertyDefinitionRef=\"k\"><value>1</value></property>"
                  "<property propertyDefinitionRef=\"k\"><value>onbekend</value></property>"
                  "<property propertyDefinitionRef=\"c\"><value>zeer</value></property></properties>") +
      "</elements><propertyDefinitions>"
      "<propertyDefinition identifier=\"k\" type=\"number\"><name>KOSTEN </name></propertyDefinition>"
      "<propertyDefinition identifier=\"o\" type=\"string\"><name>Eigenaar</name></propertyDefinition>"
      "<propertyDefinition identifier=\"c\" type=\"string\"><name>kriticiteit</name></propertyDefinition>"
      "<propertyDefinition identifier=\"x\" type=\"string\"><name>Anders</name></propertyDefinition>"
      "<propertyDefinition type=\"string\"><name>kosten</name></propertyDefinition>"
      "</propertyDefinitions>");
  const Document doc = imported(text).document;
  ASSERT_EQ(doc.model.elements.size(), 3u);
  const Element& a = doc.model.elements[0];
  // The first of the two name elements is used, with the space around it removed.
  EXPECT_EQ(a.name, "Doel");
  // Only the outer white space goes. The line break and the two spaces of indentation before the
  // second line belong to the text and stay.
  EXPECT_EQ(a.documentation, "Regel 1\n  Regel 2");
  // With a comma present, the dot groups thousands and the comma marks the decimals, so "€
  // 2.500,00" gives 2500. The currency sign is ignored.
  EXPECT_EQ(a.cost, 2500.0);
  EXPECT_EQ(a.owner, "Piet");
  EXPECT_EQ(a.criticality, Criticality::High);
  // The same digits without a comma read differently: the dot in "2.500" is then the decimal
  // point, which gives 2.5 and not 2500.
  EXPECT_EQ(doc.model.elements[1].cost, 2.5);
  EXPECT_EQ(doc.model.elements[2].cost, std::nullopt);  // a later property of the name wins
  // The definition is the right one, but "zeer" is not a known level, so the field stays empty
  // instead of getting a default.
  EXPECT_EQ(doc.model.elements[2].criticality, std::nullopt);
}

TEST(AmeffReader, RelationshipsWithTheirKindsEndsAndLetters) {
  // The first pair of types the rules give no Serving for.
  ElementType from = ElementType::Goal;
  ElementType to = ElementType::Goal;
  // Goal to Goal is used at once if the rules already refuse it, since the outer condition is then
  // false from the start. Otherwise the pairs are tried in order until one is refused. The break
  // leaves only the inner loop; the outer one stops because its condition tests the new from and
  // to. Searching for the pair keeps the test independent of which types the rules happen to
  // refuse.
  for (std::size_t s = 0; s < kElementTypeCount && is_allowed(RelationshipType::Serving, from, to); ++s) {
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      if (!is_allowed(RelationshipType::Serving, element_type_at(s), element_type_at(t))) {
        from = element_type_at(s);
        to = element_type_at(t);
        break;
      }
    }
  }
  // Ten relationships, of which 1 to 6 are kept in file order, so the one with identifier n ends
  // up at index n - 1. Number 7 is refused by the rules, 8 has a type that isn't recognised, the
  // next has no attributes at all and 9 points at a target that doesn't exist.
  const std::string text = model_text(
      "<elements>" + element_xml("a", "ApplicationComponent", "<name>A</name>") +
      element_xml("d", "DataObject", "<name>D</name>") + element_xml("x", "BusinessActor", "<name>Nieuw</name>") + element_xml("r", "BusinessRole", "<name>R</name>") +
      element_xml("s", std::string(element_kind_name(from)), "<name>S</name>") +
      element_xml("t", std::string(element_kind_name(to)), "<name>T</name>") +
      "</elements><relationships>"
      "<relationship identifier=\"1\" source=\"a\" target=\"d\" xsi:type=\"Access\"/>"
      "<relationship identifier=\"2\" source=\"a\" target=\"d\" xsi:type=\"Access\" accessType=\"ReadWrite\"/>"
      "<relationship identifier=\"3\" source=\"a\" target=\"d\" xsi:type=\"Access\" accessType=\"read\"/>"
      "<relationship identifier=\"4\" source=\"x\" target=\"r\" xsi:type=\"Association\" isDirected=\"true\">"
      "<name> Rol </name><documentation>niet gelezen</documentation><properties>"
      "<property propertyDefinitionRef=\"p\"><value>x</value></property>"
      "<property propertyDefinitionRef=\"q\"><value>Accountable</value></property>"
      "<property propertyDefinitionRef=\"q\"><value>R</value></property></properties></relationship>"
      "<relationship identifier=\"5\" source=\"x\" target=\"r\" xsi:type=\"Association\" isDirected=\"1\"/>"
      "<relationship identifier=\"6\" source=\"x\" target=\"r\" xsi:type=\"Assignment\"/>"
      "<relationship identifier=\"7\" source=\"s\" target=\"t\" xsi:type=\"Serving\"/>"
      "<relationship identifier=\"8\" source=\"a\" target=\"d\" xsi:type=\"Specialisation\"/>"
      "<relationship/>"
      "<relationship identifier=\"9\" source=\"a\" target=\"nergens\" xsi:type=\"Flow\"/>"
      "</relationships><propertyDefinitions>"
      "<propertyDefinition identifier=\"p\" type=\"string\"><name>anders</name></propertyDefinition>"
      "<propertyDefinition identifier=\"q\" type=\"string\"><name>RACI</name></propertyDefinition>"
      "</propertyDefinitions>");
  const ExchangeImport result = imported(text);
  const Model& model = result.document.model;
  ASSERT_EQ(model.elements.size(), 6u);
  ASSERT_EQ(model.relationships.size(), 6u);
  EXPECT_EQ(model.relationships[0].kind, RelationshipType::access(AccessKind::Access));
  EXPECT_EQ(model.relationships[1].kind, RelationshipType::access(AccessKind::ReadWrite));
  // The letter P of case matters for access types: "read" is not recognised and falls back to
  // plain Access, the same result as leaving accessType out.
  EXPECT_EQ(model.relationships[2].kind, RelationshipType::access(AccessKind::Access));
  EXPECT_EQ(model.relationships[3].kind, RelationshipType::association(true));
  EXPECT_EQ(model.relationships[3].name, "Rol");
  EXPECT_EQ(model.relationships[3].raci, Raci::Accountable);  // the first property named raci
  // Only the word "true" makes an association directed here. The "1" of relationship 5 is read as
  // not directed.
  EXPECT_EQ(model.relationships[4].kind, RelationshipType::association(false));
  // Checks that the source resolved to the right element, by going from the stored id back to the
  // name: x is the element "Nieuw".
  EXPECT_EQ(*element_name(model, model.relationships[5].source), "Nieuw");
  EXPECT_EQ(model.relationships[5].kind, RelationshipType::Assignment);
  // Numbers 7 and 9 get a line each, while the two without a known type are added up and reported
  // after them, although they stand between 7 and 9 in the file. The two properties in the count
  // are the ones of relationship 4 that were not used: the one defined as "anders" and the second
  // RACI.
  EXPECT_EQ(result.messages,
            (std::vector<std::string>{
                "relatie 7 van \"S\" (s) naar \"T\" (t) overgeslagen: Serving van " +
                    std::string(element_type_display_name(from)) + " naar " +
                    std::string(element_type_display_name(to)) + " is niet toegestaan",
                "Flow 9 overgeslagen: bron of doel ontbreekt (doel nergens)",
                "niet overgenomen: 2 relaties zonder bekend type",  // Specialisation, and one without attributes
                "niet overgenomen: 2 eigenschappen buiten kriticiteit, eigenaar, kosten en RACI",
                "niet overgenomen: 1 documentatietekst buiten die van de elementen"}));
}

// A refusal has to let the user find the record in their own file, so the messages speak of
// identifiers from the file and not of ids in the model.
TEST(AmeffReader, RefusalsNameTheIdentifiersOfTheFile) {
  // Each case a file of its own: what it holds beside the Goals g1, g2, ook-g1 (named G1 as
  // well), n (without a name) and b (a blank name) and an Association a between g1 and g2, and
  // the message its refusal gives.
  const std::pair<std::string, std::string> cases[] = {
      // A relationship to a relationship: the program's relationships join elements only.
      {"<relationship identifier=\"r\" source=\"g1\" target=\"a\" xsi:type=\"Association\"><name>Over a</name>"
       "</relationship>",
       "relatie r \"Over a\" overgeslagen: element a bestaat niet (a is de identificatie van een relatie)"},
      // An element and a relationship that share an identifier: the element keeps it, so a
      // later relationship to it finds the element.
      {"<relationship identifier=\"g2\" source=\"g1\" target=\"g1\" xsi:type=\"Association\"/>"
       "<relationship identifier=\"r\" source=\"g1\" target=\"g2\" xsi:type=\"Association\"/>",
       "Association g2 (zonder naam) overgeslagen: de identificatie g2 is al van element \"G2\""},
      {"<relationship identifier=\"r\" source=\"g1\" xsi:type=\"Flow\"/>",
       "Flow r overgeslagen: bron of doel ontbreekt (geen doel)"},
      {"<relationship source=\"weg\" target=\"ook weg\" xsi:type=\"Flow\"><name>Stroom</name></relationship>",
       "Flow \"Stroom\" overgeslagen: bron of doel ontbreekt (bron weg, doel ook weg)"},
      // Refused by the rules: the ends by their names, an unnamed or blank one as such, each with
      // its identifier, which also tells apart two ends of the same name.
      {"<relationship identifier=\"r\" source=\"g1\" target=\"g2\" xsi:type=\"Flow\"/>",
       "relatie r van \"G1\" (g1) naar \"G2\" (g2) overgeslagen: Flow van Goal naar Goal is niet toegestaan"},
      {"<relationship identifier=\"r\" source=\"n\" target=\"b\" xsi:type=\"Flow\"><name>Stroom</name>"
       "</relationship>",
       "relatie r \"Stroom\" van (zonder naam) (n) naar (zonder naam) (b) overgeslagen: Flow van Goal naar Goal "
       "is niet toegestaan"},
      {"<relationship identifier=\"r\" source=\"g1\" target=\"ook-g1\" xsi:type=\"Flow\"/>",
       "relatie r van \"G1\" (g1) naar \"G1\" (ook-g1) overgeslagen: Flow van Goal naar Goal is niet toegestaan"},
  };
  // Each pair is read as a separate file, so a refusal in one case can't influence the identifiers
  // or messages of another.
  for (const auto& [relationships, message] : cases) {
    // The surrounding elements supply the awkward ends: two Goals that share the name G1, one
    // without a name, and one whose name is a single em space, which must count as blank too.
    // Element e adds a skipped element to each case, which shows that its message comes before
    // those of the relationships.
    const std::string text = model_text(
        "<elements>" + element_xml("g1", "Goal", "<name>G1</name>") + element_xml("g2", "Goal", "<name>G2</name>") +
        element_xml("ook-g1", "Goal", "<name>G1</name>") + element_xml("n", "Goal", "") +
        element_xml("b", "Goal", "<name>\u2003</name>") + element_xml("e", "Gap", "") +
        "</elements><relationships>"
        "<relationship identifier=\"a\" source=\"g1\" target=\"g2\" xsi:type=\"Association\"/>" +
        relationships + "</relationships>");
    const ExchangeImport result = imported(text);
    // Exactly two messages are allowed, so the surrounding association a must import without
    // remark, and so must relationship r in the case where g2 is used twice. The streamed fragment
    // tells which case failed.
    EXPECT_EQ(result.messages, (std::vector<std::string>{"Gap e overgeslagen (bestaat niet in ArchiMate 4)", message}))
        << relationships;
  }
}

// An identifier given twice belongs to its first record: the later one is skipped with a line
// that names the identifier and both records, and every reference means the first.
TEST(AmeffReader, AnIdentifierUsedTwiceKeepsItsFirstRecord) {
  // Three collisions in one file: two elements called x, two relationships called 1, and a
  // relationship r that takes the identifier of an element. The view refers to x and 1 again, to
  // check that diagrams follow the same choice as the relationships.
  const std::string text = model_text(
      "<elements>" + element_xml("x", "Goal", "<name>Oud</name>") + element_xml("x", "BusinessActor", "<name>Nieuw</name>") +
      element_xml("a", "Goal", "<name>A</name>") + element_xml("r", "BusinessRole", "<name>R</name>") +
      "</elements><relationships>"
      "<relationship identifier=\"1\" source=\"x\" target=\"a\" xsi:type=\"Association\"/>"
      "<relationship identifier=\"1\" source=\"a\" target=\"x\" xsi:type=\"Flow\"><name>Tweede</name></relationship>"
      "<relationship identifier=\"r\" source=\"a\" target=\"x\" xsi:type=\"Association\"><name>Rol</name></relationship>"
      "<relationship identifier=\"2\" source=\"r\" target=\"a\" xsi:type=\"Association\"/>"
      "</relationships><views><diagrams><view identifier=\"v\" xsi:type=\"Diagram\"><name>V</name>"
      "<node identifier=\"n\" elementRef=\"x\" x=\"0\" y=\"0\" w=\"120\" h=\"55\" xsi:type=\"Element\"/>"
      "<node identifier=\"m\" elementRef=\"a\" x=\"200\" y=\"0\" w=\"120\" h=\"55\" xsi:type=\"Element\"/>"
      "<connection identifier=\"c\" relationshipRef=\"1\" source=\"n\" target=\"m\" xsi:type=\"Relationship\"/>"
      "</view></diagrams></views>");
  const ExchangeImport result = imported(text);
  const Document& doc = result.document;
  // Four elements go in; the second x is dropped, which leaves "Oud", "A" and "R".
  ASSERT_EQ(doc.model.elements.size(), 3u);
  EXPECT_EQ(named(doc, "Nieuw"), nullptr);
  // Of the four relationships, the second 1 and the one called r are dropped. What remains is the
  // first 1, at index 0, and 2, at index 1.
  ASSERT_EQ(doc.model.relationships.size(), 2u);
  const Relationship& first = doc.model.relationships[0];
  EXPECT_EQ(first.kind, RelationshipType::association(false));
  EXPECT_EQ(first.source, named(doc, "Oud")->id);
  EXPECT_EQ(doc.model.relationships[1].source, named(doc, "R")->id);  // r is the role's
  ASSERT_EQ(doc.diagrams.size(), 1u);
  // A diagram looks up its nodes by the id of the element they show, so this holds only if the
  // node's reference to x led to the first record.
  EXPECT_TRUE(doc.diagrams[0].has_node(named(doc, "Oud")->id));
  ASSERT_EQ(doc.diagrams[0].connections.size(), 1u);
  // The second relationship 1 runs the other way, from a to x. Had the connection been tied to
  // that one, its ends would no longer agree with the nodes n and m.
  EXPECT_EQ(doc.diagrams[0].connections[0].relationship, first.id);
  // Each line gives the type and name of the record that was dropped and then the record that
  // keeps the identifier. The first relationship 1 has no name, so it is described as unnamed.
  EXPECT_EQ(result.messages,
            (std::vector<std::string>{
                "BusinessActor x \"Nieuw\" overgeslagen: de identificatie x is al van element \"Oud\"",
                "Flow 1 \"Tweede\" overgeslagen: de identificatie 1 is al van relatie (zonder naam)",
                "Association r \"Rol\" overgeslagen: de identificatie r is al van element \"R\""}));
}

// Decimal and hexadecimal character references both resolve: 33 is the exclamation mark and
// hexadecimal 263A the smiling face. XML itself doesn't define nbsp, yet the reader accepts it in
// the text of an element.
TEST(AmeffReader, TextReferencesInNames) {
  const Document doc = imported(model_text("<name>Jan &amp; Piet&#33; &#x263A; &nbsp;x</name>")).document;
  EXPECT_EQ(doc.model.name, "Jan & Piet! ☺ x");
  // The same entity inside an attribute is an error, and it ends the whole read: there is no
  // partial import, only a message that names the entity, the attribute and the element.
  const Result<ExchangeImport> bad = read_ameff(model_text("<elements><element identifier=\"&nbsp;\"/></elements>"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "onbekende entiteit &nbsp; in attribuut \"identifier\" van <element>");
}

TEST(AmeffReader, ReportCountsWhatIsLeftOut) {
  // Each kind the import leaves out without a message of its own, once or twice; a count of one
  // reads in the singular.
  const std::string text = model_text(
      "<name>M</name><documentation>model</documentation>"
      "<properties><property propertyDefinitionRef=\"x\"><value>1</value></property></properties>"
      "<elements>" +
      element_xml("a", "Goal",
                  "<name>A</name><properties><property propertyDefinitionRef=\"x\"><value>2</value></property>"
                  "</properties>") +
      element_xml("b", "Goal", "<name>B</name>") + element_xml("g", "Gap", "<name>G</name>") +
      "<element identifier=\"z\"/></elements><relationships>"
      "<relationship identifier=\"r\" source=\"a\" target=\"b\" xsi:type=\"Association\">"
      "<documentation>rel</documentation></relationship>"
      "<relationship identifier=\"q\" source=\"a\" target=\"b\" xsi:type=\"Specialisation\"/></relationships>"
      "<organizations><item><label>Elementen</label><item><label>Doelen</label><item identifierRef=\"a\"/></item>"
      "<item><label>Leeg</label></item></item><item><label>Views</label><item identifierRef=\"v\"/></item>"
      "</organizations>"
      "<propertyDefinitions><propertyDefinition identifier=\"x\" type=\"string\"><name>Anders</name>"
      "</propertyDefinition></propertyDefinitions>"
      "<views><diagrams><view identifier=\"v\" xsi:type=\"Diagram\" viewpoint=\"Layered\"><name>V</name>"
      "<node identifier=\"box\" xsi:type=\"Container\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"><style/>"
      "<node identifier=\"na\" elementRef=\"a\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"><label>Eigen</label><style/>"
      "<viewRef ref=\"v\"/></node></node>"
      "<node identifier=\"na2\" elementRef=\"a\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"
      "<node identifier=\"nb\" elementRef=\"b\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"
      "<node identifier=\"ng\" elementRef=\"g\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>"
      "<connection identifier=\"c1\" relationshipRef=\"r\" source=\"na\" target=\"nb\"><style/></connection>"
      "<connection identifier=\"c2\" xsi:type=\"Line\" source=\"na\" target=\"nb\"/>"
      "<connection identifier=\"c3\" relationshipRef=\"q\" source=\"na\" target=\"nb\"/>"
      "</view></diagrams></views>");
  const ExchangeImport result = imported(text);
  // The counts add up over different places. The two properties are on the model and on element a,
  // the two documentation texts on the model and on relationship r, and the three styles on the
  // box, on node na and on connection c1. Node ng falls away with the skipped Gap, na2 because na
  // already shows element a, and connection c3 with the unrecognised relationship q.
  EXPECT_EQ(result.messages,
            (std::vector<std::string>{
                "Gap g \"G\" overgeslagen (bestaat niet in ArchiMate 4)",
                "niet overgenomen: 1 element zonder identificatie of type",
                "niet overgenomen: 1 relatie zonder bekend type",
                "niet overgenomen: 2 eigenschappen buiten kriticiteit, eigenaar, kosten en RACI",
                "niet overgenomen: 2 documentatieteksten buiten die van de elementen",
                "niet overgenomen: 1 viewpoint van een view",
                "niet overgenomen: 1 container zonder element (de inhoud wel)",
                "niet overgenomen: 1 knoop van een element dat niet is geïmporteerd",
                "niet overgenomen: 1 knoop van een element dat de view al toont",
                "niet overgenomen: 1 eigen label van een knoop of verbinding",
                "niet overgenomen: 1 verwijzing naar een view vanaf een element of relatie",
                "niet overgenomen: 3 stijlen (kleuren, lijnen en lettertypen)",
                "niet overgenomen: 1 verbinding zonder relatie",
                "niet overgenomen: 1 verbinding van een relatie die niet is geïmporteerd",
                "niet overgenomen: 2 mappen zonder views (van elementen of relaties)"}));
  EXPECT_EQ(result.document.model.relationships.size(), 1u);
  // The two nodes are na and nb. Node na sits inside the container that is dropped, so its
  // presence shows that the content of such a container is kept. Using at makes a missing view an
  // exception instead of a read outside the list.
  EXPECT_EQ(result.document.diagrams.at(0).nodes.size(), 2u);
}

// A round trip through writer and reader. The empty message list is the strongest check, as it
// means that nothing in the export was skipped or counted as left out. The checks by index also
// need the writer and the reader to keep the order of the records.
TEST(AmeffReader, OwnExportComesBackWithEveryRecord) {
  const Document original = exchange_fixture();
  const ExchangeImport result = imported(write_ameff_model(original));
  EXPECT_TRUE(result.messages.empty());
  const Model& model = result.document.model;
  // These sizes are asserted because the checks below index into both lists; with fewer records
  // they would read past the end.
  ASSERT_EQ(model.elements.size(), original.model.elements.size());
  ASSERT_EQ(model.relationships.size(), original.model.relationships.size());
  EXPECT_EQ(model.name, original.model.name);
  EXPECT_EQ(model.elements[0].criticality, Criticality::High);
  EXPECT_EQ(model.elements[0].owner, "Jan");
  EXPECT_EQ(model.elements[0].cost, 1500.0);
  // A cost with a fraction, to show that the decimals written by the exporter are read back as
  // decimals.
  EXPECT_EQ(model.elements[2].cost, 1234.5);
  // Criticality::None is a value that was set, which differs from having no criticality at all.
  // The export has to carry it, or it would come back empty.
  EXPECT_EQ(model.elements[7].criticality, Criticality::None);
  EXPECT_EQ(model.relationships[6].raci, Raci::Responsible);
  EXPECT_EQ(model.relationships[9].raci, Raci::Accountable);
  EXPECT_EQ(result.document.diagrams.size(), 3u);
}

TEST(AmeffReader, SampleModelImportsWithItsCounts) {
  const std::string text = read_text_file(std::filesystem::path(KORVANE_TEST_DATA_DIR) / "samples" / "exchange" /
                                          "archimetal.xml");
  // Stops here when the sample can't be read, so that a wrong data directory shows up as such and
  // not as a series of failing counts.
  ASSERT_FALSE(text.empty());
  const ExchangeImport result = imported(text);
  const Document& doc = result.document;
  EXPECT_EQ(doc.model.name, "ArchiMetal");
  EXPECT_EQ(doc.model.elements.size(), 294u);
  // Every relationship but one is imported; the rules refuse that one, and say so.
  EXPECT_EQ(doc.model.relationships.size(), 475u);
  // The refused relationship is named by its identifier and the names and identifiers of its
  // ends; what the import leaves out is counted.
  EXPECT_EQ(result.messages,
            (std::vector<std::string>{
                "relatie id-71ae997cd5d14ebb8e8f99cb8e23df0d van \"Contract\" (id-51c3a5a5d0c343df91c73e182a373148) "
                "naar \"Contract Data\" (id-0bed0f0876c6428fa25879de80d47208) overgeslagen: Realization van "
                "Business Object naar Business Object is niet toegestaan",
                "niet overgenomen: 64 eigenschappen buiten kriticiteit, eigenaar, kosten en RACI",
                "niet overgenomen: 7 containers zonder element (de inhoud wel)",
                "niet overgenomen: 5 knopen van een element dat de view al toont",
                "niet overgenomen: 1061 stijlen (kleuren, lijnen en lettertypen)",
                "niet overgenomen: 1 verbinding van een relatie die niet is geïmporteerd"}));
  EXPECT_EQ(doc.diagrams.size(), 32u);
  std::size_t notes = 0;
  for (const Diagram& view : doc.diagrams) notes += view.notes.size();
  EXPECT_EQ(notes, 64u);  // its Label nodes, without text
  std::size_t nodes = 0;
  std::size_t nested = 0;
  std::size_t connections = 0;
  std::size_t bent = 0;
  for (const Diagram& view : doc.diagrams) {
    nodes += view.nodes.size();
    // A node with a parent lies inside another node of the view. Only its presence is checked
    // further on, not an exact number.
    for (const Node& n : view.nodes) nested += n.parent ? 1 : 0;
    connections += view.connections.size();
    // Manual routing marks a connection that has a course of its own, so this shows that bends in
    // the file reach the diagram.
    for (const Connection& c : view.connections) bent += c.routing == Routing::Manual ? 1 : 0;
  }
  // Together with the five repeated nodes reported above, this accounts for 498 nodes that show an
  // element.
  EXPECT_EQ(nodes, 493u);  // five nodes repeat an element already in their view
  EXPECT_GT(nested, 0u);
  EXPECT_GE(connections, 492u);
  EXPECT_GT(bent, 0u);
  std::size_t with_properties = 0;
  // An element counts as soon as one of owner, cost or criticality is filled. The expected zero
  // agrees with the 64 properties in the message list: they were left out and none slipped into a
  // field by mistake.
  for (const Element& e : doc.model.elements) with_properties += (e.owner.empty() && !e.cost && !e.criticality) ? 0 : 1;
  EXPECT_EQ(with_properties, 0u);  // its properties are of other definitions
  // The import exports again into a valid file.
  EXPECT_EQ(schema_faults_of_text(write_ameff_model(doc), "archimetal-again.xml"), "");
}

}  // namespace
}  // namespace korvane
