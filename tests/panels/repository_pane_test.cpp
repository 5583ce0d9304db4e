// The repository tree in headless frames: rows in display order, the click it reports with
// the modifiers, weak rows of elements not in the view, drags carrying one or all selected
// ids, the impact entry of the context menu, and rows laid out only where they are seen.
#include "panels/repository_pane.hpp"

#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <random>
#include <vector>
#include <imgui_internal.h>

#include "canvas/drag_payloads.hpp"
#include "model/doc_helpers.hpp"
#include "model/model_ops.hpp"
#include "panels/pane_harness.hpp"
#include "panels/widget_items.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;

class RepositoryTree : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    model.elements = {
        element(id(1), ElementType::BusinessActor, "beta"),
        element(id(2), ElementType::BusinessActor, "Alpha"),
        element(id(3), ElementType::BusinessActor, "alpha"),
        element(id(4), ElementType::Process, "Bestellen"),
        element(id(5), ElementType::Capability, "Kunnen"),
    };
    view.nodes.push_back(testing::node(id(2)));
    body = [this] {
      frame = RepositoryFrame{};
      frame.view = &view;
      frame.selected = selected;
      if (matches) frame.search_matches = std::span<const RecordId>(*matches);
      repository_tree(index, model, notation, frame);
      if (frame.click) clicks.push_back(*frame.click);
      if (frame.impact_request) impact = frame.impact_request;
      const std::span<const std::uint8_t> bytes = dragged_payload(kElementsPayload);
      dragged = id_list_from_bytes(bytes);
      if (!bytes.empty()) foreground_vertices = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
    };
    frames(3);
  }

  std::vector<RecordId> row_order() const { return {frame.row_order.begin(), frame.row_order.end()}; }

  Model model{"Model"};
  RepositoryIndex index;
  Notation notation = Notation::ArchiMate;
  Diagram view{"View"};
  std::vector<RecordId> selected;
  std::optional<std::vector<RecordId>> matches;
  RepositoryFrame frame;
  std::vector<RepositoryClick> clicks;
  std::optional<RecordId> impact;
  std::optional<std::vector<RecordId>> dragged;
  int foreground_vertices = 0;
};

TEST_F(RepositoryTree, SectionsRowsAndRowOrder) {
  EXPECT_EQ(labels(), (std::vector<std::string>{"Strategy (1)", "Kunnen", "Common (1)", "Bestellen", "Business (3)",
                                                "Alpha", "alpha", "beta"}));
  EXPECT_EQ(row_order(), (std::vector<RecordId>{id(5), id(4), id(2), id(3), id(1)}));
  notation = Notation::Organigram;
  frames(1);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Business (3)", "Alpha", "alpha", "beta"}));
}

TEST_F(RepositoryTree, ClickReportsTheElementWhetherItIsInTheViewAndTheModifiers) {
  click("alpha");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].element, id(3));
  EXPECT_FALSE(clicks[0].on_view);
  EXPECT_EQ(clicks[0].modifiers, ClickModifiers{});
  ui.set_modifiers(Modifiers{.ctrl = true, .shift = true});
  click("Alpha");
  ui.set_modifiers(Modifiers{});
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(clicks[1].on_view);
  EXPECT_EQ(clicks[1].modifiers, (ClickModifiers{.ctrl = true, .shift = true, .command = true}));
}

TEST_F(RepositoryTree, SelectedRowsShowSelected) {
  selected = {id(1), id(2)};
  frames(1);
  EXPECT_TRUE(find("beta")->ticked);
  EXPECT_TRUE(find("Alpha")->ticked);
  EXPECT_FALSE(find("alpha")->ticked);
}

TEST_F(RepositoryTree, ClosedSectionLeavesItsRowsOutOfTheRowOrder) {
  click("Business (3)");
  frames(1);
  EXPECT_EQ(row_order(), (std::vector<RecordId>{id(5), id(4)}));
  EXPECT_EQ(find("beta"), nullptr);
  // The open state is kept under the header text: with another count it comes back open.
  add_element(model, ElementType::Product, "Pakket");
  frames(1);
  EXPECT_NE(find("Business (4)"), nullptr);
  EXPECT_NE(find("beta"), nullptr);
}

TEST_F(RepositoryTree, DraggingASelectedRowCarriesEverySelectedElement) {
  selected = {id(1), id(5), id(2)};
  frames(1);
  start_drag("beta", ImVec2(800, 400));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(*dragged, selected);
  EXPECT_GT(foreground_vertices, 0) << "the floating label";
  release_drag();
  EXPECT_FALSE(dragged);
  EXPECT_TRUE(clicks.empty()) << "a drag is no click";
}

TEST_F(RepositoryTree, DraggingAnUnselectedRowCarriesOnlyItsElement) {
  selected = {id(1), id(5)};
  frames(1);
  start_drag("alpha", ImVec2(800, 400));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(*dragged, std::vector<RecordId>{id(3)});
  release_drag();
}

TEST_F(RepositoryTree, DragTextsAndIds) {
  const RepositoryRow row{id(7), ElementType::Goal, "Doel"};
  EXPECT_EQ(repository_drag_text(row, true, 3), "3 elementen");
  EXPECT_EQ(repository_drag_text(row, true, 1), "Doel");
  EXPECT_EQ(repository_drag_text(row, false, 3), "Doel");
  const std::vector<RecordId> sel{id(1), id(7)};
  EXPECT_EQ(repository_drag_ids(id(7), true, sel), sel);
  EXPECT_EQ(repository_drag_ids(id(7), false, sel), std::vector<RecordId>{id(7)});
  EXPECT_EQ(repository_row_hint(ElementType::BusinessActor, true), "Business Actor");
  EXPECT_EQ(repository_row_hint(ElementType::WorkPackage, false),
            "Work Package (niet in deze view: sleep naar het canvas)");
}

// A row cuts a long name off at the pane's edge; its tooltip shows the name whole with the
// type. A blank name shows "(zonder naam)" in the row, the tooltip and the drag label.
TEST_F(RepositoryTree, TooltipsShowTheWholeNameAndUnnamedElementsASubstitute) {
  const std::string long_name = "Afdeling klantcontact en nazorg voor particuliere en zakelijke klanten in Nederland";
  model.elements.push_back(element(id(6), ElementType::BusinessActor, long_name));
  model.elements.push_back(element(id(7), ElementType::Grouping, "  "));
  view.nodes.push_back(testing::node(id(7)));
  frames(2);
  const ShownItem* row = find(long_name);
  ASSERT_NE(row, nullptr);
  EXPECT_GT(ImGui::CalcTextSize(long_name.c_str()).x, row->max.x - row->min.x) << "the row cuts it off";
  ui.move_mouse(centre(*row));
  frames(2);
  EXPECT_EQ(tooltip(), long_name + "\nBusiness Actor (niet in deze view: sleep naar het canvas)");

  ASSERT_NE(find("(zonder naam)"), nullptr);
  ui.move_mouse(centre_of("(zonder naam)"));
  frames(2);
  EXPECT_EQ(tooltip(), "(zonder naam)\nGrouping");
  EXPECT_EQ(repository_drag_text(RepositoryRow{id(7), ElementType::Grouping, ""}, false, 0), "(zonder naam)");
}

TEST_F(RepositoryTree, ContextMenuAsksForTheImpactAnalysis) {
  right_click("Bestellen");
  frames(1);
  // The menu's one entry is the first row of the open popup.
  ImGuiWindow* popup = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if ((w->Flags & ImGuiWindowFlags_Popup) && w->WasActive) popup = w;
  }
  ASSERT_NE(popup, nullptr) << "the context menu opened";
  const ImVec2 start = popup->DC.CursorStartPos;
  ui.click(ImVec2(start.x + 20, start.y + ImGui::GetTextLineHeight() / 2), draw);
  ASSERT_TRUE(impact);
  EXPECT_EQ(*impact, id(4));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(RepositoryTree, SearchListsTheMatchesOnly) {
  matches = std::vector<RecordId>{id(3), id(5)};
  frames(1);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Strategy (1)", "Kunnen", "Business (1)", "alpha"}));
  matches = std::vector<RecordId>{};
  frames(1);
  EXPECT_TRUE(labels().empty());
}

TEST_F(RepositoryTree, OnlyRowsInSightAreLaidOutButAllAreInTheRowOrder) {
  for (int i = 0; i < 2000; ++i) add_element(model, ElementType::Goal, "doel " + std::to_string(10000 + i));
  frames(2);
  EXPECT_EQ(row_order().size(), 2005u);
  std::size_t rows = 0;
  for (const ShownItem& item : log) rows += item.label.starts_with("doel ");
  EXPECT_GT(rows, 5u);
  EXPECT_LT(rows, 60u);
}

// The tree keeps copies, never references into the model: an element added while the list
// is at its full capacity moves every element, and the next frames still read right.
TEST_F(RepositoryTree, AddingAnElementAtFullCapacityIsSeenSafely) {
  model.elements.shrink_to_fit();
  ASSERT_EQ(model.elements.size(), model.elements.capacity());
  const Element* before = model.elements.data();
  body = [this, inner = body] {
    inner();
    // Something later in the same frame adds an element (as the canvas or a window may).
    if (model.elements.size() == model.elements.capacity()) add_element(model, ElementType::BusinessActor, "Nieuw");
  };
  frames(1);
  ASSERT_NE(model.elements.data(), before) << "the list moved";
  frames(2);
  EXPECT_NE(find("Nieuw"), nullptr);
  EXPECT_NE(find("Business (4)"), nullptr);
  click("Nieuw");
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back().element, model.elements.back().id);
}

// Which elements the current view shows follows its nodes: moved or resized nodes sort nothing
// again, a node added, removed or given another element, another view or none are seen at once.
TEST(ViewElements, FollowTheViewsNodesAndSortOnlyWhenTheirElementsChange) {
  Diagram view{"View"};
  for (std::uint64_t n : {5, 3, 9}) view.nodes.push_back(testing::node(id(n)));
  RepositoryIndex index;
  const auto sorted = [](std::initializer_list<std::uint64_t> ns) {
    std::vector<RecordId> ids;
    for (std::uint64_t n : ns) ids.push_back(id(n));
    return ids;
  };
  const auto follow = [&](const Diagram* v) {
    follow_view_elements(index, v);
    return index.view_elements;
  };
  EXPECT_EQ(follow(&view), sorted({3, 5, 9}));
  EXPECT_EQ(index.view_element_sorts, 1u);
  view.nodes[1].rect.min.x += 40;  // a drag
  view.nodes[2].rect.max.y += 20;  // a resize
  EXPECT_EQ(follow(&view), sorted({3, 5, 9}));
  EXPECT_EQ(follow(&view), sorted({3, 5, 9}));
  EXPECT_EQ(index.view_element_sorts, 1u);

  const struct {
    const char* what;
    std::function<void(Diagram&)> change;
    std::vector<RecordId> shown;
  } changes[] = {
      {"added", [](Diagram& v) { v.nodes.push_back(testing::node(id(1))); }, sorted({1, 3, 5, 9})},
      {"element changed", [](Diagram& v) { v.nodes[0].element = id(7); }, sorted({1, 3, 7, 9})},
      {"removed", [](Diagram& v) { v.nodes.erase(v.nodes.begin() + 1); }, sorted({1, 7, 9})},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change(view);
    EXPECT_EQ(follow(&view), c.shown);
  }
  Diagram other{"Other"};
  other.nodes.push_back(testing::node(id(4)));
  EXPECT_EQ(follow(&other), sorted({4}));
  EXPECT_EQ(follow(nullptr), sorted({}));
  EXPECT_EQ(follow(&view), sorted({1, 7, 9}));
}

// The elements of a large view (sorted in parts, merged) come in the order ids compare in, ids
// that differ only in their last bytes and random ones alike, each as often as the view shows it.
TEST(ViewElements, OfALargeViewComeInTheOrderOfTheIds) {
  std::mt19937_64 random(5);
  for (const std::size_t count : {std::size_t{3}, std::size_t{200'003}, std::size_t{600'001}}) {
    Diagram view{"View"};
    std::vector<RecordId> ids;
    for (std::size_t i = 0; i < count; ++i) {
      const RecordId element = i % 3 == 0 ? RecordId::from_words(random(), random())
                                          : RecordId::from_words(std::uint64_t{1} << 32, random() % (count / 2 + 1));
      ids.push_back(element);
      view.nodes.push_back(testing::node(element));
    }
    RepositoryIndex index;
    follow_view_elements(index, &view);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(index.view_elements, ids) << count;
  }
}

}  // namespace
}  // namespace korvane
