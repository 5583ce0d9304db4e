#pragma once
// Work on large documents spread over the processor's cores: the caller's thread and a few
// helper threads take numbered tasks until all have run. For pure work on data that nothing
// changes meanwhile (fingerprinting records, writing texts, reading lines of a file).
#include <cstddef>
#include <functional>

namespace korvane {

// How many threads run_tasks uses at most (this one among them): the cores, at most 8, or
// fewer when the environment variable KORVANE_THREADS says so (1: everything on one thread).
unsigned task_threads();

// Runs `task`(0) … `task`(count - 1), each exactly once, in no fixed order; returns when all
// have run. With `threads` 1 (or a single task) they run on this thread alone. An exception of
// a task is thrown again here once the others have ended.
void run_tasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads = task_threads());

}  // namespace korvane
