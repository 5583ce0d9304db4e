#include "exchange/view_export_run.hpp"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "exchange/view_export.hpp"
#include "model/document_ops.hpp"
#include "paint/font_metrics.hpp"
#include "paint/text_layout.hpp"

namespace korvane {

namespace {

std::atomic<std::size_t> export_threads{0};

// Held while a thread looks whether it may write its file and writes it; once `writes_ended`
// is set no thread writes any more.
std::mutex export_writes;
bool writes_ended = false;

// The last object of its thread to go (thread-local objects go in the reverse order of their
// making, and it is made first): until then the thread counts as running, its other
// thread-local objects (the display list of render_view_svg, the fonts of the SVG reader)
// included.
struct CountedThread {
  CountedThread() = default;
  CountedThread(const CountedThread&) = delete;
  CountedThread& operator=(const CountedThread&) = delete;
  ~CountedThread() { export_threads.fetch_sub(1); }
};

}  // namespace

// What the run and its thread share; the thread keeps it after a run let go.
struct ViewExportRun::Shared {
  std::atomic<Stage> stage{Stage::Waiting};
  std::atomic<bool> let_go{false};
  std::mutex lock;
  std::condition_variable ended;
  Status outcome;
  std::exception_ptr failure;
};

ViewExportRun::ViewExportRun(RecordId view, ExportFormat format, std::filesystem::path path)
    : view_(view), format_(format), path_(std::move(path)), shared_(std::make_shared<Shared>()) {}

ViewExportRun::~ViewExportRun() {
  if (shared_) shared_->let_go = true;
}

ViewExportRun::ViewExportRun(ViewExportRun&&) noexcept = default;

ViewExportRun& ViewExportRun::operator=(ViewExportRun&& other) noexcept {
  if (this != &other) {
    if (shared_) shared_->let_go = true;
    view_ = other.view_;
    format_ = other.format_;
    path_ = std::move(other.path_);
    shared_ = std::move(other.shared_);
  }
  return *this;
}

namespace {

// The thread's work; throws what the export throws.
Status export_copy(const Document& document, std::size_t view, ExportFormat format, const std::filesystem::path& path,
                   std::atomic<ViewExportRun::Stage>& stage, const std::atomic<bool>& let_go) {
  using Stage = ViewExportRun::Stage;
  // The canvas's layout is the frame loop's; this thread lays the labels out with its own.
  TextLayout layout(embedded_font_metrics());
  PreparedViewExport prepared = prepare_view_export(document, view, format, &layout);
  if (prepared.rest && prepared.bytes) stage = Stage::Finishing;
  Result<std::string> bytes = finish_view_export(std::move(prepared));
  if (!bytes) return Error{bytes.error()};
  const std::lock_guard writing(export_writes);
  if (let_go || writes_ended) return Status{};
  stage = Stage::Writing;
  return write_export_file(path, *bytes);
}

}  // namespace

void ViewExportRun::start(const Document& document) {
  if (started()) return;
  const std::optional<std::size_t> at = view_position(document, view_);
  if (!at) {
    shared_->outcome = Error{kNoSuchView};
    shared_->stage = Stage::Ended;
    return;
  }
  shared_->stage = Stage::Preparing;
  export_threads.fetch_add(1);
  std::thread([shared = shared_, copy = document, view = *at, format = format_, path = path_]() mutable {
    thread_local CountedThread counted;
    static_cast<void>(&counted);
    {
      const Document document = std::move(copy);
      Status outcome;
      std::exception_ptr failure;
      try {
        outcome = export_copy(document, view, format, path, shared->stage, shared->let_go);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard lock(shared->lock);
        shared->outcome = std::move(outcome);
        shared->failure = failure;
        shared->stage = Stage::Ended;
      }
      shared->ended.notify_all();
    }
    shared.reset();
  }).detach();
}

bool ViewExportRun::started() const { return stage() != Stage::Waiting; }

ViewExportRun::Stage ViewExportRun::stage() const { return shared_->stage.load(); }

bool ViewExportRun::wait(Clock::duration wait) {
  std::unique_lock lock(shared_->lock);
  return shared_->ended.wait_for(lock, wait, [&] { return shared_->stage.load() == Stage::Ended; });
}

Status ViewExportRun::outcome() const {
  const std::lock_guard lock(shared_->lock);
  if (shared_->failure) std::rethrow_exception(shared_->failure);
  return shared_->outcome;
}

std::string ViewExportRun::progress_text() const {
  const char* what = "voorbereiden";
  switch (stage()) {
    case Stage::Finishing:
      what = "omzetten";
      break;
    case Stage::Writing:
    case Stage::Ended:
      what = "schrijven";
      break;
    default:
      break;
  }
  return "View exporteren als " + std::string(export_format_info(format_).name) + ": " + what + "…";
}

std::size_t view_export_threads_running() { return export_threads.load(); }

void end_view_export_writes() {
  const std::lock_guard lock(export_writes);
  writes_ended = true;
}

}  // namespace korvane
