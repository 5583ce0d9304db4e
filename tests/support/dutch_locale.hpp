#pragma once
// The Dutch locale that the build compiles for the tests (decimal comma, full stop grouping),
// made the process locale for one test. Its name, or nullptr when it cannot be set: a test
// that needs it fails then, since the build always makes it.
#include <clocale>
#include <cstdlib>

namespace korvane::testing {

inline const char* set_dutch_locale() {
  // glibc reads LOCPATH at every setlocale call.
  ::setenv("LOCPATH", KORVANE_TEST_LOCALE_DIR, 1);
  for (const char* name : {"nl_NL.UTF-8", "nl_NL.utf8"})
    if (std::setlocale(LC_ALL, name) != nullptr) return name;
  return nullptr;
}

}  // namespace korvane::testing
