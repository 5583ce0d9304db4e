/*
 * Writes a document as one JSON object under a format and version header, and reads such a text
 * back. Reading goes from parsing to header to document, with the end of the text checked last.
 * The readers return format and version as found, and they do not call number_version1_views; that
 * step is left to the caller.
 */
#include "persist/whole_document.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unordered_set>

#include "persist/id_text.hpp"
#include "persist/json_fields.hpp"
#include "persist/json_writer.hpp"
#include "persist/model_forms.hpp"

namespace korvane {

namespace {

constexpr std::string_view kModelFileExpecting = "struct ModelFile";

// Takes a fixed text and builds no string, since it may be reached just after an allocation
// failed.
[[noreturn]] void stop(const char* message) {
  std::fputs(message, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

std::string document_to_json(const Document& document, std::size_t size_hint) {
  try {
    std::string out;
    JsonWriter writer(out);
    writer.reserve(size_hint);
    writer.begin_object();
    put_key<"format">(writer);
    writer.string(kModelFileFormat);
    put_key<"version">(writer);
    writer.u64(kModelFileVersion);
    write_document_members(writer, document);
    writer.end_object();
    return out;
  } catch (const std::exception&) {
    stop("een document is altijd naar JSON om te zetten");
  }
}

Result<WholeDocument> read_whole_document_value(const JsonValue& root) {
  if (!root.is_object()) return json_invalid_type(root, kModelFileExpecting);
  // The false lets other members pass: the same root also holds the document's members, which
  // read_document reads in a second pass.
  static constexpr JsonRecord kHead{kModelFileExpecting, 0, false};
  WholeDocument result;
  if (Status status = read_record(root, kHead,
                                  {
                                      required_field<read_json_text>("format", result.format),
                                      required_field<read_json_u32>("version", result.version),
                                  });
      !status) {
    return Error{status.error()};
  }
  if (Status status = read_document(root, kModelFileExpecting, result.document); !status) {
    return Error{status.error()};
  }
  return result;
}

Result<WholeDocument> read_whole_document(std::string_view text) {
  JsonDocument json;
  if (Status status = json.read_first_value(text); !status) return Error{status.error()};
  auto result = read_whole_document_value(json.root());
  if (!result.ok()) return result;
  // Checked after the document has been read, so an error inside the object is reported before one
  // about text following it.
  if (Status status = json.check_end(); !status) return Error{status.error()};
  return result;
}

void number_version1_views(RecordList<Diagram>& views) {
  std::unordered_set<RecordId, RecordIdHash> seen;
  seen.reserve(views.size());
  for (std::size_t position = 0; position < views.size(); ++position) {
    Diagram& view = views[position];
    // A nil id never enters `seen`, as the test stops before the insert. For the ids A, nil, A the
    // first A stays and the views at positions 1 and 2 are renumbered; the number is the place in
    // the list, not a count of replacements.
    if (view.id.is_nil() || !seen.insert(view.id).second) {
      view.id = make_numbered_id("view-zonder-nummer", position);
    }
  }
}

}  // namespace korvane
