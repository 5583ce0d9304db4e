/*
 * Drives a WindowClient through headless frames, with the frame pacer deciding when each is drawn.
 * A pass asks the pacer for its plan, may move the clock to a timer, saves if due, and turns what
 * woke it into a cause. Unless the cause is None, draw_frame draws and reports back to the pacer,
 * and that report shapes the next plan. settle repeats passes until nothing is due at once, the
 * state redraw_differs needs before it can compare two pictures.
 */
#include "support/paced_loop.hpp"

#include <imgui.h>

#include <utility>

#include "platform/layout_settling.hpp"
#include "support/draw_difference.hpp"

namespace korvane::testing {

namespace {

// The frames a native dialog or question was shown in, counted from what the fake recorded.
std::size_t dialogs_shown(const FakeFileDialogs& dialogs) {
  return dialogs.requests().size() + dialogs.replace_questions().size();
}

bool input_given(HeadlessUi& ui) { return !ui.input().events().empty(); }

}  // namespace

PacedLoop::PacedLoop(HeadlessUi& ui, WindowClient& client, HeadlessUi::UiDraw draw, double save_interval_seconds)
    : ui_(ui),
      client_(client),
      draw_(std::move(draw)),
      pacer_(ui.time(), save_interval_seconds),
      pointer_shape_(ImGui::GetMouseCursor()) {}

void PacedLoop::take_input_from(InputStream& stream, ImGuiInput& toolkit) {
  stream_ = &stream;
  toolkit_ = &toolkit;
}

bool PacedLoop::input_waits() const { return input_given(ui_) || (stream_ != nullptr && stream_->waiting()); }

// A plan to wait until a timer still counts as waiting here; only Poll, pending input or an
// exposure means a frame is due at once.
bool PacedLoop::waiting() const {
  return pacer_.plan(ui_.time()).kind != WaitPlan::Kind::Poll && !input_waits() && !exposed_;
}

PacedLoop::Pass PacedLoop::pass(bool let_time_pass) {
  const WaitPlan plan = pacer_.plan(ui_.time());
  const bool input = input_waits();
  if (plan.kind != WaitPlan::Kind::Poll && !input && !exposed_) {
    if (plan.kind != WaitPlan::Kind::WaitUntil || !let_time_pass) return {};
    ui_.pass_time(plan.until - ui_.time());
  }
  Pass done;
  const double woke = ui_.time();
  bool save_changed = false;
  // Saving comes before the cause is worked out, because save_changed is one of the things that
  // can call for a frame.
  if (pacer_.save_due(woke)) {
    save_changed = client_.save(ui_.store());
    (void)ui_.store().flush();
    done.saved = true;
  }
  // The exchange clears the exposure as it is read, so one expose() wakes one pass.
  const Woken woken{.input = input, .exposed = std::exchange(exposed_, false), .save_changed = save_changed};
  done.cause = pacer_.woken(plan, woken, woke);
  if (done.cause != WakeCause::None) draw_frame(done.cause);
  return done;
}

bool PacedLoop::settle(int limit) {
  bool gave_up = false;
  for (int i = 0; i < limit && !waiting(); ++i) {
    pass();
    // Remembered across passes, since a later pass may bring widget_frames down again and the loop
    // would then look settled.
    gave_up = gave_up || pacer_.state().widget_frames >= kMaxWidgetSettlingFrames;
  }
  return waiting() && !gave_up;
}

void PacedLoop::draw_frame(WakeCause cause) {
  bool took_input = false;
  if (stream_ != nullptr) {
    // Taken before ui_.frame so that the drawing below sees this frame's share of the events.
    took_input = stream_->take_frame();
    toolkit_->before_new_frame();
  }
  took_input = took_input || input_given(ui_);
  const std::size_t dialogs_before = dialogs_shown(ui_.dialogs());
  const double began = ui_.time();
  ui_.frame(draw_);
  // As the host: only a frame that a settling frame follows, and a settling frame, are compared
  // with the one before them.
  const bool compared = took_input || cause == WakeCause::WindowChanged || cause == WakeCause::Settling ||
                        cause == WakeCause::OutputChanged;
  const std::uint64_t picture = drawn_output_fingerprint();
  FrameReport report;
  report.took_input = took_input;
  report.client_busy = client_.wants_next_frame();
  report.frame_requested = ui_.next_frame_requested();
  report.dialog_closed = dialogs_shown(ui_.dialogs()) != dialogs_before;
  report_widgets(report, pointer_shape_, began, true);
  report.output_changed = compared && picture != last_output_;
  // An uncompared frame leaves 0, so the next compared one reports a change for any picture whose
  // fingerprint is not 0.
  last_output_ = compared ? picture : 0;
  report.client_due = client_.next_frame_due();
  report.events_waiting = stream_ != nullptr && stream_->waiting();
  pacer_.frame_drawn(cause, report);
  last_picture_ = picture;
  last_cause_ = cause;
  ++frames_drawn_;
}

std::string PacedLoop::redraw_differs() {
  if (!waiting()) return "the loop has a frame due at once";
  const WaitPlan plan = pacer_.plan(ui_.time());
  // With a DeltaTime of 0.016, a timer 0.01 s away ends the check here, as its own change could
  // pass for a difference.
  if (plan.kind == WaitPlan::Kind::WaitUntil && plan.until <= ui_.time() + ImGui::GetIO().DeltaTime) return {};
  const std::uint64_t before = last_picture_;
  const WakeCause cause_before = last_cause_;
  const int vertices_before = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  const std::string title_before = ui_.viewport().title();
  // Copied before the redraw, because ImGui reuses its draw data for the next frame.
  const DrawDataCopy drawn_before = copy_draw_data();
  // This counts as a real frame: it reaches the pacer and replaces last_picture_ and last_cause_,
  // hence the copies above.
  draw_frame(WakeCause::Exposed);
  if (ui_.viewport().title() != title_before) {
    return "a frame drawn again after a frame of cause '" + std::string(wake_cause_name(cause_before)) +
           "' sends another title (\"" + title_before + "\", then \"" + ui_.viewport().title() + "\")";
  }
  if (last_picture_ == before) return {};
  const int vertices_after = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  return "a frame drawn again after a frame of cause '" + std::string(wake_cause_name(cause_before)) +
         "' draws another picture (" + std::to_string(vertices_before) + " vertices before, " +
         std::to_string(vertices_after) + " after): " + draw_difference(drawn_before, copy_draw_data());
}

}  // namespace korvane::testing
