// The JSON layer on the whole-document text of the reference model (about 12 MB): our reader
// into its value tree, once and with the document kept, and our writer writing the tree back.
// RapidJSON on the same bytes is in document_bench.cpp.
#include <benchmark/benchmark.h>

#include <string>

#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "persist/whole_document.hpp"
#include "reference_model.hpp"

namespace korvane::bench {
namespace {

const std::string& reference_text() {
  static const std::string text = document_to_json(make_reference_model());
  return text;
}

void BM_JsonReaderParse(benchmark::State& state) {
  const std::string& text = reference_text();
  for (auto _ : state) {
    auto doc = JsonDocument::parse(text);
    if (!doc.ok()) state.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonReaderParse)->Unit(benchmark::kMillisecond);

// One document read again and again, as a reader of many texts keeps it.
void BM_JsonReaderParseReused(benchmark::State& state) {
  const std::string& text = reference_text();
  JsonDocument doc;
  for (auto _ : state) {
    if (Status status = doc.read(text); !status) state.SkipWithError(status.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonReaderParseReused)->Unit(benchmark::kMillisecond);

// The writer as the undo history uses it, told the length of the previous text, writing the
// parsed tree back (numbers as their raw text).
void BM_JsonWriter(benchmark::State& state) {
  // Not a static: a document destroyed at exit would outlive the reader's per-thread buffer.
  const Result<JsonDocument> parsed = JsonDocument::parse(reference_text());
  if (!parsed.ok()) {
    state.SkipWithError(parsed.error().c_str());
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text;
    JsonWriter writer(text);
    writer.reserve(size);
    write_json_value(writer, parsed->root());
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_JsonWriter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::bench
