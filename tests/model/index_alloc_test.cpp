// A verified hit of the id cache allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "model/model_ops.hpp"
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

}  // namespace
}  // namespace korvane
