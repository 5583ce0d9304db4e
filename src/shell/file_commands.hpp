#pragma once
// The file commands: a new document, opening a model file, importing an exchange-format file,
// quitting, saving, saving under a new name, and deleting a view. The four that may throw away
// unsaved changes are the `FileAction`s; they go through `request_file_action`, which first asks
// (the unsaved-changes window, shell_windows.hpp) when the document differs from what was last
// opened or saved. `install_document` is the one way a document becomes current.
//
// Every command runs inside the frame in which it was chosen; a native file dialog holds that
// frame until it is answered. Problems are reported only through the canvas's status message.
//
// Callers:
//  - frame step 2 (the file shortcuts): Ctrl+S `save_document`, Shift+Ctrl+S `save_document_as`,
//    Ctrl+O and Ctrl+N `request_file_action` with Open and New;
//  - frame step 5: the unsaved-changes window (`show_shell_windows`) performs the waiting action;
//  - frame step 6: a close request with unsaved changes sets `pending_action` to Quit itself;
//  - the menu bar (step 8); the views pane and the properties panel: `delete_view`;
//  - start-up: `install_document` for the model file named on the command line.
//
// `dialogs` is the frame's `UiFrame::dialogs`. Without dialogs (null) a command that needs one
// stops with the status message kNoFileDialogsMessage; a dialog that could not be shown stops it
// with the dialog's failure text; a cancelled dialog stops it silently.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "persist/atomic_file.hpp"
#include "persist/document_snapshot.hpp"
#include "platform/file_dialogs.hpp"
#include "shell/app_state.hpp"
#include "shell/file_action.hpp"

namespace korvane {

// The one filter of the dialogs for the native model file: "ArchiMate-model", plessdoc.
FileFilter model_file_filter();
// The one filter of the dialogs for the exchange format: "ArchiMate Exchange Format", xml.
FileFilter exchange_file_filter();

// The extension of the native model file, without the dot.
inline constexpr const char* kModelFileExtension = "plessdoc";

// The status message after a dialog that returned no path: kNoFileDialogsMessage without
// dialogs, the dialog's failure when it could not be shown, nothing after a plain cancel.
void report_dialog_failure(AppState& state, FileDialogs* dialogs);

// A text of the program's own (a report, a CSV or SQL file) through the save dialog with one
// filter and the proposed name, then written as the whole file. The path written; none after a
// status: the dialog's (report_dialog_failure) or `failure_prefix` followed by the reason.
std::optional<std::filesystem::path> save_text_through_dialog(AppState& state, FileDialogs* dialogs, FileFilter filter,
                                                              std::string proposed_name, std::string_view text,
                                                              std::string_view failure_prefix);

// Whether the document differs from the saved snapshot: its whole JSON, made now, compared byte
// for byte (so a change not yet recorded by the undo history counts too).
bool document_modified(const AppState& state);


// Performs the action at once when the document is not modified; otherwise stores it in
// `pending_action` (replacing a waiting one), so that the unsaved-changes window asks first.
void request_file_action(AppState& state, FileDialogs* dialogs, FileAction action);

// New: a new document without a file. Open: the open dialog with the model filter, then the
// file read and installed (an error text becomes the status message and nothing else changes).
// ImportExchange: the open dialog with the exchange filter, the file read and imported into a new
// document (install_imported_document); a read failure becomes "openen mislukt: {}", a file the
// importer refuses its message, and the document stays. A document installed by New, Open or
// ImportExchange shows its first view: the Canvas pane is brought in sight. Quit: `quit_confirmed`
// set and the status message cleared; the frame loop closes the window.
void perform_file_action(AppState& state, FileDialogs* dialogs, FileAction action);

// Makes `document` current: saved snapshot and a fresh undo history from its JSON, countdown 0,
// the path (none for a new or imported document), the first view current and the only open
// tab, the palette following its notation, canvas selection and status message cleared, and
// the state that names views by position and the pane fields' edit texts forgotten.
// Everything else stays (zoom, pan, tool, the internal clipboard, import messages, the
// cleanup list, the other windows).
// The document must have at least one view (every reader and new_document give one).
void install_document(AppState& state, Document document, std::optional<std::filesystem::path> path);

// Opens the model file at `path` and installs it with that path; true on success. The views are
// settled first as the canvas will show them (settle_views_after_reading), so that showing them
// changes nothing. A file that cannot be read or is no model file leaves the document as it
// was, with the error as the status message.
bool open_document_file(AppState& state, std::filesystem::path path);

// What open_document_file does before it installs: the file read and, when it is a model, the
// document's first snapshot made. Needs no state, so it may run on any thread (at start-up,
// while the window is made).
struct OpenedDocumentFile {
  std::filesystem::path path;
  Result<Document> document;
  DocumentSnapshot snapshot;
  // What stood at the path just before it was read.
  FileStamp stamp;
};
OpenedDocumentFile read_document_file(std::filesystem::path path);
// The rest of open_document_file for what read_document_file gave.
bool install_document_file(AppState& state, OpenedDocumentFile opened);

// An imported document: installed without a path, the saved snapshot emptied so that it counts
// as modified and "Opslaan" asks for a file, and the import's messages replacing the old ones
// (a non-empty list shows the import report).
void install_imported_document(AppState& state, Document document, std::vector<std::string> messages);

// "Repository exporteren (AMEFF)…": the save dialog with the exchange filter, the model's name
// made safe as a file stem with ".xml" as proposed name and the last export folder to start in;
// the whole repository in the exchange format written there (atomically; no extension added).
// A failed write sets "exporteren mislukt: {}"; a successful one makes the file's folder the
// export folder and leaves the status message as it was.
void export_repository_exchange(AppState& state, FileDialogs* dialogs);

// Why nothing may be saved at `path`: a folder stands there ("opslaan mislukt: \"{name}\" is een
// map") or something else that is no regular file, also at the end of a link ("opslaan mislukt:
// het doel is geen gewoon bestand"). None when nothing or a regular file stands there.
std::optional<std::string> save_target_refusal(const std::filesystem::path& path);

// How `now` (what stands at the document's file) differs from `recorded` (what stood there
// when it was read or last written).
DiskChange disk_change(const FileStamp& recorded, const FileStamp& now);

// The window "bestand-gewijzigd": its heading "Bestand overschrijven?", a line saying what
// happened to the file, and one saying what "Overschrijven" does.
struct OverwriteQuestionText {
  std::string reason;
  std::string consequence;
};
OverwriteQuestionText overwrite_question_text(const OverwriteQuestion& question);

enum class OverwriteAnswer : std::uint8_t { None, Overwrite, Cancel };

// What the frame does with the answer to the waiting save: Cancel drops it (nothing written, the
// document still modified, a waiting file action dropped as after a cancelled save dialog);
// Overwrite writes the document to the path (write_document without asking again about what
// the question said; a link put where a file stood is replaced, not followed) and then performs
// the file action that waited for the save, if any and when it was written. What another program
// changes there while the question is open is asked about again, with the same waiting action.
void answer_overwrite_question(AppState& state, FileDialogs* dialogs, OverwriteAnswer answer);

// With a current path: `write_document` to it; without: `save_document_as`.
void save_document(AppState& state, FileDialogs* dialogs);

// The save dialog with the model filter and the model's name, made safe as a file stem, with the
// model extension as proposed name. A chosen path without extension gets ".plessdoc"; any other
// extension stays. When the extension makes the name of a folder or of something else that
// is no regular file, that is said (save_target_refusal) and nothing is asked; when it makes
// the name of an existing file, the user is asked first whether it may be replaced (the dialog
// asked about the name as typed only); "no" writes nothing. True when the document was written;
// false after a cancel, a refusal, a failure, or when the overwrite question waits
// (write_document).
bool save_document_as(AppState& state, FileDialogs* dialogs);

// Writes the model file (atomically: a failed write leaves the old file as it was), with the
// views settled first as the canvas shows them (settle_views_before_saving): nothing on screen
// moves, and what it settles in views not on screen becomes part of the change recorded last in
// the history (recorded first if the countdown had not yet), so that saving adds no step. The
// file holds the view on screen as it is with nothing selected (view_as_reopened). A document
// without a current path (new, imported, never saved) takes the file's stem as its model name
// first, so that the file holds it; when the write fails the name goes back to what it was.
// On success: the saved snapshot is the document's JSON, the countdown offers it to the undo
// history on the next frames, the path is current and the status message cleared; true. On
// failure: the status message is the error and nothing else changes; false.
//
// Before anything: a target that save_target_refusal refuses gets its text as the status
// message, false. A save to the open document's file, however the path is spelled (the current
// path, or one through a linked folder, "..", a link, or a hard link to the same file), first
// looks (`stat`, no read) whether what stands there is still what was read or last written
// (`current_file_stamp`), and looks once more just before the new file replaces it
// (WriteTarget::unchanged); when it is not (another program changed, replaced, moved or
// deleted the file, or put a link in its place, also while this save made and wrote the new
// file), nothing is replaced: the save waits in `overwrite_question` for the window
// "bestand-gewijzigd"; false.
// A path that was a link when it was read or written is saved through the link, as any link
// the user chose; the file written keeps the mode, owner and group of the one it replaces.
bool write_document(AppState& state, std::filesystem::path path);

// Deletes the view at `index`; the only view, or an index out of range, is left alone. The
// current view stays current while it exists; its tab and the tabs of other views deleted are
// dropped (and remembered, so that an undo opens them again); the canvas selection is cleared.
// When the current view was deleted the tab next to it in the strip becomes current (the one
// after it, else the one before it, of its notation), else the view current before it, else the
// most recently opened tab (the palette follows it); without open tabs no view is current and
// the canvas pane shows its hint (follow_view_changes).
void delete_view(AppState& state, std::size_t index);

}  // namespace korvane
