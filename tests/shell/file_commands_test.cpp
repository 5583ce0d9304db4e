#include "shell/file_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_names.hpp"
#include "shell/shell_windows.hpp"
#include "support/fake_file_dialogs.hpp"
#include "support/file_size_limit.hpp"
#include "support/non_regular_files.hpp"

namespace korvane {
namespace {

using testing::DialogRequest;
using testing::FakeFileDialogs;
using testing::FileSizeLimit;
using testing::TempFolder;

// A model file with one element, a second view and a recognisable model name.
Document sample_document(const std::string& name = "Voorbeeld") {
  Document document = new_document();
  document.model.name = name;
  add_element(document.model, ElementType::BusinessActor, "Klant");
  add_diagram(document, "Tweede");
  return document;
}

// What another program may do to the model file at `path` (`other` is a second path beside it
// that it may use), and how a save finds it changed.
struct DiskChangeCase {
  const char* what;
  std::function<void(const std::filesystem::path& path, const std::filesystem::path& other)> change;
  DiskChange expected;
};

// Gives `to` the modification time of `from`.
void same_time(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat info;
  ASSERT_EQ(::stat(from.c_str(), &info), 0);
  const timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, to.c_str(), times, 0), 0);
}

// Appended; replaced by another file of the same size and modification time; swapped for a
// link; touched; moved away.
std::vector<DiskChangeCase> disk_change_cases() {
  return {
      {"appended",
       [](const std::filesystem::path& path, const std::filesystem::path&) {
         std::ofstream(path, std::ios::app) << "{\"type\":\"element\",\"id\":\"x\"}\n";
       },
       DiskChange::Changed},
      {"replaced by another file",
       [](const std::filesystem::path& path, const std::filesystem::path& other) {
         TempFolder::write(other, TempFolder::read(path));
         same_time(path, other);
         std::filesystem::rename(other, path);
       },
       DiskChange::Changed},
      {"swapped for a link",
       [](const std::filesystem::path& path, const std::filesystem::path& other) {
         TempFolder::write(other, "van een ander programma\n");
         std::filesystem::remove(path);
         std::filesystem::create_symlink(other.filename(), path);
       },
       DiskChange::BecameALink},
      {"touched",
       [](const std::filesystem::path& path, const std::filesystem::path&) {
         struct stat info;
         ASSERT_EQ(::stat(path.c_str(), &info), 0);
         timespec times[2] = {info.st_atim, info.st_mtim};
         times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       DiskChange::Changed},
      {"moved away",
       [](const std::filesystem::path& path, const std::filesystem::path& other) {
         std::filesystem::rename(path, other);
       },
       DiskChange::Gone},
  };
}

// A model file of its own, opened and edited since: a save has something to write, and another
// program may change the file first (`other` is the second path a DiskChangeCase may use).
struct EditedFile {
  // The file saved from sample_document(), opened, and an element added.
  void open_and_edit() {
    ASSERT_TRUE(save_model_file(path, sample_document()).ok());
    ASSERT_TRUE(open_document_file(s, path));
    add_element(s.document.model, ElementType::Goal, "Doel");
  }

  TempFolder here;
  AppState s;
  FakeFileDialogs d;
  const std::filesystem::path path = here.path() / "m.plessdoc";
  const std::filesystem::path other = here.path() / "ander.plessdoc";
};

class FileCommands : public ::testing::Test {
 protected:
  // The document changed, as an edit would change it.
  void edit() { add_element(state.document.model, ElementType::Goal, "Doel"); }

  // A model file on disk; its path.
  std::filesystem::path saved_file(const std::string& file_name, const Document& document) {
    std::filesystem::path path = folder.path() / file_name;
    EXPECT_TRUE(save_model_file(path, document).ok());
    return path;
  }

  // A path whose folder is a regular file: every write to it fails.
  std::filesystem::path unwritable_path() {
    TempFolder::write(folder.path() / "gewoon-bestand", "x");
    return folder.path() / "gewoon-bestand" / "model.plessdoc";
  }

  AppState state;
  FakeFileDialogs dialogs;
  TempFolder folder;
};

// ---- The gate before an action that may throw changes away ----

TEST_F(FileCommands, UnmodifiedDocumentActsAtOnce) {
  const RecordId old_view = state.document.diagrams.front().id;
  request_file_action(state, &dialogs, FileAction::New);
  EXPECT_FALSE(state.pending_action);
  EXPECT_NE(state.document.diagrams.front().id, old_view) << "a new document was installed";

  state.canvas.status = "oude melding";
  request_file_action(state, &dialogs, FileAction::Quit);
  EXPECT_TRUE(state.quit_confirmed);
  EXPECT_FALSE(state.canvas.status);
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(FileCommands, ModifiedDocumentWaitsForTheQuestion) {
  edit();
  const std::string before = document_to_json(state.document);
  request_file_action(state, &dialogs, FileAction::New);
  EXPECT_EQ(state.pending_action, FileAction::New);
  request_file_action(state, &dialogs, FileAction::Open);
  EXPECT_EQ(state.pending_action, FileAction::Open) << "a second request replaces the waiting one";
  request_file_action(state, &dialogs, FileAction::Quit);
  EXPECT_EQ(state.pending_action, FileAction::Quit);
  EXPECT_FALSE(state.quit_confirmed);
  EXPECT_EQ(document_to_json(state.document), before);
  EXPECT_TRUE(dialogs.requests().empty());
}

// A change the undo history has not recorded yet still counts as modified.
TEST_F(FileCommands, UnrecordedChangeCountsAsModified) {
  EXPECT_FALSE(document_modified(state));
  edit();
  EXPECT_EQ(state.history.current(), state.saved_snapshot.text());
  EXPECT_TRUE(document_modified(state));
}

// Every answer of the unsaved-changes window, for a waiting New.
TEST_F(FileCommands, AnswersOfTheUnsavedChangesQuestion) {
  struct Case {
    const char* what;
    SaveChangesAnswer answer;
    bool has_path;          // the document was opened from a file
    int dialog;             // 0 none expected, 1 answered, 2 cancelled
    bool write_fails;
    bool performed;         // the New happened
  };
  const Case cases[] = {
      {"discard", SaveChangesAnswer::Discard, false, 0, false, true},
      {"save to the current file", SaveChangesAnswer::Save, true, 0, false, true},
      {"save through the dialog", SaveChangesAnswer::Save, false, 1, false, true},
      {"save dialog cancelled", SaveChangesAnswer::Save, false, 2, false, false},
      {"save fails", SaveChangesAnswer::Save, true, 0, true, false},
      {"no answer yet", SaveChangesAnswer::None, false, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    FakeFileDialogs d;
    const std::filesystem::path file = folder.path() / (std::string(c.what) + ".plessdoc");
    if (c.has_path) s.current_path = c.write_fails ? unwritable_path() : file;
    if (c.dialog == 1) d.answer(file);
    if (c.dialog == 2) d.cancel();
    add_element(s.document.model, ElementType::Goal, "Doel");
    const std::string edited = document_to_json(s.document);
    s.pending_action = FileAction::New;

    answer_save_changes(s, &d, FileAction::New, c.answer);

    EXPECT_EQ(s.pending_action.has_value(), c.answer == SaveChangesAnswer::None);
    EXPECT_EQ(d.requests().size(), c.dialog == 0 ? 0u : 1u);
    EXPECT_EQ(d.unexpected(), 0);
    const bool written = c.answer == SaveChangesAnswer::Save && c.dialog != 2 && !c.write_fails;
    EXPECT_EQ(std::filesystem::exists(file), written);
    if (c.performed) {
      EXPECT_TRUE(s.document.model.elements.empty()) << "the new document replaced the edited one";
      EXPECT_FALSE(s.current_path);
    } else {
      EXPECT_EQ(document_to_json(s.document), edited);
      EXPECT_TRUE(document_modified(s));
    }
    if (c.write_fails) {
      EXPECT_EQ(s.canvas.status.value_or("").rfind("opslaan mislukt: ", 0), 0u);
    }
  }
}

// "Niet opslaan" on a waiting Quit closes without writing; "Opslaan" on a never saved document
// asks for a file and quits only when it was written.
TEST_F(FileCommands, QuitAfterTheQuestion) {
  edit();
  answer_save_changes(state, &dialogs, FileAction::Quit, SaveChangesAnswer::Discard);
  EXPECT_TRUE(state.quit_confirmed);
  EXPECT_TRUE(dialogs.requests().empty());

  AppState other;
  add_element(other.document.model, ElementType::Goal, "Doel");
  dialogs.fail("Het bestandsvenster kan niet worden geopend.");
  answer_save_changes(other, &dialogs, FileAction::Quit, SaveChangesAnswer::Save);
  EXPECT_FALSE(other.quit_confirmed);
  EXPECT_EQ(other.canvas.status, "Het bestandsvenster kan niet worden geopend.");

  dialogs.answer(folder.path() / "plan");
  other.pending_action = FileAction::Quit;
  answer_save_changes(other, &dialogs, FileAction::Quit, SaveChangesAnswer::Save);
  EXPECT_TRUE(other.quit_confirmed);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "plan.plessdoc"));
}

// ---- Opening and importing ----

TEST_F(FileCommands, OpenInstallsTheChosenFile) {
  Document document = sample_document();
  for (Diagram& view : document.diagrams) view.notation = Notation::Bpmn;  // the file orders views by id
  const std::filesystem::path path = saved_file("voorbeeld.plessdoc", document);
  state.palette_notation = Notation::ArchiMate;
  state.canvas.status = "oude melding";
  state.canvas.selection = Selection::note(0);
  state.canvas.zoom = 2.0f;
  state.open_views.push_back(RecordId::from_words(1, 2));
  state.current_view.set(state.document, 0);
  state.history.record("{\"een\":1}");
  state.snapshot_countdown = 2;
  state.renaming_view = state.document.diagrams.front().id;
  state.renaming_folder = FolderRename{new_random_id(), "Map"};
  dialogs.answer(path);

  perform_file_action(state, &dialogs, FileAction::Open);

  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.last_request().kind, DialogRequest::Kind::Open);
  EXPECT_EQ(dialogs.last_request().filters, std::vector<FileFilter>{model_file_filter()});
  EXPECT_EQ(model_file_filter(), (FileFilter{"ArchiMate-model", {"plessdoc"}}));
  EXPECT_EQ(state.document.model.name, "Voorbeeld");
  EXPECT_EQ(state.current_path, path);
  EXPECT_EQ(state.open_views, std::vector<RecordId>{state.document.diagrams.front().id});
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_EQ(state.palette_notation, Notation::Bpmn);
  EXPECT_FALSE(state.canvas.status);
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_EQ(state.canvas.zoom, 2.0f) << "zoom and pan stay";
  EXPECT_FALSE(state.history.can_undo());
  EXPECT_EQ(state.history.current(), document_to_json(state.document));
  EXPECT_EQ(state.saved_snapshot.text(), state.history.current());
  EXPECT_EQ(state.snapshot_countdown, 0);
  EXPECT_FALSE(state.renaming_view);
  EXPECT_FALSE(state.renaming_folder);
  EXPECT_FALSE(document_modified(state));
}

TEST_F(FileCommands, OpenThatFailsKeepsTheDocument) {
  edit();
  const std::string before = document_to_json(state.document);
  TempFolder::write(folder.path() / "kapot.plessdoc", "geen model");
  struct Case {
    const char* what;
    std::function<void()> script;
    std::string status_prefix;  // empty: the status stays as it was
  };
  const Case cases[] = {
      {"missing file", [&] { dialogs.answer(folder.path() / "weg.plessdoc"); }, "openen mislukt: "},
      {"invalid file", [&] { dialogs.answer(folder.path() / "kapot.plessdoc"); }, "ongeldig bestand: "},
      {"cancelled", [&] { dialogs.cancel(); }, ""},
      {"no dialog", [&] { dialogs.fail("geen venster"); }, "geen venster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.canvas.status = "eerder";
    c.script();
    perform_file_action(state, &dialogs, FileAction::Open);
    EXPECT_EQ(document_to_json(state.document), before);
    EXPECT_FALSE(state.current_path);
    const std::string status = state.canvas.status.value_or("");
    if (c.status_prefix.empty()) EXPECT_EQ(status, "eerder");
    else EXPECT_EQ(status.rfind(c.status_prefix, 0), 0u) << status;
  }
  perform_file_action(state, nullptr, FileAction::Open);
  EXPECT_EQ(state.canvas.status, kNoFileDialogsMessage);
}

TEST_F(FileCommands, ImportExchangeReadsTheFileIntoANewDocument) {
  const std::string before = document_to_json(state.document);
  dialogs.answer(folder.path() / "weg.xml");
  perform_file_action(state, &dialogs, FileAction::ImportExchange);
  EXPECT_EQ(dialogs.last_request().filters, std::vector<FileFilter>{exchange_file_filter()});
  EXPECT_EQ(exchange_file_filter(), (FileFilter{"ArchiMate Exchange Format", {"xml"}}));
  EXPECT_EQ(state.canvas.status.value_or("").rfind("openen mislukt: ", 0), 0u);

  // A file the importer refuses: its message, and the document stays.
  const std::pair<const char*, const char*> refused[] = {
      {"<svg/>", "dit is geen ArchiMate Exchange Format-bestand"},
      {"", "leeg bestand"},
      {"<model><name>x</model>", "ongeldige XML: een sluittag past niet bij zijn begintag, of een element is niet "
                                 "gesloten (regel 1, kolom 17)"}};
  for (const auto& [text, message] : refused) {
    TempFolder::write(folder.path() / "fout.xml", text);
    dialogs.answer(folder.path() / "fout.xml");
    perform_file_action(state, &dialogs, FileAction::ImportExchange);
    EXPECT_EQ(state.canvas.status, message);
    EXPECT_EQ(document_to_json(state.document), before);
    EXPECT_TRUE(state.import_messages.empty());
  }

  state.current_path = folder.path() / "oud.plessdoc";
  TempFolder::write(folder.path() / "model.xml",
                    "<model xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><name>Uit import</name><elements>"
                    "<element identifier=\"g\" xsi:type=\"Gap\"><name>Gat</name></element>"
                    "<element identifier=\"a\" xsi:type=\"BusinessActor\"><name>Klant</name></element>"
                    "</elements></model>");
  dialogs.answer(folder.path() / "model.xml");
  perform_file_action(state, &dialogs, FileAction::ImportExchange);
  EXPECT_EQ(state.document.model.name, "Uit import");
  ASSERT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_EQ(state.document.diagrams.size(), 1u);
  EXPECT_EQ(state.import_messages, (std::vector<std::string>{"Gap g \"Gat\" overgeslagen (bestaat niet in ArchiMate 4)"}));
  EXPECT_FALSE(state.current_path);
  EXPECT_TRUE(document_modified(state));
  EXPECT_FALSE(state.canvas.status);
}

// A pipe, a device that never ends and a folder, chosen to open or to import (under either
// extension): refused at once with a message, and the document stays.
TEST_F(FileCommands, OpenAndImportRefuseWhatIsNoRegularFile) {
  edit();
  const std::string before = document_to_json(state.document);
  for (const char* extension : {".plessdoc", ".xml"}) {
    const std::filesystem::path pipe = folder.path() / (std::string("pijp") + extension);
    const std::filesystem::path zero = folder.path() / (std::string("nul") + extension);
    const std::filesystem::path map = folder.path() / (std::string("map") + extension);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_directory(map);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {pipe, "openen mislukt: het pad is geen gewoon bestand"},
        {zero, "openen mislukt: het pad is geen gewoon bestand"},
        {map, "openen mislukt: het pad is een map"},
    };
    for (const FileAction action : {FileAction::Open, FileAction::ImportExchange}) {
      for (const auto& [path, message] : cases) {
        dialogs.answer(path);
        perform_file_action(state, &dialogs, action);
        EXPECT_EQ(state.canvas.status, message) << path;
        EXPECT_EQ(document_to_json(state.document), before);
        EXPECT_FALSE(state.current_path);
      }
    }
  }
}

TEST_F(FileCommands, RepositoryExportWritesTheExchangeFile) {
  state.document = sample_document("Plan/B: v1");
  dialogs.answer(folder.path() / "uit.xml");
  export_repository_exchange(state, &dialogs);
  const DialogRequest& request = dialogs.last_request();
  EXPECT_EQ(request.kind, DialogRequest::Kind::Save);
  EXPECT_EQ(request.filters, std::vector<FileFilter>{exchange_file_filter()});
  EXPECT_EQ(request.proposed_name, "Plan-B- v1.xml");
  EXPECT_FALSE(request.start_folder);
  const std::string written = TempFolder::read(folder.path() / "uit.xml");
  EXPECT_NE(written.find("<name>Plan/B: v1</name>"), std::string::npos);
  EXPECT_NE(written.find("<name>Klant</name>"), std::string::npos);
  EXPECT_EQ(state.export_dir, folder.path());
  EXPECT_FALSE(state.canvas.status);

  // The next export starts there; a failed write keeps the export folder.
  TempFolder::write(folder.path() / "bestand", "x");
  dialogs.answer(folder.path() / "bestand" / "uit.xml");
  state.canvas.status = "eerder";
  export_repository_exchange(state, &dialogs);
  EXPECT_EQ(dialogs.last_request().start_folder, folder.path());
  EXPECT_EQ(state.canvas.status.value_or("").rfind("exporteren mislukt: ", 0), 0u) << state.canvas.status.value_or("");
  EXPECT_EQ(state.export_dir, folder.path());

  dialogs.cancel();
  state.canvas.status.reset();
  export_repository_exchange(state, &dialogs);
  EXPECT_FALSE(state.canvas.status);
  export_repository_exchange(state, nullptr);
  EXPECT_EQ(state.canvas.status, kNoFileDialogsMessage);
}

// An imported document counts as modified, has no file, and "Opslaan" asks for one.
TEST_F(FileCommands, ImportedDocumentCountsAsModified) {
  state.current_path = folder.path() / "oud.plessdoc";
  state.import_messages = {"oud"};
  install_imported_document(state, sample_document("Import"), {"Constraint werd Requirement", "tweede"});
  EXPECT_TRUE(document_modified(state));
  EXPECT_FALSE(state.current_path);
  EXPECT_EQ(state.import_messages, (std::vector<std::string>{"Constraint werd Requirement", "tweede"}));

  dialogs.cancel();
  save_document(state, &dialogs);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.last_request().kind, DialogRequest::Kind::Save);
}

// ---- Saving ----

// What "Opslaan als…" proposes, writes and names, by model name, chosen path and whether the
// document already has a file.
TEST_F(FileCommands, SaveAsNaming) {
  struct Case {
    const char* model_name;
    bool opened;                // the document came from a file
    const char* chosen;         // file name chosen in the dialog
    const char* proposed;       // proposed file name
    const char* written;        // file name written
    const char* name_after;     // the model's name afterwards
  };
  const Case cases[] = {
      {"Nieuwe repository", false, "plan", "Nieuwe repository.plessdoc", "plan.plessdoc", "plan"},
      {"Nieuwe repository", false, "plan.txt", "Nieuwe repository.plessdoc", "plan.txt", "plan"},
      {"Nieuwe repository", false, "plan.plessdoc", "Nieuwe repository.plessdoc", "plan.plessdoc", "plan"},
      {"Afdeling/Team", false, "team", "Afdeling-Team.plessdoc", "team.plessdoc", "team"},
      {"..", false, "x", "Naamloos.plessdoc", "x.plessdoc", "x"},
      {"CON", false, "con-model", "_CON.plessdoc", "con-model.plessdoc", "con-model"},
      {"Geopend model", true, "ander", "Geopend model.plessdoc", "ander.plessdoc", "Geopend model"},
      {"Geopend model", true, ".verborgen", "Geopend model.plessdoc", ".verborgen.plessdoc", "Geopend model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model_name) + " -> " + c.chosen);
    AppState s;
    FakeFileDialogs d;
    s.document.model.name = c.model_name;
    if (c.opened) s.current_path = folder.path() / "geopend.plessdoc";
    d.answer(folder.path() / c.chosen);
    ASSERT_TRUE(save_document_as(s, &d));
    EXPECT_EQ(d.last_request().proposed_name, c.proposed);
    EXPECT_EQ(d.last_request().filters, std::vector<FileFilter>{model_file_filter()});
    EXPECT_TRUE(d.last_request().confirm_overwrite);
    EXPECT_EQ(s.current_path, folder.path() / c.written);
    EXPECT_EQ(s.document.model.name, c.name_after);
    Result<Document> back = open_model_file(folder.path() / c.written);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->model.name, c.name_after) << "the file holds the new name";
    std::filesystem::remove(folder.path() / c.written);
  }
}

// The dialog asks itself about the name as typed; when the appended extension makes the name of
// an existing file, the program asks the same question, and "Annuleren" writes nothing.
TEST_F(FileCommands, SaveAsAsksBeforeTheExtensionMakesTheNameOfAnExistingFile) {
  struct Case {
    const char* chosen;
    const char* existing;   // a file there before the save; empty: none
    std::optional<bool> answer;  // the answer to the program's question; none: not asked
    bool written;
  };
  const Case cases[] = {
      {"plan", "plan.plessdoc", false, false},
      {"plan", "plan.plessdoc", true, true},
      {"plan", "", std::nullopt, true},
      {"plan", "plan", std::nullopt, true},  // the dialog asked about plan itself
      {"plan.plessdoc", "plan.plessdoc", std::nullopt, true},
      {"plan.txt", "plan.txt", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " over " + c.existing + " answer " +
                 (c.answer ? (*c.answer ? "ja" : "nee") : "-"));
    TempFolder here;
    AppState s;
    FakeFileDialogs d;
    s.document.model.name = "Nieuw";
    const std::filesystem::path target =
        here.path() / (has_file_extension(c.chosen) ? std::string(c.chosen) : std::string(c.chosen) + ".plessdoc");
    if (*c.existing != '\0') TempFolder::write(here.path() / c.existing, "oud");
    d.answer(here.path() / c.chosen);
    if (c.answer) d.answer_replace(*c.answer);
    EXPECT_EQ(save_document_as(s, &d), c.written);
    EXPECT_TRUE(d.last_request().confirm_overwrite);
    EXPECT_EQ(d.replace_questions(),
              c.answer ? std::vector<std::filesystem::path>{target} : std::vector<std::filesystem::path>{});
    EXPECT_EQ(d.unexpected(), 0);
    if (c.written) {
      EXPECT_EQ(s.current_path, target);
      EXPECT_TRUE(open_model_file(target).ok());
    } else {
      EXPECT_EQ(TempFolder::read(target), "oud");
      EXPECT_FALSE(s.current_path);
      EXPECT_EQ(s.document.model.name, "Nieuw");
      EXPECT_FALSE(s.canvas.status);
    }
  }
}

TEST_F(FileCommands, SuccessfulWriteMarksTheDocumentSaved) {
  edit();
  state.canvas.status = "een melding";
  const std::filesystem::path path = folder.path() / "model.plessdoc";
  ASSERT_TRUE(write_document(state, path));
  EXPECT_EQ(state.current_path, path);
  EXPECT_FALSE(state.canvas.status);
  EXPECT_EQ(state.snapshot_countdown, 3);
  EXPECT_FALSE(document_modified(state));
  EXPECT_EQ(state.saved_snapshot.text(), document_to_json(state.document));
  Result<Document> back = open_model_file(path);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(document_to_json(*back), state.saved_snapshot.text());
}

TEST_F(FileCommands, SaveWithPathWritesWithoutDialog) {
  const std::filesystem::path path = saved_file("model.plessdoc", sample_document());
  state.current_path = path;
  edit();
  save_document(state, &dialogs);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_FALSE(document_modified(state));
  EXPECT_EQ(open_model_file(path)->model.elements.size(), 1u);
}

// A write that fails leaves the old file exactly as it was, the document modified and the model
// with the name it had.
TEST_F(FileCommands, FailedWriteKeepsTheOldFile) {
  const std::filesystem::path path = saved_file("model.plessdoc", sample_document("Op schijf"));
  const std::string old_bytes = TempFolder::read(path);
  state.document.model.name = "In het geheugen";
  edit();
  const SnapshotText saved_before = state.saved_snapshot;
  dialogs.answer(path);
  {
    FileSizeLimit limit(16);
    EXPECT_FALSE(save_document_as(state, &dialogs));
  }
  EXPECT_EQ(TempFolder::read(path), old_bytes);
  EXPECT_EQ(state.document.model.name, "In het geheugen") << "a refused write renames nothing";
  EXPECT_FALSE(state.current_path);
  EXPECT_EQ(state.saved_snapshot.text(), saved_before.text());
  EXPECT_TRUE(document_modified(state));
  EXPECT_EQ(state.canvas.status.value_or("").rfind("opslaan mislukt: ", 0), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename(), "model.plessdoc") << "no temporary file is left";
  }

  // An opened document that fails to save keeps its path.
  state.current_path = path;
  {
    FileSizeLimit limit(16);
    EXPECT_FALSE(write_document(state, path));
  }
  EXPECT_EQ(TempFolder::read(path), old_bytes);
  EXPECT_EQ(state.current_path, path);
}

TEST_F(FileCommands, FailedWriteUnderARegularFile) {
  EXPECT_FALSE(write_document(state, unwritable_path()));
  EXPECT_EQ(state.document.model.name, "Nieuwe repository");
  EXPECT_FALSE(state.current_path);
  EXPECT_EQ(state.canvas.status.value_or("").rfind("opslaan mislukt: ", 0), 0u);
}

TEST_F(FileCommands, SaveAsCancelledOrWithoutDialogs) {
  dialogs.cancel();
  EXPECT_FALSE(save_document_as(state, &dialogs));
  EXPECT_FALSE(state.canvas.status);
  EXPECT_FALSE(save_document_as(state, nullptr));
  EXPECT_EQ(state.canvas.status, kNoFileDialogsMessage);
  EXPECT_FALSE(state.current_path);
}

// ---- What stands on disk at the target ----

// A pipe, a socket or a device where the model is saved, or at the end of a link there: Ctrl+S
// on a file opened there (and replaced since) and "Opslaan als…" onto it both refuse with the
// exports' words, ask nothing and leave the entry and the document as they were.
TEST_F(FileCommands, SaveRefusesWhatIsNoRegularFile) {
  for (const testing::NonRegularKind kind : testing::kNonRegularKinds) {
    for (const bool through_link : {false, true}) {
      for (const bool save_as : {false, true}) {
        SCOPED_TRACE(std::string(testing::non_regular_kind_name(kind)) + (through_link ? " through a link" : "") +
                     (save_as ? ", save as" : ", Ctrl+S"));
        TempFolder here;
        AppState s;
        FakeFileDialogs d;
        const std::filesystem::path path = here.path() / "m.plessdoc";
        const std::filesystem::path node = through_link ? here.path() / "knoop" : path;
        if (!save_as) {
          ASSERT_TRUE(save_model_file(path, sample_document()).ok());
          ASSERT_TRUE(open_document_file(s, path));
          std::filesystem::remove(path);
        }
        if (!testing::make_non_regular_file(kind, node)) {
          ASSERT_EQ(kind, testing::NonRegularKind::CharacterDevice);
          continue;  // making a device needs a right this run does not have
        }
        if (through_link) std::filesystem::create_symlink("knoop", path);
        const testing::EntryIdentity before = testing::entry_identity(node);
        add_element(s.document.model, ElementType::Goal, "Doel");
        if (save_as) {
          d.answer(path);
          EXPECT_FALSE(save_document_as(s, &d));
          EXPECT_FALSE(s.current_path);
        } else {
          save_document(s, &d);
          EXPECT_EQ(s.current_path, path);
        }
        EXPECT_EQ(s.canvas.status, "opslaan mislukt: het doel is geen gewoon bestand");
        EXPECT_FALSE(s.overwrite_question) << "refused, not asked about";
        EXPECT_EQ(testing::entry_identity(node), before);
        EXPECT_EQ(std::filesystem::is_symlink(path), through_link);
        EXPECT_TRUE(document_modified(s));
        EXPECT_TRUE(d.replace_questions().empty());
        EXPECT_EQ(d.unexpected(), 0);
      }
    }
  }
}

// "Opslaan als…" onto the name of a folder (the extension added or typed) says that it is a
// folder before anything is asked.
TEST_F(FileCommands, SaveAsOntoAFolderSaysSoFirst) {
  std::filesystem::create_directory(folder.path() / "map.plessdoc");
  for (const char* chosen : {"map", "map.plessdoc"}) {
    SCOPED_TRACE(chosen);
    AppState s;
    FakeFileDialogs d;
    d.answer(folder.path() / chosen);
    EXPECT_FALSE(save_document_as(s, &d));
    EXPECT_EQ(s.canvas.status, "opslaan mislukt: \"map.plessdoc\" is een map");
    EXPECT_TRUE(d.replace_questions().empty()) << "no question about replacing a file";
    EXPECT_EQ(d.unexpected(), 0);
    EXPECT_FALSE(s.current_path);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "map.plessdoc"));
  }
}

// What another program does to the file after it was opened: appending to it, putting another
// file of the same bytes and time in its place, putting a link there, a new modification time
// alone, moving it away. Ctrl+S writes nothing and asks; "Annuleren" keeps what is on disk and
// the document modified; "Overschrijven" writes the model (a link put there is replaced, the
// file it led to left alone), and the next save asks nothing.
TEST_F(FileCommands, AChangeOnDiskIsAskedAboutBeforeItIsOverwritten) {
  for (const DiskChangeCase& c : disk_change_cases()) {
    for (const OverwriteAnswer answer : {OverwriteAnswer::Cancel, OverwriteAnswer::Overwrite}) {
      SCOPED_TRACE(std::string(c.what) + (answer == OverwriteAnswer::Cancel ? ", Annuleren" : ", Overschrijven"));
      EditedFile file;
      auto& [here, s, d, path, other] = file;
      ASSERT_NO_FATAL_FAILURE(file.open_and_edit());
      c.change(path, other);
      const std::string on_disk = TempFolder::read(path);
      const std::string other_bytes = TempFolder::read(other);

      save_document(s, &d);
      ASSERT_TRUE(s.overwrite_question);
      EXPECT_EQ(s.overwrite_question->path, path);
      EXPECT_EQ(s.overwrite_question->change, c.expected);
      EXPECT_FALSE(s.overwrite_question->then);
      EXPECT_TRUE(modal_window_open(s));
      EXPECT_EQ(TempFolder::read(path), on_disk) << "nothing written before the answer";
      EXPECT_TRUE(document_modified(s));

      answer_overwrite_question(s, &d, answer);
      EXPECT_FALSE(s.overwrite_question);
      EXPECT_TRUE(d.requests().empty());
      EXPECT_EQ(TempFolder::read(other), other_bytes) << "the file a link led to, or the one moved away";
      if (answer == OverwriteAnswer::Cancel) {
        EXPECT_EQ(TempFolder::read(path), on_disk);
        EXPECT_EQ(std::filesystem::is_symlink(path), c.expected == DiskChange::BecameALink);
        EXPECT_TRUE(document_modified(s));
        continue;
      }
      EXPECT_FALSE(std::filesystem::is_symlink(path));
      Result<Document> back = open_model_file(path);
      ASSERT_TRUE(back.ok()) << back.error();
      EXPECT_EQ(back->model.elements.size(), 2u) << "the model as edited";
      EXPECT_FALSE(document_modified(s));
      add_element(s.document.model, ElementType::Goal, "Nog een doel");
      save_document(s, &d);
      EXPECT_FALSE(s.overwrite_question) << "the file as this program wrote it";
      EXPECT_FALSE(document_modified(s));
    }
  }
}

// A file saved or opened and not changed since asks nothing, also when the path is a link: the
// save goes through it to the file it leads to, and the link stays.
TEST_F(FileCommands, AnUnchangedFileIsSavedWithoutAQuestion) {
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a link" : "the file itself");
    TempFolder here;
    AppState s;
    const std::filesystem::path real = here.path() / "echt.plessdoc";
    const std::filesystem::path path = through_link ? here.path() / "koppeling.plessdoc" : real;
    ASSERT_TRUE(save_model_file(real, sample_document()).ok());
    if (through_link) std::filesystem::create_symlink("echt.plessdoc", path);
    ASSERT_TRUE(open_document_file(s, path));
    for (int save = 0; save < 2; ++save) {
      add_element(s.document.model, ElementType::Goal, "Doel");
      save_document(s, &dialogs);
      EXPECT_FALSE(s.overwrite_question);
      EXPECT_FALSE(document_modified(s));
      EXPECT_EQ(std::filesystem::is_symlink(path), through_link);
      EXPECT_EQ(open_model_file(real)->model.elements.size(), 2u + static_cast<std::size_t>(save));
    }
  }
  EXPECT_TRUE(dialogs.requests().empty());
}

// The names in a folder that are not `kept`: what a save left behind (a temporary file).
std::vector<std::string> left_behind(const std::filesystem::path& folder, const std::vector<std::string>& kept) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(kept.begin(), kept.end(), name) == kept.end()) names.push_back(name);
  }
  return names;
}

// Another program changes the file while a save makes the new text or just after it wrote the
// new file, before it replaces the old one: nothing is replaced, no temporary file stays, the
// document stays modified and the question waits as for a change made before the save;
// "Overschrijven" then writes the model and "Annuleren" leaves the other program's file.
TEST_F(FileCommands, AChangeWhileTheSaveRunsIsAskedAboutAndNothingIsReplaced) {
  for (const ReplaceMoment moment : {ReplaceMoment::TextMade, ReplaceMoment::FileWritten}) {
    for (const DiskChangeCase& c : disk_change_cases()) {
      for (const OverwriteAnswer answer : {OverwriteAnswer::Cancel, OverwriteAnswer::Overwrite}) {
        SCOPED_TRACE(std::string(moment == ReplaceMoment::TextMade ? "text made, " : "file written, ") + c.what +
                     (answer == OverwriteAnswer::Cancel ? ", Annuleren" : ", Overschrijven"));
        EditedFile file;
        auto& [here, s, d, path, other] = file;
        ASSERT_NO_FATAL_FAILURE(file.open_and_edit());

        std::string on_disk;
        std::string other_bytes;
        bool changed = false;
        const ReplaceMomentHook before = set_replace_moment_hook([&](ReplaceMoment now) {
          if (now != moment || changed) return;
          changed = true;
          c.change(file.path, file.other);
          on_disk = TempFolder::read(file.path);
          other_bytes = TempFolder::read(file.other);
        });
        save_document(s, &d);
        set_replace_moment_hook(before);
        ASSERT_TRUE(changed);
        ASSERT_TRUE(s.overwrite_question);
        EXPECT_EQ(s.overwrite_question->path, path);
        EXPECT_EQ(s.overwrite_question->change, c.expected);
        EXPECT_EQ(TempFolder::read(path), on_disk) << "nothing replaced";
        EXPECT_TRUE(left_behind(here.path(), {"m.plessdoc", "ander.plessdoc"}).empty());
        EXPECT_TRUE(document_modified(s));
        EXPECT_FALSE(s.canvas.status) << *s.canvas.status;

        answer_overwrite_question(s, &d, answer);
        EXPECT_FALSE(s.overwrite_question);
        EXPECT_EQ(TempFolder::read(other), other_bytes);
        if (answer == OverwriteAnswer::Cancel) {
          EXPECT_EQ(TempFolder::read(path), on_disk);
          EXPECT_TRUE(document_modified(s));
          continue;
        }
        EXPECT_EQ(open_model_file(path)->model.elements.size(), 2u) << "the model as edited";
        EXPECT_FALSE(document_modified(s));
      }
    }
  }
}

// "Overschrijven" replaces what the question was about; what another program changes while the
// question is open is asked about again, and the waiting file action still waits for the save.
TEST_F(FileCommands, AChangeWhileTheQuestionIsOpenIsAskedAboutAgain) {
  const std::filesystem::path path = saved_file("m.plessdoc", sample_document());
  ASSERT_TRUE(open_document_file(state, path));
  edit();
  std::ofstream(path, std::ios::app) << "\n";
  request_file_action(state, &dialogs, FileAction::Quit);
  answer_save_changes(state, &dialogs, FileAction::Quit, SaveChangesAnswer::Save);
  ASSERT_TRUE(state.overwrite_question);
  std::ofstream(path, std::ios::app) << "nog een regel\n";
  const std::string on_disk = TempFolder::read(path);

  answer_overwrite_question(state, &dialogs, OverwriteAnswer::Overwrite);
  ASSERT_TRUE(state.overwrite_question);
  EXPECT_EQ(state.overwrite_question->then, FileAction::Quit);
  EXPECT_EQ(TempFolder::read(path), on_disk);
  EXPECT_FALSE(state.quit_confirmed);

  answer_overwrite_question(state, &dialogs, OverwriteAnswer::Overwrite);
  EXPECT_FALSE(state.overwrite_question);
  EXPECT_EQ(open_model_file(path)->model.elements.size(), 2u);
  EXPECT_TRUE(state.quit_confirmed);
}

// "Opslaan als" onto the open file under another name for it: through a linked folder, through
// ".." after a linked folder (which the system resolves from the link's target), through a link
// to the file, and through a hard link. After another program changed the file, before the save
// or while it writes, the question is asked and nothing is replaced; unchanged, it is written
// without a question.
TEST_F(FileCommands, SaveAsOntoTheOpenFileUnderAnotherNameAsksAfterAChange) {
  enum class When { Unchanged, BeforeTheSave, WhileItWrites };
  struct Spelling {
    const char* what;
    std::filesystem::path path;
  };
  for (const When when : {When::Unchanged, When::BeforeTheSave, When::WhileItWrites}) {
    TempFolder here;
    const std::filesystem::path file = here.path() / "echt" / "m.plessdoc";
    std::filesystem::create_directories(here.path() / "echt" / "sub");
    std::filesystem::create_directories(here.path() / "ander");
    std::filesystem::create_directory_symlink("echt", here.path() / "koppeling");
    std::filesystem::create_directory_symlink("echt/sub", here.path() / "diep");
    const std::vector<Spelling> spellings = {
        {"a linked folder", here.path() / "koppeling" / "m.plessdoc"},
        {"'..' after a linked folder", here.path() / "diep" / ".." / "m.plessdoc"},
        {"a link to the file", here.path() / "l.plessdoc"},
        {"a hard link", here.path() / "ander" / "h.plessdoc"},
    };
    for (const Spelling& spelling : spellings) {
      SCOPED_TRACE(std::string(spelling.what) + (when == When::Unchanged       ? ", unchanged"
                                                 : when == When::BeforeTheSave ? ", changed before the save"
                                                                               : ", changed while it writes"));
      std::filesystem::remove(file);
      std::filesystem::remove(here.path() / "l.plessdoc");
      std::filesystem::remove(here.path() / "ander" / "h.plessdoc");
      ASSERT_TRUE(save_model_file(file, sample_document()).ok());
      std::filesystem::create_symlink("echt/m.plessdoc", here.path() / "l.plessdoc");
      std::filesystem::create_hard_link(file, here.path() / "ander" / "h.plessdoc");
      AppState s;
      FakeFileDialogs d;
      ASSERT_TRUE(open_document_file(s, file));
      add_element(s.document.model, ElementType::Goal, "Doel");
      const auto change = [&] { std::ofstream(file, std::ios::app) << "{\"type\":\"element\",\"id\":\"x\"}\n"; };
      if (when == When::BeforeTheSave) change();
      const ReplaceMomentHook before = set_replace_moment_hook([&](ReplaceMoment moment) {
        if (when == When::WhileItWrites && moment == ReplaceMoment::FileWritten) change();
      });
      const std::string unchanged_bytes = TempFolder::read(file);
      d.answer(spelling.path);
      const bool written = save_document_as(s, &d);
      set_replace_moment_hook(before);
      if (when == When::Unchanged) {
        EXPECT_TRUE(written);
        EXPECT_FALSE(s.overwrite_question);
        EXPECT_EQ(open_model_file(spelling.path)->model.elements.size(), 2u);
        continue;
      }
      EXPECT_FALSE(written);
      ASSERT_TRUE(s.overwrite_question);
      EXPECT_EQ(s.overwrite_question->path, spelling.path);
      EXPECT_EQ(s.overwrite_question->change, DiskChange::Changed);
      EXPECT_NE(TempFolder::read(file).find("\"id\":\"x\""), std::string::npos) << "the other program's line";
      EXPECT_EQ(TempFolder::read(spelling.path), TempFolder::read(file)) << "nothing replaced";
      EXPECT_TRUE(document_modified(s));
    }
  }
}

// "Opslaan" in the unsaved-changes question, for a file changed on disk, asks the same first;
// the waiting action follows "Overschrijven" once the file is written, and goes with
// "Annuleren".
TEST_F(FileCommands, TheQuitQuestionsSaveAsksTheSameFirst) {
  for (const FileAction action : {FileAction::Quit, FileAction::New}) {
    for (const OverwriteAnswer answer : {OverwriteAnswer::Cancel, OverwriteAnswer::Overwrite}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(action)) + (answer == OverwriteAnswer::Cancel ? " cancel" : " overwrite"));
      TempFolder here;
      AppState s;
      FakeFileDialogs d;
      const std::filesystem::path path = here.path() / "m.plessdoc";
      ASSERT_TRUE(save_model_file(path, sample_document()).ok());
      ASSERT_TRUE(open_document_file(s, path));
      add_element(s.document.model, ElementType::Goal, "Doel");
      std::ofstream(path, std::ios::app) << "\n";
      const std::string on_disk = TempFolder::read(path);
      request_file_action(s, &d, action);
      ASSERT_EQ(s.pending_action, action);

      answer_save_changes(s, &d, action, SaveChangesAnswer::Save);
      EXPECT_FALSE(s.pending_action);
      ASSERT_TRUE(s.overwrite_question);
      EXPECT_EQ(s.overwrite_question->then, action);
      EXPECT_FALSE(s.quit_confirmed);
      EXPECT_EQ(TempFolder::read(path), on_disk);

      answer_overwrite_question(s, &d, answer);
      const bool performed = answer == OverwriteAnswer::Overwrite;
      EXPECT_EQ(s.quit_confirmed, performed && action == FileAction::Quit);
      EXPECT_EQ(s.current_path.has_value(), !(performed && action == FileAction::New));
      if (performed) {
        EXPECT_EQ(open_model_file(path)->model.elements.size(), 2u);
      } else {
        EXPECT_EQ(TempFolder::read(path), on_disk);
        EXPECT_TRUE(document_modified(s));
      }
    }
  }
}

// The words of the question, for each thing that can have happened to the file.
TEST_F(FileCommands, TheWordsOfTheOverwriteQuestion) {
  const std::filesystem::path path = folder.path() / "m.plessdoc";
  const auto text = [&](DiskChange change) {
    return overwrite_question_text(
        OverwriteQuestion{.path = path, .change = change, .then = std::nullopt, .found = FileStamp{}});
  };
  EXPECT_EQ(text(DiskChange::Changed).reason,
            "\"m.plessdoc\" is door een ander programma gewijzigd sinds het hier is geopend of opgeslagen.");
  EXPECT_EQ(text(DiskChange::Changed).consequence, "Overschrijven vervangt wat nu in het bestand staat door dit model.");
  EXPECT_EQ(text(DiskChange::Gone).reason, "\"m.plessdoc\" is verplaatst of verwijderd sinds het hier is geopend of opgeslagen.");
  EXPECT_EQ(text(DiskChange::BecameALink).reason,
            "\"m.plessdoc\" is vervangen door een symbolische koppeling sinds het hier is geopend of opgeslagen.");
  EXPECT_EQ(text(DiskChange::BecameALink).consequence,
            "Overschrijven zet dit model op de plaats van de koppeling; het bestand waar die naar wijst, blijft zoals "
            "het is.");
}

// In the running program: Ctrl+S on a file changed on disk shows the question as a modal window;
// its "Annuleren" writes nothing, its "Overschrijven" writes the model.
TEST(OverwriteQuestionWindow, IsAskedInTheFrame) {
  constexpr Modifiers kCtrl{.ctrl = true};
  TempFolder here;
  const std::filesystem::path path = here.path() / "m.plessdoc";
  ASSERT_TRUE(save_model_file(path, sample_document()).ok());
  testing::AppDriver driver;
  ASSERT_TRUE(open_document_file(driver.state(), path));
  driver.frames(2);
  add_element(driver.state().document.model, ElementType::Goal, "Doel");
  std::ofstream(path, std::ios::app) << "\n";
  const std::string on_disk = TempFolder::read(path);

  driver.tap(Key::S, kCtrl);
  driver.frames(1);
  ASSERT_TRUE(driver.state().overwrite_question);
  EXPECT_TRUE(driver.shown("Overschrijven"));
  driver.click("Annuleren");
  EXPECT_FALSE(driver.state().overwrite_question);
  EXPECT_FALSE(driver.shown("Overschrijven"));
  EXPECT_EQ(TempFolder::read(path), on_disk);
  EXPECT_TRUE(document_modified(driver.state()));

  driver.tap(Key::S, kCtrl);
  driver.frames(1);
  driver.click("Overschrijven");
  EXPECT_FALSE(driver.state().overwrite_question);
  EXPECT_EQ(open_model_file(path)->model.elements.size(), 2u);
  EXPECT_FALSE(document_modified(driver.state()));
}

// ---- Deleting a view ----

class DeleteView : public ::testing::Test {
 protected:
  // Views A (ArchiMate), B (BPMN), C (ArchiMate), D (ArchiMate), E (BPMN).
  void SetUp() override {
    Document& document = state.document;
    document.diagrams.front().name = "A";
    for (const char* name : {"B", "C", "D", "E"}) add_diagram(document, name);
    document.diagrams[1].notation = Notation::Bpmn;
    document.diagrams[4].notation = Notation::Bpmn;
    state.open_views.clear();
  }
  RecordId id(std::size_t i) const { return state.document.diagrams[i].id; }
  std::string current_name() const { return state.document.diagrams[*current_view_index(state)].name; }
  void open(std::initializer_list<std::size_t> views) {
    for (std::size_t v : views) state.open_views.push_back(id(v));
  }

  AppState state;
};

TEST_F(DeleteView, OnlyViewOrIndexOutOfRangeChangesNothing) {
  AppState single;
  single.canvas.selection = Selection::note(0);
  delete_view(single, 0);
  EXPECT_EQ(single.document.diagrams.size(), 1u);
  EXPECT_TRUE(single.canvas.selection);
  delete_view(state, 5);
  EXPECT_EQ(state.document.diagrams.size(), 5u);
}

TEST_F(DeleteView, ViewBeforeTheCurrentOneKeepsItOnTheCanvas) {
  open({0, 3});
  state.current_view.set(state.document, 3);
  state.canvas.selection = Selection::note(0);
  const RecordId renamed = id(2);
  state.renaming_view = renamed;
  delete_view(state, 0);
  EXPECT_EQ(current_name(), "D");
  EXPECT_EQ(state.open_views, std::vector<RecordId>{id(2)});
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_EQ(state.renaming_view, renamed) << "the view being renamed keeps its name editor";
}

// The current view goes: the last open tab of the palette's notation takes over, not the view
// that moved into its place.
TEST_F(DeleteView, CurrentViewGivesWayToTheLastOpenTabOfItsNotation) {
  open({3, 0, 2, 4});
  state.current_view.set(state.document, 2);  // C
  state.palette_notation = Notation::ArchiMate;
  state.canvas.tool = Tool::pan();
  state.renaming_view = id(2);
  delete_view(state, 2);
  EXPECT_EQ(current_name(), "A");
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);
  EXPECT_EQ(state.canvas.tool, Tool::select());
  EXPECT_FALSE(state.renaming_view);
}

TEST_F(DeleteView, WithoutATabOfItsNotationTheLastTabTakesOver) {
  open({4, 2});
  state.current_view.set(state.document, 2);  // C, the only ArchiMate tab
  delete_view(state, 2);
  EXPECT_EQ(current_name(), "E");
  EXPECT_EQ(state.palette_notation, Notation::Bpmn) << "the palette follows, so the tab is shown";
}

// No tab takes over: no view is current, so the canvas pane shows its hint and nothing acts on
// a view nobody sees (not the view that moved into the deleted one's place, not the last view).
TEST_F(DeleteView, WithoutOpenTabsNoViewIsCurrent) {
  open({1});
  state.current_view.set(state.document, 1);  // B, BPMN, before C
  state.palette_notation = Notation::Bpmn;
  state.canvas.tool = Tool::place_bpmn(BpmnShape::Task);
  delete_view(state, 1);
  EXPECT_TRUE(state.open_views.empty());
  EXPECT_FALSE(current_view_index(state));
  EXPECT_EQ(current_diagram(state), nullptr);
  EXPECT_FALSE(current_view_is_shown(state));
  EXPECT_EQ(state.canvas.tool, Tool::select());

  // The last view (E, BPMN) with its tab alone open: not D either.
  open({3});
  state.current_view.set(state.document, 3);
  delete_view(state, 3);
  EXPECT_TRUE(state.open_views.empty());
  EXPECT_FALSE(current_view_index(state));
}

// The tab next to the deleted one in the strip takes over: the one after it, else the one
// before it, of its notation.
TEST_F(DeleteView, TheTabNextToTheDeletedOneTakesOver) {
  open({0, 2, 1, 3});  // A, C, B (BPMN), D
  state.current_view.set(state.document, 2);  // C
  delete_view(state, 2);
  EXPECT_EQ(current_name(), "D") << "the next ArchiMate tab, past the BPMN one";
  delete_view(state, *current_view_index(state));
  EXPECT_EQ(current_name(), "A") << "none after it: the one before it";
  EXPECT_EQ(state.open_views, (std::vector<RecordId>{id(0), id(1)}));
}

// With the current view's tab closed, deleting another view brings up the last open tab.
TEST_F(DeleteView, ClosedCurrentTabGivesWayToAnOpenOne) {
  open({0});
  state.current_view.set(state.document, 3);
  delete_view(state, 1);
  EXPECT_EQ(current_name(), "A");
}

TEST_F(DeleteView, ReferencesToTheDeletedViewGo) {
  state.document.diagrams[0].add_view_ref(id(2), Point{100, 100});
  state.document.diagrams[0].add_view_ref(id(3), Point{300, 100});
  delete_view(state, 2);
  ASSERT_EQ(state.document.diagrams[0].view_refs.size(), 1u);
  EXPECT_EQ(state.document.diagrams[0].view_refs[0].view, id(2)) << "D moved into C's place";
}

}  // namespace
}  // namespace korvane
