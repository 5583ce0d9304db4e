// Every reader that follows the document's change logs against one made anew, after every step of
// random changes of every kind, with logs kept so short that they fill up and drop their older
// half every few changes while some readers lag far behind. Built with the standard library's
// own checks (_GLIBCXX_ASSERTIONS), so a reader told a position outside its list stops the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_cache.hpp"
#include "analysis/dependency_index.hpp"
#include "analysis/validation.hpp"
#include "model/document.hpp"
#include "model/index.hpp"
#include "model/normalize.hpp"
#include "model/relationship_ends.hpp"
#include "model/search_filter.hpp"
#include "model/view_tree.hpp"
#include "panels/repository_rows.hpp"
#include "persist/document_snapshot.hpp"
#include "persist/whole_document.hpp"
#include "shell/search_index.hpp"

namespace korvane {
namespace {

#ifndef _GLIBCXX_ASSERTIONS
#error "these tests are meant to run with the standard library's checks"
#endif

// Holds shorter change log limits for its own lifetime. The limits are global, so the destructor
// must put the old ones back or later tests would run with them. Copying is deleted because a
// copy's destructor would restore them while the original is still in use.
class ShortLogs {
 public:
  // The old limits are read in the initializer list, before the body replaces them.
  explicit ShortLogs(ChangeLogLimits limits) : before_(change_log_limits()) { set_change_log_limits(limits); }
  ~ShortLogs() { set_change_log_limits(before_); }
  ShortLogs(const ShortLogs&) = delete;
  ShortLogs& operator=(const ShortLogs&) = delete;

 private:
  ChangeLogLimits before_;
};

// Random changes through every way a record list can be changed, on every list of the document.
class Changes {
 public:
  // The seed feeds the generator and is also the first word of each id made here, so runs with
  // different seeds use different ids.
  explicit Changes(std::uint64_t seed) : random_(seed), seed_(seed) {}

  // Gives a number from 0 to n - 1, and 0 for n = 0 to avoid dividing by zero. That 0 is no valid
  // index into an empty list, so callers that index must check for emptiness first.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

  // The order matters: relationships pick their ends from the elements, and views pick their
  // folder, nodes and connections from what is already in the document.
  Document start() {
    Document doc;
    doc.model.name = "m";
    for (int i = 0; i < 40; ++i) doc.model.elements.push_back(element());
    for (int i = 0; i < 60; ++i) doc.model.relationships.push_back(relationship(doc.model));
    for (int i = 0; i < 3; ++i) doc.folders.push_back(Folder{next_id(), "f", std::nullopt});
    for (int v = 0; v < 4; ++v) doc.diagrams.push_back(view(doc));
    return doc;
  }

  // Makes one random step. Some steps change nothing, such as a guard that finds an empty list or
  // a condition that matches no record, and readers have to cope with those as well.
  void change(Document& doc) {
    Model& m = doc.model;
    switch (below(24)) {
      case 0: if (!m.elements.empty()) m.elements[below(m.elements.size())].name = word(); break;
      case 1: if (!m.elements.empty()) m.elements[below(m.elements.size())].criticality = static_cast<Criticality>(below(5)); break;
      case 2: if (!m.elements.empty()) m.elements[below(m.elements.size())].kind = kind(); break;
      // The + 1 lets the position be the end, so this covers appending as well as inserting in
      // front of existing elements.
      case 3: m.elements.insert(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size() + 1)), element()); break;
      case 4: {
        std::vector<Element> more;
        // Gives 0 to 3 elements, so inserting an empty range is tried too.
        for (std::size_t i = below(4); i > 0; --i) more.push_back(element());
        m.elements.insert(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size() + 1)), more.begin(), more.end());
        break;
      }
      case 5: if (m.elements.size() > 3) m.elements.erase(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size()))); break;
      case 6: {
        const std::size_t pick = below(7);
        // Removes scattered elements in one call, so the survivors move up by different distances.
        // Relationships and nodes that refer to a removed element stay, leaving ids that lead
        // nowhere.
        erase_if(m.elements, [&](const Element& e) { return e.id.bytes[15] % 7 == pick && e.name.size() % 2 == 0; });
        break;
      }
      case 7: update_where(m.elements, [&](const Element& e) { return e.name.size() == 3; }, [&](Element& e) { e.owner = word(); }); break;
      // Touches every element in one step, which makes far more changes at once than the single
      // edits above.
      case 8: for (Element& e : m.elements) e.documentation = word(); break;
      case 9: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].name = word(); break;
      case 10: m.relationships.push_back(relationship(m)); break;
      case 11: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].source = any_element(m); break;
      case 12: {
        const std::size_t pick = below(5);
        erase_if(m.relationships, [&](const Relationship& r) { return r.id.bytes[15] % 5 == pick; });
        break;
      }
      // Removing from the front moves every remaining relationship down by two, so each position a
      // reader remembered is out of date. The guard makes sure two exist and at least one is left.
      case 13: if (m.relationships.size() > 2) m.relationships.erase(m.relationships.begin(), m.relationships.begin() + 2); break;
      case 14: if (Diagram* v = any_view(doc); v && !v->nodes.empty()) v->nodes[below(v->nodes.size())].rect.min.x += 20.0f; break;
      case 15: if (Diagram* v = any_view(doc)) add_node(m, *v); break;
      case 16: if (Diagram* v = any_view(doc); v && !v->nodes.empty()) erase_if(v->nodes, [&](const Node& n) { return n.element.bytes[15] % 3 == 0; }); break;
      case 17: if (Diagram* v = any_view(doc)) add_connection(m, *v); break;
      case 18: if (Diagram* v = any_view(doc); v && !v->connections.empty()) v->connections.pop_back(); break;
      case 19: if (Diagram* v = any_view(doc)) v->notes.push_back(Note{Rect{}, word()}); break;
      case 20:
        // Removes a view about one time in three and otherwise inserts one, so the number of views
        // tends to grow. The last view is never removed here.
        if (below(3) == 0 && doc.diagrams.size() > 1) doc.diagrams.erase(doc.diagrams.begin() + static_cast<std::ptrdiff_t>(below(doc.diagrams.size())));
        else doc.diagrams.insert(doc.diagrams.begin() + static_cast<std::ptrdiff_t>(below(doc.diagrams.size() + 1)), view(doc));
        break;
      case 21: normalize_document(doc); break;
      case 22:
        if (below(8) == 0) {
          (void)m.elements.data();  // everything may have changed
        } else if (below(8) == 0) {
          // Assigns a list with equal records in the same order: the content is the same, but the
          // list was replaced as a whole.
          m.relationships = std::vector<Relationship>(m.relationships.cbegin(), m.relationships.cend());
        } else if (!doc.folders.empty()) {
          doc.folders[below(doc.folders.size())].name = word();
        }
        break;
      default: begin_change_epoch(); break;
    }
  }

 private:
  // The counter only goes up, so the id of a removed record is not given out again.
  RecordId next_id() { return RecordId::from_words(seed_, ++made_); }
  ElementType kind() {
    static constexpr ElementType kinds[] = {ElementType::BusinessActor, ElementType::Role, ElementType::Process,
                                            ElementType::ApplicationComponent, ElementType::Goal, ElementType::DataObject};
    return kinds[below(std::size(kinds))];
  }
  std::string word() {
    // Mixes capitals, an empty name and a non-ASCII letter, and contains both "ab" and "abc" so
    // that the search for "ab" in the check has something to find.
    static const char* words[] = {"klant", "Order", "abc", "ab", "", "proces", "é"};
    return words[below(std::size(words))];
  }
  Element element() {
    Element e;
    e.id = next_id();
    e.kind = kind();
    e.name = word();
    if (below(3) == 0) e.criticality = static_cast<Criticality>(below(5));
    return e;
  }
  RecordId any_element(const Model& m) {
    // About one pick in ten is an id of no element, as the counter in next_id stays far below
    // 1'000'000 in these runs. Relationships and nodes with a missing element are thus part of the
    // test.
    if (m.elements.empty() || below(10) == 0) return RecordId::from_words(seed_, 1'000'000 + below(5));
    return m.elements[below(m.elements.size())].id;
  }
  Relationship relationship(const Model& m) {
    static constexpr RelationshipType kinds[] = {RelationshipType::Serving, RelationshipType::Flow,
                                                 RelationshipType::Composition, RelationshipType::Assignment};
    Relationship r;
    r.id = next_id();
    r.kind = kinds[below(std::size(kinds))];
    // Both ends are drawn independently, so a relationship may lead from an element to itself.
    r.source = any_element(m);
    r.target = any_element(m);
    return r;
  }
  Diagram* any_view(Document& doc) { return doc.diagrams.empty() ? nullptr : &doc.diagrams[below(doc.diagrams.size())]; }
  void add_node(const Model& m, Diagram& v) {
    const RecordId e = any_element(m);
    // Keeps an element to one node per view. std::as_const selects the const lookup, so merely
    // asking does not go through non-const access to the view.
    if (std::as_const(v).has_node(e)) return;
    Node n;
    n.element = e;
    n.rect = Rect{Point{float(below(500)), float(below(500))}, Point{600.0f, 600.0f}};
    v.nodes.push_back(n);
  }
  void add_connection(const Model& m, Diagram& v) {
    if (m.relationships.empty()) return;
    const RecordId r = m.relationships[below(m.relationships.size())].id;
    // A relationship appears at most once in a view, but nothing requires nodes for its ends to be
    // there.
    if (std::as_const(v).connection(r) == nullptr) v.connections.push_back(Connection{r, Routing::Straight, {}});
  }
  Diagram view(const Document& doc) {
    Diagram v("v" + word());
    v.id = next_id();
    if (!doc.folders.empty() && below(2) == 0) v.folder = doc.folders[below(doc.folders.size())].id;
    for (std::size_t i = below(8); i > 0; --i) add_node(doc.model, v);
    for (std::size_t i = below(8); i > 0; --i) add_connection(doc.model, v);
    return v;
  }

  // The standard fixes this engine's output, and below() uses a plain remainder instead of a
  // library distribution, so a failing seed and step can be run again with the same build.
  std::mt19937_64 random_;
  std::uint64_t seed_;
  std::uint64_t made_ = 0;
};

// Finds the answer by scanning all relationships, without any index. Positions come out ascending,
// and a relationship from an element to itself is listed once because both ends are tested in one
// condition.
std::vector<std::uint32_t> plain_ends(const Model& m, const RecordId& element) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < m.relationships.size(); ++i) {
    if (m.relationships[i].source == element || m.relationships[i].target == element) out.push_back(i);
  }
  return out;
}

std::vector<std::uint32_t> plain_matches(const Model& m, const std::vector<std::string>& words) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < m.elements.size(); ++i) {
    if (element_matches_pieces(ElementFilter::all(), words, m.elements[i])) out.push_back(i);
  }
  return out;
}

// Refreshes the index, asks for its sections and then reads the row order with every bit of the
// mask set. The kept and the new index both go through these same calls, so their results can be
// compared.
std::vector<RecordId> repository_order(RepositoryIndex& index, const Model& m) {
  index.refresh(m);
  (void)index.sections(Notation::ArchiMate, std::nullopt);
  const std::span<const RecordId> order = index.row_order(~std::uint64_t{0});
  // Copies the ids, because the span only points at memory it does not own.
  return {order.begin(), order.end()};
}

// The Views pane's rows of the views of one notation, every folder open.
std::vector<ViewTreeRow> view_rows(ViewTree& tree, const Document& doc) {
  tree.refresh(doc, Notation::ArchiMate);
  std::vector<ViewTreeRow> rows;
  tree.rows([](const RecordId&) { return true; }, rows);
  return rows;
}

// Gives the first position whose key is the id, so if an id occurred twice, the index under test
// would have to report the earlier one. Going through record_key lets it serve elements,
// relationships and nodes alike.
template <class List>
std::optional<std::size_t> first_with(const List& list, const RecordId& id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (record_key(list[i]) == id) return i;
  }
  return std::nullopt;
}

// Every kind of reader, brought up to date together every `cadence` steps.
struct Readers {
  explicit Readers(int cadence) : cadence(cadence) {}

  // Brings each kept reader up to date by asking it, then compares its answer with a plain scan or
  // with a reader built on the spot. A failed ASSERT leaves only this function, so the caller must
  // look for a fatal failure itself.
  void check(const Document& doc, const std::string& where) {
    const Model& m = doc.model;
    for (const Element& e : m.elements) {
      ASSERT_EQ(elements.position(m.elements, e.id), first_with(m.elements, e.id)) << where;
    }
    for (const Relationship& r : m.relationships) {
      ASSERT_EQ(relationships.position(m.relationships, r.id), first_with(m.relationships, r.id)) << where;
    }
    if (!doc.diagrams.empty()) {
      // This is whichever view is first now. Inserting or removing a view at the front hands the
      // same index another node list, and it must not answer from the old one.
      const Diagram& v = doc.diagrams.front();
      for (const Node& n : v.nodes) ASSERT_EQ(nodes.position(v.nodes, n.element), first_with(v.nodes, n.element)) << where;
    }
    // Samples every fifth element, since plain_ends goes through all relationships for each one.
    for (std::size_t i = 0; i < m.elements.size(); i += 5) {
      ASSERT_EQ(ends.of(m, m.elements[i].id), plain_ends(m, m.elements[i].id)) << where;
    }
    // Compared inside ASSERT_TRUE, so a failure reports the step without printing two whole
    // documents.
    ASSERT_TRUE(maker.make(doc) == document_to_json(doc)) << where;
    ASSERT_EQ(analysis.findings(doc), validate_model(doc)) << where;
    ASSERT_TRUE(analysis.dependencies(m).reads(m)) << where;
    const ImpactOptions options = default_impact_options();
    const DependencyIndex fresh(m);
    // Built on fresh, which therefore has to be declared before it and is destroyed after it.
    const InheritedCriticalities fresh_inherited(fresh, m, options);
    const InheritedCriticalities& kept = analysis.inherited(m, options);
    for (const Element& e : m.elements) ASSERT_EQ(kept.criticality(m, e.id), fresh_inherited.criticality(m, e.id)) << where;
    const std::vector<std::string> words = search_pieces("ab");
    ASSERT_EQ(search.matches(m, ElementFilter::all(), words), plain_matches(m, words)) << where;
    RepositoryIndex fresh_rows;
    ASSERT_EQ(repository_order(rows, m), repository_order(fresh_rows, m)) << where;
    ASSERT_EQ(view_rows(views, doc), [&] {
      ViewTree fresh_views;
      return view_rows(fresh_views, doc);
    }()) << where;
  }

  // Steps between two checks. In 1500 steps, cadence 1 checks 1500 times and cadence 150 only 10
  // times, with up to 150 changes to catch up on each time.
  int cadence;
  // The members from here on live as long as the Readers object and are never reset by the check,
  // so each answer builds on what the reader kept from its previous one.
  IdIndex elements;
  IdIndex relationships;
  IdIndex nodes;
  RelationshipEnds ends;
  DocumentSnapshotMaker maker;
  AnalysisCache analysis;
  SearchIndex search;
  RepositoryIndex rows;
  ViewTree views;
};

TEST(ChangeLogReaders, EveryReaderAgreesWithOneMadeAnewWhileLogsFillUp) {
  // Needs a name: an unnamed object would restore the old limits at the end of this line. Being
  // declared first, it also outlives the documents and readers below.
  const ShortLogs limits(ChangeLogLimits{16, 4});
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Changes changes(seed);
    Document doc = changes.start();
    std::vector<std::unique_ptr<Readers>> readers;
    for (const int cadence : {1, 3, 17, 150}) readers.push_back(std::make_unique<Readers>(cadence));
    for (int step = 0; step < 1500; ++step) {
      changes.change(doc);
      for (const std::unique_ptr<Readers>& r : readers) {
        // Step 0 is divisible by every cadence, so all readers start out together and drift apart
        // afterwards.
        if (step % r->cadence != 0) continue;
        r->check(doc, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " cadence " +
                          std::to_string(r->cadence));
        // Stops at the first mismatch, whose message names the seed, step and cadence. Without it
        // the remaining steps would go on and report the same fault again and again.
        if (::testing::Test::HasFatalFailure()) return;
      }
      // The model's own caches, looked up as the program does.
      for (const Element& e : std::as_const(doc.model).elements) {
        ASSERT_NE(doc.model.element(e.id), nullptr) << "seed " << seed << " step " << step;
      }
    }
  }
}

// The log of a full list that is asked about one removal after another: a reader that read just
// before them is told exactly these removals, as the model's lookups show.
TEST(ChangeLogReaders, RemovalsFromAFullLogLeaveTheLookupsRight) {
  // Uses the limits in force by default, as no ShortLogs is alive here. Element i starts at
  // position i - 1.
  Model m;
  for (std::uint64_t i = 1; i <= 4096; ++i) {
    Element e;
    e.id = RecordId::from_words(7, i);
    e.name = "e";
    m.elements.push_back(e);
  }
  Relationship r;
  r.id = RecordId::from_words(8, 1);
  r.kind = RelationshipType::Serving;
  r.source = m.elements[4000].id;
  r.target = m.elements[4001].id;
  m.relationships.push_back(r);
  // Makes the model's lookup read the list once before the changes, so that it has something to
  // bring up to date.
  ASSERT_NE(m.element(m.elements.back().id), nullptr);
  for (Element& e : m.elements) e.name += "!";
  // Catches up with the 4096 edits just made, so that only the two removals lie between this
  // lookup and the next.
  ASSERT_NE(m.element(m.elements.back().id), nullptr);
  erase_if(m.elements, [](const Element& e) { return e.id == RecordId::from_words(7, 10); });
  // No lookup comes between the removals, so both have to be applied together. The element with
  // number 20 has already moved from position 19 to 18 by now.
  erase_if(m.elements, [](const Element& e) { return e.id == RecordId::from_words(7, 20); });
  for (std::size_t i = 0; i < m.elements.size(); ++i) {
    // Compares addresses, so a stale position that hits a neighbour is caught. Elements 11 to 19
    // have moved by one place and those after 20 by two.
    ASSERT_EQ(m.element(m.elements[i].id), &m.elements[i]) << i;
  }
  EXPECT_EQ(m.element(RecordId::from_words(7, 10)), nullptr);
  EXPECT_EQ(m.element(RecordId::from_words(7, 20)), nullptr);
  // The relationship's source was at position 4000 and is now at 3998, as both removed elements
  // stood before it.
  EXPECT_EQ(m.relationships_of(m.elements[3998].id).size(), 1u);
}

}  // namespace
}  // namespace korvane
