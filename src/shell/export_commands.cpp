/*
 * Starts view exports and carries them on frame by frame. The commands check that nothing is under
 * way, settle the target through a dialog or the last folder, and place a run in
 * `state.export_run` or `state.view_export`. The continue functions then move that run forward on
 * each call, put its progress in the status and empty the optional when it ends. A filled optional
 * is what marks an export as under way, so a new run must pass `busy_exporting` before it is
 * placed. `state.export_dir` links one export to the next as the starting folder.
 */
#include "shell/export_commands.hpp"

#include <system_error>
#include <utility>

#include "exchange/view_export.hpp"
#include "exchange/view_export_run.hpp"
#include "model/document_ops.hpp"
#include "shell/file_commands.hpp"
#include "shell/pane_dispatch.hpp"
#include "text/file_stem.hpp"

namespace korvane {

namespace {

// The table's extension has no dot, so it is added here. Views whose names give the same stem get
// the same file name.
std::string file_name_of_view(const std::string& view_name, ExportFormat format) {
  return safe_file_stem(view_name) + "." + std::string(export_format_info(format).extension);
}

// The error_code overload does not throw: a path that can't be examined counts as no folder, and
// the caller falls back to the dialog.
bool is_existing_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

FileFilter export_file_filter(ExportFormat format) {
  const ExportFormatInfo& info = export_format_info(format);
  return FileFilter{std::string(info.name), {std::string(info.extension)}};
}

std::optional<std::string> current_export_view(AppState& state, ExportFormat format) {
  if (!current_view_is_shown(state)) {
    state.canvas.status = kOpenViewFirst;
    return std::nullopt;
  }
  // Dereferenced without a null check, relying on the test above.
  const Diagram& view = *current_diagram(state);
  if (std::optional<std::string> refusal = check_export_format(format, view)) {
    state.canvas.status = std::move(*refusal);
    return std::nullopt;
  }
  // The view exported is the one on screen.
  bring_canvas_pane_forward(state);
  return view.name;
}

namespace {

// `state.export_run` must be filled. The status is rebuilt from scratch each frame, so the busy
// text has to come from a flag to stay visible.
std::string export_all_progress(const AppState& state) {
  std::string text = state.export_run->progress_text();
  if (state.export_run_busy) text.append(" ").append(kExportAllBusy);
  return text;
}

std::string view_export_progress(const AppState& state) {
  std::string text = state.view_export->progress_text();
  if (state.view_export_busy) text.append(" ").append(kViewExportBusy);
  return text;
}

// True, with the progress and the busy text as the status, while an export is under way.
bool busy_exporting(AppState& state) {
  if (state.export_run) {
    state.export_run_busy = true;
    state.canvas.status = export_all_progress(state);
    return true;
  }
  if (state.view_export) {
    state.view_export_busy = true;
    state.canvas.status = view_export_progress(state);
    return true;
  }
  return false;
}

}  // namespace

// Checks for a running export itself, since it can be called without going through the commands
// below.
void write_export(AppState& state, ExportFormat format, const std::filesystem::path& path) {
  if (busy_exporting(state)) return;
  const Diagram* view = current_diagram(state);
  if (view == nullptr) {
    state.canvas.status = std::string("Exporteren mislukt: ") + kNoSuchView;
    return;
  }
  // The run keeps the view's id, not the pointer, because the document can still be edited before
  // the work starts.
  state.view_export.emplace(view->id, format, path);
  // The frame of the request and the next one are drawn before the work starts.
  state.view_export_frames = 2;
  state.view_export_busy = false;
  state.canvas.status = view_export_progress(state);
}

void continue_view_export(AppState& state, std::chrono::steady_clock::duration wait) {
  if (!state.view_export) return;
  ViewExportRun& run = *state.view_export;
  // With the count at 2, the first call leaves 1, the second leaves 0, and the third reaches
  // `start`.
  if (state.view_export_frames > 0) {
    --state.view_export_frames;
    state.canvas.status = view_export_progress(state);
    return;
  }
  // Reached again on every frame until `wait` returns true, so `start` has to tolerate repeated
  // calls.
  run.start(state.document);
  if (!run.wait(wait)) {
    state.canvas.status = view_export_progress(state);
    return;
  }
  // Moved out before the reset, which destroys what `run` refers to; the outcome and path are
  // still needed below.
  const ViewExportRun ended = std::move(run);
  state.view_export.reset();
  state.view_export_busy = false;
  if (Status written = ended.outcome(); !written) {
    state.canvas.status = "Exporteren mislukt: " + written.error();
    return;
  }
  const std::filesystem::path folder = ended.path().parent_path();
  // A bare name such as "a.jpg" has an empty parent path and clears the folder; "/tmp/a.jpg" gives
  // "/tmp". A failed export leaves the folder as it was.
  state.export_dir = folder.empty() ? std::nullopt : std::optional<std::filesystem::path>(folder);
  state.canvas.status = "View geëxporteerd naar " + ended.path().string();
}

bool export_under_way(const AppState& state) { return state.export_run || state.view_export; }

bool view_export_works(const AppState& state) { return state.view_export && state.view_export->started(); }

void pick_export_file(AppState& state, FileDialogs* dialogs, ExportFormat format) {
  // Tested before the dialog opens, so that no file is asked for when the export could not start.
  if (busy_exporting(state)) return;
  const std::optional<std::string> name = current_export_view(state, format);
  if (!name) return;
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return;
  }
  SaveFileRequest request;
  request.filters.push_back(export_file_filter(format));
  request.proposed_name = file_name_of_view(*name, format);
  request.start_folder = state.export_dir;
  const std::optional<std::filesystem::path> path = dialogs->save_file(request);
  if (!path) {
    // A plain cancel gives no failure text and leaves the status alone.
    report_dialog_failure(state, dialogs);
    return;
  }
  write_export(state, format, *path);
}

void export_view_jpg_to_last_folder(AppState& state, FileDialogs* dialogs) {
  if (busy_exporting(state)) return;
  if (!state.export_dir || !is_existing_folder(*state.export_dir)) {
    pick_export_file(state, dialogs, ExportFormat::Jpg);
    return;
  }
  const std::optional<std::string> name = current_export_view(state, ExportFormat::Jpg);
  if (!name) return;
  const std::filesystem::path folder = *state.export_dir;
  write_export(state, ExportFormat::Jpg, folder / file_name_of_view(*name, ExportFormat::Jpg));
}

void export_all_views(AppState& state, FileDialogs* dialogs, ExportFormat format) {
  if (busy_exporting(state)) return;
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return;
  }
  ChooseFolderRequest request;
  request.title = "Map voor alle views als " + std::string(export_format_info(format).name);
  request.start_folder = state.export_dir;
  std::optional<std::filesystem::path> folder = dialogs->choose_folder(request);
  if (!folder) {
    report_dialog_failure(state, dialogs);
    return;
  }
  // Nothing is written yet: `continue_export_all` does the work, and `export_dir` changes only
  // when the run is done.
  state.export_run.emplace(state.document, std::move(*folder), format);
  state.export_run_busy = false;
  state.canvas.status = export_all_progress(state);
}

void continue_export_all(AppState& state, std::chrono::steady_clock::duration budget) {
  if (!state.export_run) return;
  ExportAllRun& run = *state.export_run;
  run.advance(budget);
  if (!run.done()) {
    state.canvas.status = export_all_progress(state);
    return;
  }
  // The summary and folder are read before the reset, after which `run` is no longer valid.
  state.canvas.status = run.summary_text();
  state.export_dir = run.folder();
  state.export_run.reset();
  state.export_run_busy = false;
}

}  // namespace korvane
