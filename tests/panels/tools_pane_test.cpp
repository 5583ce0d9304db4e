// The Tools pane in headless frames: choosing entries, bulk mode by double click, tiles and
// rows, hover texts, the tool modes, "Ordenen" and dragging a placing entry.
#include "panels/tools_pane.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "canvas/drag_payloads.hpp"
#include "panels/pane_harness.hpp"
#include "panels/widget_items.hpp"

namespace korvane {
namespace {

// Drives the pane function through headless frames and checks what simulated mouse input does to
// the state it is given. A test calls show first, which installs the frame body and draws, because
// clicks and lookups go by the labels of drawn items. The pane gets the fixture's notation, tool,
// bulk and type_names, and tests read the outcome from those same fields or from the items drawn.
// The state carries over from click to click, so each expectation depends on the clicks before it.
class ToolsPane : public testing::PaneTest {
 protected:
  void show(Notation n) {
    notation = n;
    // The body reads the fields anew in each frame, so a test can flip type_names without calling
    // show again. The |= keeps a report that lasts one frame from being wiped by the frames after
    // it.
    body = [this] { arranged |= tools_pane(notation, tool, bulk, type_names); };
    frames(3);
  }
  void double_click(const std::string& label) {
    click(label);
    click(label);
  }
  // Clicks far enough apart in time not to make a double click.
  void single_click(const std::string& label) {
    click(label);
    // The wait follows the click, so the next click starts a new count, whichever entry it lands
    // on.
    frames(30);
  }

  Notation notation = Notation::ArchiMate;
  Tool tool;
  bool bulk = false;
  bool type_names = false;
  bool arranged = false;
};

TEST_F(ToolsPane, ClickChoosesTheToolAndClickingAgainReturnsToSelect) {
  show(Notation::ArchiMate);
  // Set by hand, so that finding it false below proves the click cleared it.
  bulk = true;
  single_click("Business Actor");
  EXPECT_EQ(tool, Tool::place_element(ElementType::BusinessActor));
  EXPECT_FALSE(bulk) << "a click switches bulk mode off";
  EXPECT_TRUE(find("Business Actor")->ticked);
  bulk = true;
  single_click("Business Actor");
  EXPECT_EQ(tool, Tool::select());
  EXPECT_FALSE(bulk);
  single_click("Serving");
  EXPECT_EQ(tool, Tool::draw_relationship(RelationshipType::Serving));
  single_click("Auto-relatie (kies na het trekken)");
  EXPECT_EQ(tool, Tool::auto_relationship());
}

// The second click of a double click first deselects the entry, then the double click
// selects it again, in bulk mode.
TEST_F(ToolsPane, DoubleClickOnAPlacingEntryEndsInItsToolWithBulkMode) {
  show(Notation::Bpmn);
  double_click("Task");
  EXPECT_EQ(tool, Tool::place_bpmn(BpmnShape::Task));
  EXPECT_TRUE(bulk);
  // Ticks and outlines are read from drawn items, so one more frame shows the state the second
  // click left.
  frames(1);
  EXPECT_TRUE(find("Task")->ticked);
  EXPECT_EQ(find("Task")->detail, "bulk") << "the 2-unit outline of bulk mode";
  // A single click ends bulk mode again.
  frames(30);
  click("Task");
  EXPECT_EQ(tool, Tool::select());
  EXPECT_FALSE(bulk);
}

TEST_F(ToolsPane, DoubleClickOnAConnectionEntrySelectsAndDeselects) {
  show(Notation::Bpmn);
  // The first click chooses the entry and the second deselects it; unlike with "Task", the double
  // click does not choose it again.
  double_click("Sequence flow");
  EXPECT_EQ(tool, Tool::select());
  EXPECT_FALSE(bulk);
}

TEST_F(ToolsPane, TwoSlowClicksAreNoDoubleClick) {
  show(Notation::Dmn);
  click("Decision");
  frames(30);  // half a second
  click("Decision");
  // "Decision" is a placing entry, so a double click would have ended in its tool with bulk mode
  // on.
  EXPECT_EQ(tool, Tool::select());
  EXPECT_FALSE(bulk);
}

TEST_F(ToolsPane, EveryNotationShowsItsEntriesAndModes) {
  for (Notation n : {Notation::ArchiMate, Notation::Bpmn, Notation::Erd, Notation::Organigram, Notation::Dmn}) {
    show(n);
    EXPECT_NE(find("Selecteren"), nullptr);
    EXPECT_NE(find("Slepen"), nullptr);
    // The expected titles come from the palette itself, so a section added there is checked here
    // too.
    for (const PaletteSection& section : palette_sections(n)) {
      EXPECT_NE(find(std::string(section.title)), nullptr) << section.title;
    }
  }
  show(Notation::Raci);
  EXPECT_EQ(find("Selecteren"), nullptr) << "a RACI view shows no tool modes";
  // Shows that the pane did draw its entries, so the missing tool modes are not due to an empty
  // pane.
  EXPECT_NE(find("Business Actor"), nullptr);
  EXPECT_EQ(find("Ordenen"), nullptr);
}

TEST_F(ToolsPane, ToolModes) {
  show(Notation::Erd);
  // Panning comes first, so that "Selecteren" has a tool to change.
  single_click("Slepen");
  EXPECT_EQ(tool, Tool::pan());
  EXPECT_TRUE(find("Slepen")->ticked);
  single_click("Selecteren");
  EXPECT_EQ(tool, Tool::select());
  EXPECT_TRUE(find("Selecteren")->ticked);
}

TEST_F(ToolsPane, OrganigramReportsOrdenen) {
  show(Notation::Organigram);
  // Drawing the pane alone must not report an arrange.
  EXPECT_FALSE(arranged);
  single_click("Ordenen");
  EXPECT_TRUE(arranged);
  click("Valt onder (sleep naar de afdeling erboven)");
  EXPECT_EQ(tool, Tool::draw_org_link());
}

TEST_F(ToolsPane, TilesWrapAndRowsTakeTheWidth) {
  pane_size = ImVec2(220, 700);
  show(Notation::ArchiMate);
  const ShownItem* first = find("Resource");
  const ShownItem* second = find("Capability");
  ASSERT_TRUE(first && second);
  EXPECT_FLOAT_EQ(first->max.x - first->min.x, 34.0f);
  EXPECT_FLOAT_EQ(first->max.y - first->min.y, 34.0f);
  EXPECT_FLOAT_EQ(second->min.x - first->max.x, 3.0f);
  EXPECT_FLOAT_EQ(second->min.y, first->min.y);
  // The nine Common tiles do not fit on one line of this pane.
  EXPECT_GT(find("Location")->min.y, find("Process")->min.y);

  type_names = true;
  frames(2);
  // Looked up again, since the items found earlier describe the tile layout.
  first = find("Resource");
  second = find("Capability");
  EXPECT_FLOAT_EQ(first->max.y - first->min.y, 26.0f);
  EXPECT_GT(first->max.x - first->min.x, 180.0f);
  EXPECT_GT(second->min.y, first->min.y);
}

// With type names, a label wider than the pane wraps and its row grows to hold it.
TEST_F(ToolsPane, ARowGrowsForALabelThatWraps) {
  pane_size = ImVec2(220, 700);
  type_names = true;
  show(Notation::ArchiMate);
  const ShownItem* wide = find("Auto-relatie (kies na het trekken)");
  const ShownItem* next = find("Composition");
  ASSERT_TRUE(wide && next);
  // This asks for at least 32, so a row left at the usual 26 fails.
  EXPECT_GE(wide->max.y - wide->min.y, 2 * 13.0f + 6.0f) << "two lines of 13 with room";
  EXPECT_GE(next->min.y, wide->max.y);
  EXPECT_FLOAT_EQ(next->max.y - next->min.y, 26.0f);
}

TEST_F(ToolsPane, HoveringAnEntryShowsATooltip) {
  show(Notation::Erd);
  ui.move_mouse(centre_of("Tabel"));
  frames(3);
  ImGuiWindow* window = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(window, nullptr);
  // ImGui keeps a window it has once made, so its existence alone does not show that the tooltip
  // is visible now.
  EXPECT_TRUE(window->Active || window->WasActive);
}

TEST_F(ToolsPane, DraggingAPlacingEntryCarriesItsPayloadAndPaintsItsIcon) {
  show(Notation::Bpmn);
  std::vector<std::uint8_t> seen;
  int foreground_vertices = 0;
  body = [this, &seen, &foreground_vertices] {
    tools_pane(notation, tool, bulk, type_names);
    const std::span<const std::uint8_t> bytes = dragged_payload(kPalettePayload);
    // Copied in each frame, so the bytes outlive the payload and become empty once the drag has
    // ended.
    seen.assign(bytes.begin(), bytes.end());
    foreground_vertices = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
  };
  frames(2);
  start_drag("Lane", ImVec2(700, 300));
  EXPECT_EQ(palette_drop_from_bytes(seen), PaletteDrop{BpmnShape::Lane});
  EXPECT_GT(foreground_vertices, 0) << "the icon floats at the pointer";
  release_drag();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(tool, Tool::select()) << "a drag is no click";
}

TEST_F(ToolsPane, ConnectionEntriesCannotBeDragged) {
  show(Notation::Erd);
  bool dragging = false;
  body = [this, &dragging] {
    tools_pane(notation, tool, bulk, type_names);
    // Asks for a payload of whatever type and remembers it from each frame, so even a brief drag
    // is caught.
    dragging |= ImGui::GetDragDropPayload() != nullptr;
  };
  frames(2);
  start_drag("Relatie 1 : N", ImVec2(700, 300));
  EXPECT_FALSE(dragging);
  release_drag();
}

}  // namespace
}  // namespace korvane
