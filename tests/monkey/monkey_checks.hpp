#pragma once
// What must hold after every step of a random session, whatever the step did: the document
// passes the model check and is left as it is by the repair pass, and reads back whole from its
// own whole-document text; the program's view bookkeeping names one current view.
#include <string>

#include "model/document.hpp"
#include "shell/app_state.hpp"

namespace korvane::testing {

// Empty when the document is sound; otherwise what is wrong with it.
std::string document_fault(const Document& document);

// Empty when the current view, if any, exists, is open as a tab and has the palette's notation,
// and every tab names a view of the document once; otherwise what is wrong.
std::string bookkeeping_fault(const AppState& state);

}  // namespace korvane::testing
