// Saving a view in which the program grew a node around what the user put in it changes nothing
// the user sees, neither at once nor when the file is opened again: a child placed, dragged in,
// resized or pasted against any side of its container, in ArchiMate, BPMN (a sub-process and a
// lane of a pool) and DMN views, with and without snapping, also left of and above the origin.
// The container grows with its left and top edges onto the model file's grid and its size whole;
// Ctrl+S leaves every node where it is with a clean title; the file opened again shows the
// container as it was on screen and every node as the file holds it (every node as on screen
// where snapping put it on the grid), the child inside its container with at least the margin;
// and saving it again writes the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "canvas/layout.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "shell/file_commands.hpp"
#include "view_session.hpp"

namespace korvane {
namespace {

using testing::rects_of;
using testing::text_of;

Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }
Point centre_of(const Rect& r) { return {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}; }

std::string file_bytes(const std::filesystem::path& path) {
  Result<std::string> bytes = read_whole_file(path);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes ? *bytes : std::string();
}

// The container and the child of one notation.
enum class Setting {
  ArchiMate,   // a Node holding a System Software
  SubProcess,  // a BPMN sub-process holding a task
  Lane,        // a lane of a BPMN pool holding a task
  Dmn,         // a DMN decision service holding a decision
};
const char* name_of(Setting s) {
  switch (s) {
    case Setting::ArchiMate:
      return "ArchiMate";
    case Setting::SubProcess:
      return "BPMN sub-process";
    case Setting::Lane:
      return "BPMN lane";
    case Setting::Dmn:
      return "DMN";
  }
  return "?";
}

// What the user does to bring the child against the container's side.
enum class Gesture {
  Place,   // the child's tool clicked in the container
  Nest,    // a node from outside dragged into the container
  Resize,  // a corner of a child in the container dragged over the side
  Paste,   // a node lying over the container, not in it, cut and pasted back: it goes in
};
const char* name_of(Gesture g) {
  switch (g) {
    case Gesture::Place:
      return "placed";
    case Gesture::Nest:
      return "dragged in";
    case Gesture::Resize:
      return "resized";
    case Gesture::Paste:
      return "pasted";
  }
  return "?";
}

enum class Side { Left, Top, Right, Bottom };
const char* name_of(Side s) {
  switch (s) {
    case Side::Left:
      return "left";
    case Side::Top:
      return "top";
    case Side::Right:
      return "right";
    case Side::Bottom:
      return "bottom";
  }
  return "?";
}

class GrowthSave : public testing::ViewSession {
 protected:
  // A model file with one view of the setting: the container at `at` (a lane: its pool there),
  // a child of it with room around it, a free node of the child's kind right of them, and
  // for pasting one lying over the container where target(side, off) puts it (its top-left
  // where the file keeps it), not in it; opened.
  void open(Setting setting, Point at, Gesture gesture, Side side, bool off) {
    setting_ = setting;
    bpmn_.reset();
    dmn_.reset();
    Document document = new_document();
    Diagram& view = document.diagrams.front();
    Model& model = document.model;
    const auto add = [&](ElementType kind, const char* name, Rect rect, std::optional<RecordId> parent = {}) {
      const RecordId id = add_element(model, kind, name);
      Node node{id, rect, parent, {}, {}, {}};
      node.bpmn = bpmn_;
      node.dmn = dmn_;
      view.nodes.push_back(node);
      return id;
    };
    const float x = at.x, y = at.y;
    container_rect_ = box(x, y, 400, 300);
    child_kind_ = ElementType::Process;
    RelationshipType nesting_kind = RelationshipType::Composition;
    std::optional<RecordId> pool;
    switch (setting) {
      case Setting::ArchiMate:
        child_kind_ = ElementType::SystemSoftware;
        size_ = {140, 60};
        container = add(ElementType::Node, "Server", container_rect_);
        break;
      case Setting::SubProcess:
        view.notation = Notation::Bpmn;
        size_ = {120, 70};
        bpmn_ = BpmnShape::SubProcess;
        container = add(ElementType::Process, "Behandelen", container_rect_);
        bpmn_ = BpmnShape::Task;
        break;
      case Setting::Lane: {
        view.notation = Notation::Bpmn;
        size_ = {120, 70};
        nesting_kind = RelationshipType::Assignment;
        bpmn_ = BpmnShape::Pool;
        pool = add(ElementType::BusinessActor, "Klant", box(x, y, 640, 440));
        bpmn_ = BpmnShape::Lane;
        container_rect_ = box(x + 30, y, 610, 220);
        container = add(ElementType::Role, "Balie", container_rect_, pool);
        add(ElementType::Role, "Kantoor", box(x + 30, y + 220, 610, 220), pool);
        bpmn_ = BpmnShape::Task;
        break;
      }
      case Setting::Dmn:
        view.notation = Notation::Dmn;
        size_ = {140, 60};
        nesting_kind = RelationshipType::Realization;
        dmn_ = DmnShape::DecisionService;
        container = add(ElementType::Service, "Beslissen", container_rect_);
        dmn_ = DmnShape::Decision;
        break;
    }
    const auto nest = [&](const RecordId& child, const RecordId& into) {
      const bool dmn = setting == Setting::Dmn;
      const Result<RecordId> r = add_relationship(model, nesting_kind, dmn ? child : into, dmn ? into : child);
      ASSERT_TRUE(r.ok());
      view.node_mut(child)->nesting = *r;
      view.ensure_connection(*r, Routing::Straight);
    };
    const Rect in = container_rect_;
    child = add(child_kind_, "Binnen", box(in.min.x + 100, in.min.y + 100, size_.x, size_.y), container);
    nest(child, container);
    const float right = setting == Setting::Lane ? at.x + 640 : in.max.x;
    outside = add(child_kind_, "Buiten", box(right + 60, in.min.y + 100, size_.x, size_.y));
    // Lying over the container against the side, its middle in it; in an ArchiMate view the
    // model already holds a relationship that nests it, which pasting takes.
    if (gesture == Gesture::Paste) {
      // The file keeps the top-left on its grid: off the grid, only the far edges stay off it.
      // In a pool it lies in the pool itself, painted above the lane (a node lying free over
      // the pool would lie below its lanes).
      const Rect t = target(side, off);
      over_side = add(child_kind_, "Erover", Rect{as_filed(t).min, t.max}, pool);
      if (pool) nest(over_side, *pool);
    }
    if (gesture == Gesture::Paste && setting == Setting::ArchiMate) {
      ASSERT_TRUE(add_relationship(model, RelationshipType::Composition, container, over_side).ok());
    }
    if (setting == Setting::Lane) lay_out_bpmn_pools(view, std::nullopt);
    path = folder.path() / "groei.plessdoc";
    ASSERT_TRUE(save_model_file(path, document));
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(3);
  }

  // Where the child goes against the side of the container: flush with it, or (with `off`) 3
  // units inside it, off the grid; 100 in from the container's edge on the other axis.
  Rect target(Side side, bool off) const {
    const Rect in = container_rect_;
    const float d = off ? 3.0f : 0.0f;
    const float across_x = in.min.x + 100, across_y = in.min.y + 100;
    switch (side) {
      case Side::Left:
        return box(in.min.x + d, across_y, size_.x, size_.y);
      case Side::Top:
        return box(across_x, in.min.y + d, size_.x, size_.y);
      case Side::Right:
        return box(in.max.x - d - size_.x, across_y, size_.x, size_.y);
      case Side::Bottom:
        return box(across_x, in.max.y - d - size_.y, size_.x, size_.y);
    }
    return in;
  }

  const Diagram& view() { return state().document.diagrams.front(); }
  const Rect& rect(const RecordId& id) { return view().node(id)->rect; }

  // A press at one model point, the pointer moved to another in two frames, a release; then the
  // frames in which the undo countdown records the change. The view is panned first so that the
  // middle of the way lies in the middle of the canvas (at zoom 1, on whole screen points).
  void drag(Point from, Point to) {
    const Vec2 middle = centred({(from.x + to.x) / 2, (from.y + to.y) / 2});
    const Vec2 start{middle.x - (to.x - from.x) / 2, middle.y - (to.y - from.y) / 2};
    driver.drag(ImVec2(start.x, start.y), ImVec2(start.x + to.x - from.x, start.y + to.y - from.y));
  }
  void click(Point at) {
    const Vec2 screen = centred(at);
    driver.ui.move_mouse(ImVec2(screen.x, screen.y));
    driver.frames(2);
    driver.click_at(ImVec2(screen.x, screen.y));
    driver.frames(25);
  }

  // The gesture that brings the child (`moved`, the node it moves) onto `to`.
  void act(Gesture gesture, Side side, const Rect& to) {
    switch (gesture) {
      case Gesture::Place: {
        CanvasState& canvas = state().canvas;
        switch (setting_) {
          case Setting::ArchiMate:
            canvas.tool = Tool::place_element(child_kind_);
            break;
          case Setting::SubProcess:
          case Setting::Lane:
            canvas.tool = Tool::place_bpmn(BpmnShape::Task);
            break;
          case Setting::Dmn:
            canvas.tool = Tool::place_dmn(DmnShape::Decision);
            break;
        }
        const std::size_t before = view().nodes.size();
        click(centre_of(to));
        driver.tap(Key::Enter);  // the default name
        driver.frames(25);
        ASSERT_EQ(view().nodes.size(), before + 1);
        moved = view().nodes.back().element;
        break;
      }
      case Gesture::Nest:
        moved = outside;
        drag(centre_of(rect(outside)), centre_of(to));
        break;
      case Gesture::Resize: {
        moved = child;
        const Rect was = rect(child);
        click(centre_of(was));
        switch (side) {
          case Side::Left:
            drag(was.min, {to.min.x, was.min.y});
            break;
          case Side::Top:
            drag(was.min, {was.min.x, to.min.y});
            break;
          case Side::Right:
            drag(was.max, {to.max.x, was.max.y});
            break;
          case Side::Bottom:
            drag(was.max, {was.max.x, to.max.y});
            break;
        }
        break;
      }
      case Gesture::Paste:
        moved = over_side;
        click(centre_of(rect(over_side)));
        chord(Key::X);
        ASSERT_FALSE(view().has_node(over_side));
        chord(Key::V);
        break;
    }
  }

  RecordId container, child, outside, over_side, moved;

 private:
  Setting setting_ = Setting::ArchiMate;
  ElementType child_kind_ = ElementType::Process;
  Point size_;
  Rect container_rect_;
  std::optional<BpmnShape> bpmn_;
  std::optional<DmnShape> dmn_;
};

// Whether `outer` holds `inner` with at least the margin on every side.
bool holds(const Rect& outer, const Rect& inner) {
  return outer.min.x <= inner.min.x - 10 && outer.min.y <= inner.min.y - 10 && inner.max.x + 10 <= outer.max.x &&
         inner.max.y + 10 <= outer.max.y;
}

TEST_F(GrowthSave, WhatTheProgramGrewReopensAsShown) {
  const struct {
    Point at;
    bool snapping;
  } places[] = {{{0, 0}, true}, {{-400, -300}, false}};
  for (const Setting setting : {Setting::ArchiMate, Setting::SubProcess, Setting::Lane, Setting::Dmn}) {
    for (const Gesture gesture : {Gesture::Place, Gesture::Nest, Gesture::Resize, Gesture::Paste}) {
      for (const Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) {
        for (const auto& place : places) {
          SCOPED_TRACE(std::string(name_of(setting)) + ", " + name_of(gesture) + " at the " + name_of(side) +
                       (place.snapping ? ", snapping" : ", off the grid left of and above the origin"));
          // A lane keeps its place in its pool's lane column: it never grows to the left.
          if (setting == Setting::Lane && side == Side::Left) continue;
          open(setting, place.at, gesture, side, !place.snapping);
          if (HasFatalFailure()) return;
          state().canvas.snap_to_grid = place.snapping;
          const Rect to = target(side, !place.snapping);
          const Rect container_before = rect(container);
          act(gesture, side, to);
          if (HasFatalFailure()) return;
          ASSERT_TRUE(view().has_node(moved));
          ASSERT_EQ(view().node(moved)->parent, container) << text_of(rect(moved));
          const Rect grown = rect(container);
          ASSERT_FALSE(grown == container_before) << "the container grows around " << text_of(rect(moved));
          EXPECT_TRUE(holds(grown, rect(moved))) << text_of(grown) << " " << text_of(rect(moved));
          if (setting != Setting::Lane) {
            // What the program grew lies where the model file keeps it.
            EXPECT_EQ(text_of(as_filed(grown)), text_of(grown));
          }
          ASSERT_TRUE(title_marked());
          const std::string shown = snapshot();
          const std::vector<std::string> shown_rects = rects_of(view());
          const std::vector<Node> shown_nodes(view().nodes.begin(), view().nodes.end());

          // Ctrl+S: nothing moves, the title is clean.
          chord(Key::S);
          EXPECT_EQ(rects_of(view()), shown_rects);
          EXPECT_TRUE(snapshot() == shown);
          EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
          const std::string saved = file_bytes(path);

          // Opened again: the container as it was on screen, every node as the file holds it (a
          // pool and its lanes as they were), the child in its container with the margin; saved
          // again, the same bytes.
          ASSERT_TRUE(open_document_file(state(), path));
          driver.frames(5);
          EXPECT_FALSE(title_marked());
          for (const Node& was : shown_nodes) {
            SCOPED_TRACE(state().document.model.element(was.element)->name);
            const Rect expected = was.element == container ? was.rect : as_reopened(was);
            EXPECT_EQ(text_of(rect(was.element)), text_of(expected));
            if (place.snapping) {
              EXPECT_EQ(text_of(rect(was.element)), text_of(was.rect));
            }
          }
          EXPECT_TRUE(holds(rect(container), rect(moved))) << text_of(rect(container)) << " "
                                                           << text_of(rect(moved));
          chord(Key::S);
          EXPECT_EQ(file_bytes(path), saved);
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvane
