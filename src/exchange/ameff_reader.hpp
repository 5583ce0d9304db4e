#pragma once
// Import of an ArchiMate Model Exchange File Format file into a new document: the model name,
// property definitions, elements with their properties, relationships, views with nested
// nodes, notes (Label nodes), view references (nodes with a viewRef), connections and
// bendpoints, and the organizations as folders of views. Element types of the 3.x format that
// this program has no kind for are folded into its kinds or skipped with a message that names
// the file's identifier; an element or relationship whose identifier an earlier imported one
// holds is skipped with a message that names the identifier and both records; what else the
// file holds and the import leaves out is counted, one message per kind. The finished document
// has been through the repair pass and has a view.
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "text/result.hpp"

namespace korvane {

struct ExchangeImport {
  Document document;
  std::vector<std::string> messages;  // what was skipped or changed, in the order it arose
};

// The import of the whole file text, or its one failure message (see read_xml_tree for the
// XML faults, plus "dit is geen ArchiMate Exchange Format-bestand" when the document element
// is not `model`). The reading is safe: no document type is processed, no entity expanded,
// nothing outside the text read; a document type is reported and skipped. Coordinates that
// are no finite number or lie beyond a million units are set to 0 and reported.
Result<ExchangeImport> read_ameff(std::string_view text);

}  // namespace korvane
