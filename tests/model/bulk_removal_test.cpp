#include "model/bulk_removal.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "model/normalize.hpp"
#include "random_document.hpp"

namespace korvane {
namespace {

// Removing a set of elements at once leaves the document that removing them one by one leaves,
// over random documents with nesting, column references, dangling ids and ids given twice.
TEST(BulkRemoval, SameDocumentAsOneByOne) {
  testing::RandomDocuments gen(41);
  int changed = 0;
  for (int round = 0; round < 400; ++round) {
    Document document = gen.document();
    normalize_document(document);  // view ids settled, so later repairs draw no new ones
    std::vector<RecordId> doomed;
    const std::size_t count = gen.below(5);
    for (std::size_t i = 0; i < count; ++i) doomed.push_back(gen.element_id());

    Document one_by_one = document;
    for (const RecordId& element : doomed) remove_element(one_by_one, element);
    Document at_once = document;
    remove_elements(at_once, doomed);
    ASSERT_EQ(at_once, one_by_one) << "round " << round;
    changed += at_once != document;
  }
  EXPECT_GT(changed, 200) << "the rounds remove something";
}

TEST(BulkRemoval, EmptyListChangesNothing) {
  Document document;
  document.diagrams.emplace_back("View");
  document.diagrams.back().id = RecordId();  // would get a new id from a repair pass
  Document before = document;
  remove_elements(document, {});
  EXPECT_EQ(document, before);
}

}  // namespace
}  // namespace korvane
