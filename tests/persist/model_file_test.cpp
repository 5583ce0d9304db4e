// The native line file: its exact text, reading it line by line, and saving and opening files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document_fixture.hpp"
#include "model/document_ops.hpp"
#include "persist/atomic_file.hpp"
#include "persist/id_text.hpp"
#include "persist/model_file.hpp"
#include "persist/snapshot_patch.hpp"
#include "persist/view_forms.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

constexpr std::string_view kHeader = "{\"format\":\"plessary\",\"version\":2}\n";

std::string id_text(std::string_view prefix, std::uint64_t n) { return make_numbered_id(prefix, n).to_text(); }

std::string file(std::string_view lines) { return std::string(kHeader) + std::string(lines); }

std::string parse_error(std::string_view text) {
  auto doc = parse_model_file(text);
  EXPECT_FALSE(doc.ok()) << text;
  return doc.ok() ? std::string() : doc.error();
}

Document parsed(std::string_view text) {
  auto doc = parse_model_file(text);
  EXPECT_TRUE(doc.ok()) << doc.error() << "\n" << text;
  return doc.ok() ? std::move(*doc) : Document{};
}

// The document as the line file gives it back: every list sorted by id (views, and a view's nodes,
// view references and notes kept in order), positions on the grid and sizes rounded.
Document as_saved(Document doc) {
  auto by = [](auto key) { return [key](const auto& a, const auto& b) { return key(a) < key(b); }; };
  std::stable_sort(doc.folders.begin(), doc.folders.end(), by([](const Folder& f) { return f.id; }));
  auto& m = doc.model;
  std::stable_sort(m.elements.begin(), m.elements.end(), by([](const Element& e) { return e.id; }));
  std::stable_sort(m.relationships.begin(), m.relationships.end(), by([](const Relationship& r) { return r.id; }));
  for (Diagram& d : doc.diagrams) {
    std::stable_sort(d.connections.begin(), d.connections.end(), by([](const Connection& c) { return c.relationship; }));
    for (Node& n : d.nodes) n.rect = Bounds::from_rect(n.rect).to_rect();
    for (ViewRef& r : d.view_refs) r.rect = Bounds::from_rect(r.rect).to_rect();
    for (Note& n : d.notes) n.rect = Bounds::from_rect(n.rect).to_rect();
    for (Connection& c : d.connections) {
      for (Point& p : c.bendpoints) p = point_from_line_point(line_point_from_point(p));
    }
  }
  return doc;
}

class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("korvane-model-file-" + std::to_string(std::random_device{}()) + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_bytes(const std::filesystem::path& path) { return *read_whole_file(path); }

// ---- Writing ------------------------------------------------------------------------------------

TEST(ModelFile, FreshDocumentIsThreeLines) {
  const Document doc = new_document();
  EXPECT_EQ(model_file_text(doc), file("{\"type\":\"model\",\"name\":\"Nieuwe repository\"}\n"
                                       "{\"type\":\"view\",\"id\":\"" +
                                       doc.diagrams[0].id.to_text() +
                                       "\",\"name\":\"Standaardview\",\"notation\":\"ArchiMate\"}\n"));
}

TEST(ModelFile, LineMembersInTheirOrder) {
  const Document doc = testing::rich_document();
  const std::string text = model_file_text(doc);
  const Diagram& first = doc.diagrams[0];
  const std::string view = first.id.to_text();
  // The nested node: (141.25, 59.5) + (100, 30) snaps to 140, 60 and keeps its size.
  const Node& nested = first.nodes[1];
  EXPECT_NE(text.find("{\"type\":\"node\",\"view\":\"" + view + "\",\"element\":\"" + nested.element.to_text() +
                      "\",\"x\":140,\"y\":60,\"width\":100,\"height\":30,\"parent\":\"" + nested.parent->to_text() +
                      "\",\"nesting\":\"" + nested.nesting->to_text() + "\",\"bpmn\":\"Task\",\"dmn\":\"Annotation\"}\n"),
            std::string::npos);
  // (131, 49) to (271.4, 109.6): x 140, y 40, width 140, height 61.
  EXPECT_NE(text.find("\"element\":\"" + first.nodes[0].element.to_text() +
                      "\",\"x\":140,\"y\":40,\"width\":140,\"height\":61}\n"),
            std::string::npos);
  EXPECT_NE(text.find("\"routing\":\"Manual\",\"bendpoints\":[[200,80],[0,0]]}\n"), std::string::npos);
  EXPECT_NE(text.find("\"routing\":\"Orthogonal\"}\n"), std::string::npos);
  EXPECT_NE(text.find("{\"type\":\"view_ref\",\"view\":\"" + view + "\",\"target\":\"" + doc.diagrams[3].id.to_text() +
                      "\",\"x\":400,\"y\":400,\"width\":140,\"height\":60}\n"),
            std::string::npos);
  EXPECT_NE(text.find("{\"type\":\"note\",\"view\":\"" + view +
                      "\",\"x\":20,\"y\":20,\"width\":200,\"height\":60,\"text\":\"Notitie\\nmet \\\"regels\\\"\"}\n"),
            std::string::npos);
  const Diagram& in_folder = doc.diagrams[1];
  EXPECT_NE(text.find("\"id\":\"" + in_folder.id.to_text() + "\",\"name\":\"View 1\",\"folder\":\"" +
                      in_folder.folder->to_text() + "\",\"notation\":\"Bpmn\"}\n"),
            std::string::npos);
  // Saturation: a height of 3e9 is written as the largest 32-bit integer.
  EXPECT_NE(text.find("\"height\":2147483647"), std::string::npos);
  // Every line ends in LF, none in CR; the kinds stand together in their order.
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const char* order[] = {"\"type\":\"model\"", "\"type\":\"folder\"", "\"type\":\"view\"", "\"type\":\"element\"",
                         "\"type\":\"relationship\"", "\"type\":\"node\"", "\"type\":\"connection\"",
                         "\"type\":\"view_ref\"", "\"type\":\"note\""};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    EXPECT_LT(text.rfind(order[i - 1]), text.find(order[i])) << order[i];
  }
}

TEST(ModelFile, TheOrderOfListsDoesNotChangeTheFile) {
  const Document doc = testing::rich_document();
  const std::string text = model_file_text(doc);
  std::mt19937 random(5);
  for (int round = 0; round < 5; ++round) {
    Document shuffled = doc;
    std::shuffle(shuffled.folders.begin(), shuffled.folders.end(), random);
    std::shuffle(shuffled.model.elements.begin(), shuffled.model.elements.end(), random);
    std::shuffle(shuffled.model.relationships.begin(), shuffled.model.relationships.end(), random);
    for (Diagram& d : shuffled.diagrams) {
      std::shuffle(d.connections.begin(), d.connections.end(), random);
    }
    EXPECT_EQ(model_file_text(shuffled), text);
  }
  Document notes = doc;
  std::reverse(notes.diagrams[0].notes.begin(), notes.diagrams[0].notes.end());
  EXPECT_NE(model_file_text(notes), text);
  Document views = doc;
  std::reverse(views.diagrams.begin(), views.diagrams.end());
  EXPECT_NE(model_file_text(views), text);
  Document nodes = doc;
  std::reverse(nodes.diagrams[0].nodes.begin(), nodes.diagrams[0].nodes.end());
  EXPECT_NE(model_file_text(nodes), text);
  Document refs = doc;
  refs.diagrams[0].view_refs.push_back(ViewRef{doc.diagrams[1].id, testing::rect_of(0, 0, 140, 60)});
  const std::string with_two = model_file_text(refs);
  std::reverse(refs.diagrams[0].view_refs.begin(), refs.diagrams[0].view_refs.end());
  EXPECT_NE(model_file_text(refs), with_two);
}

// A view's node order is what lies on top: overlapping nodes that nest in nothing, in an order
// other than that of their ids, come back in their order, and so does what a click hits.
TEST(ModelFile, NodesKeepTheirDrawingOrder) {
  Document doc = new_document();
  Diagram& view = doc.diagrams[0];
  for (std::uint64_t n : {7, 3, 9, 1}) {
    Element e;
    e.id = testing::fixed_id(n);
    e.name = "element " + std::to_string(n);
    doc.model.elements.push_back(e);
    Node node;
    node.element = e.id;
    node.rect = testing::rect_of(20 + 20 * static_cast<float>(n), 20, 200, 100);
    view.nodes.push_back(node);
  }
  const std::string text = model_file_text(doc);
  const Document back = parsed(text);
  EXPECT_EQ(back.diagrams[0].node_elements(), view.node_elements());
  EXPECT_EQ(back.diagrams[0].node_at(Point{200, 60}, {}), testing::fixed_id(1));
  EXPECT_EQ(model_file_text(back), text);
}

// So is the order of a view's view references: two overlapping ones, in an order other than that
// of their targets' ids, come back in their order, so the same one lies on top.
TEST(ModelFile, ViewReferencesKeepTheirDrawingOrder) {
  Document doc = new_document();
  for (std::uint64_t n : {9, 3}) {
    Diagram target("View " + std::to_string(n));
    target.id = testing::fixed_id(n);
    doc.diagrams.push_back(std::move(target));
    doc.diagrams[0].view_refs.push_back(ViewRef{testing::fixed_id(n), testing::rect_of(20 * static_cast<float>(n), 20, 200, 100)});
  }
  const std::string text = model_file_text(doc);
  const Document back = parsed(text);
  ASSERT_EQ(back.diagrams.size(), 3u);
  const Diagram& view = *std::find_if(back.diagrams.begin(), back.diagrams.end(),
                                      [&](const Diagram& d) { return d.id == doc.diagrams[0].id; });
  ASSERT_EQ(view.view_refs.size(), 2u);
  EXPECT_EQ(view.view_refs[0].view, testing::fixed_id(9));
  EXPECT_EQ(view.view_refs[1].view, testing::fixed_id(3));
  EXPECT_EQ(model_file_text(back), text);
}

// The views keep the document's order, which is the order in which the first view is opened and
// views are searched and exported: views whose ids run the other way, each with a node, a
// connection, a view reference and a note, come back in their order from the text and from a
// file read whole or in runs, and are written again as the same text. A file of an older
// writer, its views sorted by id, opens in its own order.
TEST(ModelFile, ViewsKeepTheDocumentOrder) {
  Document doc = new_document();
  doc.diagrams.clear();
  const std::uint64_t order[] = {9, 3, 7, 1};
  for (std::uint64_t n : order) {
    Diagram view("View " + std::to_string(n));
    view.id = testing::fixed_id(n);
    Element a;
    a.id = testing::fixed_id(100 + n);
    Element b;
    b.id = testing::fixed_id(200 + n);
    Relationship r;
    r.id = testing::fixed_id(300 + n);
    r.kind = RelationshipType::association(false);
    r.source = a.id;
    r.target = b.id;
    doc.model.elements.push_back(a);
    doc.model.elements.push_back(b);
    doc.model.relationships.push_back(r);
    view.add_node(a.id, Point{20, 20});
    view.add_node(b.id, Point{300, 20});
    view.connections.push_back(Connection{r.id, Routing::Straight, {}});
    view.view_refs.push_back(ViewRef{testing::fixed_id(order[0]), testing::rect_of(20, 200, 140, 60)});
    view.notes.push_back(Note{testing::rect_of(200, 200, 140, 60), "noot " + std::to_string(n)});
    doc.diagrams.push_back(std::move(view));
  }
  auto ids = [](const Document& d) {
    std::vector<RecordId> out;
    for (const Diagram& v : d.diagrams) out.push_back(v.id);
    return out;
  };
  const std::string text = model_file_text(doc);
  // Every kind of view content line stands in the views' order.
  for (const char* kind : {"\"type\":\"view\",\"id\":\"", "\"type\":\"node\",\"view\":\"",
                           "\"type\":\"connection\",\"view\":\"", "\"type\":\"view_ref\",\"view\":\"",
                           "\"type\":\"note\",\"view\":\""}) {
    for (std::size_t i = 1; i < std::size(order); ++i) {
      EXPECT_LT(text.find(kind + testing::fixed_id(order[i - 1]).to_text()),
                text.find(kind + testing::fixed_id(order[i]).to_text()))
          << kind << order[i];
    }
  }
  const Document back = parsed(text);
  EXPECT_EQ(ids(back), ids(doc));
  EXPECT_EQ(model_file_text(back), text);
  EXPECT_EQ(document_to_json(back), document_to_json(as_saved(doc)));

  TempFolder folder;
  const std::filesystem::path path = folder.path() / "views.plessdoc";
  ASSERT_TRUE(save_model_file(path, doc).ok());
  for (const std::size_t runs_from : {kModelFileReadInRuns, std::size_t{1}}) {
    const Result<Document> opened = open_model_file(path, runs_from);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(ids(*opened), ids(doc)) << runs_from;
    EXPECT_EQ(model_file_text(*opened), text);
  }

  // An older file: its view lines sorted by id.
  Document sorted = doc;
  std::sort(sorted.diagrams.begin(), sorted.diagrams.end(),
            [](const Diagram& x, const Diagram& y) { return x.id < y.id; });
  const Document old = parsed(model_file_text(sorted));
  EXPECT_EQ(ids(old), ids(sorted));
  EXPECT_NE(ids(old), ids(doc));
}

// ---- Reading ------------------------------------------------------------------------------------

TEST(ModelFile, HeaderOnlyGivesAnEmptyModelWithTheDefaultView) {
  for (std::string text : {std::string(kHeader), std::string(kHeader.substr(0, kHeader.size() - 1)),
                           std::string("[\"plessary\",2]\n"), std::string(" {\"version\":0,\"format\":\"plessary\"} \r\n\n")}) {
    const Document doc = parsed(text);
    EXPECT_EQ(doc.model.name, "");
    EXPECT_TRUE(doc.model.elements.empty());
    EXPECT_TRUE(doc.folders.empty());
    ASSERT_EQ(doc.diagrams.size(), 1u) << text;
    EXPECT_EQ(doc.diagrams[0].name, "Standaardview");
  }
}

TEST(ModelFile, FilesThatAreNoModelFile) {
  for (const char* text : {"", "\n\n  \n", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF{\"format\":\"plessary\",\"version\":2}\n",
                           "{\"format\":\"plessary\",\"version\":2,\"extra\":1}\n",
                           "{\"format\":\"plessary\",\"version\":-1}\n", "{\"format\":\"plessary\"}\n",
                           "[\"plessary\",2,3]\n", "{\"format\":\"plessary\",\"version\":2,\"version\":2}\n"}) {
    const std::string error = parse_error(text);
    EXPECT_EQ(error.rfind("ongeldig bestand: ", 0), 0u) << text << " -> " << error;
  }
  EXPECT_EQ(parse_error("{\"format\":\"plessary\",\"version\":3}\n"),
            "dit bestand is gemaakt met een nieuwere versie (formaatversie 3)");
  EXPECT_EQ(parse_error("{\"format\":\"archi\",\"version\":2}\n"), "onbekend formaat \"archi\"");
  EXPECT_EQ(parse_error("[\"PLESSARY\",7]"), "onbekend formaat \"PLESSARY\"");
}

// Some editors write a byte-order mark before a text: the file opens as the same file without
// it (in both forms), and is saved without it.
TEST(ModelFile, AByteOrderMarkIsReadPast) {
  const Document doc = testing::rich_document();
  const std::string text = model_file_text(doc);
  const std::string whole = document_to_json(doc);
  for (const std::string& form : {text, whole}) {
    const Result<Document> with_mark = parse_model_file("\xEF\xBB\xBF" + form);
    ASSERT_TRUE(with_mark.ok()) << with_mark.error();
    EXPECT_EQ(model_file_text(*with_mark), model_file_text(parsed(form)));
  }
  // A fault is reported where it stands, the mark not counted: on a later line, and on the
  // header line itself, where a column counted from the mark would be three off.
  EXPECT_EQ(parse_error("\xEF\xBB\xBF" + file("[]\n")), parse_error(file("[]\n")));
  EXPECT_EQ(parse_error("\xEF\xBB\xBF{\"format\":x}\n"), parse_error("{\"format\":x}\n"));

  TempFolder folder;
  const auto path = folder.path() / "met-bom.plessdoc";
  write_bytes(path, "\xEF\xBB\xBF" + text);
  const Result<Document> opened = open_model_file(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  ASSERT_TRUE(save_model_file(path, *opened).ok());
  EXPECT_EQ(read_bytes(path), text);
}

TEST(ModelFile, LinesInAnyOrderCrlfAndBlankLines) {
  const std::string v = id_text("model", 4);
  const std::string text = std::string(kHeader.substr(0, kHeader.size() - 1)) + "\r\n" +
                           "{\"type\":\"node\",\"view\":4,\"element\":1,\"x\":131,\"y\":0,\"width\":140,\"height\":60}\r\n"
                           "\r\n"
                           "   \t \r\n"
                           "  {\"type\":\"element\",\"id\":1,\"kind\":\"Goal\",\"name\":\"G\",\"documentation\":\"\"}  \r\n"
                           "\xC2\xA0{\"name\":\"V\",\"notation\":\"Erd\",\"type\":\"view\",\"id\":4,\"folder\":2}\xE2\x80\x83\r\n"
                           "{\"type\":\"folder\",\"id\":2,\"name\":\"Map\"}\r\n"
                           "{\"type\":\"node\",\"view\":99,\"element\":1,\"x\":0,\"y\":0,\"width\":1,\"height\":1}\r\n"
                           "[\"model\",\"eerste\"]\r\n"
                           "{\"type\":\"model\",\"name\":\"tweede\"}";
  const Document doc = parsed(text);
  EXPECT_EQ(doc.model.name, "tweede");
  ASSERT_EQ(doc.diagrams.size(), 1u);
  EXPECT_EQ(doc.diagrams[0].id.to_text(), v);
  EXPECT_EQ(doc.diagrams[0].notation, Notation::Erd);
  EXPECT_EQ(doc.diagrams[0].folder, make_numbered_id("map", 2));
  ASSERT_EQ(doc.diagrams[0].nodes.size(), 1u);  // the node of view 99 is dropped
  EXPECT_EQ(doc.diagrams[0].nodes[0].element, make_numbered_id("model", 1));
  EXPECT_EQ(doc.diagrams[0].nodes[0].rect, (Rect{Point{131, 0}, Point{271, 60}}));
  ASSERT_EQ(doc.model.elements.size(), 1u);
  EXPECT_EQ(doc.model.elements[0].id, make_numbered_id("model", 1));
}

// A damaged file whose nodes' parents go round (2 in 1, 1 in 3, 3 in 2) opens with the cycle
// broken at the node first in the view, which comes out of the nesting while the others stay
// nested below it; saved and opened again it is the same file.
TEST(ModelFile, ACycleOfParentsIsBrokenOnOpening) {
  std::string lines = "{\"type\":\"view\",\"id\":4,\"name\":\"V\",\"notation\":\"ArchiMate\"}\n";
  for (int e : {1, 2, 3}) {
    lines += "{\"type\":\"element\",\"id\":" + std::to_string(e) + ",\"kind\":\"Goal\",\"name\":\"G\",\"documentation\":\"\"}\n";
  }
  for (const auto& [element, parent] : {std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 2}}) {
    lines += "{\"type\":\"node\",\"view\":4,\"element\":" + std::to_string(element) +
             ",\"x\":0,\"y\":0,\"width\":140,\"height\":60,\"parent\":" + std::to_string(parent) + "}\n";
  }
  const Document doc = parsed(file(lines));
  const Diagram& view = doc.diagrams.at(0);
  const auto element = [](int n) { return make_numbered_id("model", static_cast<std::uint64_t>(n)); };
  EXPECT_EQ(view.node(element(2))->parent, std::nullopt);
  EXPECT_EQ(view.node(element(1))->parent, element(3));
  EXPECT_EQ(view.node(element(3))->parent, element(2));
  const std::string saved = model_file_text(doc);
  EXPECT_EQ(model_file_text(parsed(saved)), saved);
}

// A damaged view that shows X, then Y nested in X, then X again nested in Y: every reading of it
// keeps X's first node alone, so the view's own lookup and the repair find the same node, Y
// stays in X and no walk up the nesting meets a cycle. Opened from the file, restored from an
// undo snapshot of the damaged text or patched to it, the view is the same; saved and opened
// again it is the same file.
TEST(ModelFile, AnElementShownTwiceIsShownOnceAndItsNestingHasNoCycle) {
  std::string lines = "{\"type\":\"view\",\"id\":4,\"name\":\"V\",\"notation\":\"ArchiMate\"}\n";
  for (int e : {1, 2}) {
    lines += "{\"type\":\"element\",\"id\":" + std::to_string(e) + ",\"kind\":\"Goal\",\"name\":\"G\",\"documentation\":\"\"}\n";
  }
  lines += "{\"type\":\"node\",\"view\":4,\"element\":1,\"x\":0,\"y\":0,\"width\":400,\"height\":300}\n"
           "{\"type\":\"node\",\"view\":4,\"element\":2,\"x\":40,\"y\":40,\"width\":140,\"height\":60,\"parent\":1}\n"
           "{\"type\":\"node\",\"view\":4,\"element\":1,\"x\":60,\"y\":60,\"width\":40,\"height\":20,\"parent\":2}\n";
  const auto element = [](int n) { return make_numbered_id("model", static_cast<std::uint64_t>(n)); };
  const auto check = [&](const Document& doc) {
    const Diagram& view = doc.diagrams.at(0);
    ASSERT_EQ(view.nodes.size(), 2u);
    EXPECT_EQ(view.nodes[0].element, element(1));
    EXPECT_EQ(view.nodes[0].rect, (Rect{{0, 0}, {400, 300}}));
    EXPECT_EQ(view.nodes[0].parent, std::nullopt);
    EXPECT_EQ(view.node(element(1)), &view.nodes[0]);
    EXPECT_EQ(view.node(element(2))->parent, element(1));
    for (const Node& n : view.nodes) EXPECT_LT(view.nesting_depth(n.element), view.nodes.size());
  };
  const Document opened = parsed(file(lines));
  check(opened);
  const std::string saved = model_file_text(opened);
  EXPECT_EQ(model_file_text(parsed(saved)), saved);

  // The same damaged view as an undo snapshot: read whole, and patched from the opened document.
  Document damaged = opened;
  Node again = damaged.diagrams[0].nodes[0];
  again.rect = Rect{{60, 60}, {100, 80}};
  again.parent = element(2);
  damaged.diagrams[0].nodes.push_back(again);
  DocumentSnapshotMaker maker;
  const DocumentSnapshot snapshot = maker.make(damaged);
  const Result<Document> restored = parse_model_file(snapshot.text(), ModelTextUse::RestoreSnapshot);
  ASSERT_TRUE(restored.ok()) << restored.error();
  check(*restored);
  EXPECT_TRUE(*restored == opened);
  Document patched = opened;
  patched.model.name = "anders";
  const SnapshotPatch outcome = patch_to_snapshot(patched, maker.make(patched), snapshot);
  EXPECT_EQ(outcome, SnapshotPatch::Patched);
  check(patched);
  EXPECT_TRUE(patched == opened);
}

TEST(ModelFile, ErrorsNameTheLineCountingBlankLines) {
  const std::string lines = "{\"type\":\"model\",\"name\":\"M\"}\n\n   \n{\"type\":\"element\"}\n";
  const std::string error = parse_error(file(lines));
  EXPECT_EQ(error.rfind("ongeldige regel 5: ", 0), 0u) << error;
  EXPECT_EQ(parse_error(file("\r\n\r\n[1]\r\n")).rfind("ongeldige regel 4: ", 0), 0u);
}

TEST(ModelFile, LinesThatAreRefused) {
  struct Case {
    const char* line;
    const char* part;
  };
  const Case cases[] = {
      {R"({"type":"shape","x":1})", R"("model", "folder", "view", "element", "relationship", "node", "connection", "view_ref", "note")"},
      {R"({"name":"M"})", "internally tagged enum Line"},
      {R"({"type":"model","name":"a"} {"type":"model","name":"b"})", "tekst na de JSON-waarde"},
      {R"({"type":5,"name":"M"})", "variant identifier"},
      {R"([5,"M"])", "variant identifier"},
      {R"("model")", "internally tagged enum Line"},
      {R"([])", "internally tagged enum Line"},
      {R"({"type":"model","type":"model","name":"M"})", "\"type\""},
      {R"({"type":"model","name":"M","name":"N"})", "\"name\""},
      {R"({"type":"model"})", "\"name\""},
      {R"(["model"])", "struct variant Line::Model with 1 element"},
      {R"(["model","M","N"])", "struct variant Line::Model with 1 element"},
      {R"({"type":"view","id":1,"name":"V"})", "\"notation\""},
      {R"(["view",1,"V",null])", "struct ViewLine with 4 elements"},
      {R"({"type":"connection","view":1,"relationship":2})", "\"routing\""},
      {R"({"type":"connection","view":1,"relationship":2,"routing":"Straight","bendpoints":null})", "een array"},
      {R"({"type":"connection","view":1,"relationship":2,"routing":"Straight","bendpoints":[[1,2,3]]})", "[x,y]"},
      {R"({"type":"connection","view":1,"relationship":2,"routing":"Straight","bendpoints":[[1.5,2]]})", "1.5"},
      {R"(["connection",1,2])", "struct ConnectionLine with 4 elements"},
      {R"({"type":"node","view":1,"element":2,"y":0,"width":1,"height":1})", "\"x\""},
      {R"({"type":"node","view":1,"element":2,"x":12.0,"y":0,"width":1,"height":1})", "12.0"},
      {R"(["node",1,2,0,0,1,1])", "struct NodeLine"},
      {R"(["view_ref",1,2,0,0,1,1])", "struct ViewRefLine"},
      {R"(["note",1,0,0,1,1,"t"])", "struct NoteLine"},
      {R"({"type":"note","view":1,"x":0,"y":0,"width":1,"height":1})", "\"text\""},
      {R"({"type":"element","id":1,"kind":"Goal","name":"\ud800","documentation":""})", "surrogaat"},
      {R"({"type":"element","id":-1,"kind":"Goal","name":"","documentation":""})", "een UUID of een nummer"},
      {R"(["element",1,"Goal","x"])", "struct Element with 10 elements"},
  };
  for (const Case& c : cases) {
    const std::string error = parse_error(file(std::string(c.line) + "\n"));
    EXPECT_EQ(error.rfind("ongeldige regel 2: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.part), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ModelFile, ArrayLinesAndUnknownMembers) {
  const Document doc = parsed(file("[\"model\",\"X\"]\n"
                                   "[\"view\",1,\"V\",null,\"Dmn\"]\n"
                                   "[\"element\",2,\"Goal\",\"G\",\"\"]\n"
                                   "[\"folder\",3,\"F\"]\n"
                                   "[\"connection\",1,9,\"Manual\",[[1,2]]]\n"
                                   "[\"relationship\",9,{\"Association\":[true]},2,2,\"\"]\n"));
  EXPECT_EQ(doc.model.name, "X");
  ASSERT_EQ(doc.diagrams.size(), 1u);
  EXPECT_EQ(doc.diagrams[0].notation, Notation::Dmn);
  ASSERT_EQ(doc.model.relationships.size(), 1u);
  EXPECT_EQ(doc.model.relationships[0].kind, RelationshipType::association(true));
  ASSERT_EQ(doc.folders.size(), 1u);
  // The view shows neither end of the connection's relationship, so the repair pass drops it.
  EXPECT_TRUE(doc.diagrams[0].connections.empty());
  const std::string relationship_text =
      parse_error(file("[\"relationship\",9,\"Association\",2,2,\"\"]\n"));
  EXPECT_EQ(relationship_text.rfind("ongeldige regel 2: ", 0), 0u);  // Association needs its payload

  const Document unknown = parsed(file("{\"type\":\"model\",\"name\":\"M\",\"extra\":[1,{\"name\":2}]}\n"
                                       "{\"type\":\"view\",\"id\":1,\"name\":\"V\",\"notation\":\"Raci\",\"zoom\":2}\n"));
  EXPECT_EQ(unknown.model.name, "M");
  EXPECT_EQ(unknown.diagrams[0].notation, Notation::Raci);
}

TEST(ModelFile, TwoViewLinesWithOneId) {
  const Document doc = parsed(file("{\"type\":\"view\",\"id\":1,\"name\":\"eerste\",\"notation\":\"ArchiMate\"}\n"
                                   "{\"type\":\"element\",\"id\":5,\"kind\":\"Goal\",\"name\":\"\",\"documentation\":\"\"}\n"
                                   "{\"type\":\"node\",\"view\":1,\"element\":5,\"x\":0,\"y\":0,\"width\":1,\"height\":1}\n"
                                   "{\"type\":\"view\",\"id\":1,\"name\":\"tweede\",\"notation\":\"ArchiMate\"}\n"));
  ASSERT_EQ(doc.diagrams.size(), 2u);
  EXPECT_EQ(doc.diagrams[0].name, "eerste");
  EXPECT_EQ(doc.diagrams[0].id, make_numbered_id("model", 1));
  EXPECT_TRUE(doc.diagrams[0].nodes.empty());
  EXPECT_EQ(doc.diagrams[1].name, "tweede");
  EXPECT_EQ(doc.diagrams[1].nodes.size(), 1u);
  EXPECT_NE(doc.diagrams[1].id, doc.diagrams[0].id);
  EXPECT_FALSE(doc.diagrams[1].id.is_nil());
}

TEST(ModelFile, NumberedIdsMeetAcrossLines) {
  const Document doc = parsed(file(
      "{\"type\":\"element\",\"id\":1,\"kind\":\"ApplicationComponent\",\"name\":\"A\",\"documentation\":\"\"}\n"
      "{\"type\":\"element\",\"id\":\"" +
      id_text("model", 2) +
      "\",\"kind\":\"ApplicationComponent\",\"name\":\"B\",\"documentation\":\"\"}\n"
      "{\"type\":\"relationship\",\"id\":3,\"kind\":\"Serving\",\"source\":\"1F92085A-F2DE-5A48-B20E-F52E8F07E4DB\",\"target\":2,\"name\":\"\"}\n"
      "{\"type\":\"view\",\"id\":4,\"name\":\"V\",\"folder\":2,\"notation\":\"ArchiMate\"}\n"
      "{\"type\":\"folder\",\"id\":2,\"name\":\"F\"}\n"
      "{\"type\":\"view_ref\",\"view\":4,\"target\":4,\"x\":0,\"y\":0,\"width\":140,\"height\":60}\n"));
  ASSERT_EQ(doc.model.relationships.size(), 1u);
  EXPECT_EQ(doc.model.relationships[0].source, doc.model.elements[0].id);
  EXPECT_EQ(doc.diagrams[0].folder, doc.folders[0].id);
  ASSERT_EQ(doc.diagrams[0].view_refs.size(), 1u);
  EXPECT_EQ(doc.diagrams[0].view_refs[0].view, doc.diagrams[0].id);
}

TEST(ModelFile, ModelCheckOnLines) {
  const std::string error = parse_error(file(
      "{\"type\":\"element\",\"id\":2,\"kind\":\"Goal\",\"name\":\"\",\"documentation\":\"\"}\n"
      "{\"type\":\"relationship\",\"id\":3,\"kind\":\"Serving\",\"source\":1,\"target\":2,\"name\":\"\"}\n"));
  EXPECT_EQ(error, "ongeldig model: element " + id_text("model", 1) + " bestaat niet");
  const std::string refused = parse_error(file(
      "{\"type\":\"element\",\"id\":1,\"kind\":\"Goal\",\"name\":\"\",\"documentation\":\"\"}\n"
      "{\"type\":\"element\",\"id\":2,\"kind\":\"Goal\",\"name\":\"\",\"documentation\":\"\"}\n"
      "{\"type\":\"relationship\",\"id\":3,\"kind\":\"Assignment\",\"source\":1,\"target\":2,\"name\":\"\"}\n"));
  EXPECT_EQ(refused.rfind("ongeldig model: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("niet toegestaan"), std::string::npos) << refused;
}

TEST(ModelFile, NodeReadsBackOnTheGrid) {
  Document doc = new_document();
  Element e;
  e.id = make_numbered_id("model", 1);
  doc.model.elements.push_back(e);
  Node node;
  node.element = e.id;
  node.rect = Rect{Point{131, 49}, Point{271.4f, 109.6f}};
  doc.diagrams[0].nodes.push_back(node);
  const Document back = parsed(model_file_text(doc));
  ASSERT_EQ(back.diagrams[0].nodes.size(), 1u);
  EXPECT_EQ(back.diagrams[0].nodes[0].rect, (Rect{Point{140, 40}, Point{280, 101}}));
}

// open(save(d)) is d with its lists sorted by id (views kept in order) and its geometry on the
// grid; where the grid conversions are exact, saving that again gives the same bytes.
TEST(ModelFile, SavedDocumentsOpenAsSaved) {
  for (bool moderate : {false, true}) {
    testing::RandomDocuments random(99, moderate);
    for (int i = 0; i < 300; ++i) {
      Document doc = random.make();
      if (doc.diagrams.empty()) doc.diagrams.push_back(Diagram("V"));
      const std::string text = model_file_text(doc);
      auto back = parse_model_file(text);
      ASSERT_TRUE(back.ok()) << back.error();
      ASSERT_EQ(document_to_json(*back), document_to_json(as_saved(doc))) << "document " << i;
      if (moderate) {
        ASSERT_EQ(model_file_text(*back), text);
      }
    }
  }
  const Document rich = testing::rich_document();
  auto back = parse_model_file(model_file_text(rich));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(document_to_json(*back), document_to_json(as_saved(rich)));
}

// A file of megabytes is read in runs of lines side by side: the document is the one of a small
// file, and a refused line is numbered across the runs (blank and CRLF lines counted) and is the
// first one of the file, not the first one a run happened to reach.
Document large_document() {
  Document doc = testing::rich_document();
  for (std::uint64_t i = 0; i < 24'000; ++i) {
    Element e;
    e.id = testing::fixed_id(100'000 + i);
    e.name = "element " + std::to_string(i);
    e.documentation = std::string(120, static_cast<char>('a' + i % 26));
    doc.model.elements.push_back(std::move(e));
    if (i % 4 == 0) {
      Node node;
      node.element = doc.model.elements.back().id;
      node.rect = testing::rect_of(20, 20, 120, 55);
      doc.diagrams.front().nodes.push_back(node);
    }
  }
  return doc;
}

TEST(ModelFile, LargeFilesReadInRunsAsLineByLine) {
  const Document doc = large_document();
  std::string text = model_file_text(doc);
  ASSERT_GT(text.size(), 4u << 20);
  // A blank line and a CRLF line early on.
  std::size_t third = text.find('\n', text.find('\n', text.find('\n') + 1) + 1);
  text.insert(third + 1, "\n");
  text.insert(text.find('\n', third + 2), "\r");
  auto back = parse_model_file(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(document_to_json(*back), document_to_json(as_saved(doc)));

  // Records whose lines do not start as the program writes them (white space before them, the
  // tag after the id) are read in their place as well.
  std::string spaced;
  std::size_t line_number = 0;
  for (std::size_t at = 0; at < text.size(); ++line_number) {
    const std::size_t lf = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, lf - at);
    const std::string tag = "{\"type\":\"element\",";
    if (line_number % 97 == 5) line = "  " + line;
    if (line_number % 89 == 7 && line.starts_with(tag)) {
      const std::size_t id_end = line.find(',', tag.size());
      line = "{" + line.substr(tag.size(), id_end - tag.size()) + ",\"type\":\"element\"" + line.substr(id_end);
    }
    spaced += line;
    if (lf < text.size()) spaced += '\n';
    at = lf + 1;
  }
  ASSERT_NE(spaced, text);
  auto spaced_back = parse_model_file(spaced);
  ASSERT_TRUE(spaced_back.ok()) << spaced_back.error();
  EXPECT_EQ(document_to_json(*spaced_back), document_to_json(as_saved(doc)));

  // Lines of the file from 1, and the start of each.
  std::vector<std::size_t> line_starts{0};
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) line_starts.push_back(at + 1);
  const std::string refused = "{\"element\":17}";
  const std::string message = parse_error(file(refused));
  ASSERT_EQ(message.rfind("ongeldige regel 2: ", 0), 0u) << message;
  const std::string reason = message.substr(std::string("ongeldige regel 2: ").size());
  for (const double where : {0.3, 0.6, 0.95}) {
    const std::size_t line = static_cast<std::size_t>(static_cast<double>(line_starts.size()) * where);
    std::string broken = text;
    // The later line broken first, so the earlier one's position stays.
    const std::size_t later = line_starts[line_starts.size() - 3];
    broken.replace(later, broken.find('\n', later) - later, refused);
    broken.replace(line_starts[line - 1], broken.find('\n', line_starts[line - 1]) - line_starts[line - 1], refused);
    EXPECT_EQ(parse_error(broken), "ongeldige regel " + std::to_string(line) + ": " + reason) << where;
  }
}

// ---- Files --------------------------------------------------------------------------------------

// A large file read from the file in runs gives what reading it whole gives: the document, or
// the message of the first fault (a refused line, a byte that is no UTF-8, another format).
TEST(ModelFile, ReadingInRunsFromTheFileGivesWhatReadingItWholeGives) {
  TempFolder folder;
  const std::filesystem::path path = folder.path() / "groot.plessdoc";
  const std::string text = model_file_text(large_document());
  std::vector<std::size_t> line_starts{0};
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) line_starts.push_back(at + 1);
  const auto line_at = [&](double where) { return line_starts[static_cast<std::size_t>(static_cast<double>(line_starts.size() - 2) * where)]; };

  std::vector<std::pair<std::string, std::string>> cases{{"as written", text}};
  cases.emplace_back("without the last LF", text.substr(0, text.size() - 1));
  cases.emplace_back("blank lines and CRLF", text);
  for (const double where : {0.1, 0.5, 0.9}) cases.back().second.insert(line_at(where), where < 0.5 ? "\n" : "  \r\n");
  for (const double where : {0.0, 0.45, 0.999}) {
    std::string refused = text;
    const std::size_t at = where == 0.0 ? line_starts[1] : line_at(where);
    refused.replace(at, refused.find('\n', at) - at, "{\"type\":\"element\"}");
    cases.emplace_back("refused line at " + std::to_string(where), refused);
    std::string invalid = text;
    invalid[line_at(where) + 30] = '\xC3';  // a lead byte followed by ASCII
    cases.emplace_back("invalid byte at " + std::to_string(where), invalid);
  }
  std::string both = text;
  both.replace(line_at(0.3), both.find('\n', line_at(0.3)) - line_at(0.3), "[]");
  both[line_at(0.7) + 10] = '\xFF';  // a later byte that is no UTF-8 wins over an earlier refused line
  cases.emplace_back("refused line, then an invalid byte", both);
  cases.emplace_back("another format", "{\"format\":\"archi\",\"version\":2}" + text.substr(text.find('\n')));
  cases.emplace_back("a newer version", "{\"format\":\"plessary\",\"version\":9}" + text.substr(text.find('\n')));
  cases.emplace_back("header only", text.substr(0, text.find('\n') + 1));
  cases.emplace_back("a whole document", document_to_json(large_document()));
  cases.emplace_back("a byte-order mark", "\xEF\xBB\xBF" + text);
  cases.emplace_back("a byte-order mark and a refused line", "\xEF\xBB\xBF" + cases[3].second);

  for (const auto& [name, bytes] : cases) {
    ASSERT_TRUE(write_file_atomically(path, bytes).ok());
    const auto whole = open_model_file(path, std::numeric_limits<std::size_t>::max());
    Model model_read;
    const auto in_runs = open_model_file(path, 0, [&](const Model& model) { model_read = model; });
    ASSERT_EQ(in_runs.ok(), whole.ok()) << name;
    const auto in_runs_alone = open_model_file(path, 0);
    ASSERT_EQ(in_runs_alone.ok(), whole.ok()) << name;
    if (whole.ok()) {
      EXPECT_EQ(in_runs_alone->model.elements.size(), whole->model.elements.size()) << name;
      EXPECT_EQ(in_runs_alone->diagrams.size(), whole->diagrams.size()) << name;
      if (!whole->model.elements.empty()) {
        EXPECT_EQ(document_to_json(*in_runs_alone), document_to_json(*whole)) << name;
      }
    } else {
      EXPECT_EQ(in_runs_alone.error(), whole.error()) << name;
    }
    if (whole.ok() && whole->model.elements.empty()) {
      EXPECT_TRUE(in_runs->model.elements.empty()) << name;  // the default view, of an id drawn anew
      EXPECT_EQ(in_runs->diagrams.size(), 1u) << name;
    } else if (whole.ok()) {
      EXPECT_EQ(document_to_json(*in_runs), document_to_json(*whole)) << name;
      if (name != "a whole document") {  // its model is not read in runs
        EXPECT_EQ(model_read.elements.size(), whole->model.elements.size()) << name;
        EXPECT_EQ(model_read.relationships.size(), whole->model.relationships.size()) << name;
      }
    } else {
      EXPECT_EQ(in_runs.error(), whole.error()) << name;
    }
  }
}

TEST(ModelFile, SaveAndOpen) {
  TempFolder folder;
  const auto path = folder.path() / "model.plessdoc";
  const Document doc = testing::rich_document();
  ASSERT_TRUE(save_model_file(path, doc).ok());
  EXPECT_EQ(read_bytes(path), model_file_text(doc));
  auto opened = open_model_file(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(document_to_json(*opened), document_to_json(as_saved(doc)));

  // Saving over the file replaces it whole and leaves nothing else in the folder.
  ASSERT_TRUE(save_model_file(path, new_document()).ok());
  EXPECT_EQ(read_bytes(path).find("Rijk"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ModelFile, FailedSaveLeavesThePreviousFile) {
  TempFolder folder;
  const auto blocker = folder.path() / "gewoon-bestand";
  write_bytes(blocker, "oud");
  const Status status = save_model_file(blocker / "model.plessdoc", new_document());
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().rfind("opslaan mislukt: ", 0), 0u) << status.error();
  EXPECT_GT(status.error().size(), std::string("opslaan mislukt: ").size());
  EXPECT_EQ(read_bytes(blocker), "oud");

  // A target that cannot be replaced (a folder) keeps what it holds.
  const auto target = folder.path() / "map.plessdoc";
  std::filesystem::create_directory(target);
  write_bytes(target / "inhoud", "blijft");
  EXPECT_FALSE(save_model_file(target, new_document()).ok());
  EXPECT_EQ(read_bytes(target / "inhoud"), "blijft");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 2);
}

TEST(ModelFile, OpenFailures) {
  TempFolder folder;
  auto missing = open_model_file(folder.path() / "bestaat-niet.plessdoc");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().rfind("openen mislukt: ", 0), 0u) << missing.error();

  const auto latin1 = folder.path() / "latin1.plessdoc";
  write_bytes(latin1, file("{\"type\":\"model\",\"name\":\"caf\xE9\"}\n"));
  auto bad = open_model_file(latin1);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().rfind("openen mislukt: ", 0), 0u) << bad.error();
  EXPECT_NE(bad.error().find("UTF-8"), std::string::npos) << bad.error();

  auto below = open_model_file(latin1 / "x.plessdoc");
  EXPECT_EQ(below.error().rfind("openen mislukt: ", 0), 0u);
  const auto empty = folder.path() / "leeg.plessdoc";
  write_bytes(empty, "");
  EXPECT_EQ(open_model_file(empty).error().rfind("ongeldig bestand: ", 0), 0u);
}

// An opened file is checked as UTF-8 as a whole, so its strings are checked again only where
// escapes made them: those still refuse lone surrogates, with the same text as a parsed one.
TEST(ModelFile, OpeningChecksEscapedStringsLikeParsing) {
  TempFolder folder;
  const auto path = folder.path() / "escapes.plessdoc";
  for (const char* name : {R"(\ud800)", R"(a\udc00b)", R"(caf\u00e9 \ud83d\ude00)", "café", R"(\"\\\n)"}) {
    const std::string text = file(std::string("{\"type\":\"element\",\"id\":1,\"kind\":\"Goal\",\"name\":\"") + name +
                                  "\",\"documentation\":\"\"}\n");
    write_bytes(path, text);
    const auto opened = open_model_file(path);
    const auto parsed_text = parse_model_file(text);
    ASSERT_EQ(opened.ok(), parsed_text.ok()) << name;
    if (opened.ok()) {
      EXPECT_EQ(opened->model.elements.at(0).name, parsed_text->model.elements.at(0).name);
    } else {
      EXPECT_EQ(opened.error(), parsed_text.error());
      EXPECT_NE(opened.error().find("surrogaat"), std::string::npos) << opened.error();
    }
  }
}

}  // namespace
}  // namespace korvane
