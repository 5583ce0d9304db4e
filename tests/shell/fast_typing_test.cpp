// The whole program fed through the window layer's input stream, with keys, text and clicks
// arriving faster than the frames: a slow frame gathers a whole burst of typing and the click
// after it, and what the user typed is what the model gets.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "notations/raci_layout.hpp"
#include "platform/glfw_keys.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "support/raw_events.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

using testing::Burst;

// Nodes A and B in the one view.
class FastTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    Document document = new_document();
    a = add_element(document.model, ElementType::ApplicationComponent, "Bestelling");
    b = add_element(document.model, ElementType::ApplicationComponent, "Levering");
    document.diagrams.front().add_node(a, Point{300, 300});
    document.diagrams.front().add_node(b, Point{600, 300});
    install_document(driver.state(), std::move(document), std::nullopt);
    frames(2);
  }

  Vec2 on_screen(Point p) { return driver.state().canvas.view_transform().to_screen(p); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      stream.take_frame();
      toolkit.before_new_frame();
      driver.ui.frame(driver.draw);
    }
  }
  // The events arrive while one frame is drawn; the next frames take them.
  void send(const Burst& burst) {
    for (const RawInput& e : burst.events) stream.push(e);
  }
  // The events one every few frames (as slow typing gives them), or as one burst.
  void give(const Burst& burst, bool slow) {
    if (!slow) return send(burst);
    for (const RawInput& e : burst.events) {
      stream.push(e);
      frames(3);
    }
  }
  // Frames until no event waits; their number.
  int drain() {
    int n = 0;
    while (stream.waiting() && n < 100) {
      frames(1);
      ++n;
    }
    frames(3);
    return n;
  }
  // Which of the nodes is selected.
  std::string selected() {
    const std::optional<Selection>& s = driver.state().canvas.selection;
    if (!s) return "niets";
    return *s == Selection::node(a) ? "A" : *s == Selection::node(b) ? "B" : "iets anders";
  }
  std::string name(const RecordId& element) { return driver.state().document.model.element(element)->name; }

  // A name editor opened on `element`, at the screen point `at` gives once the view is shown
  // anew (by a double click there, or by a click there and F2), and `keys` sent at once after
  // the opening: slowly and then at once, each from the start. The element's name after each;
  // `check` runs once the keys are done.
  std::vector<std::string> edit_slowly_and_at_once(bool double_click, const Burst& keys,
                                                   const std::function<Vec2()>& at, const RecordId& element,
                                                   const std::function<void()>& check) {
    std::vector<std::string> outcomes;
    for (const bool slow : {true, false}) {
      SCOPED_TRACE(slow ? "slowly" : "at once");
      SetUp();
      frames(30);  // no double click with the last round's clicks
      const Vec2 point = at();
      Burst burst;
      if (double_click) {
        burst.click(point).button(true).button(false);
      } else {
        give(Burst().click(point), slow);
        drain();
        EXPECT_EQ(driver.state().canvas.selection, Selection::node(element));
        burst.tap(GLFW_KEY_F2);
      }
      burst.events.insert(burst.events.end(), keys.events.begin(), keys.events.end());
      give(burst, slow);
      EXPECT_LE(drain(), 20);
      check();
      outcomes.push_back(name(element));
    }
    return outcomes;
  }

  AppDriver driver;
  ImGuiInput toolkit;
  InputStream stream{driver.ui.input(), toolkit};
  RecordId a, b;
};

TEST_F(FastTyping, ANameTypedAtOnceAfterTheEditorOpensIsTheWholeName) {
  const std::string typed = "Snelle levering binnen een dag";
  struct Case {
    const char* name;
    bool double_click;  // else F2 on the selected node
    bool in_one_burst;  // else the keys that open the editor come a frame before the rest
    bool click_node;    // the click after Enter goes to node B, else to the empty canvas
  };
  const std::vector<Case> cases = {
      {"F2, all at once, click on the canvas", false, true, false},
      {"F2, then the rest, click on the canvas", false, false, false},
      {"F2, all at once, click on another node", false, true, true},
      {"double click, all at once, click on the canvas", true, true, false},
      {"double click, then the rest, click on another node", true, false, true},
  };
  struct Outcome {
    std::string a, b;
    std::string selection;
    bool renaming;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same events given slowly, one every few frames, and as fast bursts.
    std::vector<Outcome> outcomes;
    for (const bool slow : {true, false}) {
      SetUp();
      frames(30);  // no double click with the last round's clicks
      const Vec2 node_a = on_screen(Point{300, 300});
      const auto give = [&](const Burst& burst) {
        if (!slow) return send(burst);
        for (const RawInput& e : burst.events) {
          stream.push(e);
          frames(3);
        }
      };
      if (!c.double_click) {
        give(Burst().click(node_a));
        drain();
        ASSERT_EQ(driver.state().canvas.selection, Selection::node(a));
      }
      Burst opening;
      if (c.double_click) {
        opening.click(node_a).button(true).button(false);
      } else {
        opening.tap(GLFW_KEY_F2);
      }
      Burst rest;
      rest.chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_A).type(typed).tap(GLFW_KEY_ENTER);
      rest.click(on_screen(c.click_node ? Point{600, 300} : Point{450, 500}));
      give(opening);
      if (!c.in_one_burst) frames(1);
      give(rest);
      // The frame in which the editor's field takes the keyboard takes no events, and Enter comes a
      // frame after the text.
      EXPECT_LE(drain(), 12);
      outcomes.push_back({name(a), name(b), selected(), driver.state().canvas.rename.has_value()});
    }
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(o.a, typed);
      EXPECT_EQ(o.b, "Levering");
      EXPECT_FALSE(o.renaming);
    }
    EXPECT_EQ(outcomes[0].selection, c.click_node ? "B" : "A");
    EXPECT_EQ(outcomes[1].selection, outcomes[0].selection);
  }
}

// A name typed and confirmed, a tool chosen, the canvas clicked to place an element and its name
// typed, all while one frame is drawn: the first node gets the first name, the new one the next.
TEST_F(FastTyping, ANameAToolAClickAndTheNextNameInOneBurst) {
  struct Outcome {
    std::string a;
    std::vector<std::string> added;
  };
  std::vector<Outcome> outcomes;
  for (const bool slow : {true, false}) {
    SCOPED_TRACE(slow ? "slowly" : "at once");
    SetUp();
    frames(30);
    const ShownItem* tool = driver.find("Application Component");
    ASSERT_NE(tool, nullptr);
    const ImVec2 tool_at = AppDriver::centre(*tool);
    Burst burst;
    burst.click(on_screen(Point{300, 300})).tap(GLFW_KEY_F2).type("Nieuwe naam").tap(GLFW_KEY_ENTER);
    burst.click(Vec2{tool_at.x, tool_at.y}).click(on_screen(Point{450, 180})).type("Tweede").tap(GLFW_KEY_ENTER);
    for (const RawInput& e : burst.events) {
      stream.push(e);
      if (slow) frames(3);
    }
    EXPECT_LE(drain(), 20);
    Outcome o{name(a), {}};
    for (const Element& e : driver.state().document.model.elements)
      if (e.id != a && e.id != b) o.added.push_back(e.name);
    outcomes.push_back(o);
  }
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(o.a, "Nieuwe naam");
    EXPECT_EQ(o.added, std::vector<std::string>{"Tweede"});
  }
}

// Keys that come at once after the one that opens the name editor edit the name as the same keys
// typed slowly do: the caret keys, the clipboard chords and Backspace act where the caret is.
TEST_F(FastTyping, KeysAtOnceAfterTheEditorOpensEditTheNameAsSlowKeysDo) {
  constexpr int kCtrl = GLFW_KEY_LEFT_CONTROL;
  struct Case {
    const char* name;
    bool double_click;  // else F2 on the selected node
    Burst keys;         // after the opening, up to and with Enter
    std::string name_after;
  };
  const std::vector<Case> cases = {
      {"F2, Ctrl+V, Enter", false, Burst().chord(kCtrl, GLFW_KEY_V).tap(GLFW_KEY_ENTER), "Geplakt"},
      {"F2, Home, X, Enter", false, Burst().tap(GLFW_KEY_HOME).type("X").tap(GLFW_KEY_ENTER), "XBestelling"},
      {"F2, End, Backspace, Enter", false,
       Burst().tap(GLFW_KEY_END).tap(GLFW_KEY_BACKSPACE).tap(GLFW_KEY_ENTER), "Bestellin"},
      {"F2, End, Left twice, a letter, Enter", false,
       Burst().tap(GLFW_KEY_END).tap(GLFW_KEY_LEFT).tap(GLFW_KEY_LEFT).type("x").tap(GLFW_KEY_ENTER),
       "Bestellixng"},
      {"F2, Ctrl+X, Ctrl+V twice, Enter", false,
       Burst().chord(kCtrl, GLFW_KEY_X).chord(kCtrl, GLFW_KEY_V).chord(kCtrl, GLFW_KEY_V).tap(GLFW_KEY_ENTER),
       "BestellingBestelling"},
      {"double click, Home, text, Enter", true, Burst().tap(GLFW_KEY_HOME).type("Xy").tap(GLFW_KEY_ENTER),
       "XyBestelling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at = [&] {
      ImGui::SetClipboardText("Geplakt");
      return on_screen(Point{300, 300});
    };
    const std::vector<std::string> outcomes = edit_slowly_and_at_once(
        c.double_click, c.keys, at, a, [&] { EXPECT_FALSE(driver.state().canvas.rename.has_value()); });
    EXPECT_EQ(outcomes[0], c.name_after);
    EXPECT_EQ(outcomes[1], outcomes[0]);
  }
}

// On frames of 0.4 s (a large view on a busy machine), a double click made 80 ms apart and a
// Backspace at once open the name editor and edit the name: the node stays in the view.
TEST_F(FastTyping, ADoubleClickOnSlowFramesOpensTheNameEditor) {
  ImGui::GetIO().DeltaTime = 0.4f;
  frames(3);
  const Vec2 node_a = on_screen(Point{300, 300});
  const double t = 5.0;
  send(Burst()
           .move(node_a)
           .button(true, t)
           .button(false, t + 0.03)
           .button(true, t + 0.08)
           .button(false, t + 0.1)
           .tap(GLFW_KEY_BACKSPACE)
           .type("X")
           .tap(GLFW_KEY_ENTER));
  drain();
  EXPECT_EQ(name(a), "BestellinX");
  EXPECT_NE(driver.state().document.diagrams.front().node(a), nullptr);
}

// Text typed while no field has the keyboard does nothing, also when F2 comes at once after it:
// the name editor that F2 opens takes only what is typed after it.
TEST_F(FastTyping, TextTypedRightBeforeF2StaysOutOfTheNameEditor) {
  std::vector<std::string> outcomes;
  for (const bool slow : {true, false}) {
    SCOPED_TRACE(slow ? "slowly" : "at once");
    SetUp();
    frames(30);
    give(Burst().click(on_screen(Point{300, 300})), slow);
    drain();
    give(Burst().type("ab").tap(GLFW_KEY_F2).tap(GLFW_KEY_ENTER), slow);
    drain();
    EXPECT_FALSE(driver.state().canvas.rename.has_value());
    outcomes.push_back(name(a));
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Bestelling", "Bestelling"}));
}

// The typed name is in the field in the frame after it arrived, before the Enter that follows.
TEST_F(FastTyping, TheTextDoesNotLagBehindTheTyping) {
  send(Burst().click(on_screen(Point{300, 300})));
  drain();
  send(Burst().tap(GLFW_KEY_F2));
  frames(3);
  ASSERT_TRUE(driver.state().canvas.rename);
  send(Burst().chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_A).type("Bestelling afgehandeld"));
  frames(3);
  ASSERT_TRUE(driver.state().canvas.rename);
  EXPECT_EQ(driver.state().canvas.rename->text, "Bestelling afgehandeld");
  send(Burst().tap(GLFW_KEY_ENTER));
  drain();
  EXPECT_EQ(name(a), "Bestelling afgehandeld");
}

// A key right after Enter or Escape in a text field reaches the program, in one burst with it
// and a frame after it: the frame after the field let go has the keyboard free.
TEST_F(FastTyping, AKeyRightAfterAFieldLetGoReachesTheProgram) {
  constexpr int kCtrl = GLFW_KEY_LEFT_CONTROL;
  struct Case {
    const char* name;
    bool properties;  // the Properties pane's Naam field, else the canvas's name editor
    int closing_key;
    Burst next;
    std::string name_after;
    bool node_after;
    bool renaming_after;
  };
  const std::vector<Case> cases = {
      {"Enter, Ctrl+Z", false, GLFW_KEY_ENTER, Burst().chord(kCtrl, GLFW_KEY_Z), "Bestelling", true, false},
      {"Enter, Delete", false, GLFW_KEY_ENTER, Burst().tap(GLFW_KEY_DELETE), "BestellingU1", false, false},
      {"Enter, F2", false, GLFW_KEY_ENTER, Burst().tap(GLFW_KEY_F2), "BestellingU1", true, true},
      {"Escape, Delete", false, GLFW_KEY_ESCAPE, Burst().tap(GLFW_KEY_DELETE), "Bestelling", false, false},
      {"Properties Naam, Enter, Ctrl+Z", true, GLFW_KEY_ENTER, Burst().chord(kCtrl, GLFW_KEY_Z), "Bestelling", true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool frame_between : {false, true}) {
      SCOPED_TRACE(frame_between ? "the next key a frame later" : "in one burst");
      SetUp();
      frames(30);
      send(Burst().click(on_screen(Point{300, 300})));
      drain();
      ASSERT_EQ(driver.state().canvas.selection, Selection::node(a));
      if (c.properties) {
        const ShownItem* field = nullptr;
        for (const ShownItem& item : driver.items())
          if (item.label == "Naam" && item.detail == "Bestelling") field = &item;
        ASSERT_NE(field, nullptr);
        send(Burst().click(Vec2{field->max.x - 5, (field->min.y + field->max.y) / 2}));
        drain();
        send(Burst().tap(GLFW_KEY_END));
      } else {
        send(Burst().tap(GLFW_KEY_F2));
        drain();
        ASSERT_TRUE(driver.state().canvas.rename);
        send(Burst().tap(GLFW_KEY_END));
      }
      send(Burst().type("U1"));
      drain();
      ASSERT_TRUE(ImGui::GetIO().WantTextInput);
      send(Burst().tap(c.closing_key));
      if (frame_between) frames(1);
      send(c.next);
      drain();
      EXPECT_EQ(name(a), c.name_after);
      EXPECT_EQ(driver.state().document.diagrams.front().has_node(a), c.node_after);
      EXPECT_EQ(driver.state().canvas.rename.has_value(), c.renaming_after);
    }
  }
}

// Chords sent at once as GLFW gives them on X11, which drops a Ctrl press that has the X time
// of the last one, and its release, while the key pressed with it carries Ctrl's bit:
// the name editor copies and pastes as with every Ctrl press there.
TEST_F(FastTyping, ChordsWhoseCtrlPressGlfwDroppedReachTheNameEditorAsChords) {
  constexpr int kCtrl = GLFW_KEY_LEFT_CONTROL;
  constexpr int kC = GLFW_MOD_CONTROL;
  const auto chord = [&](Burst& b, int key) {
    b.reported(kCtrl, KeyAction::Press, 0).reported(key, KeyAction::Press, kC);
    b.reported(kCtrl, KeyAction::Release, kC).reported(key, KeyAction::Release, 0);
  };
  const auto without_ctrl = [&](Burst& b, int key) {
    b.reported(key, KeyAction::Press, kC).reported(key, KeyAction::Release, 0);
  };
  for (const bool copy_dropped : {true, false}) {
    SCOPED_TRACE(copy_dropped ? "Ctrl+C's Ctrl dropped" : "the second Ctrl+V's Ctrl dropped");
    SetUp();
    frames(30);
    send(Burst().click(on_screen(Point{300, 300})));
    drain();
    send(Burst().tap(GLFW_KEY_F2));
    drain();
    send(Burst().type("abc"));
    drain();
    ASSERT_TRUE(driver.state().canvas.rename);
    ASSERT_EQ(driver.state().canvas.rename->text, "abc");
    ImGui::SetClipboardText("ZZ");
    Burst keys;
    chord(keys, GLFW_KEY_A);
    if (copy_dropped) {
      without_ctrl(keys, GLFW_KEY_C);
    } else {
      chord(keys, GLFW_KEY_C);
    }
    keys.reported(GLFW_KEY_END, KeyAction::Press, 0).reported(GLFW_KEY_END, KeyAction::Release, 0);
    chord(keys, GLFW_KEY_V);
    if (copy_dropped) {
      chord(keys, GLFW_KEY_V);
    } else {
      without_ctrl(keys, GLFW_KEY_V);
    }
    send(keys);
    drain();
    ASSERT_TRUE(driver.state().canvas.rename);
    EXPECT_EQ(driver.state().canvas.rename->text, "abcabcabc");
    send(Burst().tap(GLFW_KEY_ENTER));
    drain();
    EXPECT_EQ(name(a), "abcabcabc");
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
    EXPECT_FALSE(driver.ui.input().modifiers().ctrl);
  }
}

// The heading editor of a RACI view, fed through the stream: the processes P0 and P1 as rows, the
// actor Klant as the column.
class FastTypingRaci : public FastTyping {
 protected:
  void SetUp() override {
    Document document = new_document();
    Diagram raci("Verantwoordelijkheden");
    raci.notation = Notation::Raci;
    document.diagrams.push_back(std::move(raci));
    Model& model = document.model;
    p0 = add_element(model, ElementType::Process, "P0");
    p1 = add_element(model, ElementType::Process, "P1");
    klant = add_element(model, ElementType::BusinessActor, "Klant");
    for (const RecordId& id : {p0, p1, klant}) ASSERT_TRUE(raci_place(model, document.diagrams[1], id, std::nullopt));
    install_document(driver.state(), std::move(document), std::nullopt);
    activate_view(driver.state(), 1);
    frames(2);
  }
  Vec2 heading(const std::string& label) {
    const ShownItem* item = driver.find(label);
    EXPECT_NE(item, nullptr) << label;
    const ImVec2 at = item != nullptr ? AppDriver::centre(*item) : ImVec2();
    return {at.x, at.y};
  }

  RecordId p0, p1, klant;
};

TEST_F(FastTypingRaci, KeysAtOnceAfterTheHeadingEditorOpensActAsSlowKeysDo) {
  struct Case {
    const char* name;
    bool double_click;  // else F2 on the selected heading
    Burst keys;
    std::string name_after;
  };
  const std::vector<Case> cases = {
      {"F2, Escape", false, Burst().tap(GLFW_KEY_ESCAPE), "P1"},
      {"F2, text, Escape", false, Burst().type("Intake").tap(GLFW_KEY_ESCAPE), "P1"},
      {"F2, Home, X, Enter", false, Burst().tap(GLFW_KEY_HOME).type("X").tap(GLFW_KEY_ENTER), "XP1"},
      {"double click, Escape", true, Burst().tap(GLFW_KEY_ESCAPE), "P1"},
      {"double click, End, Backspace, text, Enter", true,
       Burst().tap(GLFW_KEY_END).tap(GLFW_KEY_BACKSPACE).type("2").tap(GLFW_KEY_ENTER), "P2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> outcomes =
        edit_slowly_and_at_once(c.double_click, c.keys, [&] { return heading("rij P1"); }, p1, [&] {
          EXPECT_FALSE(driver.state().raci_rename.has_value());
          EXPECT_EQ(raci_axes(driver.state().document.model, driver.state().document.diagrams[1]).rows.size(), 2u);
        });
    EXPECT_EQ(outcomes[0], c.name_after);
    EXPECT_EQ(outcomes[1], outcomes[0]);
  }
}

// Ctrl+F and what is typed at once go into the search field, and so does what is typed at once
// after Enter, which walks on to the next hit without leaving the field.
TEST_F(FastTyping, TextTypedAtOnceAfterCtrlFOrEnterGoesIntoTheSearchField) {
  struct Case {
    const char* name;
    Burst keys;
    std::string query;
  };
  const std::vector<Case> cases = {
      {"Ctrl+F, text", Burst().chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_F).type("Best"), "Best"},
      {"Ctrl+F, text, Enter, text",
       Burst().chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_F).type("Best").tap(GLFW_KEY_ENTER).type("el"), "Bestel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool slow : {true, false}) {
      SCOPED_TRACE(slow ? "slowly" : "at once");
      SetUp();
      driver.state().search.reset();  // the last round's bar
      frames(2);
      give(c.keys, slow);
      EXPECT_LE(drain(), 20);
      ASSERT_TRUE(driver.state().search.has_value());
      EXPECT_EQ(driver.state().search->query, c.query);
      EXPECT_EQ(name(a), "Bestelling");
    }
  }
}

// "View als sjabloon bewaren…" chosen in the menu and a name typed at once: the Naam field has
// the keyboard from the start and takes the whole name over the proposed one.
TEST_F(FastTyping, ANameTypedAtOnceIntoTheTemplateDialogIsItsName) {
  for (const bool slow : {true, false}) {
    SCOPED_TRACE(slow ? "slowly" : "at once");
    SetUp();
    driver.state().save_template_dialog.reset();  // the last round's
    // The dialog opens as for the first time: the toolkit keeps the caret of a field that takes the
    // keyboard again, and the last round's Naam field was this one.
    ImGui::GetCurrentContext()->InputTextState.ID = 0;
    frames(30);
    const ShownItem* menu = driver.find("Bestand");
    ASSERT_NE(menu, nullptr);
    const ImVec2 menu_at = AppDriver::centre(*menu);
    give(Burst().click(Vec2{menu_at.x, menu_at.y}), slow);
    drain();
    const ShownItem* item = driver.find("View als sjabloon bewaren…");
    ASSERT_NE(item, nullptr);
    const ImVec2 item_at = AppDriver::centre(*item);
    give(Burst().click(Vec2{item_at.x, item_at.y}).type("Derde sjabloon"), slow);
    EXPECT_LE(drain(), 20);
    ASSERT_TRUE(driver.state().save_template_dialog.has_value());
    EXPECT_EQ(driver.state().save_template_dialog->name, "Derde sjabloon");
  }
}

}  // namespace
}  // namespace korvane
