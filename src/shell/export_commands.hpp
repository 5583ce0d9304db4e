#pragma once
// The export commands of the "Bestand" menu and Ctrl+J: the current view in one format through
// the save dialog, the current view as JPG straight into the folder of the last export, and
// every view into a chosen folder. Each ends in one status message. Both exports run over
// several frames, so the window stays drawn and the status bar shows how far they are: the
// export of all views (`continue_export_all`) writes a few views a frame; the export of one
// view (`continue_view_export`) is made on a thread of its own, over a copy of the document
// made once the window has been drawn without the menu or dialog that asked for it. One export
// runs at a time: while one is under way, another command asks for nothing, and the progress
// in the status is followed by kExportAllBusy or kViewExportBusy until it ends.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "exchange/export_format.hpp"
#include "platform/file_dialogs.hpp"
#include "shell/app_state.hpp"

namespace korvane {

inline constexpr const char* kOpenViewFirst = "Open eerst de view die je wilt exporteren.";
// After the progress of an export of all views, once another was asked for meanwhile.
inline constexpr const char* kExportAllBusy = "Er loopt al een export van alle views; wacht tot die klaar is.";
// After the progress of an export of one view, once another was asked for meanwhile.
inline constexpr const char* kViewExportBusy = "Er loopt al een export van een view; wacht tot die klaar is.";

// The one filter of an export's save dialog: the format's display name and extension.
FileFilter export_file_filter(ExportFormat format);

// The current view's name when it may be exported in `format`: it must be current and open as
// a tab (else status kOpenViewFirst) and its notation must allow the format (else the refusal
// as status). None after such a status. A view that may be exported is brought in sight: the
// Canvas pane comes to the front of its group, or back when it was closed.
std::optional<std::string> current_export_view(AppState& state, ExportFormat format);

// Starts the export of the current view in `format` as the whole file at `path`: status
// ViewExportRun::progress_text until it ends (continue_view_export). Success: `export_dir`
// becomes the path's folder (none when it has none), status "View geëxporteerd naar {path}".
// Failure of rendering or writing: status "Exporteren mislukt: {reason}"; nothing is written.
void write_export(AppState& state, ExportFormat format, const std::filesystem::path& path);

// "Exporteer view als": the save dialog (proposed name: the view's name as a file stem and the
// extension; starting in `export_dir`), then write_export to the chosen path as given.
void pick_export_file(AppState& state, FileDialogs* dialogs, ExportFormat format);

// Ctrl+J: into `export_dir` when it names an existing folder, without a dialog (an earlier JPG
// of the view there is replaced); otherwise as pick_export_file with JPG.
void export_view_jpg_to_last_folder(AppState& state, FileDialogs* dialogs);

// "Exporteer alle views als": the folder dialog "Map voor alle views als {format}", starting in
// `export_dir`; a chosen folder starts the run over a copy of the document.
void export_all_views(AppState& state, FileDialogs* dialogs, ExportFormat format);

// Frame step 11: while a run of `export_all_views` is under way, writes the next view and those
// that are ready within `budget` (ExportAllRun::advance), then shows the progress as the
// status; after the last view the outcome becomes the status, `export_dir` the chosen folder,
// and the run ends.
void continue_export_all(AppState& state, std::chrono::steady_clock::duration budget);

// Time the frame gives the export of all views before it draws again.
inline constexpr std::chrono::milliseconds kExportAllFrameBudget{25};

// Frame step 11 while an export of one view is under way: the frame of the request and the one
// after it (the first drawn without the menu or dialog, with the status) only show the
// progress; the next one copies the document and starts the work (ViewExportRun), and every
// frame then waits for it at most `wait`, showing the progress while it goes on. Once it has
// ended its outcome becomes the status (write_export) and the run ends. A view removed before
// the work starts fails with "deze view bestaat niet"; edits after it started are not in the
// file.
void continue_view_export(AppState& state, std::chrono::steady_clock::duration wait);

// Whether an export of all views or of one view is under way.
bool export_under_way(const AppState& state);
// Whether the thread of an export of one view works (started, not yet seen to end): the frame
// loop then draws a frame after kViewExportFrameInterval seconds, not at once.
bool view_export_works(const AppState& state);
inline constexpr double kViewExportFrameInterval = 0.2;

}  // namespace korvane
