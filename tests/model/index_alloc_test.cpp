// A verified hit of the id cache allocates nothing, and the repair pass over a sound document
// allocates for each view, not for each of its nodes and connections.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "model/document.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "model/records.hpp"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace korvane {
namespace {

TEST(IdIndexAllocation, VerifiedHitsAllocateNothing) {
  Model model;
  std::vector<RecordId> ids;
  for (int i = 0; i < 1000; ++i) ids.push_back(add_element(model, ElementType::Process, "p"));
  for (const RecordId& id : ids) ASSERT_NE(model.element(id), nullptr);
  ASSERT_GT(g_allocations.load(), 0);  // the counting operator new is in use
  const long before = g_allocations.load();
  std::size_t found = 0;
  for (int round = 0; round < 3; ++round) {
    for (const RecordId& id : ids) found += model.element(id) != nullptr;
  }
  EXPECT_EQ(g_allocations.load(), before);
  EXPECT_EQ(found, 3000u);
}

// Views of 300 nodes (every tenth nested in the node before it through a Composition) and 500
// connections, ArchiMate and ERD (every table drawn in its database through its Realization):
// sound, as a file the program wrote is, so the pass finds nothing to do and makes no set of a
// view's elements or relationships on the way.
TEST(RepairAllocation, ASoundDocumentCostsAFewAllocationsPerView) {
  Document doc;
  Model& model = doc.model;
  constexpr int kViews = 4;
  for (int v = 0; v < kViews; ++v) {
    const bool erd = v % 2 == 1;
    Diagram view("v");
    view.notation = erd ? Notation::Erd : Notation::ArchiMate;
    std::vector<RecordId> shown;
    for (int k = 0; k < 300; ++k) {
      const bool nested = k % 10 == 9;
      const ElementType kind = !erd ? ElementType::ApplicationComponent
                                    : (nested ? ElementType::Artifact : ElementType::DataObject);
      const RecordId e = add_element(model, kind, "e");
      view.add_node(e, Point{static_cast<float>(k) * 200, 0});
      if (nested) {
        const RelationshipType link = erd ? RelationshipType::Realization : RelationshipType::Composition;
        const Result<RecordId> r = erd ? add_relationship(model, link, e, shown.back())
                                       : add_relationship(model, link, shown.back(), e);
        ASSERT_TRUE(r.ok());
        view.nodes.back().parent = shown.back();
        view.nodes.back().nesting = *r;
        view.connections.push_back(Connection{*r, Routing::Straight, {}});
      }
      shown.push_back(e);
    }
    for (std::size_t k = 0; view.connections.size() < 500; ++k) {
      const Result<RecordId> r = add_relationship(model, RelationshipType::association(false), shown[k % shown.size()],
                                                  shown[(k * 7 + 3) % shown.size()]);
      ASSERT_TRUE(r.ok());
      view.connections.push_back(Connection{*r, Routing::Straight, {}});
    }
    doc.diagrams.push_back(std::move(view));
  }
  // The caches up to date, as opening a file makes them before the pass.
  (void)model.element(model.elements.back().id);
  (void)model.relationship(model.relationships.back().id);
  const Document before = doc;
  const long allocations = g_allocations.load();
  normalize_document(doc);
  const long made = g_allocations.load() - allocations;
  ASSERT_TRUE(doc == before) << "the document is sound";
  EXPECT_LT(made, 16 * kViews) << "allocations for 1,200 nodes and 2,000 connections";
}

}  // namespace
}  // namespace korvane
