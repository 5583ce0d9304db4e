#pragma once
// The native file dialogs: choose a file to open, a file to save to, or a folder. A dialog
// is modal for the frame that asks: the call returns when the user has answered, and the
// window is not redrawn meanwhile. The program shows the GTK file chooser
// (gtk_file_dialogs); tests use a scripted stand-in.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// One named entry of a dialog's file type list, e.g. "ArchiMate-model" with "plessdoc".
// Extensions are written without the dot and match regardless of case.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  bool operator==(const FileFilter&) const = default;
};

struct OpenFileRequest {
  std::vector<FileFilter> filters;
  // The folder the dialog starts in; none (or a folder that does not exist): the
  // dialog's own choice.
  std::optional<std::filesystem::path> start_folder;
  // The window title; empty: the dialog's own.
  std::string title;
};

struct SaveFileRequest {
  std::vector<FileFilter> filters;
  // The file name filled in when the dialog opens (a name, not a path); may be empty.
  std::string proposed_name;
  std::optional<std::filesystem::path> start_folder;
  std::string title;
  // Ask before an existing file is chosen.
  bool confirm_overwrite = true;
};

struct ChooseFolderRequest {
  std::optional<std::filesystem::path> start_folder;
  std::string title;
};

// The answer of a dialog is the chosen path exactly as the dialog returns it, or none
// when the user cancelled or no dialog could be shown. After a none, `failure` tells the
// two apart: it holds a Dutch text for the status message when the dialog could not be
// shown, and is empty after a cancel. Every call replaces the failure of the one before.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) = 0;
  virtual std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) = 0;
  virtual std::optional<std::filesystem::path> choose_folder(const ChooseFolderRequest& request) = 0;
  // Asks whether the existing file `path` may be replaced (replace_question's texts, with the
  // buttons "Annuleren" and "Vervangen"): the save dialog asks so itself for the path it
  // returns, the program for a path it makes of that one. True for "Vervangen"; false for
  // "Annuleren" and when the question could not be shown (then with a failure).
  virtual bool confirm_replace(const std::filesystem::path& path) = 0;
  virtual std::optional<std::string> failure() const = 0;
};

// The question before an existing file is replaced: the main text and the explanation below
// it, naming the file and its folder.
struct ReplaceQuestion {
  std::string text;
  std::string detail;
};
ReplaceQuestion replace_question(const std::filesystem::path& path);

// Whether the folder holds an entry under the path's name (a file, a folder, a link, also a
// link to nothing).
bool path_is_taken(const std::filesystem::path& path);

// The status message for a frame that has no file dialogs at all (UiFrame::dialogs null).
inline constexpr const char* kNoFileDialogsMessage = "Er kan hier geen bestandsvenster worden getoond.";

}  // namespace korvane
