// A document stepped to another snapshot of its history by patching only the records that differ
// holds what reading that snapshot whole gives, record for record, through random edits of every
// record and field, with steps back and forth over any number of snapshots; and a snapshot that
// cannot be matched leaves the document as it was.
#include "persist/snapshot_patch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "document_fixture.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "model/rules.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "random_edits.hpp"

namespace korvane {
namespace {

// The rich document with enough records that its snapshot has many pieces and chunks: elements
// with long texts, relationships between them, views of many nodes, folders.
Document large_document(std::uint64_t seed, int big_views = 0) {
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
    for (int n = 0; n < (v < big_views ? 1400 : 120); ++n) {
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

// Changes of the views: views inserted, removed, moved, copied and renamed anywhere, nodes,
// connections, notes and view references coming and going, element types changed.
class ViewEditor {
 public:
  explicit ViewEditor(std::uint64_t seed) : random_(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

  void edit(Document& doc) {
    RecordList<Diagram>& views = doc.diagrams;
    switch (below(14)) {
      case 0: {  // a new view anywhere
        Diagram v("nieuw " + std::to_string(next_));
        v.id = testing::fixed_id(900'000 + next_++);
        add_nodes(doc, v, below(30));
        views.insert(std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(below(views.size() + 1)), std::move(v));
        break;
      }
      case 1:
        if (views.size() > 1) views.erase(std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(below(views.size())));
        break;
      case 2:
        if (views.size() > 1) {  // moved
          const std::size_t from = below(views.size());
          Diagram v = std::as_const(views)[from];
          views.erase(std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(from));
          views.insert(std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(below(views.size() + 1)), std::move(v));
        }
        break;
      case 3:
        if (!views.empty()) {  // copied, with its contents
          Diagram v = std::as_const(views)[below(views.size())];
          v.id = testing::fixed_id(900'000 + next_++);
          if (below(2) == 0) v.name += " kopie";
          views.insert(std::as_const(views).cbegin() + static_cast<std::ptrdiff_t>(below(views.size() + 1)), std::move(v));
        }
        break;
      case 4:
        if (!views.empty()) views[below(views.size())].name = "naam " + std::to_string(below(50));
        break;
      case 5:
        if (!views.empty()) {
          Diagram& v = views[below(views.size())];
          if (!v.nodes.empty()) v.nodes.erase(std::as_const(v.nodes).cbegin() + static_cast<std::ptrdiff_t>(below(v.nodes.size())));
        }
        break;
      case 6:
        if (!views.empty()) add_nodes(doc, views[below(views.size())], 1 + below(5));
        break;
      case 7:
        if (!views.empty()) {
          Diagram& v = views[below(views.size())];
          if (!v.connections.empty()) v.connections.erase(std::as_const(v.connections).cbegin() + static_cast<std::ptrdiff_t>(below(v.connections.size())));
        }
        break;
      case 8:
        if (!views.empty()) {
          Diagram& v = views[below(views.size())];
          if (v.notes.empty() || below(2) == 0) {
            v.notes.insert(std::as_const(v.notes).cbegin() + static_cast<std::ptrdiff_t>(below(v.notes.size() + 1)), Note{Rect{}, "n" + std::to_string(below(9))});
          } else {
            v.notes.clear();
          }
        }
        break;
      case 9:
        if (!views.empty()) {
          Diagram& v = views[below(views.size())];
          v.folder = below(2) == 0 || doc.folders.empty() ? std::nullopt : std::optional<RecordId>(std::as_const(doc.folders)[below(doc.folders.size())].id);
        }
        break;
      case 10: {  // an element's kind
        if (doc.model.elements.empty()) break;
        Element& e = doc.model.elements[below(doc.model.elements.size())];
        e.kind = element_type_at(below(kElementTypeCount));
        break;
      }
      case 11:
        if (!doc.model.elements.empty()) {
          doc.model.elements.erase(std::as_const(doc.model.elements).cbegin() + static_cast<std::ptrdiff_t>(below(doc.model.elements.size())));
        }
        break;
      case 12:
        if (!views.empty()) {
          Diagram& v = views[below(views.size())];
          if (v.view_refs.empty() || below(2) == 0) v.view_refs.push_back(ViewRef{std::as_const(views)[below(views.size())].id, Rect{}});
          else v.view_refs.clear();
        }
        break;
      default:
        if (!views.empty()) {  // first node moved to the end
          Diagram& v = views[below(views.size())];
          if (v.nodes.size() > 1) {
            Node n = std::as_const(v.nodes).front();
            v.nodes.erase(std::as_const(v.nodes).cbegin());
            v.nodes.push_back(n);
          }
        }
        break;
    }
  }

 private:
  void add_nodes(const Document& doc, Diagram& v, std::size_t count) {
    const auto& elements = std::as_const(doc.model).elements;
    for (std::size_t i = 0; i < count && !elements.empty(); ++i) {
      const Element& e = elements[below(elements.size())];
      if (std::as_const(v).has_node(e.id)) continue;
      v.add_node(e.id, Point{float(below(2000)), float(below(2000))});
      v.connect_relationships_of(doc.model, e.id, Routing::Straight);
    }
  }
  std::mt19937_64 random_;
  std::uint64_t next_ = 0;
};

TEST(SnapshotPatch, StepsToAnySnapshotOfTheHistoryAsReadingItWholeDoes) {
  std::size_t patched = 0, steps = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    std::mt19937_64 random(seed);
    testing::Editor editor(seed * 17);
    ViewEditor views(seed * 31);
    // Every other document has views of many pieces, so that one view holds several gaps.
    Document doc = large_document(seed, seed % 2 == 0 ? 3 : 0);
    DocumentSnapshotMaker maker;
    std::vector<DocumentSnapshot> history{maker.make(doc)};
    std::size_t at = 0;
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      if (random() % 3 != 0 || history.size() == 1) {
        for (int e = static_cast<int>(random() % 3); e >= 0; --e) {
          if (random() % 3 == 0) {
            editor.edit(doc);
          } else {
            views.edit(doc);
          }
        }
        keep_sound(doc);
        history.resize(at + 1);
        history.push_back(maker.make(doc));
        at = history.size() - 1;
        continue;
      }
      // Back or forth by one or more snapshots; now and then read whole, so that later steps
      // start from pieces the maker took over from another snapshot.
      const std::size_t to = random() % history.size();
      if (to == at) continue;
      const DocumentSnapshot& target = history[to];
      ++steps;
      const Document before = doc;
      const bool whole_read = random() % 5 == 0;
      const SnapshotPatch outcome = whole_read ? SnapshotPatch::NotPatched : patch_to_snapshot(doc, maker.make(doc), target);
      const Result<Document> whole = parse_model_file(target.text(), ModelTextUse::RestoreSnapshot);
      ASSERT_TRUE(whole.ok());
      if (outcome == SnapshotPatch::Patched) {
        ++patched;
        const DocumentSnapshot after = maker.make(doc);
        ASSERT_TRUE(after == target);
        history[to] = after;
      } else {
        ASSERT_TRUE(doc == before);
        doc = *whole;
        maker.adopt(target);
      }
      at = to;
      ASSERT_TRUE(doc == *whole);
      for (std::size_t i = 0; i < doc.model.elements.size(); i += 7) {
        ASSERT_EQ(doc.model.element(std::as_const(doc.model).elements[i].id), &std::as_const(doc.model).elements[i]);
      }
      for (const Diagram& v : std::as_const(doc).diagrams) {
        for (const Node& n : v.nodes) ASSERT_EQ(v.node(n.element), &n);
      }
    }
  }
  EXPECT_GT(patched * 10, steps * 7) << patched << " of " << steps << " steps patched";
}

// An element added at the end of the list and taken away again, one after another, is patched
// each time, back and forth, also where the last element before it ended a piece (so that the
// differing pieces start exactly where the relationships begin).
TEST(SnapshotPatch, ElementsAddedAtTheEndArePatchedBothWays) {
  Document doc = large_document(11);
  DocumentSnapshotMaker maker;
  for (std::uint64_t i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const DocumentSnapshot without = maker.make(doc);
    Element e;
    e.id = testing::fixed_id(900'000 + i);
    e.kind = ElementType::Goal;
    e.name = "toegevoegd " + std::to_string(i);
    doc.model.elements.push_back(std::move(e));
    const DocumentSnapshot with = maker.make(doc);
    ASSERT_EQ(patch_to_snapshot(doc, with, without), SnapshotPatch::Patched);
    ASSERT_TRUE(maker.make(doc) == without);
    ASSERT_EQ(patch_to_snapshot(doc, without, with), SnapshotPatch::Patched);
    ASSERT_TRUE(maker.make(doc) == with);
  }
  const Result<Document> whole = parse_model_file(maker.make(doc).text(), ModelTextUse::RestoreSnapshot);
  ASSERT_TRUE(whole.ok());
  EXPECT_TRUE(doc == *whole);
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

// An element id held twice (a damaged file) with two types: the whole read checks a
// relationship against the first of them, so such a text is not patched but read whole.
// Views moved within the list, their ids running against their order: stepping back and forth
// between the orders, patched or read whole, gives the views in the order of the snapshot
// stepped to, as reading it whole and the line file give them.
TEST(SnapshotPatch, ViewsMovedInTheListComeBackInTheirOrder) {
  Document doc = large_document(5);
  std::reverse(doc.diagrams.begin(), doc.diagrams.end());
  auto ids = [](const Document& d) {
    std::vector<RecordId> out;
    for (const Diagram& v : d.diagrams) out.push_back(v.id);
    return out;
  };
  DocumentSnapshotMaker maker;
  std::vector<DocumentSnapshot> history{maker.make(doc)};
  std::vector<std::vector<RecordId>> orders{ids(doc)};
  std::rotate(doc.diagrams.begin(), doc.diagrams.begin() + 1, doc.diagrams.end());  // the first to the end
  history.push_back(maker.make(doc));
  orders.push_back(ids(doc));
  std::rotate(doc.diagrams.rbegin(), doc.diagrams.rbegin() + 2, doc.diagrams.rend());  // the last two to the front
  history.push_back(maker.make(doc));
  orders.push_back(ids(doc));
  std::swap(doc.diagrams[2], doc.diagrams[5]);
  history.push_back(maker.make(doc));
  orders.push_back(ids(doc));
  std::size_t patched = 0;
  for (const std::size_t to : {0u, 3u, 1u, 2u, 0u, 2u, 3u}) {
    SCOPED_TRACE(to);
    if (patch_to_snapshot(doc, maker.make(doc), history[to]) == SnapshotPatch::Patched) {
      ++patched;
    } else {
      doc = *parse_model_file(history[to].text(), ModelTextUse::RestoreSnapshot);
      maker.adopt(history[to]);
    }
    EXPECT_EQ(ids(doc), orders[to]);
    const Result<Document> whole = parse_model_file(history[to].text(), ModelTextUse::RestoreSnapshot);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(doc == *whole);
    EXPECT_EQ(ids(*parse_model_file(model_file_text(doc))), orders[to]);
  }
  EXPECT_GT(patched, 0u) << "a move of views is patched: the views that moved go and come";
}

TEST(SnapshotPatch, AnIdHeldTwiceLeavesTheCheckToTheWholeRead) {
  // Kinds A, B, T and a relationship kind allowed from B to T but not from A to T.
  std::optional<std::tuple<ElementType, ElementType, ElementType, RelationshipType>> found;
  for (std::size_t a = 0; a < kElementTypeCount && !found; ++a) {
    for (std::size_t b = 0; b < kElementTypeCount && !found; ++b) {
      for (std::size_t t = 0; t < kElementTypeCount && !found; ++t) {
        for (const RelationshipType k : allowed_kinds(element_type_at(b), element_type_at(t))) {
          if (!is_allowed(k, element_type_at(a), element_type_at(t))) {
            found = std::tuple(element_type_at(a), element_type_at(b), element_type_at(t), k);
            break;
          }
        }
      }
    }
  }
  ASSERT_TRUE(found);
  const auto [ka, kb, kt, kind] = *found;
  Document doc = large_document(3);
  const RecordId x = testing::fixed_id(777'001), t = testing::fixed_id(777'002);
  Element first;
  first.id = x;
  first.kind = ka;
  first.name = "x eerst";
  Element target;
  target.id = t;
  target.kind = kt;
  target.name = "t";
  Element second = first;
  second.kind = kb;
  second.name = "x tweede";
  doc.model.elements.insert(std::as_const(doc.model.elements).cbegin(), first);
  doc.model.elements.push_back(target);
  doc.model.elements.push_back(second);
  normalize_document(doc);
  ASSERT_TRUE(check_relationships(doc.model).ok());
  DocumentSnapshotMaker maker;
  const DocumentSnapshot s0 = maker.make(doc);
  Relationship r;
  r.id = testing::fixed_id(777'003);
  r.kind = kind;
  r.source = x;
  r.target = t;
  doc.model.relationships.push_back(r);
  const DocumentSnapshot s1 = maker.make(doc);
  EXPECT_FALSE(parse_model_file(s1.text(), ModelTextUse::RestoreSnapshot).ok());
  doc.model.relationships.pop_back();
  const DocumentSnapshot back = maker.make(doc);
  ASSERT_TRUE(back == s0);
  (void)doc.model.element(x);  // the id cache as lookups leave it: at the second of the two
  const Document before = doc;
  EXPECT_EQ(patch_to_snapshot(doc, back, s1), SnapshotPatch::NotPatched);
  EXPECT_TRUE(doc == before);
}

}  // namespace
}  // namespace korvane
