// Saving a BPMN view that the canvas arranged changes nothing the user sees: after a pool or a
// lane is dragged or resized, on or off the grid, zoomed or not, Ctrl+S moves no pool, lane or
// anything in them, the document is the one that was shown, the title is clean, one Ctrl+Z takes
// back the user's own gesture, and the file opened again shows every pool and lane as it was on
// the screen and every other node as the file holds it, and saves to the same bytes. A view that
// a change reached while another view was shown is settled by the save as part of that change.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas/layout.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "shell/app_state.hpp"
#include "shell/file_commands.hpp"
#include "view_session.hpp"

namespace korvane {
namespace {

using testing::rects_of;
using testing::text_of;

Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

std::string file_bytes(const std::filesystem::path& path) {
  Result<std::string> bytes = read_whole_file(path);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes ? *bytes : std::string();
}

class BpmnSave : public testing::ViewSession {
 protected:
  // A model file with a BPMN view: pool "Klant" at `at` with the lanes "Balie" (holding a task)
  // and "Kantoor", and under it pool "Bank" without lanes, holding a start event; laid out as
  // the canvas lays them out. With `overview_first`, an ArchiMate view comes before it, so that
  // opening the file shows that one. Opened.
  void open(Point at, bool overview_first = false, float task_width = 120) {
    Document document = new_document();
    if (!overview_first) document.diagrams.clear();
    document.diagrams.push_back(Diagram("Proces"));
    Diagram& view = document.diagrams.back();
    view.notation = Notation::Bpmn;
    Model& model = document.model;
    const auto add = [&](ElementType kind, const char* name, BpmnShape shape, Rect rect,
                         std::optional<RecordId> parent) {
      const RecordId id = add_element(model, kind, name);
      view.nodes.push_back(Node{id, rect, parent, {}, shape, {}});
      return id;
    };
    const float x = at.x, y = at.y;
    pool = add(ElementType::BusinessActor, "Klant", BpmnShape::Pool, box(x, y, 640, 220), std::nullopt);
    lane = add(ElementType::Role, "Balie", BpmnShape::Lane, box(x + 30, y, 610, 110), pool);
    second_lane = add(ElementType::Role, "Kantoor", BpmnShape::Lane, box(x + 30, y + 110, 610, 110), pool);
    add(ElementType::Process, "Taak", BpmnShape::Task, box(x + 100, y + 20, task_width, 70), lane);
    other = add(ElementType::BusinessActor, "Bank", BpmnShape::Pool, box(x, y + 300, 640, 160), std::nullopt);
    add(ElementType::Event, "Start", BpmnShape::StartEvent, box(x + 100, y + 360, 40, 40), other);
    lay_out_bpmn_pools(view, std::nullopt);
    path = folder.path() / "proces.plessdoc";
    ASSERT_TRUE(save_model_file(path, document));
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(3);
  }

  const Diagram& view() { return state().document.diagrams.back(); }
  const Rect& rect(const RecordId& id) { return view().node(id)->rect; }

  // A press at the model point, the pointer moved by (dx, dy) model units in `steps` steps of a
  // frame each, a release; then the frames in which the undo countdown records the change. The
  // view is panned first so that the middle of the way lies in the middle of the canvas. After
  // each step `during` is called.
  void drag(Point at, float dx, float dy, int steps = 2, const std::function<void(Point)>& during = {}) {
    const Vec2 middle = centred({at.x + dx / 2, at.y + dy / 2});
    const float scale = state().canvas.view_transform().scale;
    // On a whole point, as a pointer that has not moved yet stands.
    const Vec2 from{std::round(middle.x - dx / 2 * scale), std::round(middle.y - dy / 2 * scale)};
    driver.ui.move_mouse(ImVec2(from.x, from.y));
    driver.frames(2);
    driver.ui.mouse_down();
    driver.frames(1);
    for (int k = 1; k <= steps; ++k) {
      const float part = static_cast<float>(k) / static_cast<float>(steps);
      driver.ui.move_mouse(ImVec2(from.x + dx * part * scale, from.y + dy * part * scale));
      driver.frames(1);
      if (during) during({dx * part, dy * part});
    }
    driver.ui.mouse_up();
    driver.frames(25);
  }
  // A click at the model point (which selects what lies there); then the countdown's frames.
  void click(Point at) {
    const Vec2 screen = centred(at);
    driver.ui.move_mouse(ImVec2(screen.x, screen.y));
    driver.frames(2);
    driver.click_at(ImVec2(screen.x, screen.y));
    driver.frames(25);
  }
  // A point in a pool's label band, left of its lanes, where a press takes the pool itself.
  Point band_of(const RecordId& id) {
    const Rect r = rect(id);
    return {r.min.x + kLaneInset / 2, (r.min.y + r.max.y) / 2};
  }

  // Reading the model file back: the file as a document.
  Document filed() {
    Result<Document> read = open_model_file(path);
    EXPECT_TRUE(read.ok()) << read.error();
    return read ? std::move(*read) : Document{};
  }

  RecordId pool, lane, second_lane, other;
};

// What the user does before saving.
enum class Gesture {
  DragPool,         // the pool "Klant" by its label band
  DragOtherOnPool,  // the pool "Bank" onto "Klant", which pushes it below
  ResizePoolTopLeft,
  ResizeLaneBottom,  // the lane "Balie" taller by its bottom-right corner
};

TEST_F(BpmnSave, CtrlSChangesNothingShownAndReopensAsSaved) {
  const struct {
    const char* what;
    Point pool_at;
    bool snapping;
    float zoom;
    Gesture gesture;
    Point by;
  } cases[] = {
      {"a pool dragged onto the grid", {0, 0}, true, 1.0f, Gesture::DragPool, {40, 20}},
      {"a pool dragged off the grid", {0, 0}, false, 1.0f, Gesture::DragPool, {13, 7}},
      {"a pool dragged off the grid, zoomed in", {0, 0}, false, 1.7f, Gesture::DragPool, {33, -27}},
      {"a pool dragged with snapping, zoomed out", {0, 0}, true, 0.6f, Gesture::DragPool, {-71, 53}},
      {"a pool dragged off the grid left of and above the origin", {-400, -300}, false, 1.0f, Gesture::DragPool,
       {-47, -33}},
      {"a pool dragged by half a grid step", {0, 0}, false, 1.0f, Gesture::DragPool, {10, -10}},
      {"a pool dragged by half a grid step left of the origin", {-100, -100}, false, 1.0f, Gesture::DragPool,
       {-10, 10}},
      {"a pool dragged off the grid onto another", {0, 0}, false, 1.0f, Gesture::DragOtherOnPool, {7, -250}},
      {"a pool dragged onto another, zoomed", {0, 0}, false, 0.8f, Gesture::DragOtherOnPool, {-9, -213}},
      {"a pool's top-left corner dragged off the grid", {0, 0}, false, 1.0f, Gesture::ResizePoolTopLeft, {-13, -7}},
      {"a pool's top-left corner dragged off the grid, zoomed", {0, 0}, false, 1.3f, Gesture::ResizePoolTopLeft,
       {17, 9}},
      {"a lane made taller off the grid", {0, 0}, false, 1.0f, Gesture::ResizeLaneBottom, {0, 13}},
      {"a lane made taller off the grid left of the origin", {-400, -300}, false, 1.0f, Gesture::ResizeLaneBottom,
       {5, 27}},
      {"a lane made wider and taller off the grid, zoomed", {0, 0}, false, 1.9f, Gesture::ResizeLaneBottom,
       {31, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.pool_at);
    state().canvas.snap_to_grid = c.snapping;
    state().canvas.zoom = c.zoom;
    const std::string before = snapshot();
    switch (c.gesture) {
      case Gesture::DragPool:
        drag(band_of(pool), c.by.x, c.by.y);
        break;
      case Gesture::DragOtherOnPool:
        drag(band_of(other), c.by.x, c.by.y);
        break;
      case Gesture::ResizePoolTopLeft:
        click(band_of(pool));
        drag(rect(pool).min, c.by.x, c.by.y);
        break;
      case Gesture::ResizeLaneBottom:
        click({rect(lane).max.x - 20, rect(lane).max.y - 20});
        drag(rect(lane).max, c.by.x, c.by.y);
        break;
    }
    const std::string shown = snapshot();
    ASSERT_NE(shown, before) << "the gesture changed the view";
    ASSERT_TRUE(title_marked());
    const std::vector<std::string> shown_rects = rects_of(view());
    std::vector<Node> shown_nodes(view().nodes.begin(), view().nodes.end());

    // Ctrl+S: the document as it was shown, nothing moved, the title clean.
    chord(Key::S);
    EXPECT_EQ(rects_of(view()), shown_rects);
    EXPECT_TRUE(snapshot() == shown);
    EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
    EXPECT_FALSE(document_modified(state()));
    const std::string saved = file_bytes(path);

    // One Ctrl+Z takes back the gesture, not a step of the save.
    chord(Key::Z);
    EXPECT_TRUE(snapshot() == before) << "pool " << text_of(rect(pool));
    EXPECT_TRUE(title_marked());

    // Opened again: every pool and lane where it was on the screen, every other node as the
    // file holds it; the title clean; saved again, the same bytes.
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(5);
    EXPECT_FALSE(title_marked());
    for (const Node& was : shown_nodes) {
      SCOPED_TRACE(state().document.model.element(was.element)->name);
      const bool arranged = was.bpmn == BpmnShape::Pool || was.bpmn == BpmnShape::Lane;
      EXPECT_EQ(text_of(rect(was.element)), text_of(arranged ? was.rect : as_filed(was.rect)));
    }
    chord(Key::S);
    EXPECT_EQ(file_bytes(path), saved);
  }
}

// A pool follows the pointer onto the file's grid in every frame of a drag, worked out from
// where the drag started: small steps off the grid, zoomed, neither add up nor get lost (the
// drag's delta is the pointer's way, and the pool lies at the grid point nearest its start plus
// that delta), the lanes keep their places in it, and the release moves nothing. Its top-left
// corner dragged likewise stays on the grid with the bottom-right corner where it was.
TEST_F(BpmnSave, APoolFollowsThePointerOnTheFilesGridWithoutCreeping) {
  open({0, 0});
  state().canvas.snap_to_grid = false;
  state().canvas.zoom = 0.7f;
  // The drag's way so far, in model units, as the canvas holds it; checked against the pointer's.
  const auto delta = [&](Point moved) {
    const Vec2 d = state().canvas.drag_delta;
    EXPECT_NEAR(d.x, moved.x, 0.01f);
    EXPECT_NEAR(d.y, moved.y, 0.01f);
    return d;
  };
  const Rect start = rect(pool);
  const Point lane_from = rect(lane).min;
  Rect last;
  int frames = 0;
  drag(band_of(pool), 57, 41, 23, [&](Point moved) {
    if (!state().canvas.arbiter.dragging()) return;  // the pointer has not gone past the drag threshold
    ++frames;
    const Vec2 d = delta(moved);
    const Rect now = rect(pool);
    EXPECT_EQ(now.min.x, on_file_grid(start.min.x + d.x)) << d.x;
    EXPECT_EQ(now.min.y, on_file_grid(start.min.y + d.y)) << d.y;
    EXPECT_EQ(now.size(), start.size());
    EXPECT_EQ(rect(lane).min.x - now.min.x, lane_from.x - start.min.x);
    last = now;
  });
  EXPECT_GT(frames, 15);
  EXPECT_EQ(text_of(rect(pool)), text_of(last)) << "the release moved the pool";
  EXPECT_EQ(text_of(rect(pool)), text_of(box(60, 40, 640, 220)));

  click(band_of(pool));
  const Rect before = rect(pool);
  drag(before.min, -33, -27, 17, [&](Point moved) {
    if (!state().canvas.arbiter.dragging()) return;
    const Vec2 d = delta(moved);
    EXPECT_EQ(rect(pool).min.x, on_file_grid(before.min.x + d.x)) << d.x;
    EXPECT_EQ(rect(pool).min.y, on_file_grid(before.min.y + d.y)) << d.y;
    EXPECT_EQ(rect(pool).max, before.max);
  });
  EXPECT_EQ(text_of(rect(pool)), text_of(Rect{{20, 20}, before.max}));
}

// Ctrl+S pressed while a pool is being dragged: nothing moves under the held button, and the file
// holds the view as it was at that moment, every pool and lane where it was on screen.
TEST_F(BpmnSave, CtrlSDuringADragMovesNothing) {
  open({0, 0});
  state().canvas.snap_to_grid = false;
  std::vector<Node> at_save;
  drag(band_of(pool), 47, 33, 4, [&](Point moved) {
    if (!at_save.empty() || moved.x < 30) return;
    const std::vector<std::string> before = rects_of(view());
    chord(Key::S);
    EXPECT_EQ(rects_of(view()), before);
    at_save.assign(view().nodes.begin(), view().nodes.end());
  });
  ASSERT_FALSE(at_save.empty());
  const Document file = filed();
  for (const Node& was : at_save) {
    if (was.bpmn != BpmnShape::Pool && was.bpmn != BpmnShape::Lane) continue;
    SCOPED_TRACE(state().document.model.element(was.element)->name);
    Document read = file;
    settle_views_after_reading(read);
    EXPECT_EQ(text_of(read.diagrams.back().node(was.element)->rect), text_of(was.rect));
  }
}

// A pool narrowed while selected stays narrow on screen while a wider pool keeps its content,
// as the arrangement with that pool selected has it; saving moves nothing. The file holds the
// view as it is with nothing selected, as every file read back shows it: the pool as wide as
// the widest, so that opening and saving it writes the same bytes.
TEST_F(BpmnSave, APoolNarrowedWhileSelectedIsSavedAsItReopens) {
  open({0, 0}, false, 600);  // the task reaches to 700: "Klant" is 710 wide, and so is "Bank"
  ASSERT_EQ(rect(other).width(), 710);
  click(band_of(other));
  drag(rect(other).max, -190, 0);
  ASSERT_EQ(rect(other).width(), 520);
  ASSERT_EQ(rect(pool).width(), 710);
  const std::vector<std::string> shown_rects = rects_of(view());
  const std::string shown = snapshot();

  chord(Key::S);
  EXPECT_EQ(rects_of(view()), shown_rects);
  EXPECT_TRUE(snapshot() == shown);
  EXPECT_FALSE(title_marked());
  const std::string saved = file_bytes(path);
  EXPECT_EQ(filed().diagrams.back().node(other)->rect.width(), 710);

  ASSERT_TRUE(open_document_file(state(), path));
  driver.frames(5);
  EXPECT_EQ(rect(other).width(), 710);
  EXPECT_FALSE(title_marked());
  chord(Key::S);
  EXPECT_EQ(file_bytes(path), saved);
}

// A change that reaches a view while another one is shown (here a lane's role removed from the
// model, which takes the lane out of its pool): saving lays that view out as showing it would,
// as part of the removal, not as a step of its own. The title is clean, showing the view then
// changes nothing, one Ctrl+Z takes back the removal with what the save settled, and the file
// opened again shows the view as it was shown.
TEST_F(BpmnSave, AViewNotShownIsSettledAsPartOfTheChangeThatReachedIt) {
  open({0, 0}, true);
  ASSERT_EQ(current_view_index(state()), 0u);
  const std::string before = snapshot();
  remove_element(state().document, second_lane);
  state().snapshot_countdown = 3;  // as the frame loop arms it after the click that removed it
  driver.frames(5);
  Diagram waiting = view();
  ASSERT_TRUE(lay_out_bpmn_pools(waiting, std::nullopt)) << "the view waits to be laid out";
  const std::size_t steps = state().history.undo_stack().size();

  chord(Key::S);
  EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
  EXPECT_EQ(state().history.undo_stack().size(), steps);
  EXPECT_EQ(text_of(rect(pool)), text_of(box(0, 0, 640, 110)));
  const std::string saved = snapshot();

  activate_view(state(), 1);
  driver.frames(25);
  EXPECT_TRUE(snapshot() == saved) << "showing the view changed it";
  EXPECT_FALSE(title_marked());
  const std::vector<std::string> shown_rects = rects_of(view());

  chord(Key::Z);
  EXPECT_TRUE(snapshot() == before);

  ASSERT_TRUE(open_document_file(state(), path));
  activate_view(state(), 1);
  driver.frames(5);
  EXPECT_EQ(rects_of(view()), shown_rects);
  EXPECT_FALSE(title_marked());
}

}  // namespace
}  // namespace korvane
