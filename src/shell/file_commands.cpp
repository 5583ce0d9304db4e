#include "shell/file_commands.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "canvas/layout.hpp"
#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"
#include "exchange/view_export.hpp"
#include "model/document_ops.hpp"
#include "model/normalize.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "shell/file_names.hpp"
#include "shell/pane_dispatch.hpp"

namespace korvane {

void report_dialog_failure(AppState& state, FileDialogs* dialogs) {
  if (dialogs == nullptr) {
    state.canvas.status = kNoFileDialogsMessage;
    return;
  }
  if (std::optional<std::string> failure = dialogs->failure(); failure && !failure->empty()) {
    state.canvas.status = std::move(*failure);
  }
}

std::optional<std::filesystem::path> save_text_through_dialog(AppState& state, FileDialogs* dialogs, FileFilter filter,
                                                              std::string proposed_name, std::string_view text,
                                                              std::string_view failure_prefix) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return std::nullopt;
  }
  SaveFileRequest request;
  request.filters.push_back(std::move(filter));
  request.proposed_name = std::move(proposed_name);
  std::optional<std::filesystem::path> path = dialogs->save_file(request);
  if (!path) {
    report_dialog_failure(state, dialogs);
    return std::nullopt;
  }
  if (const Status written = write_export_file(*path, text); !written) {
    state.canvas.status = std::string(failure_prefix) + written.error();
    return std::nullopt;
  }
  return path;
}

namespace {

std::optional<std::filesystem::path> choose_file_to_open(AppState& state, FileDialogs* dialogs, FileFilter filter) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return std::nullopt;
  }
  OpenFileRequest request;
  request.filters.push_back(std::move(filter));
  std::optional<std::filesystem::path> path = dialogs->open_file(request);
  if (!path) report_dialog_failure(state, dialogs);
  return path;
}

// The document a command installed shows its first view: the Canvas pane comes in sight.
void show_installed_document(AppState& state) { bring_canvas_pane_forward(state); }

void open_model(AppState& state, FileDialogs* dialogs) {
  if (std::optional<std::filesystem::path> path = choose_file_to_open(state, dialogs, model_file_filter())) {
    if (open_document_file(state, std::move(*path))) show_installed_document(state);
  }
}

void import_exchange(AppState& state, FileDialogs* dialogs) {
  std::optional<std::filesystem::path> path = choose_file_to_open(state, dialogs, exchange_file_filter());
  if (!path) return;
  Result<std::string> bytes = read_whole_file(*path);
  if (!bytes) {
    state.canvas.status = "openen mislukt: " + bytes.error();
    return;
  }
  Result<ExchangeImport> imported = read_ameff(*bytes);
  if (!imported) {
    state.canvas.status = imported.error();
    return;
  }
  install_imported_document(state, std::move(imported->document), std::move(imported->messages));
  show_installed_document(state);
}

// The view the canvas shows (or shows next): the current one, with the canvas's selection, held
// while the canvas holds back its passes for a gesture under way on it.
std::optional<ShownView> shown_view(const AppState& state) {
  const std::optional<std::size_t> index = current_view_index(state);
  if (!index) return std::nullopt;
  const CanvasState& canvas = state.canvas;
  const bool held =
      canvas.scratch.passes_held && canvas.scratch.shown_view && state.current_view.is(*canvas.scratch.shown_view);
  return ShownView{*index, canvas.selection, held};
}

}  // namespace

FileFilter model_file_filter() { return FileFilter{"ArchiMate-model", {kModelFileExtension}}; }

FileFilter exchange_file_filter() { return FileFilter{"ArchiMate Exchange Format", {"xml"}}; }

bool document_modified(const AppState& state) {
  return state.history.snapshot_of(state.document) != state.saved_snapshot;
}

void request_file_action(AppState& state, FileDialogs* dialogs, FileAction action) {
  if (!document_modified(state)) {
    perform_file_action(state, dialogs, action);
    return;
  }
  state.pending_action = action;
}

void perform_file_action(AppState& state, FileDialogs* dialogs, FileAction action) {
  switch (action) {
    case FileAction::New:
      install_document(state, new_document(), std::nullopt);
      show_installed_document(state);
      break;
    case FileAction::Open:
      open_model(state, dialogs);
      break;
    case FileAction::ImportExchange:
      import_exchange(state, dialogs);
      break;
    case FileAction::Quit:
      state.quit_confirmed = true;
      state.canvas.status.reset();
      break;
  }
}

namespace {

// install_document with the document's snapshot made already.
void install_document_as(AppState& state, Document document, std::optional<std::filesystem::path> path,
                         DocumentSnapshot json, std::optional<FileStamp> stamp) {
  // The saved snapshot and the history's current text share their pieces: no copy of the text.
  state.history.reset(json);
  state.saved_snapshot = std::move(json);
  state.snapshot_countdown = 0;
  state.document = std::move(document);
  state.current_path = std::move(path);
  state.current_file_stamp = state.current_path ? stamp : std::nullopt;
  state.overwrite_question.reset();  // it would write this document to the other one's file
  state.current_view.set(state.document, 0);
  state.reveal_view = RevealView::WhenOutOfSight;
  state.open_views.clear();
  state.gone_tabs.clear();
  state.previous_view.reset();
  if (!state.document.diagrams.empty()) {
    state.open_views.push_back(state.document.diagrams.front().id);
    state.palette_notation = state.document.diagrams.front().notation;
  }
  clear_canvas_selection(state);
  state.canvas.status.reset();
  forget_document_state(state);
  forget_edit_texts(state);
}

}  // namespace

void install_document(AppState& state, Document document, std::optional<std::filesystem::path> path) {
  DocumentSnapshot json = state.history.snapshot_of(document);
  std::optional<FileStamp> stamp;
  if (path) stamp = stamp_of_path(*path);
  install_document_as(state, std::move(document), std::move(path), std::move(json), stamp);
}

bool open_document_file(AppState& state, std::filesystem::path path) {
  // Looked at before it is read: a change made while it is read makes the first save ask.
  const FileStamp stamp = stamp_of_path(path);
  Result<Document> opened = open_model_file(path);
  if (!opened) {
    state.canvas.status = opened.error();
    return false;
  }
  settle_views_after_reading(*opened);
  DocumentSnapshot json = state.history.snapshot_of(*opened);
  install_document_as(state, std::move(*opened), std::move(path), std::move(json), stamp);
  return true;
}

OpenedDocumentFile read_document_file(std::filesystem::path path) {
  // A large model's elements and relationships are written into snapshot pieces while its views
  // are checked and repaired; the snapshot then takes those pieces over.
  DocumentSnapshotMaker maker;
  const FileStamp stamp = stamp_of_path(path);
  Result<Document> document = open_model_file(path, [&maker](const Model& model) { maker.prepare(model); });
  DocumentSnapshot snapshot;
  if (document) {
    settle_views_after_reading(*document);
    snapshot = maker.make(*document);
  }
  return OpenedDocumentFile{
      .path = std::move(path), .document = std::move(document), .snapshot = std::move(snapshot), .stamp = stamp};
}

bool install_document_file(AppState& state, OpenedDocumentFile opened) {
  if (!opened.document) {
    state.canvas.status = opened.document.error();
    return false;
  }
  install_document_as(state, std::move(*opened.document), std::move(opened.path), std::move(opened.snapshot),
                      opened.stamp);
  return true;
}

void install_imported_document(AppState& state, Document document, std::vector<std::string> messages) {
  // Every view as the canvas shows it, so that the history starts from what is shown and saving
  // finds nothing to settle.
  settle_views_before_saving(document);
  install_document(state, std::move(document), std::nullopt);
  state.saved_snapshot.clear();
  state.import_messages = std::move(messages);
}

void export_repository_exchange(AppState& state, FileDialogs* dialogs) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return;
  }
  SaveFileRequest request;
  request.filters.push_back(exchange_file_filter());
  request.proposed_name = safe_file_stem_of_name(state.document.model.name) + ".xml";
  request.start_folder = state.export_dir;
  std::optional<std::filesystem::path> path = dialogs->save_file(request);
  if (!path) {
    report_dialog_failure(state, dialogs);
    return;
  }
  if (Status written = write_export_file(*path, write_ameff_model(state.document)); !written) {
    state.canvas.status = "exporteren mislukt: " + written.error();
    return;
  }
  const std::filesystem::path folder = path->parent_path();
  if (folder.empty()) state.export_dir.reset();
  else state.export_dir = folder;
}

void save_document(AppState& state, FileDialogs* dialogs) {
  if (state.current_path) {
    write_document(state, *state.current_path);
  } else {
    save_document_as(state, dialogs);
  }
}

bool save_document_as(AppState& state, FileDialogs* dialogs) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return false;
  }
  SaveFileRequest request;
  request.filters.push_back(model_file_filter());
  request.proposed_name = safe_file_stem_of_name(state.document.model.name) + "." + kModelFileExtension;
  std::optional<std::filesystem::path> path = dialogs->save_file(request);
  if (!path) {
    report_dialog_failure(state, dialogs);
    return false;
  }
  if (!has_file_extension(*path)) {
    path->replace_filename(path->filename().string() + "." + kModelFileExtension);
    // A folder or a device is said to be one before any question about replacing "a file".
    if (std::optional<std::string> refusal = save_target_refusal(*path)) {
      state.canvas.status = std::move(*refusal);
      return false;
    }
    // The dialog asked only about the name as typed; the file written is this one.
    if (path_is_taken(*path) && !dialogs->confirm_replace(*path)) {
      report_dialog_failure(state, dialogs);
      return false;
    }
  }
  return write_document(state, std::move(*path));
}

namespace {

// Whether two paths are spelled alike: the same absolute path once "." and ".." are taken
// out as text (links are not followed: a link at the path is part of what is asked about).
bool same_spelling(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const std::filesystem::path absolute_a = std::filesystem::absolute(a, error).lexically_normal();
  if (error) return a.lexically_normal() == b.lexically_normal();
  const std::filesystem::path absolute_b = std::filesystem::absolute(b, error).lexically_normal();
  if (error) return a.lexically_normal() == b.lexically_normal();
  return absolute_a == absolute_b;
}

// What must stand at `path` for a save there to overwrite nothing unasked, when `path` names the
// open document's file, whatever its spelling; `now` is what stands there now. The same
// spelling: the stamp remembered when the file was read or written. Another spelling of the
// same folder entry (a linked folder, "..", a link to the file) or a hard link to the same file:
// that stamp with the path's own link state, since the path as spelled may be a link where the
// remembered one was none. None when `path` names another file.
std::optional<FileStamp> open_file_stamp_at(const AppState& state, const std::filesystem::path& path,
                                            const FileStamp& now) {
  if (!state.current_path || !state.current_file_stamp) return std::nullopt;
  const FileStamp& recorded = *state.current_file_stamp;
  if (same_spelling(path, *state.current_path)) return recorded;
  const bool same_file = now.exists && recorded.exists && now.device == recorded.device && now.inode == recorded.inode;
  if (!same_file && !same_file_entry(path, *state.current_path)) return std::nullopt;
  FileStamp expected = recorded;
  expected.link = now.link;
  return expected;
}

// write_document once what stands at the path may be replaced: the refusal and the question
// are behind. With `unchanged`, the file is replaced only while that still stands at the path
// at the last moment; otherwise nothing is written and the question waits.
bool write_document_to(AppState& state, std::filesystem::path path, bool follow_link, const FileStamp* unchanged);

// The save held back for the window "bestand-gewijzigd": what was expected at the path and what
// was found there.
void ask_before_overwriting(AppState& state, std::filesystem::path path, const FileStamp& expected,
                            const FileStamp& found) {
  state.overwrite_question = OverwriteQuestion{
      .path = std::move(path), .change = disk_change(expected, found), .then = std::nullopt, .found = found};
}

}  // namespace

std::optional<std::string> save_target_refusal(const std::filesystem::path& path) {
  struct stat info;
  // Nothing there, or nothing that can be looked at: the write itself says what fails.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return "opslaan mislukt: \"" + path.filename().string() + "\" is een map";
  if (!S_ISREG(info.st_mode)) return std::string("opslaan mislukt: ") + kTargetNotRegular;
  return std::nullopt;
}

DiskChange disk_change(const FileStamp& recorded, const FileStamp& now) {
  if (now == recorded) return DiskChange::None;
  if (now.link && !recorded.link) return DiskChange::BecameALink;
  if (!now.exists) return DiskChange::Gone;
  return DiskChange::Changed;
}

OverwriteQuestionText overwrite_question_text(const OverwriteQuestion& question) {
  const std::string name = "\"" + question.path.filename().string() + "\"";
  constexpr const char* since = " sinds het hier is geopend of opgeslagen.";
  switch (question.change) {
    case DiskChange::Gone:
      return {name + " is verplaatst of verwijderd" + since, "Overschrijven slaat dit model daar opnieuw op."};
    case DiskChange::BecameALink:
      return {name + " is vervangen door een symbolische koppeling" + since,
              "Overschrijven zet dit model op de plaats van de koppeling; het bestand waar die naar wijst, "
              "blijft zoals het is."};
    case DiskChange::None:
    case DiskChange::Changed:
      break;
  }
  return {name + " is door een ander programma gewijzigd" + since,
          "Overschrijven vervangt wat nu in het bestand staat door dit model."};
}

void answer_overwrite_question(AppState& state, FileDialogs* dialogs, OverwriteAnswer answer) {
  if (answer == OverwriteAnswer::None || !state.overwrite_question) return;
  OverwriteQuestion question = std::move(*state.overwrite_question);
  state.overwrite_question.reset();
  if (answer == OverwriteAnswer::Cancel) return;
  if (std::optional<std::string> refusal = save_target_refusal(question.path)) {  // put there meanwhile
    state.canvas.status = std::move(*refusal);
    return;
  }
  const bool follow_link = question.change != DiskChange::BecameALink;
  if (write_document_to(state, std::move(question.path), follow_link, &question.found)) {
    if (question.then) perform_file_action(state, dialogs, *question.then);
  } else if (state.overwrite_question) {
    state.overwrite_question->then = question.then;  // changed again while it was asked: asked again
  }
}

bool write_document(AppState& state, std::filesystem::path path) {
  if (std::optional<std::string> refusal = save_target_refusal(path)) {
    state.canvas.status = std::move(*refusal);
    return false;
  }
  // What another program did to the file since it was read or written here is not overwritten
  // unasked: looked at now (no read), and once more when the new file is to replace it.
  const FileStamp now = stamp_of_path(path);
  const std::optional<FileStamp> expected = open_file_stamp_at(state, path, now);
  if (expected && disk_change(*expected, now) != DiskChange::None) {
    ask_before_overwriting(state, std::move(path), *expected, now);
    return false;
  }
  return write_document_to(state, std::move(path), true, expected ? &*expected : nullptr);
}

namespace {

bool write_document_to(AppState& state, std::filesystem::path path, bool follow_link, const FileStamp* unchanged) {
  // The views as the canvas shows them, so that opening the file changes nothing. The view on
  // screen is laid out by the canvas already; what this settles lies in views not on screen (an
  // import, a paste, a repair that reached them), and it belongs to the change that left them
  // so: that change is recorded first when the countdown has not done so yet, and the settling
  // becomes part of it. No step of its own, nothing on screen moves.
  const std::optional<ShownView> shown = shown_view(state);
  const bool settled = settle_views_before_saving(state.document, shown, [&state] {
    state.history.record(state.history.snapshot_of(state.document));
  });
  if (settled) state.history.amend(state.history.snapshot_of(state.document));
  std::string& name = state.document.model.name;
  std::optional<std::string> former_name;
  if (!state.current_path) {
    if (std::optional<std::string> stem = file_stem_text(path)) former_name = std::exchange(name, std::move(*stem));
  }
  // The view on screen as the file read back shows it, with nothing selected: for the file only.
  // Settled above already where nothing is selected in it and no gesture holds it.
  std::optional<Diagram> reopened;
  if (shown && (shown->held || shown->selection)) {
    reopened = view_as_reopened(state.document.model, std::as_const(state.document.diagrams)[shown->index]);
  }
  if (reopened) std::swap(state.document.diagrams[shown->index], *reopened);
  FileStamp written;
  std::optional<FileStamp> changed;
  Status saved = save_model_file(path, state.document,
                                 WriteTarget{.follow_link = follow_link, .written = &written, .unchanged = unchanged,
                                             .changed = &changed});
  if (reopened) std::swap(state.document.diagrams[shown->index], *reopened);
  if (!saved) {
    if (former_name) name = std::move(*former_name);
    if (changed) {  // changed while the file was made and written: asked as before the write
      ask_before_overwriting(state, std::move(path), *unchanged, *changed);
      return false;
    }
    state.canvas.status = saved.error();
    return false;
  }
  state.saved_snapshot = state.history.snapshot_of(state.document);
  state.snapshot_countdown = 3;
  state.current_path = std::move(path);
  state.current_file_stamp = written;
  state.canvas.status.reset();
  return true;
}

}  // namespace

void delete_view(AppState& state, std::size_t index) {
  Document& document = state.document;
  if (document.diagrams.size() <= 1 || index >= document.diagrams.size()) return;
  remove_diagram(document, index);  // runs the repair pass
  if (state.renaming_view && !view_position(document, *state.renaming_view)) state.renaming_view.reset();
  // The current view stays while it exists; when it was the one deleted, the tab next to it
  // is shown, or no view when no tab remains.
  follow_view_changes(state);
  clear_canvas_selection(state);
}

}  // namespace korvane
