// The edit commands on the current view: every refusal, copy and paste offsets, cut and
// paste, duplicate, the paste report, and the commands reached from the frame's input.
#include "shell/edit_commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model_ops.hpp"
#include "shell/app.hpp"
#include "shell/dock_layout.hpp"
#include "shell/pane_dispatch.hpp"
#include "support/fakes.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// Builds the rectangle from its two corners. The default size is shared by the nodes and the
// expected values, so comparing with box(40, 40) checks that a paste kept the size as well as the
// position.
Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

class EditCommands : public ::testing::Test {
 protected:
  // Looked up on each call because tests switch views and add diagrams, which can move the
  // vector's contents. It dereferences the index without a check, so it may not be used once a
  // setup has closed the view.
  Diagram& view() { return state.document.diagrams[*current_view_index(state)]; }
  Model& model() { return state.document.model; }
  // Puts the element in the model and a node for it in the current view. Removing the node from
  // the view leaves the element in the model, which several tests rely on.
  RecordId node(ElementType kind, const char* name, Rect rect) {
    const RecordId id = add_element(model(), kind, name);
    view().nodes.push_back(Node{id, rect, {}, {}, {}, {}});
    return id;
  }
  void run(EditCommand command) { run_edit_command(state, clipboard, command); }
  const Node& last_node() { return view().nodes.back(); }

  // Two clipboards take part: state.clipboard holds the copied items that paste uses, and the
  // recorder below it stands for the system clipboard and receives the names as text.
  AppState state;
  testing::RecordingClipboard clipboard;
};

constexpr EditCommand kAllCommands[] = {EditCommand::Cut,       EditCommand::Copy,           EditCommand::Paste,
                                        EditCommand::Duplicate, EditCommand::RemoveFromView, EditCommand::SelectAll,
                                        EditCommand::Rename};

// One row of the refusal table: a situation, the commands that must be refused in it, and the
// status message they share. The same situation appears in several rows when different commands
// give different messages.
struct Refusal {
  const char* what;
  // Runs after the test document has been built and receives the id of node A, so a row can select
  // that node without knowing its id beforehand.
  std::function<void(AppState&, const RecordId& node)> setup;
  std::vector<EditCommand> commands;
  const char* message;
};

TEST_F(EditCommands, EveryRefusalIsAStatusMessageAndChangesNothing) {
  using C = EditCommand;
  const std::vector<Refusal> refusals = {
      {"view not open in a tab", [](AppState& s, const RecordId&) { s.open_views.clear(); },
       {std::begin(kAllCommands), std::end(kAllCommands)}, kNoViewOpen},
      {"current view past the end", [](AppState& s, const RecordId&) { s.current_view.set(s.document, 5); },
       {std::begin(kAllCommands), std::end(kAllCommands)}, kNoViewOpen},
      {"nothing selected", [](AppState&, const RecordId&) {}, {C::Cut, C::Copy}, kNothingToCopy},
      {"nothing selected", [](AppState&, const RecordId&) {}, {C::Duplicate}, kNothingToDuplicate},
      {"nothing copied yet", [](AppState&, const RecordId&) {}, {C::Paste}, kNothingCopied},
      {"nothing selected", [](AppState&, const RecordId&) {}, {C::Rename}, kSelectOneElement},
      {"a connection only",
       [](AppState& s, const RecordId&) { s.canvas.selection = Selection::connection(s.document.model.relationships[0].id); },
       {C::Cut, C::Copy}, kNothingToCopy},
      {"a connection",
       [](AppState& s, const RecordId&) { s.canvas.selection = Selection::connection(s.document.model.relationships[0].id); },
       {C::Rename}, kRenameInProperties},
      {"a node whose name is being edited",
       [](AppState& s, const RecordId& n) {
         s.canvas.selection = Selection::node(n);
         // The rename is already open on the selected node with changed text. The refusal must
         // leave it alone: starting again would replace "Ander" with the element's name.
         s.canvas.rename = InlineRename{std::nullopt, "A", "Ander", n, false, 3};
       },
       {C::Rename}, kRenameInProperties},
      {"a note", [](AppState& s, const RecordId&) { s.canvas.selection = Selection::note(0); }, {C::Rename},
       kSelectOneElement},
      {"a reference to a deleted view", [](AppState& s, const RecordId&) { s.canvas.selection = Selection::view_ref(0); },
       {C::Rename}, kSelectOneElement},
      {"RACI view without heading",
       [](AppState& s, const RecordId&) { s.document.diagrams[0].notation = Notation::Raci; },
       {C::RemoveFromView, C::Rename}, kSelectMatrixHeading},
      {"RACI view without heading",
       [](AppState& s, const RecordId&) { s.document.diagrams[0].notation = Notation::Raci; },
       {C::Cut, C::Copy, C::Paste, C::Duplicate, C::SelectAll}, kNotInRaciView},
      {"RACI view with a heading",
       [](AppState& s, const RecordId& n) {
         s.document.diagrams[0].notation = Notation::Raci;
         s.canvas.selection = Selection::node(n);
       },
       {C::Cut, C::Copy, C::Paste, C::Duplicate, C::SelectAll}, kNotInRaciView},
  };
  for (const Refusal& refusal : refusals) {
    for (const EditCommand command : refusal.commands) {
      SCOPED_TRACE(std::string(refusal.what) + ", command " + std::to_string(static_cast<int>(command)));
      // A new state for each pair of row and command, so that a selection or notation from one
      // setup cannot leak into the next.
      state = AppState();
      const RecordId a = node(ElementType::Goal, "A", box(0, 0));
      const RecordId b = node(ElementType::Goal, "B", box(300, 0));
      const RecordId r = *add_relationship(model(), RelationshipType::Association, a, b);
      // The document holds one of each thing that a setup can select: the connection, note 0 and
      // view reference 0. The reference carries an id that no diagram here was given, which makes
      // it point to a deleted view.
      view().connections.push_back(Connection{r, Routing::Straight, {}});
      view().notes.push_back(Note{box(0, 200), "N"});
      view().view_refs.push_back(ViewRef{RecordId::from_words(9, 9), box(0, 400)});
      refusal.setup(state, a);
      // Both copies are taken after the setup, so its own changes are not mistaken for an effect
      // of the command.
      const Document document = state.document;
      const CanvasState canvas = state.canvas;
      run(command);
      EXPECT_EQ(state.canvas.status, refusal.message);
      EXPECT_EQ(state.document, document);
      EXPECT_EQ(state.canvas.selection, canvas.selection);
      EXPECT_EQ(state.canvas.selected_nodes, canvas.selected_nodes);
      EXPECT_EQ(state.canvas.rename, canvas.rename);
      EXPECT_FALSE(state.clipboard);
      // The recorder is not renewed with the state, so text written by one refused command would
      // make the later cases fail too; the first failing trace is the one to look at.
      EXPECT_TRUE(clipboard.texts().empty());
    }
  }
}

TEST_F(EditCommands, CopyThenPasteStepsAwayFromTheCopiedItems) {
  const RecordId a = node(ElementType::Goal, "A", box(0, 0));
  state.canvas.selection = Selection::node(a);
  // An old message is put in place to show that a successful command clears it, rather than
  // leaving it beside a result it has nothing to do with.
  state.canvas.status = "oud";
  run(EditCommand::Copy);
  EXPECT_EQ(clipboard.texts(), (std::vector<std::string>{"A"}));
  ASSERT_TRUE(state.clipboard);
  EXPECT_FALSE(state.canvas.status);

  run(EditCommand::Paste);
  // Each paste since the last copy adds 40 in both directions: the first lands at 0 + 40 and the
  // second at 0 + 80, so repeated copies do not cover each other.
  EXPECT_EQ(last_node().rect, box(40, 40));
  EXPECT_EQ(model().element(last_node().element)->name, "A (kopie)");
  EXPECT_EQ(state.canvas.selection, Selection::node(last_node().element));  // the pasted copy
  run(EditCommand::Paste);
  EXPECT_EQ(last_node().rect, box(80, 80));
  EXPECT_EQ(view().nodes.size(), 3u);
  EXPECT_EQ(clipboard.texts().size(), 1u);  // paste leaves the system clipboard alone

  // A new copy starts the offsets again.
  state.canvas.selection = Selection::node(a);
  run(EditCommand::Copy);
  run(EditCommand::Paste);
  EXPECT_EQ(last_node().rect, box(40, 40));
}

TEST_F(EditCommands, CutThenPasteBringsTheSameElementsBack) {
  const RecordId a = node(ElementType::Process, "A", box(0, 0));
  const RecordId b = node(ElementType::Process, "B", box(300, 0));
  const RecordId flow = *add_relationship(model(), RelationshipType::Flow, a, b);
  view().connections.push_back(Connection{flow, Routing::Orthogonal, {}});
  // Taken with both nodes and their connection in place, because the paste at the end has to
  // restore exactly this document.
  const Document before = state.document;
  state.canvas.selected_nodes = {a, b};
  run(EditCommand::Cut);
  EXPECT_EQ(clipboard.texts(), (std::vector<std::string>{"A\nB"}));
  EXPECT_TRUE(view().nodes.empty());
  EXPECT_TRUE(view().connections.empty());
  // Cut takes the nodes and the connection out of the view but leaves the elements and the
  // relationship in the model, so a paste can bring the same ones back.
  EXPECT_EQ(model(), before.model);
  EXPECT_TRUE(state.canvas.selected_nodes.empty());

  run(EditCommand::Paste);
  // Equality with the earlier document means that the pasted nodes have their old ids, names and
  // rectangles: no "(kopie)" and no step of 40, unlike a paste after a copy.
  EXPECT_EQ(state.document, before);
  EXPECT_EQ(state.canvas.selected_nodes, (std::vector<RecordId>{a, b}));
  EXPECT_FALSE(state.canvas.status);
}

TEST_F(EditCommands, DuplicateLeavesTheClipboardAsItWas) {
  const RecordId a = node(ElementType::Goal, "A", box(0, 0));
  const RecordId b = node(ElementType::Goal, "B", box(300, 0));
  state.canvas.selection = Selection::node(a);
  run(EditCommand::Copy);
  // Kept to show that neither duplicate replaces or alters what was copied from A.
  const ClipboardSelection copied = *state.clipboard;

  state.canvas.selection = Selection::node(b);
  run(EditCommand::Duplicate);
  EXPECT_EQ(last_node().rect, box(340, 40));
  EXPECT_EQ(model().element(last_node().element)->name, "B (kopie)");
  // B is selected again so that both duplicates start from the same node. The second lands at 340,
  // 40 like the first, where a counted paste would have gone to 380, 80.
  state.canvas.selection = Selection::node(b);
  run(EditCommand::Duplicate);
  EXPECT_EQ(last_node().rect, box(340, 40));  // duplicate does not count
  EXPECT_EQ(*state.clipboard, copied);
  EXPECT_EQ(clipboard.texts(), (std::vector<std::string>{"A"}));

  // Had the two duplicates counted as pastes, A's copy would land at 120, 120 instead of 40, 40.
  run(EditCommand::Paste);  // still the first paste of A
  EXPECT_EQ(model().element(last_node().element)->name, "A (kopie)");
  EXPECT_EQ(last_node().rect, box(40, 40));
}

TEST_F(EditCommands, PasteReportsWhatItCouldNotPlace) {
  const RecordId goal = node(ElementType::Goal, "Doel", box(0, 0));
  const RecordId driver = node(ElementType::Driver, "Drijfveer", box(200, 0));
  const RecordId process = node(ElementType::Process, "Proces", box(400, 0));
  Diagram bpmn("Proces");
  bpmn.notation = Notation::Bpmn;
  state.document.diagrams.push_back(std::move(bpmn));
  // The new view has to be open in a tab as well; a current view that is not open refuses each
  // command with kNoViewOpen.
  state.open_views.push_back(state.document.diagrams[1].id);
  // The current view is still the first one here, so the reference to the BPMN view is placed
  // outside that view, ready to be copied into it at the end.
  view().view_refs.push_back(ViewRef{state.document.diagrams[1].id, box(0, 300)});

  const auto paste_into_bpmn = [&](std::vector<RecordId> nodes) {
    state.current_view.set(state.document, 0);
    // The nodes are passed as a multiple selection, so a single selection left by the previous
    // paste is cleared first.
    state.canvas.selection.reset();
    state.canvas.selected_nodes = std::move(nodes);
    run(EditCommand::Copy);
    state.current_view.set(state.document, 1);
    run(EditCommand::Paste);
  };
  paste_into_bpmn({goal, process});
  // Goal has no shape in a BPMN view and Process has one. The skipped element is reported, but it
  // does not stop the other from being placed.
  EXPECT_EQ(state.canvas.status, "1 element heeft geen vorm in deze view en is overgeslagen");
  // The node is selected under its original id: this view did not show the process yet, so the
  // paste placed the same element and not a renamed copy.
  EXPECT_EQ(state.canvas.selection, Selection::node(process));
  paste_into_bpmn({goal, driver, process});
  // Goal and Driver are skipped this time. The count covers this paste alone; added to the earlier
  // one it would read 3. The sentence also changes to the plural form.
  EXPECT_EQ(state.canvas.status, "2 elementen hebben geen vorm in deze view en zijn overgeslagen");

  // Only a reference to the view itself: nothing to insert.
  state.current_view.set(state.document, 0);
  // The reference points to the second view. Pasting it there would make the view refer to itself,
  // so it is dropped, and since it was all there was to paste the status says so.
  state.canvas.selection = Selection::view_ref(0);
  run(EditCommand::Copy);
  state.current_view.set(state.document, 1);
  run(EditCommand::Paste);
  EXPECT_EQ(state.canvas.status, kNothingToPasteHere);
  EXPECT_TRUE(state.document.diagrams[1].view_refs.empty());
}

TEST_F(EditCommands, SelectAllRemoveAndRename) {
  const RecordId a = node(ElementType::Goal, "A", box(0, 0));
  const RecordId b = node(ElementType::Goal, "B", box(300, 0));
  run(EditCommand::SelectAll);
  EXPECT_EQ(state.canvas.selected_nodes, (std::vector<RecordId>{a, b}));
  run(EditCommand::RemoveFromView);
  EXPECT_TRUE(view().nodes.empty());
  // Both elements outlive their nodes; removing from the view is not a deletion from the model.
  EXPECT_EQ(model().elements.size(), 2u);

  node(ElementType::Goal, "C", box(0, 0));
  state.canvas.selection = Selection::node(model().elements.back().id);
  run(EditCommand::Rename);
  // The command opens the edit with the element's present name as its text. A fatal check, since
  // the next line reads through the optional.
  ASSERT_TRUE(state.canvas.rename);
  EXPECT_EQ(state.canvas.rename->text, "C");
  EXPECT_FALSE(state.canvas.status);
}

TEST_F(EditCommands, RaciViewRenamesAndRemovesTheSelectedHeading) {
  const RecordId a = node(ElementType::Role, "Rol", box(0, 0));
  view().notation = Notation::Raci;
  state.canvas.selection = Selection::node(a);
  run(EditCommand::Rename);
  // In this notation the edit is kept in raci_rename and not in canvas.rename, although the
  // heading itself is selected through the ordinary canvas selection.
  ASSERT_TRUE(state.raci_rename);
  EXPECT_EQ(state.raci_rename->element, a);
  EXPECT_EQ(state.raci_rename->text, "Rol");
  run(EditCommand::RemoveFromView);
  EXPECT_FALSE(view().has_node(a));
  // The selection is cleared along with the heading, so a following command cannot act on a node
  // that the view no longer has.
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_TRUE(model().element(a));
}

// With the Canvas pane closed or behind another tab of its group, no command acts on what it
// shows out of sight: those that take the selection as it is (cut, copy, remove from view,
// select all) do nothing but say what to open first; paste, duplicate and rename bring the pane
// in sight and then act.
TEST_F(EditCommands, NothingActsOnACanvasOutOfSight) {
  using C = EditCommand;
  const struct {
    const char* how;
    std::function<void(DockTree&)> hide;
    PaneShown hidden;
    const char* message;
  } hidings[] = {
      {"closed", [](DockTree& dock) { set_pane_visible(dock, Pane::Canvas, false); }, PaneShown::Closed,
       kCanvasPaneClosed},
      {"behind the Relations tab",
       [](DockTree& dock) {
         // A failing ASSERT leaves just this lambda, not the test. The check of pane_shown after
         // the hiding is what stops the test if the tab did not move.
         ASSERT_TRUE(dock.move_tab(Pane::Relations, DockInsert{0, dock.find_tab(Pane::Canvas)->node, SIZE_MAX}));
       },
       PaneShown::Behind, kCanvasPaneBehind},
  };
  const struct {
    EditCommand command;
    bool acts;  // after bringing the pane in sight
  } commands[] = {{C::Cut, false},      {C::Copy, false},     {C::RemoveFromView, false}, {C::SelectAll, false},
                  {C::Paste, true},     {C::Duplicate, true}, {C::Rename, true}};
  for (const auto& hiding : hidings) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(hiding.how) + ", command " + std::to_string(static_cast<int>(c.command)));
      state = AppState();
      const RecordId a = node(ElementType::Goal, "A", box(0, 0));
      node(ElementType::Goal, "B", box(300, 0));
      state.canvas.selection = Selection::node(a);
      // Copied while the Canvas is still in sight, as the same command is refused once it is
      // hidden. It gives Paste something to insert in its own case.
      run(C::Copy);
      // The recorder keeps its texts across the cases while the state is renewed, so the number
      // before the command is compared and not a fixed one.
      const std::size_t texts = clipboard.texts().size();
      hiding.hide(state.dock);
      ASSERT_EQ(pane_shown(state.dock, Pane::Canvas), hiding.hidden);
      const Document document = state.document;
      const std::optional<ClipboardSelection> copied = state.clipboard;
      run(c.command);
      if (c.acts) {
        EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown);
        // Rename is judged by the edit it opens, because opening it need not change the document
        // yet. Paste and Duplicate have to change the document at once.
        EXPECT_TRUE(c.command == C::Rename ? state.canvas.rename.has_value() : state.document != document);
      } else {
        EXPECT_EQ(state.canvas.status, hiding.message);
        EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), hiding.hidden);
        EXPECT_EQ(state.document, document);
        EXPECT_EQ(state.canvas.selection, Selection::node(a));
        // An empty list shows that SelectAll was held back. The two clipboard checks below do the
        // same for Cut and Copy, which could otherwise write without touching the document.
        EXPECT_TRUE(state.canvas.selected_nodes.empty());
        EXPECT_EQ(state.clipboard, copied);
        EXPECT_EQ(clipboard.texts().size(), texts);
      }
    }
  }
}

// The commands as the frame loop reaches them: the platform's clipboard events and the
// shortcuts, only while no text field has the keyboard.
class EditFrame : public ::testing::Test {
 protected:
  // One frame of the application's own update, with the input sent since the previous one. A
  // command sent as an event or a key therefore has no effect until this is called.
  void frame() {
    ui.frame([&](UiFrame& f) { app.update(f); });
  }
  AppState& state() { return app.state(); }

  testing::HeadlessUi ui;
  App app;
};

TEST_F(EditFrame, ClipboardEventsAndShortcutsRunTheCommands) {
  frame();
  frame();
  // These references stay in use across the frames below. That holds as long as no frame replaces
  // the document or adds a diagram, which could move the one being viewed.
  Model& model = state().document.model;
  Diagram& view = state().document.diagrams[*current_view_index(state())];
  const RecordId a = add_element(model, ElementType::Goal, "A");
  view.nodes.push_back(Node{a, box(0, 0), {}, {}, {}, {}});

  // A paste event with text on the system clipboard pastes nothing of that text.
  ui.send(PasteEvent{"Vreemde tekst"});
  frame();
  EXPECT_EQ(state().canvas.status, kNothingCopied);

  // Ctrl+A, then Ctrl+C: the names go to the system clipboard.
  ui.set_modifiers(Modifiers{.ctrl = true});
  // Select-all gets a frame of its own before C goes down, so the copy finds the selection that it
  // made. Each key is released before the next one is pressed.
  ui.key_down(Key::A);
  frame();
  ui.key_up(Key::A);
  ui.key_down(Key::C);
  frame();
  ui.key_up(Key::C);
  // Control is let go before the next frame, so the input after it is not read as another
  // shortcut.
  ui.set_modifiers(Modifiers{});
  frame();
  EXPECT_EQ(ui.clipboard().texts(), (std::vector<std::string>{"A"}));
  ASSERT_TRUE(state().clipboard);

  // The same event as before now inserts a node, because the application has copied items of its
  // own. The event acts as a trigger; its text reaches neither the new name nor the view.
  ui.send(PasteEvent{"Vreemde tekst"});
  frame();
  // A fatal check, because the next line takes the last node to be the pasted one and would read A
  // itself if nothing had been added.
  ASSERT_EQ(view.nodes.size(), 2u);
  EXPECT_EQ(model.element(view.nodes.back().element)->name, "A (kopie)");
}

}  // namespace
}  // namespace korvane
