// The strip of open-view tabs and the status bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "shell/item_log.hpp"
#include "shell/status_bar.hpp"
#include "shell/ui_text.hpp"
#include "shell/view_tabs.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

// Views A (ArchiMate, the start view), B (BPMN) and C (ArchiMate), opened in that order.
class Tabs : public ::testing::Test {
 protected:
  Tabs() {
    a = 0;
    b = add_diagram(state.document, "B");
    state.document.diagrams[b].notation = Notation::Bpmn;
    c = add_diagram(state.document, "C");
    activate_view(state, b);
    activate_view(state, c);
  }
  const RecordId& id(std::size_t view) const { return state.document.diagrams[view].id; }

  AppState state;
  std::size_t a = 0, b = 0, c = 0;
};

TEST_F(Tabs, TheStripShowsTheOpenViewsOfThePalettesNotation) {
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);
  EXPECT_EQ(visible_tab_views(state.document, state.open_views, Notation::ArchiMate),
            (std::vector<std::size_t>{a, c}));
  EXPECT_EQ(visible_tab_views(state.document, state.open_views, Notation::Bpmn), (std::vector<std::size_t>{b}));
  // An id with no view is skipped.
  state.open_views.insert(state.open_views.begin(), new_random_id());
  EXPECT_EQ(visible_tab_views(state.document, state.open_views, Notation::ArchiMate),
            (std::vector<std::size_t>{a, c}));
}

TEST_F(Tabs, ClosingTheCurrentViewMakesTheLastOpenOneOfItsNotationCurrent) {
  close_view_tab(state, id(c));
  EXPECT_EQ(current_view_index(state), a);
  EXPECT_EQ(state.open_views, (std::vector<RecordId>{id(a), id(b)}));
}

TEST_F(Tabs, ClosingTheCurrentViewWithOnlyOtherNotationsLeftShowsTheHint) {
  close_view_tab(state, id(a));
  state.canvas.tool = Tool::pan();
  close_view_tab(state, id(c));
  EXPECT_FALSE(current_view_index(state)) << "no view is current";
  EXPECT_EQ(state.canvas.tool, Tool::select());
  EXPECT_EQ(state.open_views, std::vector<RecordId>{id(b)});
  EXPECT_FALSE(current_view_is_shown(state));
  EXPECT_TRUE(visible_tab_views(state.document, state.open_views, state.palette_notation).empty());
}

TEST_F(Tabs, ClosingAnotherTabKeepsTheCurrentViewAndTheSelection) {
  state.canvas.selection = Selection::note(0);
  state.canvas.tool = Tool::pan();
  close_view_tab(state, id(a));
  EXPECT_EQ(current_view_index(state), c);
  EXPECT_EQ(state.canvas.selection, Selection::note(0));
  EXPECT_EQ(state.canvas.tool, Tool::pan());
  EXPECT_EQ(state.open_views, (std::vector<RecordId>{id(b), id(c)}));
}

TEST_F(Tabs, RequestsPastTheEndAreIgnored) {
  apply_tab_requests(state, TabRequests{.open = 17, .close = std::nullopt});
  EXPECT_EQ(current_view_index(state), c);
  apply_tab_requests(state, TabRequests{.open = a, .close = std::nullopt});
  EXPECT_EQ(current_view_index(state), a);
}

// The strip drawn headless: clicks on a tab's label and on its "×".
class TabStrip : public Tabs {
 protected:
  TabStrip() { set_item_log(&log); }
  ~TabStrip() override { set_item_log(nullptr); }
  void frame() {
    requests = {};
    log.clear();
    ui.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(width, 200));
      ImGui::Begin("strook", nullptr, ImGuiWindowFlags_NoDecoration);
      origin = ImGui::GetCursorScreenPos();
      open_view_tabs(state.document, state.current_view.id(), state.open_views, state.palette_notation, requests);
      ImGui::End();
    });
  }
  // Move, settle, press, release; a click's request is made in the frame of the release.
  void click(ImVec2 at) {
    ui.move_mouse(at);
    frame();
    frame();
    ui.mouse_down();
    frame();
    ui.mouse_up();
    frame();
  }
  // Where the label of the tab for `name` starts, given the tabs before it.
  float label_x(std::initializer_list<const char*> before) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float close_width = ImGui::CalcTextSize("\u00d7").x + 2 * style.FramePadding.x;
    float x = origin.x;
    for (const char* name : before) x += ImGui::CalcTextSize(name).x + style.ItemSpacing.x + close_width + 6.0f;
    return x;
  }
  // The logged tab of the view with that name.
  const ShownItem* tab(const std::string& name) const {
    for (const ShownItem& item : log) {
      if (item.label == name) return &item;
    }
    return nullptr;
  }
  // The tab lies wholly within the strip, which spans the window inside its padding (a
  // selectable's rectangle takes half the item spacing on either side of its label).
  bool in_sight(const std::string& name) const {
    const ShownItem* item = tab(name);
    const float half = std::floor(ImGui::GetStyle().ItemSpacing.x / 2);
    return item != nullptr && item->min.x + half >= origin.x && item->max.x - half <= width - origin.x;
  }
  HeadlessUi ui;
  TabRequests requests;
  ImVec2 origin;
  float width = 800;
  std::vector<ShownItem> log;
};

TEST_F(TabStrip, ClickingATabOpensItAndItsCrossClosesIt) {
  state.document.diagrams[a].name = "A";
  frame();
  click(ImVec2(label_x({}) + 3, origin.y + 5));
  EXPECT_EQ(requests.open, a);
  EXPECT_FALSE(requests.close);

  // Its "×" just right of the label.
  click(ImVec2(label_x({}) + ImGui::CalcTextSize("A").x + ImGui::GetStyle().ItemSpacing.x + 4, origin.y + 5));
  EXPECT_EQ(requests.close, id(a));
  EXPECT_FALSE(requests.open);
}

TEST_F(TabStrip, ClickingTheCurrentViewsTabAsksNothing) {
  state.document.diagrams[a].name = "A";
  frame();
  click(ImVec2(label_x({"A"}) + 3, origin.y + 5));  // C, the current view
  EXPECT_FALSE(requests.open);
  EXPECT_FALSE(requests.close);
}

TEST_F(TabStrip, AViewWithoutANameHasATabToClick) {
  state.document.diagrams[a].name.clear();
  frame();
  click(ImVec2(label_x({}) + 3, origin.y + 5));
  EXPECT_EQ(requests.open, a);
}

// A tab of a view with a name of megabytes measures and draws only what it can show, as the
// labels do; a short name is shown whole.
TEST_F(TabStrip, AHugeNameIsShownByItsStart) {
  state.document.diagrams[a].name = std::string(4'000'000, 'x');
  frame();
  click(ImVec2(label_x({}) + 3, origin.y + 5));
  EXPECT_EQ(requests.open, a);
}

// Tabs wider than the strip: the current view's tab is kept in sight, and a scroll of the
// strip reaches every other tab, which a click then opens (and keeps in sight in its turn).
TEST_F(TabStrip, TabsThatDoNotFitScrollAndKeepTheCurrentOneInSight) {
  width = 300;
  state.document.diagrams[a].name = "Eerste view met een lange naam";
  state.document.diagrams[c].name = "Tweede view met een lange naam";
  const std::size_t d = add_diagram(state.document, "Derde view met een lange naam");
  const std::size_t e = add_diagram(state.document, "Vierde view met een lange naam");
  activate_view(state, d);
  activate_view(state, e);
  frame();
  frame();
  ASSERT_NE(tab("Eerste view met een lange naam"), nullptr);
  EXPECT_TRUE(in_sight("Vierde view met een lange naam"));
  EXPECT_FALSE(in_sight("Eerste view met een lange naam"));
  // The "×" of the current tab too.
  const ShownItem* close = tab("\u00d7 Vierde view met een lange naam");
  ASSERT_NE(close, nullptr);
  EXPECT_LE(close->max.x, width - origin.x);

  // The wheel scrolls the strip back to its start; the current tab does not pull it back.
  ui.move_mouse(ImVec2(150, origin.y + 5));
  for (int i = 0; i < 20; ++i) {
    ui.wheel(1.0f);
    frame();
  }
  frame();
  EXPECT_TRUE(in_sight("Eerste view met een lange naam"));
  EXPECT_EQ(current_view_index(state), e);
  const ShownItem* first = tab("Eerste view met een lange naam");
  click(ImVec2(first->min.x + 20, origin.y + 5));
  EXPECT_EQ(requests.open, a);
  apply_tab_requests(state, requests);
  frame();
  frame();
  EXPECT_TRUE(in_sight("Eerste view met een lange naam"));

  // Opening another view brings its tab into sight.
  activate_view(state, e);
  frame();
  frame();
  EXPECT_TRUE(in_sight("Vierde view met een lange naam"));
  EXPECT_TRUE(tab("Vierde view met een lange naam")->ticked);
}

// A double click on a tab's "×" closes that tab only: the strip closes up and the next tab's "×"
// comes to lie under the pointer, where it stays disarmed until the pointer has left it.
TEST_F(TabStrip, ADoubleClickOnACrossClosesOneTab) {
  state.document.diagrams[a].name = "View 1";
  state.document.diagrams[c].name = "View 2";
  const std::size_t d = add_diagram(state.document, "View 3");
  activate_view(state, d);
  frame();
  const ShownItem* first = tab("\u00d7 View 1");
  ASSERT_NE(first, nullptr);
  const ImVec2 at((first->min.x + first->max.x) / 2, (first->min.y + first->max.y) / 2);
  const auto press_and_release = [&] {
    ui.mouse_down();
    frame();
    ui.mouse_up();
    frame();
  };
  ui.move_mouse(at);
  frame();
  press_and_release();
  ASSERT_EQ(requests.close, id(a));
  apply_tab_requests(state, requests);
  press_and_release();
  EXPECT_FALSE(requests.close) << "the second click closes nothing";
  const ShownItem* next = tab("\u00d7 View 2");
  ASSERT_NE(next, nullptr);
  EXPECT_LE(next->min.x, at.x);
  EXPECT_GE(next->max.x, at.x) << "the next tab's × lies under the pointer";
  EXPECT_FALSE(next->enabled);
  EXPECT_TRUE(tab("\u00d7 View 3")->enabled);

  // Still on it, later: nothing either. Off it and back: it closes its tab.
  frame();
  frame();
  press_and_release();
  EXPECT_FALSE(requests.close);
  ui.move_mouse(ImVec2(at.x, at.y + 100));
  frame();
  ui.move_mouse(at);
  frame();
  EXPECT_TRUE(tab("\u00d7 View 2")->enabled);
  press_and_release();
  EXPECT_EQ(requests.close, id(c));
}

TEST(LabelText, KeepsWhatALabelCanShow) {
  EXPECT_EQ(label_text("Klant").view(), "Klant");
  EXPECT_FALSE(label_text("Klant").cut());
  EXPECT_EQ(label_text("").view(), "");
  // A cut text ends in "…": the first 2048 bytes, then the mark.
  const std::string wide(5000, 'a');
  EXPECT_EQ(label_text(wide).view(), std::string(2048, 'a') + "\u2026");
  EXPECT_TRUE(label_text(wide).cut());
  EXPECT_EQ(label_text(std::string(2048, 'a')).view(), std::string(2048, 'a'));  // not cut: no mark
  // Never in the middle of a character: "é" is two bytes, the cut falls before the one that
  // would straddle the limit.
  std::string accents = std::string(2047, 'a') + "\xc3\xa9" + "b";
  EXPECT_EQ(label_text(accents).view(), std::string(2047, 'a') + "\u2026");
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "regel\n";
  const LabelText capped = label_text(lines);
  const std::string_view shown = capped.view();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 31);
  EXPECT_EQ(shown.substr(shown.size() - 8), "regel\u2026");
  // A text that is not cut is shown as it is, not as a copy.
  const std::string name = "Klantportaal";
  EXPECT_EQ(label_text(name).view().data(), name.data());
}

TEST(StatusLine, ChosenInOrder) {
  CanvasState canvas;
  canvas.status.emplace("Open eerst een view");
  EXPECT_EQ(status_line(canvas, true).text, "Open eerst een view");
  EXPECT_TRUE(status_line(canvas, true).error);
  EXPECT_EQ(status_line(canvas, false).text, "Open eerst een view");

  canvas.status.reset();
  canvas.tool = Tool::pan();
  EXPECT_EQ(status_line(canvas, true).text, kRaciHint);  // whatever the tool
  EXPECT_FALSE(status_line(canvas, true).error);
  EXPECT_NE(status_line(canvas, false).text, kRaciHint);
  EXPECT_FALSE(status_line(canvas, false).error);
}

TEST(StatusLine, RaciHintOnlyWhileTheRaciViewIsShown) {
  AppState state;
  state.document.diagrams[0].notation = Notation::Raci;
  EXPECT_TRUE(is_raci_view_shown(state));
  state.open_views.clear();
  EXPECT_FALSE(is_raci_view_shown(state));
  state.canvas.status = "bericht";
  state.open_views.push_back(state.document.diagrams[0].id);
  EXPECT_EQ(status_line(state.canvas, is_raci_view_shown(state)).text, "bericht");
}

// In the whole frame at the program's first window size (1200 × 800): a hint or message wider
// than the bar wraps onto the bar's second line (ending in "…" when it is longer still), inside
// the bar and below the canvas.
TEST(StatusBar, ATextWiderThanTheBarIsShownWhole) {
  struct Case {
    const char* what;
    std::function<void(AppState&)> set;
    bool wraps;
  };
  const std::vector<Case> cases = {
      {"the Select tool's hint", [](AppState&) {}, true},
      {"a short message", [](AppState& s) { s.canvas.status = "Open eerst een view"; }, false},
      {"a long message",
       [](AppState& s) {
         s.canvas.status = "Exporteren mislukt: " + std::string(60, 'x') + " " + std::string(300, 'y');
       },
       true},
      {"the RACI hint", [](AppState& s) { s.document.diagrams[0].notation = Notation::Raci; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::AppDriver driver;
    c.set(driver.state());
    driver.frames(3);
    const std::string text = status_line(driver.state().canvas, is_raci_view_shown(driver.state())).text;
    const ShownItem* shown = driver.find(text);
    ASSERT_NE(shown, nullptr);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    EXPECT_LE(shown->max.x, display.x);
    EXPECT_LE(shown->max.y, display.y);
    EXPECT_GE(shown->min.y, driver.state().canvas.canvas_rect.max.y);
    EXPECT_EQ(shown->max.y - shown->min.y > 1.5f * ImGui::GetTextLineHeight(), c.wraps);
  }
}

// The bar keeps one height whatever it shows, so that the canvas and the panes above it stay
// where they are while the tool or the message changes (the Select tool's hint takes two lines
// at this width, the Pan tool's one).
TEST(StatusBar, NothingAboveItMovesWhenItsTextChanges) {
  testing::AppDriver driver;
  driver.frames(3);
  const ScreenRect canvas = driver.state().canvas.canvas_rect;
  ASSERT_LT(canvas.min.y, canvas.max.y);
  const std::vector<std::pair<const char*, std::function<void(AppState&)>>> steps = {
      {"the Pan tool", [](AppState& s) { s.canvas.tool = Tool::pan(); }},
      {"a short message", [](AppState& s) { s.canvas.status = "Open eerst een view"; }},
      {"a long message", [](AppState& s) { s.canvas.status = std::string(40, 'x') + " " + std::string(500, 'y'); }},
      {"a message of many lines", [](AppState& s) { s.canvas.status = "een\ntwee\ndrie\nvier"; }},
      {"the Select tool", [](AppState& s) {
         s.canvas.status.reset();
         s.canvas.tool = Tool::select();
       }},
  };
  for (const auto& [what, set] : steps) {
    SCOPED_TRACE(what);
    set(driver.state());
    driver.frames(2);
    const ScreenRect now = driver.state().canvas.canvas_rect;
    EXPECT_EQ(now.min.y, canvas.min.y);
    EXPECT_EQ(now.max.y, canvas.max.y);
    const std::string text = status_line(driver.state().canvas, false).text;
    const ShownItem* shown = driver.find(text);
    ASSERT_NE(shown, nullptr);
    EXPECT_GE(shown->min.y, canvas.max.y);
    EXPECT_LE(shown->max.y, ImGui::GetIO().DisplaySize.y);
  }
}

// A text longer than the bar's two lines ends in "…" on the second; a shorter one is shown as
// it is, wrapped where the toolkit wraps it.
TEST(StatusBar, ALongerTextEndsInAnEllipsis) {
  testing::AppDriver driver;
  driver.frames(2);
  const float width = 300.0f;
  const auto lines_fit = [&](const std::string& text) {
    std::size_t begin = 0;
    int lines = 0;
    while (begin <= text.size()) {
      const std::size_t end = std::min(text.find('\n', begin), text.size());
      EXPECT_LE(ImGui::CalcTextSize(text.data() + begin, text.data() + end).x, width) << text;
      ++lines;
      begin = end + 1;
    }
    return lines;
  };
  const FittedStatus short_text = fit_status_text("Open eerst een view", width);
  EXPECT_EQ(short_text.text, "Open eerst een view");
  EXPECT_FALSE(short_text.cut);

  const std::string two = "Dit bericht is langer dan een regel van driehonderd punten breed, maar past op twee";
  const FittedStatus wrapped = fit_status_text(two, width);
  EXPECT_FALSE(wrapped.cut);
  EXPECT_EQ(lines_fit(wrapped.text), 2);
  std::string joined = wrapped.text;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  EXPECT_EQ(joined, two);

  for (const std::string& longer : {two + ", en dan nog meer woorden die er niet meer op passen", std::string(900, 'y'),
                                    std::string("een\ntwee\ndrie")}) {
    SCOPED_TRACE(longer);
    const FittedStatus cut = fit_status_text(longer, width);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(lines_fit(cut.text), kStatusBarLines);
    EXPECT_TRUE(cut.text.ends_with("\u2026"));
  }
  EXPECT_EQ(fit_status_text("een\ntwee\ndrie", width).text, "een\ntwee\u2026");
}

}  // namespace
}  // namespace korvane
