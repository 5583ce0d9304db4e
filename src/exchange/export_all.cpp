#include "exchange/export_all.hpp"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "exchange/view_export.hpp"
#include "model/folders.hpp"
#include "persist/atomic_file.hpp"
#include "persist/parallel_tasks.hpp"
#include "text/file_stem.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// The longest path the system opens (PATH_MAX counts the closing zero byte).
constexpr std::size_t kLongestPath = PATH_MAX - 1;
static_assert(kLongestPath == 4095, "kExportPathTooLong names the limit");

// The sub-folder of a view below the chosen folder (see targets()), or none when it would be
// longer than `room` bytes: the walk up the folders then stops there, so a chain of folders as
// deep as a file makes it costs each view no more steps than a path can hold levels.
std::optional<std::filesystem::path> view_export_folder(const FolderLookup& lookup, const Diagram& view,
                                                        std::size_t room) {
  std::vector<std::string> names;
  std::size_t bytes = 0;
  std::optional<RecordId> at = view.folder;
  while (at && names.size() < lookup.size()) {
    const Folder* folder = lookup.find(*at);
    if (folder == nullptr) break;
    names.push_back(safe_file_stem(folder->name));
    bytes += names.back().size() + 1;
    if (bytes > room) return std::nullopt;
    at = folder->parent;
  }
  std::filesystem::path path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) path /= *name;
  return path;
}

}  // namespace

ExportAllRun::ExportAllRun(Document document, std::filesystem::path folder, ExportFormat format)
    : document_(std::move(document)), folder_(std::move(folder)), format_(format) {
  const std::string extension(export_format_info(format).extension);
  std::unordered_set<std::string> used;  // lower-cased paths below the chosen folder
  targets_.reserve(document_.diagrams.size());
  const FolderLookup lookup(document_.folders);
  // What a path below the chosen folder may take: all but the chosen folder and a separator.
  const std::size_t chosen = folder_.native().size() + 1;
  const std::size_t room = chosen < kLongestPath ? kLongestPath - chosen : 0;
  for (const Diagram& view : document_.diagrams) {
    if (check_export_format(format, view)) {
      targets_.emplace_back();
      continue;
    }
    const std::optional<std::filesystem::path> sub = view_export_folder(lookup, view, room);
    if (!sub) {
      targets_.emplace_back(std::filesystem::path());
      continue;
    }
    const std::string stem = safe_file_stem(view.name);
    std::filesystem::path target = *sub / (stem + "." + extension);
    for (int n = 2; !used.insert(to_lower(target.generic_string())).second; ++n) {
      target = *sub / (stem + " (" + std::to_string(n) + ")." + extension);
    }
    if (target.native().size() > room) target.clear();
    targets_.push_back(std::move(target));
  }
}

// Helper threads that finish views' exports (the pixels and their encoding, or the PDF) while
// the run's own thread prepares the next views and writes the finished ones in document order.
// They see only the SVG texts handed to them, never the document.
class ExportAllRun::Finishers {
 public:
  explicit Finishers(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
  }
  ~Finishers() {
    {
      const std::lock_guard lock(lock_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Finishers(const Finishers&) = delete;
  Finishers& operator=(const Finishers&) = delete;

  void add(std::size_t index, PreparedViewExport prepared) {
    {
      const std::lock_guard lock(lock_);
      queue_.emplace_back(index, std::move(prepared));
    }
    work_.notify_one();
  }

  // The finished export of view `index` once it is there, waiting at most until `deadline`;
  // none when it is not there by then. A failure that was thrown is thrown again here.
  std::optional<Result<std::string>> take(std::size_t index, Clock::time_point deadline) {
    std::unique_lock lock(lock_);
    const auto there = [&] { return finished_.count(index) > 0; };
    if (deadline == Clock::time_point::max()) done_.wait(lock, there);
    else if (!done_.wait_until(lock, deadline, there)) return std::nullopt;
    auto found = finished_.find(index);
    Finished finished = std::move(found->second);
    finished_.erase(found);
    lock.unlock();
    if (finished.failure) std::rethrow_exception(finished.failure);
    return std::move(finished.bytes);
  }

 private:
  struct Finished {
    Result<std::string> bytes;
    std::exception_ptr failure;
  };

  void serve() {
    for (;;) {
      std::unique_lock lock(lock_);
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      auto [index, prepared] = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Finished finished{Error{std::string()}, nullptr};
      try {
        finished.bytes = finish_view_export(std::move(prepared));
      } catch (...) {
        finished.failure = std::current_exception();
      }
      lock.lock();
      finished_.emplace(index, std::move(finished));
      lock.unlock();
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::pair<std::size_t, PreparedViewExport>> queue_;
  std::map<std::size_t, Finished> finished_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

ExportAllRun::~ExportAllRun() = default;
ExportAllRun::ExportAllRun(ExportAllRun&&) noexcept = default;
ExportAllRun& ExportAllRun::operator=(ExportAllRun&&) noexcept = default;

bool ExportAllRun::needs_finishing() const {
  return format_ == ExportFormat::Png || format_ == ExportFormat::Jpg || format_ == ExportFormat::Pdf;
}

void ExportAllRun::prepare_ahead(Clock::time_point deadline) {
  if (needs_finishing() && !finishers_ && task_threads() > 1) {
    const std::size_t threads = std::min<std::size_t>(task_threads(), targets_.size());
    if (threads > 1) finishers_ = std::make_unique<Finishers>(static_cast<unsigned>(threads));
  }
  // A few views more than there are helpers, so that none waits; each holds its picture's
  // bytes until it is written.
  const std::size_t ahead = finishers_ ? 2 * task_threads() : 1;
  while (prepared_ < targets_.size() && prepared_ - next_ < ahead) {
    // At least the view to be written next; more only while the frame's time lasts.
    if (prepared_ > next_ && Clock::now() >= deadline) return;
    const std::size_t index = prepared_++;
    // The format is refused (skipped when its turn comes) or the path is too long (a failure).
    if (!targets_[index] || targets_[index]->empty()) continue;
    PreparedViewExport prepared = prepare_view_export(document_, index, format_);
    if (prepared.rest && finishers_) {
      finishers_->add(index, std::move(prepared));
    } else {
      ready_.emplace(index, finish_view_export(std::move(prepared)));
    }
  }
}

bool ExportAllRun::handle_next(Clock::time_point deadline) {
  if (done()) return false;
  prepare_ahead(deadline);
  const std::size_t index = next_;
  if (!targets_[index]) {
    ++next_;
    ++skipped_;
    return true;
  }
  if (targets_[index]->empty()) {
    ++next_;
    failures_.push_back(document_.diagrams[index].name + ": " + kExportPathTooLong);
    return true;
  }
  std::optional<Result<std::string>> bytes;
  if (auto found = ready_.find(index); found != ready_.end()) {
    bytes.emplace(std::move(found->second));
    ready_.erase(found);
  } else if (finishers_) {
    bytes = finishers_->take(index, deadline);
  }
  if (!bytes) return false;
  ++next_;
  write(index, std::move(*bytes));
  return true;
}

void ExportAllRun::write(std::size_t index, Result<std::string> bytes) {
  const std::string& name = document_.diagrams[index].name;
  if (!bytes) {
    if (bytes.error() == kEmptyView) ++skipped_;
    else failures_.push_back(name + ": " + bytes.error());
    return;
  }
  if (Status written = write_target(*targets_[index], *bytes); !written) {
    failures_.push_back(name + ": " + written.error());
    return;
  }
  ++exported_;
}

Status ExportAllRun::write_target(const std::filesystem::path& target, std::string_view bytes) {
  if (!root_) {
    Result<FolderHandle> root = FolderHandle::open(folder_, FolderHandle::Missing::Made);
    if (!root) return Error{root.error()};
    root_.emplace(std::move(*root));
  }
  // Each folder below the chosen one is made, and entered, without following a link, so that a
  // link planted in the chosen folder never sends a file elsewhere.
  std::optional<FolderHandle> below;
  for (const std::filesystem::path& part : target.parent_path()) {
    Result<FolderHandle> sub = (below ? *below : *root_).sub_folder(part.native());
    if (!sub) return Error{sub.error()};
    below = std::move(*sub);
  }
  return write_new_or_regular_file(below ? *below : *root_, target.filename().native(), bytes);
}

void ExportAllRun::step() {
  while (!done() && !handle_next(Clock::time_point::max())) {
  }
}

void ExportAllRun::run() {
  while (!done()) step();
}

void ExportAllRun::advance(Clock::duration budget) {
  const Clock::time_point deadline = Clock::now() + budget;
  step();
  while (!done() && Clock::now() < deadline && handle_next(deadline)) {
  }
  if (finishers_) prepare_ahead(deadline);  // the helpers go on while the window is drawn
}

std::string ExportAllRun::progress_text() const {
  return "Views exporteren als " + std::string(export_format_info(format_).name) + ": " + std::to_string(next_) +
         " van " + std::to_string(targets_.size()) + "…";
}

std::string ExportAllRun::summary_text() const {
  std::string text = exported_ == 1 ? std::string("1 view geëxporteerd naar ")
                                    : std::to_string(exported_) + " views geëxporteerd naar ";
  text += folder_.string();
  if (skipped_ > 0) {
    text += "; " + std::to_string(skipped_) + " overgeslagen (leeg of niet als " +
            std::string(export_format_info(format_).name) + ")";
  }
  if (!failures_.empty()) text += "; " + std::to_string(failures_.size()) + " mislukt, o.a. " + failures_.front();
  return text;
}

}  // namespace korvane
