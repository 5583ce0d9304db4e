// The whole-document text: its writer, its reader through parse_model_file, the version-1 view
// ids, and the undo snapshot coming back exactly as it was taken.
#include <gtest/gtest.h>

#include <string>

#include "document_fixture.hpp"
#include "model/document_ops.hpp"
#include "persist/id_text.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

// The model member alone, without surrounding braces. The helpers below and several tests splice
// it into a document text, so the commas on both sides come from the text around it.
const std::string kModel = R"("model":{"name":"M","elements":[],"relationships":[]})";

// Puts the given members after format, version and model. `members` may not be empty, or the text
// would end in ",}" and fail for that instead of for what a test is after; "diagrams" has to come
// from the caller too.
std::string whole(std::string_view members) {
  return R"({"format":"plessary","version":2,)" + kModel + "," + std::string(members) + "}";
}

// Gives the error of a text that has to be refused. If the text is accepted, the check here fails
// and an empty string comes back, so the error of a successful result is not asked for and the
// test goes on.
std::string parse_error(std::string_view text) {
  auto doc = parse_model_file(text);
  EXPECT_FALSE(doc.ok()) << text;
  return doc.ok() ? std::string() : doc.error();
}

// The expected text fixes the order of the members and the names of a new document. Only the view
// id is taken from the document itself.
TEST(WholeDocument, FreshDocumentText) {
  const Document doc = new_document();
  ASSERT_EQ(doc.diagrams.size(), 1u);
  EXPECT_EQ(document_to_json(doc),
            R"({"format":"plessary","version":2,"model":{"name":"Nieuwe repository","elements":[],"relationships":[]},)"
            R"("diagrams":[{"id":")" + doc.diagrams[0].id.to_text() +
                R"(","name":"Standaardview","nodes":[],"connections":[],"view_refs":[],"folder":null,"notation":"ArchiMate"}],)"
                R"("folders":[]})");
  // A second argument, even one as large as 1 << 20, must leave the text the same.
  EXPECT_EQ(document_to_json(doc, 1 << 20), document_to_json(doc));
}

// Restoring an undo snapshot gives back exactly the document it was taken of, for documents
// of every shape the program holds, views or none.
TEST(WholeDocument, SnapshotComesBackExactly) {
  testing::RandomDocuments random(20261215);
  int without_views = 0;
  for (int i = 0; i < 500; ++i) {
    const Document doc = random.make();
    without_views += doc.diagrams.empty();
    const std::string text = document_to_json(doc);
    // RestoreSnapshot is needed here: read as an opened file, a document without views would get a
    // default view and no longer equal its source.
    auto restored = parse_model_file(text, ModelTextUse::RestoreSnapshot);
    ASSERT_TRUE(restored.ok()) << restored.error();
    ASSERT_EQ(document_to_json(*restored), text) << "document " << i;
    // Comparing the documents as well catches a field that the writer leaves out, which two equal
    // texts cannot show.
    EXPECT_EQ(*restored, doc);
  }
  // Makes sure the loop really met documents without views. If the generator stopped making them,
  // the rest of this test would still pass without trying that case.
  EXPECT_GT(without_views, 10);
  const Document rich = testing::rich_document();
  auto restored = parse_model_file(document_to_json(rich), ModelTextUse::RestoreSnapshot);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(document_to_json(*restored), document_to_json(rich));
}

// One text with an empty view list is read in both ways. As a snapshot it stays empty; as an
// opened file, the default use, it gets one ArchiMate view with an id of its own, and the model is
// left as it was.
TEST(WholeDocument, OnlyAnOpenedFileGetsTheDefaultView) {
  const std::string text = whole(R"("diagrams":[])");
  auto snapshot = parse_model_file(text, ModelTextUse::RestoreSnapshot);
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  EXPECT_TRUE(snapshot->diagrams.empty());
  auto opened = parse_model_file(text);
  ASSERT_TRUE(opened.ok()) << opened.error();
  ASSERT_EQ(opened->diagrams.size(), 1u);
  EXPECT_EQ(opened->diagrams[0].name, "Standaardview");
  EXPECT_EQ(opened->diagrams[0].notation, Notation::ArchiMate);
  EXPECT_FALSE(opened->diagrams[0].id.is_nil());
  EXPECT_EQ(opened->model.name, "M");
}

TEST(WholeDocument, LayoutAndMembers) {
  const std::string spread = "{\n  \"format\": \"plessary\",\n  \"version\": 2,\n  \"model\": {\"name\": \"M\",\n"
                             "    \"elements\": [], \"relationships\": []},\n  \"diagrams\": []\n}\n\n";
  auto doc = parse_model_file(spread);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc->model.name, "M");
  EXPECT_TRUE(doc->folders.empty());

  // An unknown member is skipped whole: the "format" inside "extra" is a number, yet it is not
  // taken for the document's own.
  EXPECT_TRUE(parse_model_file(whole(R"("diagrams":[],"extra":{"format":1})")).ok());
  // The members may come in any order, with the format last.
  EXPECT_TRUE(parse_model_file(R"({"diagrams":[],"version":2,"folders":[],)" + kModel + R"(,"format":"plessary"})").ok());

  struct Case {
    std::string text;
    const char* part;
  };
  // Each text is paired with words its error must hold. The one with a missing model and a second
  // object behind it is refused for the model, so missing members are reported before trailing
  // text. 4294967296 is 2^32, one more than an unsigned 32-bit number can hold.
  const Case refused[] = {
      {whole(R"("diagrams":[],"version":2)"), "\"version\""},
      {R"({"format":"plessary",)" + kModel + R"(,"diagrams":[]})", "\"version\""},
      {R"({"version":2,)" + kModel + R"(,"diagrams":[]})", "\"format\""},
      {R"({"format":"plessary","version":2,"diagrams":[]})", "\"model\""},
      {R"({"format":"plessary","version":2,)" + kModel + "}", "\"diagrams\""},
      {"[]", "struct ModelFile"},
      {"17", "struct ModelFile"},
      {whole(R"("diagrams":[])") + " x", "tekst na de JSON-waarde"},
      {whole(R"("diagrams":[])") + whole(R"("diagrams":[])"), "tekst na de JSON-waarde"},
      {R"({"format":"plessary","version":2,"diagrams":[]}{"x":1})", "\"model\""},
      {R"({"format":"plessary","version":-1,)" + kModel + R"(,"diagrams":[]})", "-1"},
      {R"({"format":"plessary","version":4294967296,)" + kModel + R"(,"diagrams":[]})", "4294967296"},
      {R"({"format":1,"version":2,)" + kModel + R"(,"diagrams":[]})", "een tekst"},
      {whole(R"("diagrams":[],"model":{})"), "\"model\""},
  };
  for (const Case& c : refused) {
    const std::string error = parse_error(c.text);
    // `rfind` with position 0 can match only at the start, so this asks whether the error begins
    // with the prefix.
    EXPECT_EQ(error.rfind("ongeldig bestand: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.part), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(WholeDocument, FormatAndVersionChecks) {
  EXPECT_EQ(parse_error(R"({"format":"Plessary","version":2,)" + kModel + R"(,"diagrams":[]})"),
            "onbekend formaat \"Plessary\"");
  EXPECT_EQ(parse_error(R"({"format":"plessary","version":3,)" + kModel + R"(,"diagrams":[]})"),
            "dit bestand is gemaakt met een nieuwere versie (formaatversie 3)");
  // The format is checked before the version.
  EXPECT_EQ(parse_error(R"({"format":"x","version":9,)" + kModel + R"(,"diagrams":[]})"), "onbekend formaat \"x\"");
  // A newer text whose content cannot be read fails for the content.
  const std::string unreadable = parse_error(R"({"format":"plessary","version":3,"model":[],"diagrams":[]})");
  EXPECT_EQ(unreadable.rfind("ongeldig bestand: ", 0), 0u) << unreadable;
  // Older version numbers, 0 included, are still accepted; 3 is the first one refused above.
  for (int version : {0, 1, 2}) {
    EXPECT_TRUE(parse_model_file(R"({"format":"plessary","version":)" + std::to_string(version) + "," + kModel +
                                 R"(,"diagrams":[]})")
                    .ok());
  }
}

TEST(WholeDocument, NonFiniteCoordinatesAreWrittenAsNullAndRefused) {
  Document doc = new_document();
  Element e;
  e.id = make_numbered_id("model", 1);
  doc.model.elements.push_back(e);
  Node node;
  node.element = e.id;
  // Only this coordinate is infinite. JSON has no number for it, so the writer puts null, and the
  // reader must refuse that null rather than turn it into 0.
  node.rect.max.x = std::numeric_limits<float>::infinity();
  doc.diagrams[0].nodes.push_back(node);
  const std::string text = document_to_json(doc);
  EXPECT_NE(text.find(R"("max":{"x":null,"y":0.0})"), std::string::npos);
  EXPECT_EQ(parse_error(text).rfind("ongeldig bestand: ", 0), 0u);
  // 1e39 is a valid JSON number but lies above the largest float, about 3.4e38, so it must be
  // refused instead of becoming infinite.
  const std::string big = whole(R"("diagrams":[{"nodes":[{"element":1,"rect":{"min":{"x":1e39,"y":0},"max":{"x":0,"y":0}}}],"connections":[]}])");
  EXPECT_EQ(parse_error(big).rfind("ongeldig bestand: ", 0), 0u);
}

// Like `whole`, but with a chosen version. `views` is what goes between the brackets of
// "diagrams", with commas between the views.
std::string versioned(int version, std::string_view views) {
  return R"({"format":"plessary","version":)" + std::to_string(version) + "," + kModel + R"(,"diagrams":[)" +
         std::string(views) + "]}";
}

// The number in a replacement id is the view's place in the list, not a count of replacements. For
// none, a, a: place 0 has no id and gets number 0, place 1 keeps its id, and place 2 repeats it
// and gets number 2.
TEST(WholeDocument, VersionOneNumbersViewsWithoutUsableIds) {
  const std::string a = "\"" + make_numbered_id("view", 42).to_text() + "\"";
  const std::string view_a = R"({"id":)" + a + R"(,"nodes":[],"connections":[]})";
  const std::string view_nil = R"({"nodes":[],"connections":[]})";
  const std::string text = versioned(1, view_nil + "," + view_a + "," + view_a);
  // Read twice, because the replacement ids must be the same on every reading.
  for (int reading = 0; reading < 2; ++reading) {
    auto doc = parse_model_file(text);
    ASSERT_TRUE(doc.ok()) << doc.error();
    ASSERT_EQ(doc->diagrams.size(), 3u);
    EXPECT_EQ(doc->diagrams[0].id, make_numbered_id("view-zonder-nummer", 0));
    EXPECT_EQ(doc->diagrams[1].id, make_numbered_id("view", 42));
    EXPECT_EQ(doc->diagrams[2].id, make_numbered_id("view-zonder-nummer", 2));
  }
  auto second = parse_model_file(versioned(1, view_a + "," + view_nil));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->diagrams[1].id, make_numbered_id("view-zonder-nummer", 1));

  // Version 2 leaves them to the repair pass: fresh random ids on every reading.
  const std::string v2 = versioned(2, view_nil + "," + view_nil);
  auto first_read = parse_model_file(v2);
  auto second_read = parse_model_file(v2);
  ASSERT_TRUE(first_read.ok() && second_read.ok());
  EXPECT_FALSE(first_read->diagrams[0].id.is_nil());
  EXPECT_NE(first_read->diagrams[0].id, first_read->diagrams[1].id);
  EXPECT_NE(first_read->diagrams[0].id, second_read->diagrams[0].id);
}

// A plain number 7 becomes the same id as a view's own id and as a reference to it, so the link
// holds. The rectangle is given here as nested arrays, which is accepted too.
TEST(WholeDocument, NumberedViewIdsMeetTheirReferences) {
  auto doc = parse_model_file(versioned(
      2, R"({"id":7,"nodes":[],"connections":[]},{"id":8,"nodes":[],"connections":[],"view_refs":[{"view":7,"rect":[[0,0],[1,1]]}]})"));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc->diagrams[0].id, make_numbered_id("view", 7));
  ASSERT_EQ(doc->diagrams[1].view_refs.size(), 1u);
  EXPECT_EQ(doc->diagrams[1].view_refs[0].view, doc->diagrams[0].id);
}

// Neither end of the relationship exists; the error names the source, 2, and not the target, 3.
// The prefix differs from that of a text which cannot be read.
TEST(WholeDocument, ModelCheckRefusesAMissingEnd) {
  const std::string text = R"({"format":"plessary","version":2,"model":{"name":"M","elements":[],"relationships":[)"
                           R"({"id":1,"kind":"Serving","source":2,"target":3,"name":""}]},"diagrams":[]})";
  EXPECT_EQ(parse_error(text), "ongeldig model: element " + make_numbered_id("model", 2).to_text() + " bestaat niet");
}

// Calls the rule directly, without the reader: nil and repeated ids are replaced, the first holder
// of an id keeps it, and the name stays.
TEST(WholeDocument, VersionOneRuleChangesOnlyViewIds) {
  RecordList<Diagram> views(std::vector<Diagram>(3));
  views[1].id = make_numbered_id("view", 1);
  views[2].id = views[1].id;
  views[2].name = "derde";
  number_version1_views(views);
  EXPECT_EQ(views[0].id, make_numbered_id("view-zonder-nummer", 0));
  EXPECT_EQ(views[1].id, make_numbered_id("view", 1));
  EXPECT_EQ(views[2].id, make_numbered_id("view-zonder-nummer", 2));
  EXPECT_EQ(views[2].name, "derde");
}

}  // namespace
}  // namespace korvane
