#pragma once
// The lines of a part of an open file, read through a buffer of the reader's own rather than
// with the whole file in memory: a reader per part of a large file, side by side, needs a few
// megabytes instead of the file's size.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// The lines that start at or after `from` and before `to`, in their order, each without its LF
// (a line may reach past `to`; with `to` past the file's end, the lines to its end). A line
// starts at the start of the file and after each LF; the text after the last LF is a line too
// (an empty one when the file ends with LF). `line` gets each line and its position in the file
// and returns false to stop. False when reading failed or `line` stopped; `buffer` is the
// reader's, kept between calls.
bool for_each_file_line(int fd, std::size_t from, std::size_t to, std::string& buffer,
                        const std::function<bool(std::string_view line, std::size_t at)>& line);

}  // namespace korvane
