#pragma once
// The native model file (extension plessdoc) and the one reader of both document texts.
//
// The file is UTF-8 text: the header line {"format":"plessary","version":2}, then one record per
// line (line_records.hpp), every line ending in LF. The writer sorts every list by id except the
// views, which keep the document's order (the first view is the one a file opens with), and the
// nodes, view references and notes of a view, which keep their order (the order of nodes and of
// view references is what lies on top), so the same document is always the same file, and moves
// positions onto the 20-unit grid. The reader also takes the whole-document text
// (whole_document.hpp), which is how the undo history's snapshots come back, and reads past a
// byte-order mark at the start of either form (the writer never writes one).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "model/document.hpp"
#include "persist/atomic_file.hpp"
#include "text/result.hpp"

namespace korvane {

// What a text is read for. Both check the model and run the repair pass; only a file that is
// opened gets the default view when it has none, so that a snapshot comes back as it was taken.
enum class ModelTextUse { OpenFile, RestoreSnapshot };

// Reads a line file or a whole-document text into a checked and repaired document, or gives one
// Dutch error text:
//   "ongeldig bestand: {}"                       neither form reads (the whole-document error)
//   "onbekend formaat \"{}\""                    the format is not "plessary"
//   "dit bestand is gemaakt met een nieuwere versie (formaatversie {})"
//   "ongeldige regel {}: {}"                     the first line that is no line record
//   "ongeldig model: {}"                         a relationship with a missing end or not allowed
Result<Document> parse_model_file(std::string_view text, ModelTextUse use = ModelTextUse::OpenFile);

// Reads the whole file and parses it as a file being opened. A file that cannot be read or is not
// valid UTF-8 gives "openen mislukt: {}".
Result<Document> open_model_file(const std::filesystem::path& path);

// From this size on, a line file is read from the file in runs side by side, each run through
// a buffer of its own, never whole in memory (when that finds the file faulty, it is read whole
// for the message). The same document, or the same message, as reading it whole.
inline constexpr std::size_t kModelFileReadInRuns = std::size_t{64} << 20;
// open_model_file that hands the model to `model_read` once a large line file's records are
// read; it runs while the relationships are checked and the views repaired on another thread,
// and may only read the model's name and lists (to write their snapshot pieces meanwhile).
Result<Document> open_model_file(const std::filesystem::path& path, const std::function<void(const Model&)>& model_read);
// Both with another size from which a file is read in runs (for tests).
Result<Document> open_model_file(const std::filesystem::path& path, std::size_t read_in_runs_from,
                                 const std::function<void(const Model&)>& model_read = {});

// The line file of the document (header, model, folders, views, elements, relationships, then
// the nodes, connections, view references and notes of the views in view order). Every list is
// sorted by id except the views, in the document's order, and a view's nodes, view references
// and notes, which keep their order: the order of the nodes and of the view references is the
// view's drawing order.
std::string model_file_text(const Document& document);

// Writes model_file_text through a temporary file renamed over the target, so a failed save
// leaves the previous file as it was: "opslaan mislukt: {}". Only a regular file is replaced
// (write_file_atomically): a target that is anything else, also at the end of a link, is left
// alone with "opslaan mislukt: het doel is geen gewoon bestand".
Status save_model_file(const std::filesystem::path& path, const Document& document);
// The same, with the link at the path followed or replaced, the stamp of the file written given
// back, and the file replaced only while it is unchanged at the last moment, as `target` asks
// (a target found changed: "opslaan mislukt: " and kTargetChangedMeanwhile).
Status save_model_file(const std::filesystem::path& path, const Document& document, WriteTarget target);

}  // namespace korvane
