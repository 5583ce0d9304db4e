#pragma once
// The program as the window's run loop sees it: `create_app` builds the application state
// before the first frame, `App::update` runs every frame, `App::save` stores the settings
// every 30 seconds and at exit.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dock_widget.hpp"
#include "platform/kv_store.hpp"
#include "platform/ui_frame.hpp"
#include "platform/window_host.hpp"
#include "shell/app_state.hpp"
#include "shell/file_commands.hpp"

namespace korvane {

// Where stored settings that could not be read are kept, so that the next save (which writes
// the settings under kSettingsKey) does not destroy what the user had.
inline constexpr std::string_view kUnreadableSettingsKey = "instellingen-v2-onleesbaar";

// How long a frame waits for the model file of the command line while it is being read.
inline constexpr std::chrono::milliseconds kStartUpReadFrameWait{15};

class App final : public WindowClient {
 public:
  explicit App(AppState state = {});

  // The frame, in this order (the shell's comments name these steps by their number): first
  // the model file of the command line once it has been read; 1 undo and redo; 2 the file shortcuts; 3 the search shortcuts; 4 the edit commands;
  //  5 the dialog windows; 6 the close request; 7 the window title; 8 the menu bar, notation
  //  bar and status bar; 9 the dock area; 10 the undo countdown; 11 the next views of an
  //  export of all views under way, and the export of one view. While a text edit is open,
  //  the file shortcuts of step 2 and
  //  the close request of step 6 run after step 9 instead: the fields and name editors drawn
  //  until then commit their edits as if they lost the focus (a pane's field keeps the keyboard
  //  through a save or an export), the history records the result and what the command changed,
  //  and the title follows. What steps 8 to 11 change of what the title and the bars show (the
  //  history, the status message) asks for the next frame, which shows it.
  void update(UiFrame& ui);
  // Stores the settings made from the state under kSettingsKey and writes them, merged under
  // the store's lock with what another running program stored (put_settings); the state takes
  // the merged templates. A failure leaves the state and the store's file as they were, and the
  // store's next flush gives it. Returns whether the user's templates changed, having taken in
  // those another running program stored.
  bool save(KvStore& store) override;

  void frame(UiFrame& ui) override { update(ui); }
  // While the undo countdown runs (not while a text field holds the keyboard, which holds the
  // countdown), a pointer button is held (a drag), a tab is dragged, the
  // quit is decided, an export of all views is under way, an export of one view waits to start
  // or the model file of the command line is being read (not once it is read and waits for a
  // modal window to be answered). A window that waits for an answer (the unsaved-changes
  // question) needs no frames of its own: the input that answers it wakes the loop.
  bool wants_next_frame() const override;
  // While the thread of an export of one view works: kViewExportFrameInterval after the last
  // frame, which shows how far it is, or how it ended.
  double next_frame_due() const override { return export_frame_due_; }
  // The document differs from the saved one as the history recorded it, a change waits to be
  // recorded, or a text edit is open.
  bool has_unsaved_work() override;

  AppState& state() { return state_; }
  const AppState& state() const { return state_; }

  // What the dock area laid out in the last frame: the leaves, tabs and separators.
  const DockFrame& last_dock_frame() const { return dock_frame_; }

  // Whether the document differs from the saved snapshot, as the undo history has recorded
  // it. Compares the two texts only after one of them changed.
  bool modified();

  // Whether the model file of the command line is still being read (on its own thread), or
  // read and waiting for a modal window to be answered.
  bool reading_start_up_file() const { return start_up_read_.has_value(); }
  // Installs the model file of the command line once it is read, waiting at most `wait` for
  // it; true when the read ended (installed, or its error as the status message; a document
  // the user changed meanwhile, or another file opened, is kept with a message instead of a
  // file that was read). A file read while a modal window is open over a document the user has
  // not begun working on waits until the window is answered.
  bool take_start_up_read(std::chrono::milliseconds wait);

 private:
  friend std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments,
                                         std::future<OpenedDocumentFile>* reading);
  struct StartUpRead {
    std::filesystem::path path;
    std::future<OpenedDocumentFile> reading;
  };
  void install_start_up_file(OpenedDocumentFile opened);
  // The user has begun working on the document shown since the start (then a model file of
  // the command line read meanwhile is not opened).
  bool worked_meanwhile() const;
  // The model file of the command line is read and waits for the modal window open over the
  // document the user has not begun working on: it is opened in the frame after the window is
  // answered, unless the answer changed the document.
  bool start_up_file_waits_for_window() const;
  // Sends the window title when it differs from the one sent last.
  void update_title(UiFrame& ui);

  AppState state_;
  // The outcome of the last modified test and the versions of the texts it compared.
  std::uint64_t compared_history_ = 0;
  std::uint64_t compared_saved_ = 0;
  bool modified_ = false;
  bool pointer_held_ = false;
  bool model_input_last_frame_ = false;
  double export_frame_due_ = kNever;
  DockFrame dock_frame_;
  std::optional<StartUpRead> start_up_read_;
  // The message of the settings read at start, shown again once the start-up file is in.
  std::optional<std::string> start_up_notice_;
};

// The application at start-up: the start-up state, then the settings stored under
// kSettingsKey (when the store has a text that reads as settings; a text that does not is
// kept under kUnreadableSettingsKey and the start-up values stay), then the model file named
// by the first of `arguments` (the command line after the program path), opened when its
// extension is exactly "plessdoc". A file that cannot be opened leaves the new document, with
// the error as the status message.
std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments);

// The model file that create_app would open for `arguments`, read (and its first snapshot
// made) on a thread of its own from now on, so that it is read while the window is made and
// while the first frames are drawn; none when the arguments name no model file. The future
// does not wait for the thread when it goes.
std::optional<std::future<OpenedDocumentFile>> start_reading_argument_file(std::span<const std::string> arguments);
// Whether a thread of start_reading_argument_file still runs: the process then ends without
// running the destructors of static objects, which that thread may still use.
bool start_up_file_being_read();
// create_app, taking the file of the arguments from `reading` when that reads it
// (start_reading_argument_file with the same arguments): installed at once when it has been
// read, otherwise by the frame after the read ends (App::take_start_up_read), with the status
// "Openen van {path}…" meanwhile. The settings are applied first either way.
std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments,
                                std::future<OpenedDocumentFile>* reading);

// Whether a command-line argument names a native model file: the file name's extension (after
// its last full stop; a name whose only full stop is its first character has none) is exactly
// "plessdoc", byte for byte.
bool is_model_file_argument(std::string_view argument);

// The window title: the file name of `path` (its last component, invalid text replaced;
// "Naamloos" without a path or file name), " (gewijzigd)" while modified, then " - Korvane".
std::string window_title_text(const std::optional<std::filesystem::path>& path, bool modified);

}  // namespace korvane
