// Chains of nodes, each nested in the one before, as deep as a model file can make them, through
// what the canvas does to all of them at once: the selection copied (given innermost first),
// pasted into an empty view of the notation (every container fitted around what it holds),
// and removed from its view; and the pool pass on a chain of lanes that a damaged file put
// each beside the lane it is nested in, which moves every lane into its place with what it
// holds. Each costs the chain once: a walk per node up or down the chain took minutes here.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "canvas/clipboard.hpp"
#include "canvas/layout.hpp"
#include "canvas/selection.hpp"
#include "model/deep_documents.hpp"

namespace korvane {
namespace {

using testing::DeepNodes;

constexpr std::size_t kDepth = 200'000;

bool holds(const Rect& outer, const Rect& inner) {
  return outer.min.x <= inner.min.x && inner.max.x <= outer.max.x && outer.min.y <= inner.min.y &&
         inner.max.y <= outer.max.y;
}

TEST(DeepNesting, CopyPasteAndRemoveAChainOfNestedNodes) {
  for (const DeepNodes kind : {DeepNodes::NestedComponents, DeepNodes::LanesInLanes}) {
    SCOPED_TRACE(kind == DeepNodes::NestedComponents ? "ArchiMate" : "BPMN");
    Document document = testing::node_chain_document(kind, kDepth);
    Diagram target("Doel");
    target.notation = document.diagrams.front().notation;
    document.diagrams.push_back(std::move(target));
    const std::vector<RecordId> chain = document.diagrams.front().node_elements();

    const SelectionSet innermost_first{std::vector<RecordId>(chain.rbegin(), chain.rend()), {}, {}};
    const std::optional<ClipboardSelection> copy = copy_selection(document, document.diagrams.front(), innermost_first);
    ASSERT_TRUE(copy.has_value());
    ASSERT_EQ(copy->nodes.size(), kDepth);
    EXPECT_EQ(copy->nodes.front().element, chain.front()) << "outermost first";

    const PasteResult pasted = paste_selection(document, 1, *copy, false, {0, 0}, Routing::Straight, false);
    const Diagram& view = document.diagrams[1];
    ASSERT_EQ(view.nodes.size(), kDepth);
    for (std::size_t i = 1; i < kDepth; ++i) {
      const Node& inner = view.nodes[i];
      if (!inner.parent) continue;  // a lane pasted without a nesting relationship
      ASSERT_TRUE(holds(view.node(*inner.parent)->rect, inner.rect)) << i;
    }

    CanvasState state;
    state.selected_nodes = pasted.pasted.nodes;
    std::reverse(state.selected_nodes.begin(), state.selected_nodes.end());
    remove_selection_from_view(state, document, 1, {});
    EXPECT_TRUE(document.diagrams[1].nodes.empty());
  }
}

TEST(DeepNesting, ThePoolPassMovesAChainOfLanesIntoPlaceOnce) {
  Document document = testing::node_chain_document(DeepNodes::LanesBeside, kDepth);
  Diagram& view = document.diagrams.front();
  settle_views_after_reading(document);
  for (std::size_t i = 1; i < kDepth; ++i) {
    ASSERT_TRUE(holds(view.nodes[i - 1].rect, view.nodes[i].rect)) << i;
  }
  EXPECT_FALSE(lay_out_bpmn_pools(view, std::nullopt)) << "a second pass moves nothing";
}

}  // namespace
}  // namespace korvane
