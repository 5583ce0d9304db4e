#pragma once
// The whole-document text: the entire document as one compact JSON object, the form of the undo
// history's snapshots and of the saved-state snapshot, and a form the model file may also have:
//   {"format":"plessary","version":2,"model":{...},"diagrams":[...],"folders":[...]}
// Every list in stored order, geometry as exact 32-bit floats, no line break and no LF at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "persist/json_value.hpp"
#include "text/result.hpp"

namespace korvane {

inline constexpr std::string_view kModelFileFormat = "plessary";
inline constexpr std::uint32_t kModelFileVersion = 2;

// The whole-document text. `size_hint` is the length the text is expected to have (that of the
// previous snapshot of the same document, say), so the buffer is made large enough at once.
// Cannot fail: should memory run out, the program stops with a fixed message.
std::string document_to_json(const Document& document, std::size_t size_hint = 0);

// What the whole-document reader gives; the format and version are not checked.
struct WholeDocument {
  std::string format;
  std::uint32_t version = 0;
  Document document;
};

// One JSON object with nothing but white space after it ("struct ModelFile"): "format" (text)
// and "version" (0 to 4294967295) required once each, then the document's members. The error is
// the JSON reader's, with its position.
Result<WholeDocument> read_whole_document(std::string_view text);
// The same on a text already parsed (the end of the text already checked).
Result<WholeDocument> read_whole_document_value(const JsonValue& root);

// The id rule of version-1 texts: in document order, a view whose id is nil or already held by
// an earlier view gets the numbered id of "view-zonder-nummer" and its 0-based position.
void number_version1_views(RecordList<Diagram>& views);

}  // namespace korvane
