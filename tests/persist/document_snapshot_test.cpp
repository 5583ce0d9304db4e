// Snapshots in pieces: their text is document_to_json byte for byte after any edit, pieces of
// unchanged records are shared, and comparisons are byte comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document_fixture.hpp"
#include "random_edits.hpp"
#include "persist/document_snapshot.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

using testing::Editor;
using testing::RandomDocuments;
using testing::fixed_id;
using testing::rich_document;

TEST(DocumentSnapshot, TextEqualsTheWholeDocumentTextAfterEveryRandomEdit) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    RandomDocuments random(seed);
    Document doc = seed % 4 == 0 ? rich_document() : random.make();
    Editor editor(seed);
    DocumentSnapshotMaker maker;
    for (int step = 0; step < 60; ++step) {
      const int edits = static_cast<int>(seed % 3);  // some steps change nothing
      for (int i = 0; i < edits; ++i) editor.edit(doc);
      const std::string expected = document_to_json(doc);
      const DocumentSnapshot snapshot = maker.make(doc);
      ASSERT_EQ(snapshot.size(), expected.size()) << "seed " << seed << " step " << step;
      ASSERT_EQ(snapshot.text(), expected) << "seed " << seed << " step " << step;
      ASSERT_TRUE(snapshot == expected);
      if (step % 7 == 3) maker.adopt(maker.make(doc));  // as after a restore
      if (step % 11 == 5) maker.clear();
    }
  }
}

// A document with many records, so that it spans many pieces.
Document large_document() {
  RandomDocuments random(7);
  Document doc = rich_document();
  for (int i = 0; i < 3000; ++i) {
    Element e;
    e.id = fixed_id(100'000 + static_cast<std::uint64_t>(i));
    e.name = "element " + std::to_string(i);
    e.documentation = std::string(200, 'd');
    doc.model.elements.push_back(std::move(e));
  }
  return doc;
}

std::size_t shared_pieces(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  std::set<const SnapshotPiece*> in_a;
  for (const auto& p : a.pieces()) in_a.insert(p.get());
  std::size_t shared = 0;
  for (const auto& p : b.pieces()) shared += in_a.count(p.get());
  return shared;
}

TEST(DocumentSnapshot, AnEditReplacesOnlyThePiecesAroundIt) {
  Document doc = large_document();
  DocumentSnapshotMaker maker;
  const DocumentSnapshot first = maker.make(doc);
  ASSERT_GT(first.pieces().size(), 20u);

  const DocumentSnapshot again = maker.make(doc);
  EXPECT_EQ(shared_pieces(first, again), first.pieces().size());
  EXPECT_TRUE(again == first);

  doc.model.elements[1500].name = "nieuw";  // one record in the middle
  const DocumentSnapshot renamed = maker.make(doc);
  EXPECT_EQ(shared_pieces(first, renamed), first.pieces().size() - 1);
  EXPECT_FALSE(renamed == first);

  doc.model.elements.erase(doc.model.elements.begin() + 100);  // everything after moves up
  const DocumentSnapshot removed = maker.make(doc);
  EXPECT_GE(shared_pieces(renamed, removed), renamed.pieces().size() - 3);
  EXPECT_EQ(removed.text(), document_to_json(doc));

  // Undone: the restored document shares the pieces of the snapshot it came from.
  maker.adopt(first);
  Document restored = large_document();
  EXPECT_EQ(shared_pieces(first, maker.make(restored)), first.pieces().size());
}

std::size_t shared_chunks(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  std::set<const SnapshotChunk*> in_a;
  for (const auto& c : a.chunks()) in_a.insert(c.get());
  std::size_t shared = 0;
  for (const auto& c : b.chunks()) shared += in_a.count(c.get());
  return shared;
}

// Many small views: an edit of one of them writes its piece and leaves the chunks of the others
// as they were; views that come, go or get lists of their own are followed all the same.
TEST(DocumentSnapshot, AnEditOfOneViewAmongManyKeepsTheOtherChunks) {
  struct Case {
    const char* name;
    void (*edit)(Document&);
    bool in_place;  // no view came or went
  };
  const Case cases[] = {
      {"a view renamed", [](Document& d) { d.diagrams[150].name = "hernoemd"; }, true},
      {"a node moved", [](Document& d) { d.diagrams[150].nodes[0].rect.max.x += 7; }, true},
      {"a note added", [](Document& d) { d.diagrams[90].notes.push_back(Note{Rect{}, "notitie"}); }, true},
      {"nodes of its own", [](Document& d) { d.diagrams[120].nodes = d.diagrams[3].nodes; }, true},
      {"a view removed", [](Document& d) { d.diagrams.erase(d.diagrams.begin() + 200); }, false},
      {"a view added", [](Document& d) { d.diagrams.push_back(d.diagrams[10]); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = rich_document();
    const auto with_nodes = std::find_if(doc.diagrams.cbegin(), doc.diagrams.cend(),
                                         [](const Diagram& v) { return !v.nodes.empty(); });
    ASSERT_NE(with_nodes, doc.diagrams.cend());
    const Diagram view = *with_nodes;
    for (int i = 0; i < 300; ++i) {
      Diagram copy = view;
      copy.id = fixed_id(200'000 + static_cast<std::uint64_t>(i));
      copy.name = "view " + std::to_string(i);
      doc.diagrams.push_back(std::move(copy));
    }
    DocumentSnapshotMaker maker;
    const DocumentSnapshot first = maker.make(doc);
    ASSERT_GT(first.chunks().size(), 4u);
    c.edit(doc);
    const DocumentSnapshot edited = maker.make(doc);
    EXPECT_EQ(edited.text(), document_to_json(doc));
    if (c.in_place) {
      EXPECT_LE(maker.last_work().written, 2u);
      EXPECT_GE(shared_chunks(first, edited), first.chunks().size() - 2);
    }
    // And back to where it was looked at last: nothing is written.
    const DocumentSnapshot again = maker.make(doc);
    EXPECT_EQ(maker.last_work().written, 0u);
    EXPECT_EQ(shared_chunks(edited, again), edited.chunks().size());
  }
}

TEST(DocumentSnapshot, ComparesBytesWhereverThePiecesEnd) {
  const DocumentSnapshot whole("abcdef");
  DocumentSnapshotMaker maker;
  const DocumentSnapshot made = maker.make(Document{});
  EXPECT_TRUE(made == document_to_json(Document{}));
  EXPECT_TRUE(made == DocumentSnapshot(document_to_json(Document{})));
  EXPECT_FALSE(made == DocumentSnapshot(document_to_json(Document{}) + " "));
  EXPECT_TRUE(whole == "abcdef");
  EXPECT_FALSE(whole == "abcdeg");
  EXPECT_FALSE(whole == "abcde");
  EXPECT_TRUE(DocumentSnapshot() == "");
  EXPECT_TRUE(DocumentSnapshot() == DocumentSnapshot(""));

  // Two different edits that give the same text count as equal (a NaN is written as null
  // whatever its bits).
  Document a;
  a.diagrams.emplace_back("v").nodes.push_back(Node{fixed_id(1), Rect{}, {}, {}, {}, {}});
  Document b = a;
  a.diagrams[0].nodes[0].rect.min.x = std::numeric_limits<float>::quiet_NaN();
  b.diagrams[0].nodes[0].rect.min.x = -std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(maker.make(a) == maker.make(b));
}

// Pieces of the model written beforehand are taken over by the snapshot of the document.
TEST(DocumentSnapshot, PreparedModelPiecesAreTakenOver) {
  const Document doc = large_document();
  DocumentSnapshotMaker maker;
  maker.prepare(doc.model);
  const DocumentSnapshot made = maker.make(doc);
  EXPECT_EQ(made.text(), document_to_json(doc));
  DocumentSnapshotMaker plain;
  const DocumentSnapshot whole = plain.make(doc);
  EXPECT_TRUE(made == whole);
  DocumentSnapshotMaker again;
  again.prepare(doc.model);
  const DocumentSnapshot prepared = again.make(Document{});  // another document: nothing to take
  EXPECT_EQ(prepared.text(), document_to_json(Document{}));
  again.prepare(doc.model);
  const DocumentSnapshot first = again.make(doc);
  const DocumentSnapshot second = again.make(doc);
  EXPECT_EQ(shared_pieces(first, second), first.pieces().size());
}

// The maker's pieces hold their text packed; comparisons with plain texts cut elsewhere, and
// between packed pieces of equal or different texts, are still byte comparisons.
TEST(DocumentSnapshot, PackedPiecesCompareAndJoinAsTheirTexts) {
  const Document doc = large_document();
  DocumentSnapshotMaker maker;
  const DocumentSnapshot made = maker.make(doc);
  const std::string text = document_to_json(doc);
  std::size_t held = 0;
  // Where pieces end depends on the process's seed: now and then a piece is a few bytes that
  // packing would not make shorter, and those stay plain.
  for (const auto& piece : made.pieces()) {
    if (piece->size() >= 1024) {
      EXPECT_TRUE(piece->is_packed()) << piece->size();
    }
    held += piece->held_bytes();
  }
  EXPECT_LT(held, text.size() / 2);
  EXPECT_EQ(made.text(), text);

  // The same text as plain pieces of another length, and with one byte changed anywhere.
  std::vector<SnapshotPiecePtr> plain;
  for (std::size_t at = 0; at < text.size(); at += 1000) {
    plain.push_back(std::make_shared<const SnapshotPiece>(SnapshotPiece::plain(text.substr(at, 1000))));
  }
  EXPECT_TRUE(made == DocumentSnapshot(plain));
  EXPECT_TRUE(DocumentSnapshot(plain) == made);
  for (const std::size_t at : {std::size_t{0}, text.size() / 3, text.size() - 1}) {
    std::string changed = text;
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(made == changed) << at;
    EXPECT_FALSE(made == DocumentSnapshot(changed)) << at;
  }

  // A second maker packs the same texts into other piece objects: equal; a renamed record's
  // piece differs.
  DocumentSnapshotMaker other;
  Document renamed = doc;
  EXPECT_TRUE(other.make(doc) == made);
  renamed.model.elements[2000].name = "elemenT 1989";
  EXPECT_FALSE(other.make(renamed) == made);

  // A text that does not get shorter packed stays as it is.
  const SnapshotPiece tiny = SnapshotPiece::packed("{}", 3);
  EXPECT_FALSE(tiny.is_packed());
  std::string scratch;
  EXPECT_EQ(tiny.text(scratch), "{}");
  EXPECT_TRUE(same_text(tiny, SnapshotPiece::plain("{}")));
  EXPECT_FALSE(same_text(SnapshotPiece::packed(text, 1), SnapshotPiece::packed(text.substr(1) + "}", 1)));
  EXPECT_TRUE(same_text(SnapshotPiece::packed(text, 1), SnapshotPiece::plain(text)));
}

}  // namespace
}  // namespace korvane
