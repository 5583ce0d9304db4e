#pragma once
// The file actions that may throw away unsaved changes. One waits in the application state
// (`AppState::pending_action`) while the unsaved-changes window asks what to do first; a save
// to a file that another program changed meanwhile waits in `AppState::overwrite_question`
// while the window "bestand-gewijzigd" asks whether to overwrite it.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "persist/atomic_file.hpp"

namespace korvane {

enum class FileAction : std::uint8_t {
  New,             // replace the document by a new one
  Open,            // choose a model file and open it
  ImportExchange,  // choose an exchange-format file and import it into a new document
  Quit,            // close the program's window
};

// How what stands at the document's file differs from what stood there when it was read or
// last written.
enum class DiskChange : std::uint8_t {
  None,
  Changed,       // another file, or the same file with another size or modification time
  Gone,          // nothing stands there any more (moved or deleted)
  BecameALink,   // a symbolic link stands where a file stood
};

// A save held back until the user has answered whether the changed file may be overwritten.
struct OverwriteQuestion {
  std::filesystem::path path;
  // BecameALink: "Overschrijven" replaces the link itself and leaves what it leads to alone.
  DiskChange change = DiskChange::Changed;
  // The file action to perform once the save has been written (the unsaved-changes
  // question's "Opslaan"); none for a plain save.
  std::optional<FileAction> then;
  // What stood at the path when the question was asked: "Overschrijven" replaces only that,
  // and asks again about what another program put there while the question was open.
  FileStamp found;
};

}  // namespace korvane
