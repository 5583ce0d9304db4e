#pragma once
// Work on large documents spread over the processor's cores: the caller's thread and a few
// helper threads take numbered tasks until all have run. For pure work on data that nothing
// changes meanwhile (fingerprinting records, writing texts, reading lines of a file).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace korvane {

// How many threads run_tasks uses at most (this one among them): the cores, at most 8, or
// fewer when the environment variable KORVANE_THREADS says so (1: everything on one thread).
unsigned task_threads();

// Runs `task`(0) … `task`(count - 1), each exactly once, in no fixed order; returns when all
// have run. With `threads` 1 (or a single task) they run on this thread alone. An exception of
// a task is thrown again here once the others have ended.
void run_tasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads = task_threads());

// Sorts `items` by `less` as std::sort does (equal ones in no fixed order): a large list in
// parts, one per thread, that are then merged two by two.
template <class T, class Less>
void sort_on_threads(std::span<T> items, Less less) {
  constexpr std::size_t kSmallestPart = std::size_t{1} << 16;
  const std::size_t parts = std::clamp<std::size_t>(items.size() / kSmallestPart, 1, task_threads());
  if (parts == 1) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  const auto edge = [&](std::size_t part) { return static_cast<std::ptrdiff_t>(items.size() * part / parts); };
  run_tasks(parts, [&](std::size_t part) { std::sort(items.begin() + edge(part), items.begin() + edge(part + 1), less); });
  std::vector<T> merged(items.size());
  std::span<T> from = items;
  std::span<T> to(merged);
  for (std::size_t width = 1; width < parts; width *= 2) {
    run_tasks((parts + 2 * width - 1) / (2 * width), [&](std::size_t pair) {
      const std::size_t first = 2 * width * pair;
      const std::size_t middle = std::min(parts, first + width);
      const std::size_t last = std::min(parts, first + 2 * width);
      std::merge(from.begin() + edge(first), from.begin() + edge(middle), from.begin() + edge(middle),
                 from.begin() + edge(last), to.begin() + edge(first), less);
    });
    std::swap(from, to);
  }
  if (from.data() != items.data()) std::copy(from.begin(), from.end(), items.begin());
}

}  // namespace korvane
