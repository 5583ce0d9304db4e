// The validation index gives the list validate_model gives after every change of a random edit
// sequence, and checks only what a change touches.
#include "analysis/validation_index.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "analysis/model_builder.hpp"
#include "model/normalize.hpp"

namespace korvane {
namespace {

using testing::numbered_id;

// Random documents and edits with every kind of finding in reach: names from a few words (so
// that duplicates occur), blank names and documentation, relationships of any kind between any
// ids (also missing ones), views with missing elements, nestings without relationship and
// references to views that do not exist.
class ValidationEditor {
 public:
  // All choices come from this one generator, so the seed in a failure message is enough to replay
  // the run.
  explicit ValidationEditor(unsigned seed) : random_(seed) {}

  // Elements come first, because relationships and nodes draw their ends from them.
  Document make() {
    Document doc;
    for (int i = 0; i < 30; ++i) doc.model.elements.push_back(element());
    for (int i = 0; i < 40; ++i) doc.model.relationships.push_back(relationship(doc));
    for (int v = 0; v < 4; ++v) doc.diagrams.push_back(view(doc));
    return doc;
  }

  // Makes one random change. The cases write straight into the document without repairing what
  // refers to it, so dangling ends and broken nestings stay for later steps. A case whose list is
  // empty does nothing.
  void edit(Document& doc) {
    Model& m = doc.model;
    switch (below(22)) {
      case 0: if (!m.elements.empty()) m.elements[below(m.elements.size())].name = name(); break;
      case 1: if (!m.elements.empty()) m.elements[below(m.elements.size())].kind = kind(); break;
      case 2: if (!m.elements.empty()) m.elements[below(m.elements.size())].documentation = below(2) ? "" : " d "; break;
      // The position may equal the size, which inserts at the end.
      case 3: m.elements.insert(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size() + 1)), element()); break;
      // Relationships and nodes of the erased element stay and now refer to nothing.
      case 4: if (!m.elements.empty()) m.elements.erase(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size()))); break;
      case 5: m.relationships.push_back(relationship(doc)); break;
      case 6: if (!m.relationships.empty()) m.relationships.erase(m.relationships.begin() + static_cast<std::ptrdiff_t>(below(m.relationships.size()))); break;
      case 7: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].target = end(doc); break;
      case 8: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].kind = relationship_kind(); break;
      case 9:
        // Only the order changes, which matters because the findings follow it and the later of
        // two duplicates is the one reported.
        if (m.relationships.size() > 1) std::swap(m.relationships[below(m.relationships.size())], m.relationships[0]);
        break;
      case 10: {
        const RecordId gone = end(doc);
        // Removes several relationships at once. The drawn id may be a missing one, and then the
        // dangling relationships to it go.
        erase_if(m.relationships, [&](const Relationship& r) { return r.source == gone || r.target == gone; });
        break;
      }
      case 11: if (Diagram* d = any_view(doc)) d->nodes.push_back(Node{end(doc), Rect{}, {}, {}, {}, {}}); break;
      case 12: if (Diagram* d = any_view(doc); d && !d->nodes.empty()) d->nodes.erase(d->nodes.begin()); break;
      case 13:
        if (Diagram* d = any_view(doc); d && !d->nodes.empty()) {
          Node& n = d->nodes[below(d->nodes.size())];
          n.parent = end(doc);
          // The nesting is either empty or an id from the same draw as the ends, which is not
          // meant to name a relationship.
          n.nesting = below(2) ? std::nullopt : std::optional<RecordId>(end(doc));
        }
        break;
      case 14: if (Diagram* d = any_view(doc)) d->notation = static_cast<Notation>(below(kNotationCount)); break;
      case 15: if (Diagram* d = any_view(doc)) d->name = name(); break;
      case 16: if (Diagram* d = any_view(doc)) d->view_refs.push_back(ViewRef{view_id(doc), Rect{}}); break;
      case 17: if (Diagram* d = any_view(doc); d && !d->view_refs.empty()) d->view_refs.pop_back(); break;
      case 18: doc.diagrams.insert(doc.diagrams.begin() + static_cast<std::ptrdiff_t>(below(doc.diagrams.size() + 1)), view(doc)); break;
      case 19: if (!doc.diagrams.empty()) doc.diagrams.erase(doc.diagrams.begin() + static_cast<std::ptrdiff_t>(below(doc.diagrams.size()))); break;
      case 20: if (below(4) == 0) normalize_document(doc); break;
      // Runs in one of four draws of this case, so broken states last for a number of steps before
      // they are normalized.
      default:
        // Two elements with one id for a while: validated whole, then followed again.
        if (m.elements.size() > 1) m.elements[below(m.elements.size())].id = m.elements[0].id;
        break;
    }
  }

 private:
  // Gives 0 to n - 1, and 0 for an empty range, where a modulo by zero would be undefined. Callers
  // that index a list must still check that it isn't empty.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
  std::string name() {
    // Duplicates are compared trimmed and without case, so "Klant" and "klant " collide, as do
    // "Ärger" and "äRGER". The two blank names give the finding for a missing name.
    static const char* names[] = {"Klant", "klant ", "Order", "", "  ", "Ärger", "äRGER"};
    return names[below(std::size(names))];
  }
  ElementType kind() {
    // Few kinds, because two elements are duplicates only when their types agree as well.
    static const ElementType kinds[] = {ElementType::BusinessActor, ElementType::Role, ElementType::Process,
                                        ElementType::ApplicationComponent, ElementType::Goal};
    return kinds[below(std::size(kinds))];
  }
  RelationshipType relationship_kind() {
    switch (below(6)) {
      case 0: return RelationshipType::Serving;
      case 1: return RelationshipType::Assignment;
      case 2: return RelationshipType::access(static_cast<AccessKind>(below(4)));
      case 3: return RelationshipType::association(below(2) == 0);
      case 4: return RelationshipType::Specialization;
      default: return RelationshipType::Composition;
    }
  }
  Element element() {
    Element e;
    // Elements, relationships and view names share one counter, so no number is handed out twice.
    e.id = numbered_id(static_cast<std::uint32_t>(++next_));
    e.kind = kind();
    e.name = name();
    e.documentation = below(3) == 0 ? "" : "doc";
    return e;
  }
  // Mostly an element's id, now and then one no element has.
  RecordId end(const Document& doc) {
    // Five ids far above what the counter reaches in a run. With so few, several relationships can
    // share the same missing end.
    if (doc.model.elements.empty() || below(8) == 0) return numbered_id(static_cast<std::uint32_t>(50'000 + below(5)));
    return doc.model.elements[below(doc.model.elements.size())].id;
  }
  Relationship relationship(const Document& doc) {
    Relationship r;
    // The offset keeps relationship ids apart from those of elements and from the missing ones.
    r.id = numbered_id(static_cast<std::uint32_t>(100'000 + ++next_));
    r.kind = relationship_kind();
    r.source = end(doc);
    // About one in six relationships leads from an element to itself.
    r.target = below(6) == 0 ? r.source : end(doc);
    return r;
  }
  RecordId view_id(const Document& doc) {
    // Like end, but for views: one in four draws, and each draw without views, gives an id that no
    // view has.
    if (doc.diagrams.empty() || below(4) == 0) return numbered_id(static_cast<std::uint32_t>(60'000 + below(3)));
    return doc.diagrams[below(doc.diagrams.size())].id;
  }
  Diagram view(const Document& doc) {
    Diagram d("View " + std::to_string(++next_));
    d.notation = static_cast<Notation>(below(kNotationCount));
    // Zero to five nodes, so empty views occur too.
    for (std::size_t n = below(6); n > 0; --n) d.nodes.push_back(Node{end(doc), Rect{}, {}, {}, {}, {}});
    return d;
  }
  Diagram* any_view(Document& doc) {
    // The pointer goes into the list of views and holds only until a view is inserted or erased.
    return doc.diagrams.empty() ? nullptr : &doc.diagrams[below(doc.diagrams.size())];
  }

  // Declared before the counter; both carry on over all edits, so new ids stay unique throughout
  // one run.
  std::mt19937 random_;
  std::uint64_t next_ = 0;
};

// The findings as lines, so that a difference reads.
std::vector<std::string> lines(const std::vector<Finding>& findings) {
  // The kind of the subject is not in the line. The test therefore compares the findings
  // themselves as well.
  std::vector<std::string> out;
  for (const Finding& f : findings) {
    out.push_back(std::to_string(static_cast<int>(f.severity)) + " " + f.message + " @" + f.subject.to_text() +
                  (f.view ? " in " + f.view->to_text() : ""));
  }
  return out;
}

TEST(ValidationIndex, GivesTheWholeValidationAfterEveryRandomEdit) {
  // Forty seeds of 150 steps give 6000 comparisons, each against a list computed from scratch.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    ValidationEditor editor(seed);
    Document doc = editor.make();
    // One index lives through all steps of a seed, so a mistake in following one change also shows
    // in later steps.
    ValidationIndex index;
    for (int step = 0; step < 150; ++step) {
      // One to three edits before each look: seed 3 gives one, seed 1 two and seed 2 three. The
      // index must cope with several changes at once.
      for (int i = static_cast<int>(seed % 3); i >= 0; --i) editor.edit(doc);
      // Only every fifth step starts a new epoch, so the index is tested both within an epoch and
      // across its border.
      if (step % 5 == 0) begin_change_epoch();
      const std::vector<Finding> expected = validate_model(doc);
      const std::vector<Finding>& found = index.findings(doc);
      // The lines are compared first because their difference can be read. ASSERT ends the test
      // there, as later steps would only repeat the failure.
      ASSERT_EQ(lines(found), lines(expected)) << "seed " << seed << " step " << step;
      ASSERT_EQ(found, expected) << "seed " << seed << " step " << step;
    }
  }
}

// Uses the counters of the index to show that it followed a change instead of validating again;
// equal lists alone would not prove that.
TEST(ValidationIndex, ARenameChecksWhatNamesTheElementOnly) {
  testing::ModelBuilder b;
  Document doc;
  for (int i = 0; i < 2000; ++i) b.element("Element " + std::to_string(i));
  // Each other element hangs on element 0, so none lacks a relationship, while the missing
  // documentation and views still give findings that name each element.
  for (int i = 1; i < 2000; ++i) b.relate(RelationshipType::Serving, b.model.elements[0].id, b.model.elements[i].id);
  doc.model = std::move(b.model);
  ValidationIndex index;
  (void)index.findings(doc);
  // Taken after the first call, which validates everything once.
  const std::size_t revisions = index.revisions();
  EXPECT_EQ(index.findings(doc), validate_model(doc));
  EXPECT_EQ(index.revisions(), revisions) << "nothing changed, nothing joined";

  // Besides the new duplicate, the existing findings about element 700 must show its new name.
  doc.model.elements[700].name = "Element 3";  // now a duplicate of the fourth element
  EXPECT_EQ(index.findings(doc), validate_model(doc));
  // The one full run is the first call.
  EXPECT_EQ(index.full_runs(), 1u) << "followed, not validated whole";
  // The list was put together once more for the rename, however many of its findings changed.
  EXPECT_EQ(index.revisions(), revisions + 1);
}

}  // namespace
}  // namespace korvane
