// parse_model_file on arbitrary bytes, both as a file being opened and as an undo snapshot. A
// text it accepts gives a document whose whole-document text restores to the same text, and
// whose line file opens again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace {

void check(const korvane::Document& document) {
  using namespace korvane;
  const std::string snapshot = document_to_json(document);
  auto restored = parse_model_file(snapshot, ModelTextUse::RestoreSnapshot);
  if (!restored.ok() || document_to_json(*restored) != snapshot) __builtin_trap();
  auto reopened = parse_model_file(model_file_text(document));
  if (!reopened.ok()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto opened = parse_model_file(text, ModelTextUse::OpenFile);
  if (opened.ok()) check(*opened);
  auto restored = parse_model_file(text, ModelTextUse::RestoreSnapshot);
  if (restored.ok()) check(*restored);
  if (opened.ok() != restored.ok()) __builtin_trap();
  return 0;
}
