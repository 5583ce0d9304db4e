// A document stepped to another snapshot of its history by patching only the records that differ
// holds what reading that snapshot whole gives, record for record, through random edits of every
// record and field, with steps back and forth over any number of snapshots; and a snapshot that
// cannot be matched leaves the document as it was.
#include "persist/snapshot_patch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "document_fixture.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "random_edits.hpp"

namespace korvane {
namespace {

// The rich document with enough records that its snapshot has many pieces and chunks: elements
// with long texts, relationships between them, views of many nodes, folders.
Document large_document(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Document doc = testing::rich_document();
  const ElementType kinds[] = {ElementType::ApplicationComponent, ElementType::Process, ElementType::BusinessActor,
                               ElementType::DataObject, ElementType::Artifact, ElementType::Goal};
  for (std::uint64_t i = 0; i < 1500; ++i) {
    Element e;
    e.id = testing::fixed_id(100'000 + i);
    e.kind = kinds[random() % std::size(kinds)];
    e.name = "element " + std::to_string(i);
    e.documentation = std::string(random() % 200, 'd');
    doc.model.elements.push_back(std::move(e));
  }
  for (std::uint64_t i = 0; i < 2500; ++i) {
    const Element& s = doc.model.elements[random() % doc.model.elements.size()];
    const Element& t = doc.model.elements[random() % doc.model.elements.size()];
    const std::vector<RelationshipType> allowed = allowed_kinds(s.kind, t.kind);
    if (allowed.empty()) continue;
    Relationship r;
    r.id = testing::fixed_id(200'000 + i);
    r.kind = allowed[random() % allowed.size()];
    r.source = s.id;
    r.target = t.id;
    doc.model.relationships.push_back(std::move(r));
  }
  for (int f = 0; f < 12; ++f) doc.folders.push_back(Folder{testing::fixed_id(300'000 + f), "map " + std::to_string(f), std::nullopt});
  for (int v = 0; v < 10; ++v) {
    Diagram view("view " + std::to_string(v));
    view.id = testing::fixed_id(400'000 + v);
    view.notation = static_cast<Notation>(v % 6);
    if (v % 3 == 0) view.folder = doc.folders[v].id;
    for (int n = 0; n < 120; ++n) {
      const Element& e = doc.model.elements[random() % doc.model.elements.size()];
      if (!std::as_const(view).has_node(e.id)) {
        view.add_node(e.id, Point{float(random() % 2000), float(random() % 2000)});
      }
    }
    for (const Node& n : std::as_const(view).nodes) view.connect_relationships_of(doc.model, n.element, Routing::Straight);
    doc.diagrams.push_back(std::move(view));
  }
  normalize_document(doc);
  return doc;
}

// What the program keeps after every change: relationships the table allows, finite
// coordinates, and the repair pass run.
void keep_sound(Document& doc) {
  Model& m = doc.model;
  erase_if(m.relationships, [&](const Relationship& r) {
    return relationship_refusal(m, r.kind, r.source, r.target).has_value();
  });
  for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
    update_where(doc.diagrams[v].nodes, [](const Node& n) { return !std::isfinite(n.rect.max.y); },
                 [](Node& n) { n.rect.max.y = 0.0f; });
  }
  normalize_document(doc);
}

TEST(SnapshotPatch, StepsToAnySnapshotOfTheHistoryAsReadingItWholeDoes) {
  std::size_t patched = 0, steps = 0;
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    std::mt19937_64 random(seed);
    testing::Editor editor(seed * 17);
    Document doc = large_document(seed);
    DocumentSnapshotMaker maker;
    std::vector<DocumentSnapshot> history{maker.make(doc)};
    std::size_t at = 0;
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      if (random() % 3 != 0 || history.size() == 1) {
        for (int e = static_cast<int>(random() % 3); e >= 0; --e) editor.edit(doc);
        keep_sound(doc);
        history.resize(at + 1);
        history.push_back(maker.make(doc));
        at = history.size() - 1;
        continue;
      }
      // Back or forth by one or more snapshots.
      const std::size_t to = random() % history.size();
      if (to == at) continue;
      const DocumentSnapshot& target = history[to];
      ++steps;
      const SnapshotPatch outcome = patch_to_snapshot(doc, maker.make(doc), target);
      if (outcome == SnapshotPatch::Patched) {
        ++patched;
        const DocumentSnapshot after = maker.make(doc);
        ASSERT_TRUE(after == target);
        history[to] = after;
      } else {
        Result<Document> read = parse_model_file(target.text(), ModelTextUse::RestoreSnapshot);
        ASSERT_TRUE(read.ok());
        doc = std::move(*read);
        maker.adopt(target);
      }
      at = to;
      const Result<Document> whole = parse_model_file(target.text(), ModelTextUse::RestoreSnapshot);
      ASSERT_TRUE(whole.ok());
      ASSERT_TRUE(doc == *whole);
      for (std::size_t i = 0; i < doc.model.elements.size(); i += 7) {
        ASSERT_EQ(doc.model.element(std::as_const(doc.model).elements[i].id), &std::as_const(doc.model).elements[i]);
      }
      for (const Diagram& v : std::as_const(doc).diagrams) {
        for (const Node& n : v.nodes) ASSERT_EQ(v.node(n.element), &n);
      }
    }
  }
  EXPECT_GT(patched * 10, steps * 9) << patched << " of " << steps << " steps patched";
}

// A snapshot that shares nothing with the document's, or whose differing pieces do not read,
// is left to the whole reader: the document stays as it was.
TEST(SnapshotPatch, WhatCannotBeMatchedOrReadIsNotPatched) {
  Document doc = large_document(9);
  DocumentSnapshotMaker maker;
  const DocumentSnapshot now = maker.make(doc);
  const Document before = doc;

  EXPECT_EQ(patch_to_snapshot(doc, now, DocumentSnapshot(document_to_json(doc))), SnapshotPatch::NotPatched);
  EXPECT_TRUE(doc == before);

  // A piece whose text was damaged: the first piece of the elements, its record cut short.
  std::vector<SnapshotPiecePtr> pieces = now.pieces();
  std::string scratch;
  std::string text(pieces[1]->text(scratch));
  text.resize(text.size() - 3);
  SnapshotPiece damaged = SnapshotPiece::plain(text, pieces[1]->key ^ 1);
  damaged.units = pieces[1]->units;
  damaged.first_unit = pieces[1]->first_unit;
  pieces[1] = std::make_shared<const SnapshotPiece>(std::move(damaged));
  EXPECT_EQ(patch_to_snapshot(doc, now, DocumentSnapshot(pieces)), SnapshotPatch::NotPatched);
  EXPECT_TRUE(doc == before);

  // A step whose model check would fail: to a snapshot without an element a relationship needs.
  const RecordId needed = std::as_const(doc.model).relationships.front().source;
  const auto place = std::find_if(doc.model.elements.cbegin(), doc.model.elements.cend(),
                                  [&](const Element& e) { return e.id == needed; });
  const Element kept = *place;
  const auto position = place - doc.model.elements.cbegin();
  doc.model.elements.erase(place);
  const DocumentSnapshot broken = maker.make(doc);
  doc.model.elements.insert(doc.model.elements.cbegin() + position, kept);
  const DocumentSnapshot whole = maker.make(doc);
  ASSERT_TRUE(whole == now);
  EXPECT_EQ(patch_to_snapshot(doc, whole, broken), SnapshotPatch::NotPatched);
  EXPECT_TRUE(doc == before);
  EXPECT_FALSE(parse_model_file(broken.text(), ModelTextUse::RestoreSnapshot).ok());
}

}  // namespace
}  // namespace korvane
