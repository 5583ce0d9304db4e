// The application's start: settings, command line, and the window title's text.
#include <future>
#include <optional>
#include <utility>

#include "persist/settings.hpp"
#include "shell/app.hpp"
#include "shell/file_commands.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Reads the stored settings into the state. A stored text that does not read as settings is
// kept under a key of its own first: the state keeps its start-up values, and the next save
// writes those under the settings key.
void apply_stored_settings(AppState& state, KvStore& store) {
  const std::optional<std::string> text = store.get(kSettingsKey);
  if (!text) return;
  Result<Settings> settings = settings_from_text(*text);
  if (settings) {
    apply_settings(state, std::move(*settings));
  } else {
    store.set(kUnreadableSettingsKey, *text);
  }
}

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
  return std::async(std::launch::async, read_document_file, std::filesystem::path(arguments.front()));
}

std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments,
                                std::future<OpenedDocumentFile>* reading) {
  AppState state;
  if (store != nullptr) apply_stored_settings(state, *store);
  if (!arguments.empty() && is_model_file_argument(arguments.front())) {
    if (reading != nullptr && reading->valid()) {
      install_document_file(state, reading->get());
    } else {
      open_document_file(state, std::filesystem::path(arguments.front()));
    }
  }
  return std::make_unique<App>(std::move(state));
}

}  // namespace korvane
