#pragma once
// The file dialogs of the program: GTK 3's file chooser, run modally inside the frame that
// asks. GTK is started at the first dialog (once; when it cannot start, every dialog
// answers none with a failure text). While a dialog is open GTK's own event loop runs and
// the program's window is not redrawn. No GTK or X11 header is seen outside the source file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_dialogs.hpp"
#include "platform/input_frame.hpp"

struct GLFWwindow;

namespace korvane {

// Called after every dialog that was shown, with the modifier keys and pointer buttons held
// when it closed: their releases went to the dialog, not to the program's window.
using AfterDialog = std::function<void(const HeldInput& held)>;

// Asked now and then while a dialog is open: true once the program's window is gone (another
// client destroyed it). The dialog then closes as cancelled, so that the program can end.
using ParentGone = std::function<bool()>;

// `parent`, when given, is the window the dialogs belong to (kept above it by the window
// manager).
std::unique_ptr<FileDialogs> make_gtk_file_dialogs(GLFWwindow* parent, AfterDialog after_dialog,
                                                   ParentGone parent_gone = {});

// Readies the process for the dialogs; call it first in `main`, before any thread starts,
// since it may set an environment variable.
void prepare_file_dialogs();

// The file chooser pattern for one extension, matching it in any case: "xml" gives
// "*.[xX][mM][lL]". Pattern characters in the extension match only themselves.
std::string case_insensitive_pattern(std::string_view extension);

// The failure text of every dialog when GTK cannot be started.
inline constexpr const char* kGtkUnavailableMessage =
    "Het bestandsvenster kan niet worden geopend: GTK kan niet worden gestart.";

}  // namespace korvane
