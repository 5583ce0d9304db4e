#pragma once
// The file actions that may throw away unsaved changes. One waits in the application state
// (`AppState::pending_action`) while the unsaved-changes window asks what to do first.
#include <cstdint>

namespace korvane {

enum class FileAction : std::uint8_t {
  New,             // replace the document by a new one
  Open,            // choose a model file and open it
  ImportExchange,  // choose an exchange-format file and import it into a new document
  Quit,            // close the program's window
};

}  // namespace korvane
