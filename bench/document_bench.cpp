// The document texts on the reference model: the whole-document text written and restored as an
// undo snapshot, and the line file saved and opened, each beside RapidJSON on the same bytes.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

const Document& reference_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

const std::string& reference_json() {
  static const std::string text = document_to_json(reference_document());
  return text;
}

const std::string& reference_lines() {
  static const std::string text = model_file_text(reference_document());
  return text;
}

// The line file of the reference model, or of ten times it for an argument of 100,000.
const std::string& lines_of(std::int64_t elements) {
  if (elements < 100'000) return reference_lines();
  static const std::string text = model_file_text(bench::make_reference_model(bench::scaled_reference_model(10.0)));
  return text;
}

std::filesystem::path bench_file(std::string_view name) {
  return std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()) + "-" + std::string(name));
}

void set_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// ---- Whole-document text ----------------------------------------------------------------------

// As the undo history makes it: told the length of the previous snapshot.
void BM_DocumentToJson(benchmark::State& state) {
  const Document& doc = reference_document();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = document_to_json(doc, size);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  set_bytes(state, size);
}
BENCHMARK(BM_DocumentToJson)->Unit(benchmark::kMillisecond);

// RapidJSON's Writer writing the DOM of the same text.
void BM_BaselineRapidJsonWriteDocument(benchmark::State& state) {
  const std::string& text = reference_json();
  rapidjson::Document dom;
  dom.Parse(text.data(), text.size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    dom.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_BaselineRapidJsonWriteDocument)->Unit(benchmark::kMillisecond);

// An undo step: the snapshot read back, checked and repaired.
void BM_ParseWholeDocument(benchmark::State& state) {
  const std::string& text = reference_json();
  for (auto _ : state) {
    auto doc = parse_model_file(text, ModelTextUse::RestoreSnapshot);
    if (!doc.ok()) state.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ParseWholeDocument)->Unit(benchmark::kMillisecond);

void BM_BaselineRapidJsonParseDocument(benchmark::State& state) {
  const std::string& text = reference_json();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) state.SkipWithError("RapidJSON weigert de tekst");
    benchmark::DoNotOptimize(doc);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_BaselineRapidJsonParseDocument)->Unit(benchmark::kMillisecond);

// ---- Line file --------------------------------------------------------------------------------

// The file's text in memory: sorting and writing every line.
void BM_LineFileText(benchmark::State& state) {
  const Document& doc = reference_document();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = model_file_text(doc);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  set_bytes(state, size);
}
BENCHMARK(BM_LineFileText)->Unit(benchmark::kMillisecond);

// The whole save: the text, a temporary file flushed to disk, renamed over the target.
void BM_SaveLineFile(benchmark::State& state) {
  const Document& doc = reference_document();
  const auto path = bench_file("save.plessdoc");
  for (auto _ : state) {
    if (Status status = save_model_file(path, doc); !status) state.SkipWithError(status.error().c_str());
  }
  std::filesystem::remove(path);
  set_bytes(state, reference_lines().size());
}
BENCHMARK(BM_SaveLineFile)->Unit(benchmark::kMillisecond);

// Opening the saved file: reading it, the UTF-8 check, every line, the model check, the repair.
void BM_OpenLineFile(benchmark::State& state) {
  const std::string& lines = lines_of(state.range(0));
  const auto path = bench_file("open.plessdoc");
  if (!write_file_atomically(path, lines).ok()) state.SkipWithError("schrijven mislukt");
  for (auto _ : state) {
    auto doc = open_model_file(path);
    if (!doc.ok()) state.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  std::filesystem::remove(path);
  set_bytes(state, lines.size());
}
BENCHMARK(BM_OpenLineFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// RapidJSON's DOM parse of the same bytes, line by line into one document.
void BM_BaselineRapidJsonParseLines(benchmark::State& state) {
  const std::string& text = lines_of(state.range(0));
  for (auto _ : state) {
    rapidjson::Document doc;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      doc.Parse(text.data() + start, end - start);
      if (doc.HasParseError()) state.SkipWithError("RapidJSON weigert een regel");
      benchmark::DoNotOptimize(doc);
      start = end + 1;
    }
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_BaselineRapidJsonParseLines)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
