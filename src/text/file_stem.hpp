#pragma once
// Names made safe as the stem of a file name (the part before the extension) on every system
// the program runs on. The model file's proposed name and every exported file and folder go
// through it.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The stem of an exported view, file or folder when nothing usable is left of its name.
inline constexpr std::string_view kExportFallbackStem = "view";

// The longest stem in bytes: with a collision number (" (12)"), a dot and the longest
// extension the program writes ("html") a file name stays well within the 255 bytes that every
// common file system takes.
inline constexpr std::size_t kMaxFileStemBytes = 200;

// White space at both ends removed; path separators, control characters (below U+0020 and
// U+007F-U+009F) and the characters Windows refuses in file names (< > : " | ? *) each
// replaced by "-"; an ill-formed UTF-8 sequence replaced by U+FFFD; then dots and white space
// removed at both ends until neither is left there (so never "." or ".."); cut to at most
// kMaxFileStemBytes at a character boundary (and stripped again); nothing left gives
// `fallback`. A name that Windows reserves for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9,
// COM¹-³, LPT¹-³, CONIN$, CONOUT$, in any case, also before a dot as in "nul.txt") gets a
// leading "_", so a file is never written to a device.
std::string safe_file_stem(std::string_view name, std::string_view fallback = kExportFallbackStem);

}  // namespace korvane
