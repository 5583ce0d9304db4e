#pragma once
// The export commands of the "Bestand" menu and Ctrl+J: the current view in one format through
// the save dialog, the current view as JPG straight into the folder of the last export, and
// every view into a chosen folder. Each ends in one status message. The export of all views
// runs over several frames (`continue_export_all`), so the window stays drawn and the status
// bar shows how far it is.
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

// The one filter of an export's save dialog: the format's display name and extension.
FileFilter export_file_filter(ExportFormat format);

// The current view's name when it may be exported in `format`: it must be current and open as
// a tab (else status kOpenViewFirst) and its notation must allow the format (else the refusal
// as status). None after such a status. A view that may be exported is brought in sight: the
// Canvas pane comes to the front of its group, or back when it was closed.
std::optional<std::string> current_export_view(AppState& state, ExportFormat format);

// Renders the current view in `format` and writes it as the whole file at `path`. Success:
// `export_dir` becomes the path's folder (none when it has none), status "View geëxporteerd
// naar {path}". Failure of rendering or writing: status "Exporteren mislukt: {reason}".
void write_export(AppState& state, ExportFormat format, const std::filesystem::path& path);

// "Exporteer view als": the save dialog (proposed name: the view's name as a file stem and the
// extension; starting in `export_dir`), then write_export to the chosen path as given.
void pick_export_file(AppState& state, FileDialogs* dialogs, ExportFormat format);

// Ctrl+J: into `export_dir` when it names an existing folder, without a dialog (an earlier JPG
// of the view there is replaced); otherwise as pick_export_file with JPG.
void export_view_jpg_to_last_folder(AppState& state, FileDialogs* dialogs);

// "Exporteer alle views als": the folder dialog "Map voor alle views als {format}", starting in
// `export_dir`; a chosen folder starts the run over a copy of the document. While a run is
// under way no dialog opens: the run goes on, and its progress in the status is followed by
// kExportAllBusy until it ends.
void export_all_views(AppState& state, FileDialogs* dialogs, ExportFormat format);

// Frame step 11: while a run of `export_all_views` is under way, writes the next view and those
// that are ready within `budget` (ExportAllRun::advance), then shows the progress as the
// status; after the last view the outcome becomes the status, `export_dir` the chosen folder,
// and the run ends.
void continue_export_all(AppState& state, std::chrono::steady_clock::duration budget);

// Time the frame gives the export of all views before it draws again.
inline constexpr std::chrono::milliseconds kExportAllFrameBudget{25};

}  // namespace korvane
