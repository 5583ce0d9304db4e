#include "persist/parallel_tasks.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

namespace {

// Helper threads made once and kept: a batch of tasks is handed to them through a generation
// number, so a frame that spreads its work makes no threads. One batch at a time; a batch asked
// for while another runs (from a task, or from a second thread) runs on its caller's thread.
class TaskPool {
 public:
  explicit TaskPool(unsigned helpers) {
    for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { serve(); });
  }

  // False when another batch runs.
  bool run(std::size_t count, const std::function<void(std::size_t)>& task, unsigned helpers) {
    std::unique_lock busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      const std::lock_guard lock(lock_);
      task_ = &task;
      count_ = count;
      next_ = 0;
      failure_ = nullptr;
      wanted_ = std::min<std::size_t>(helpers, threads_.size());
      joined_ = 0;
      left_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(lock_);
    // Helpers that did not join yet take nothing any more; wait for those that did.
    wanted_ = joined_;
    done_.wait(lock, [&] { return left_ == joined_; });
    task_ = nullptr;
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  void serve() {
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [&] { return generation_ != seen && task_ != nullptr; });
        seen = generation_;
        if (joined_ >= wanted_) continue;
        ++joined_;
      }
      work();
      {
        const std::lock_guard lock(lock_);
        ++left_;
      }
      done_.notify_all();
    }
  }

  void work() {
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
      try {
        (*task_)(i);
      } catch (...) {
        const std::lock_guard lock(lock_);
        if (!failure_) failure_ = std::current_exception();
        next_ = count_;  // the tasks not yet taken are left
      }
    }
  }

  std::mutex busy_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  std::exception_ptr failure_;
  std::uint64_t generation_ = 0;
  std::size_t wanted_ = 0;
  std::size_t joined_ = 0;
  std::size_t left_ = 0;
};

TaskPool& pool() {
  // Never destroyed: its threads wait for work until the process ends.
  static TaskPool* const tasks = new TaskPool(task_threads() - 1);
  return *tasks;
}

}  // namespace

unsigned task_threads() {
  static const unsigned threads = [] {
    unsigned n = std::thread::hardware_concurrency();
    if (const char* limit = std::getenv("KORVANE_THREADS")) {
      const unsigned long wanted = std::strtoul(limit, nullptr, 10);
      if (wanted > 0) n = static_cast<unsigned>(std::min(wanted, 8ul));
    }
    return std::clamp(n, 1u, 8u);
  }();
  return threads;
}

void run_tasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads) {
  if (threads > 1 && count > 1 && pool().run(count, task, threads - 1)) return;
  for (std::size_t i = 0; i < count; ++i) task(i);
}

}  // namespace korvane
