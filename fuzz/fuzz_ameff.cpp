// The exchange-format import on arbitrary bytes: it must refuse or import without crashing,
// leaking or hanging; an imported document must export into a file that imports again with as
// many elements and relationships.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<ExchangeImport> imported = read_ameff(text);
  if (!imported) return 0;
  const Document& doc = imported->document;
  if (doc.diagrams.empty()) std::abort();
  Result<ExchangeImport> again = read_ameff(write_ameff_model(doc));
  if (!again || again->document.model.elements.size() != doc.model.elements.size() ||
      again->document.model.relationships.size() != doc.model.relationships.size()) {
    std::abort();
  }
  for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
    if (!read_ameff(write_ameff_view(doc, v))) std::abort();
  }
  return 0;
}
