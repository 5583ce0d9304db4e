// The application's start: settings, command line, and the window title's text.
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "persist/settings.hpp"
#include "shell/app.hpp"
#include "shell/file_commands.hpp"
#include "shell/shell_windows.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Reads the stored settings into the state. A stored text that does not read as settings is
// kept under a key of its own first, and so is the text of a settings line that the store
// itself could not read: the state keeps its start-up values, and the next save writes those
// under the settings key. Gives the message about template coordinates that had to be set to
// 0, if any.
std::optional<std::string> apply_stored_settings(AppState& state, KvStore& store) {
  const std::optional<std::string> text = store.get(kSettingsKey);
  if (!text) {
    if (std::optional<std::string> unreadable = store.unreadable(kSettingsKey)) {
      store.set(kUnreadableSettingsKey, std::move(*unreadable));
    }
    return std::nullopt;
  }
  Result<Settings> settings = settings_from_text(*text);
  if (!settings) {
    store.set(kUnreadableSettingsKey, *text);
    return std::nullopt;
  }
  const std::size_t unusable = make_template_coordinates_usable(settings->templates);
  apply_settings(state, std::move(*settings));
  state.settings_baseline = *text;
  if (unusable == 0) return std::nullopt;
  return unusable_template_coordinates_text(unusable);
}

// Reader threads of start-up files still running.
std::atomic<int> reading_threads{0};

// The text of a file name with every byte sequence that is no UTF-8 character replaced.
std::string valid_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) append_utf8(text, next_code_point(bytes, i));
  return text;
}

}  // namespace

bool is_model_file_argument(std::string_view argument) {
  const std::filesystem::path path(argument);
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;  // no full stop, or only a leading one
  return std::string_view(name).substr(dot + 1) == kModelFileExtension;
}

std::string window_title_text(const std::optional<std::filesystem::path>& path, bool modified) {
  std::string title;
  if (path && path->has_filename()) {
    const std::string name = path->filename().string();
    title = valid_text(name);
  }
  if (title.empty()) title = "Naamloos";
  if (modified) title += " (gewijzigd)";
  title += " - Korvane";
  return title;
}

std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments) {
  return create_app(store, arguments, nullptr);
}

std::optional<std::future<OpenedDocumentFile>> start_reading_argument_file(std::span<const std::string> arguments) {
  if (arguments.empty() || !is_model_file_argument(arguments.front())) return std::nullopt;
  // A thread of its own rather than std::async: the future of std::async waits for its thread
  // when it goes, and a window closed while the file is read must not wait for it.
  std::promise<OpenedDocumentFile> promise;
  std::future<OpenedDocumentFile> future = promise.get_future();
  ++reading_threads;
  std::thread([promise = std::move(promise), path = std::filesystem::path(arguments.front())]() mutable {
    try {
      promise.set_value(read_document_file(std::move(path)));
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
    --reading_threads;
  }).detach();
  return future;
}

bool start_up_file_being_read() { return reading_threads.load() > 0; }

std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments,
                                std::future<OpenedDocumentFile>* reading) {
  AppState state;
  std::optional<std::string> notice;
  if (store != nullptr) notice = apply_stored_settings(state, *store);
  if (notice) state.canvas.status = notice;
  auto app = std::make_unique<App>(std::move(state));
  app->start_up_notice_ = std::move(notice);
  if (!arguments.empty() && is_model_file_argument(arguments.front())) {
    const std::filesystem::path path(arguments.front());
    if (reading != nullptr && reading->valid()) {
      app->start_up_read_.emplace(App::StartUpRead{path, std::move(*reading)});
      app->state().canvas.status = "Openen van " + path.string() + "…";
      app->take_start_up_read(std::chrono::milliseconds(0));
    } else if (open_document_file(app->state(), path) && app->start_up_notice_) {
      app->state().canvas.status = app->start_up_notice_;
    }
  }
  return app;
}

// The user has begun working on the document shown: changed it, opened or saved another file,
// or imported one.
bool App::worked_meanwhile() const {
  return state_.current_path || state_.history.snapshot_of(state_.document) != state_.saved_snapshot;
}

bool App::start_up_file_waits_for_window() const {
  return start_up_read_ && modal_window_open(state_) &&
         start_up_read_->reading.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready &&
         !worked_meanwhile();
}

bool App::take_start_up_read(std::chrono::milliseconds wait) {
  if (!start_up_read_) return false;
  if (start_up_read_->reading.wait_for(wait) != std::future_status::ready) return false;
  // A modal window keeps the document it was opened on behind it (the template picker makes
  // its view there, under the name it proposed for it): the file waits until it is answered.
  if (start_up_file_waits_for_window()) return false;
  OpenedDocumentFile opened = start_up_read_->reading.get();
  start_up_read_.reset();
  // The new document stays when the user has begun working meanwhile. A file that could not be
  // read says why, whatever the user did (installing it only sets its error as the status
  // message).
  const bool worked_meanwhile = this->worked_meanwhile();
  if (opened.document && worked_meanwhile) {
    state_.canvas.status = "Niet geopend: " + opened.path.string() + " (er is intussen aan een ander model gewerkt)";
    return true;
  }
  install_start_up_file(std::move(opened));
  return true;
}

void App::install_start_up_file(OpenedDocumentFile opened) {
  if (install_document_file(state_, std::move(opened)) && start_up_notice_) state_.canvas.status = start_up_notice_;
}

}  // namespace korvane
