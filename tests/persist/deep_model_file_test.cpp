// Model files whose folders and nodes nest as deep as the file lets them, through the reader,
// the repair pass and the writer: a chain of a million folders, each in the one before, and a
// view of a million nodes, each nested in the one before, are read whole, every parent kept;
// the folder operations and the Views pane's rows walk the chain without a call per level on
// the stack; and written again the files are the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/deep_documents.hpp"
#include "model/folders.hpp"
#include "model/view_tree.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

constexpr std::size_t kDepth = 1'000'000;

TEST(DeepModelFile, AMillionFoldersEachInTheOneBefore) {
  testing::FolderChainViews where;
  const std::string text = model_file_text(testing::folder_chain_document(kDepth, &where));
  Result<Document> opened = parse_model_file(text);
  ASSERT_TRUE(opened) << opened.error();
  Document& document = *opened;
  ASSERT_EQ(document.folders.size(), kDepth);
  for (std::size_t i = 1; i < kDepth; ++i) ASSERT_EQ(document.folders[i].parent, document.folders[i - 1].id) << i;

  const RecordId top = document.folders.front().id;
  const RecordId deepest = document.folders.back().id;
  EXPECT_TRUE(folder_within(document, deepest, top));
  EXPECT_FALSE(move_folder(document, top, deepest)) << "a folder never goes below itself";
  const std::string path = folder_path(document, deepest);
  EXPECT_EQ(path.rfind("Map 0 / Map 1 / ", 0), 0u);
  EXPECT_TRUE(path.ends_with(" / Map " + std::to_string(kDepth - 1)));

  ViewTree tree;
  tree.refresh(document, Notation::ArchiMate);
  std::vector<ViewTreeRow> rows;
  tree.rows([](const RecordId&) { return true; }, rows);
  EXPECT_EQ(rows.size(), kDepth + 3);

  EXPECT_TRUE(model_file_text(document) == text) << "written again, the file differs";
}

TEST(DeepModelFile, AViewOfAMillionNodesEachNestedInTheOneBefore) {
  const std::string text =
      model_file_text(testing::node_chain_document(testing::DeepNodes::NestedComponents, kDepth));
  Result<Document> opened = parse_model_file(text);
  ASSERT_TRUE(opened) << opened.error();
  const Diagram& view = opened->diagrams.front();
  ASSERT_EQ(view.nodes.size(), kDepth);
  for (std::size_t i = 1; i < kDepth; ++i) ASSERT_EQ(view.nodes[i].parent, view.nodes[i - 1].element) << i;
  EXPECT_EQ(view.paint_order(), view.node_elements());
  EXPECT_TRUE(model_file_text(*opened) == text) << "written again, the file differs";
}

}  // namespace
}  // namespace korvane
