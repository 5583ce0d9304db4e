#pragma once
// Removing many elements at once, as the cleanup of elements that no view shows does.
#include <span>

#include "model/document.hpp"

namespace korvane {

// Removes every listed element the way remove_element removes one (its nodes, children
// un-nested; the element; column references to it; its relationships), then runs the repair
// pass once. The document ends as removing them one by one would leave it, in time linear in
// the document instead of once per element. Ids that name no element remove nothing; an empty
// list changes nothing.
void remove_elements(Document& document, std::span<const RecordId> elements);

}  // namespace korvane
