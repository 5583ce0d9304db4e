#pragma once
// The export of one view into one file on a thread of its own, so that the frame loop goes on
// drawing the window while a large view's picture is made (the PDF of a view of 50,000 nodes
// takes half a minute on a slow core). The thread works on a copy of the document made when
// the run starts, so the frame loop remains the only thread that reads or changes the program's
// document and state; what the thread writes is what render_view_export gives for that copy.
//
// A run that is let go before its work ends writes nothing: its thread finishes the picture it
// is making and drops it. The process must not end normally (its static objects going) while
// such a thread still runs (view_export_threads_running tells); it ends at once after
// end_view_export_writes, so that no file is left half written.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "exchange/export_format.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"
#include "text/result.hpp"

namespace korvane {

class ViewExportRun {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Stage : std::uint8_t {
    Waiting,    // not started
    Preparing,  // making the view's picture or text (prepare_view_export)
    Finishing,  // turning the picture into pixels or a PDF (finish_view_export)
    Writing,    // writing the file
    Ended,      // the outcome is there
  };

  // The export of the view with id `view` in `format` into the file at `path`.
  ViewExportRun(RecordId view, ExportFormat format, std::filesystem::path path);
  // Does not wait for the thread.
  ~ViewExportRun();
  ViewExportRun(ViewExportRun&&) noexcept;
  ViewExportRun& operator=(ViewExportRun&&) noexcept;

  RecordId view() const { return view_; }
  ExportFormat format() const { return format_; }
  const std::filesystem::path& path() const { return path_; }

  // Starts the work over a copy of `document`, once: the view is looked up by its id, and a view
  // no longer there ends the run at once with the error kNoSuchView.
  void start(const Document& document);
  bool started() const;
  Stage stage() const;
  // Waits until the work has ended, at most `wait`; whether it has.
  bool wait(Clock::duration wait);
  // Once ended: success, or the Dutch reason why nothing was written (of rendering, as
  // render_view_export gives it, or of writing, as write_export_file gives it). A failure that
  // was thrown on the thread is thrown again here.
  Status outcome() const;

  // "View exporteren als {format}: {what}…", `what` being "voorbereiden" until the picture or
  // text is made, then "omzetten" while it is turned into pixels or a PDF, then "schrijven".
  std::string progress_text() const;

 private:
  struct Shared;
  RecordId view_;
  ExportFormat format_;
  std::filesystem::path path_;
  std::shared_ptr<Shared> shared_;
};

// How many threads of view exports run (also those of runs let go).
std::size_t view_export_threads_running();
// Waits until a file that a thread is writing is whole, and lets no thread write one after: for
// a process about to end while threads of runs it let go still run.
void end_view_export_writes();

}  // namespace korvane
