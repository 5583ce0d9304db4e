#pragma once
// Stand-ins for the window and the clipboard in UI tests: they record what the UI code asked.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_frame.hpp"

namespace korvane::testing {

// One command the UI code sent to the window; `title` is set for Title only.
struct ViewportCommand {
  enum class Kind { Title, Close, CancelClose };
  Kind kind = Kind::Title;
  std::string title;
  bool operator==(const ViewportCommand&) const = default;
};

// Behaves as the GLFW window does: a close request (from the harness) or `close` makes the
// window close after the frame, `cancel_close` keeps it open.
class RecordingViewport final : public Viewport {
 public:
  void set_title(std::string_view title) override {
    title_ = std::string(title);
    commands_.push_back({ViewportCommand::Kind::Title, title_});
  }
  void close() override {
    closing_ = true;
    commands_.push_back({ViewportCommand::Kind::Close, {}});
  }
  void cancel_close() override {
    closing_ = false;
    commands_.push_back({ViewportCommand::Kind::CancelClose, {}});
  }
  bool close_requested() const override { return closing_; }

  // The window system's side: the user asked to close the window.
  void user_requests_close() { closing_ = true; }

  const std::vector<ViewportCommand>& commands() const { return commands_; }
  void clear_commands() { commands_.clear(); }
  const std::string& title() const { return title_; }
  int title_commands() const {
    int n = 0;
    for (const auto& c : commands_) n += c.kind == ViewportCommand::Kind::Title;
    return n;
  }
  // Whether the window would have been closed after the last frame.
  bool closing() const { return closing_; }

 private:
  std::vector<ViewportCommand> commands_;
  std::string title_;
  bool closing_ = false;
};

class RecordingClipboard final : public Clipboard {
 public:
  void set_text(std::string_view text) override { texts_.emplace_back(text); }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

// What a frame of the canvas or a pane needs of the window, with no toolkit and nothing shown:
// the frame's input, the recording viewport and clipboard, and the UiFrame over them.
struct FrameHost {
  InputFrame input;
  RecordingViewport viewport;
  RecordingClipboard clipboard;
  UiFrame ui{.input = input, .viewport = viewport, .clipboard = clipboard};
};

}  // namespace korvane::testing
