#pragma once
// The export of every view at once into a chosen folder, in a tree of sub-folders that
// mirrors the view folders. A run works on its own copy of the document and writes the views
// one by one in document order, so that the caller (the frame loop) can draw the window and
// show the progress between views; nothing of a view (its picture, its pixels) is kept after
// its file is written. The pictures of PNG, JPG and PDF exports are drawn and encoded on
// helper threads, several views ahead of the one written next, while the run's own thread
// makes the views' SVG texts (the only part that reads the document) and writes the files.
//
// Every file and folder is made below the chosen folder without following a link at its name:
// a link found in the way is a failure of that view, never a write elsewhere.
//
// File names: the view's name made safe as a file stem plus the format's extension; a name
// already used in this run (compared without regard to case, so that two views never share
// a file on a file system that ignores case) gets " (2)", " (3)", ... before the extension.
// Files already on disk do not count: they are replaced.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/export_format.hpp"
#include "model/document.hpp"
#include "persist/atomic_file.hpp"
#include "text/result.hpp"

namespace korvane {

// The failure of a view whose file would lie deeper than the system can open a path: its path
// (the chosen folder, the sub-folders of its view folders, the file name) would be longer than
// PATH_MAX allows. No folder of it is made.
inline constexpr const char* kExportPathTooLong = "het pad wordt te lang (meer dan 4095 bytes)";

class ExportAllRun {
 public:
  using Clock = std::chrono::steady_clock;

  ExportAllRun(Document document, std::filesystem::path folder, ExportFormat format);
  ~ExportAllRun();
  ExportAllRun(ExportAllRun&&) noexcept;
  ExportAllRun& operator=(ExportAllRun&&) noexcept;

  ExportFormat format() const { return format_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::size_t total() const { return targets_.size(); }
  std::size_t handled() const { return next_; }
  bool done() const { return next_ >= targets_.size(); }

  // Exports the next view (in document order), waiting for its picture when a helper still
  // draws it: a view whose notation refuses the format and an empty view are skipped; any other
  // failure (rendering, making the folder, writing) is noted as "{view name}: {error}" and the
  // run goes on. Nothing once done.
  void step();
  // Steps until done.
  void run();
  // Exports the next view (as `step`), then the views whose turn comes within `budget`
  // (waiting for their pictures no longer than that), then hands the helpers the next views to
  // draw meanwhile.
  void advance(Clock::duration budget);

  // The target of every view below the chosen folder: none for a view the format refuses, empty
  // for one whose path would be too long (kExportPathTooLong). The sub-folder of a view: the
  // names of its folder and of the folders above it, from the top level down, each made safe as
  // a file stem (one level per folder, so a folder named "In / Uit" stays one folder); no
  // sub-folder for a view at the top level or in a folder that does not exist; a cycle of
  // parents ends after as many steps as there are folders.
  const std::vector<std::optional<std::filesystem::path>>& targets() const { return targets_; }
  std::size_t exported() const { return exported_; }
  std::size_t skipped() const { return skipped_; }
  const std::vector<std::string>& failures() const { return failures_; }

  // "Views exporteren als {format}: {handled} van {total}…", for the status bar meanwhile.
  std::string progress_text() const;
  // The outcome: "1 view geëxporteerd naar {folder}" or "{n} views geëxporteerd naar
  // {folder}", then "; {n} overgeslagen (leeg of niet als {format})" when views were skipped
  // and "; {n} mislukt, o.a. {first failure}" when some failed.
  std::string summary_text() const;

 private:
  Document document_;
  std::filesystem::path folder_;
  ExportFormat format_;
  std::vector<std::optional<std::filesystem::path>> targets_;
  std::size_t next_ = 0;
  std::size_t exported_ = 0;
  std::size_t skipped_ = 0;
  std::vector<std::string> failures_;

  class Finishers;
  bool needs_finishing() const;
  // Prepares views ahead of the next one (at least that one), until enough are under way or
  // `deadline` has passed.
  void prepare_ahead(Clock::time_point deadline);
  // Writes the next view when its export is there by `deadline`; false when not.
  bool handle_next(Clock::time_point deadline);
  void write(std::size_t index, Result<std::string> bytes);
  Status write_target(const std::filesystem::path& target, std::string_view bytes);

  std::size_t prepared_ = 0;  // views handed on (or done at once) so far
  std::map<std::size_t, Result<std::string>> ready_;  // done at once, waiting for their turn
  std::unique_ptr<Finishers> finishers_;
  std::optional<FolderHandle> root_;  // the chosen folder, once opened
};

}  // namespace korvane
