// The hostile inputs of tests/persist/hostile_input_test.cpp, timed: deep nesting refused, long
// folder and nesting chains read and written, and deep texts given to the JSON reader and the
// settings notation. Each should take well under a second.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "persist/hostile_inputs.hpp"
#include "persist/json_value.hpp"
#include "persist/model_file.hpp"
#include "persist/notation_value.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

// Each benchmark that reads text ends up here: `parse` runs once per iteration and its result's
// ok() must equal `expect_ok`, so for a refused text the refusal is the passing outcome. The
// result is local to the loop body, so destroying it is part of the time measured.
template <class Parse>
void parse_text(benchmark::State& state, const std::string& text, bool expect_ok, Parse parse) {
  for (auto _ : state) {
    auto result = parse(text);
    if (result.ok() != expect_ok) {
      state.SkipWithError(expect_ok ? "tekst niet gelezen" : "tekst niet geweigerd");
      // SkipWithError does not end a range-for over the state; without the break the remaining
      // iterations would still run.
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  // Bytes are the whole text times the iterations, also for a text that is refused, however far
  // the reader got in it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Binds `use` into a one-argument callable for parse_text; the snapshot benchmark is the one that
// passes something other than OpenFile.
void parse_file(benchmark::State& state, const std::string& text, bool expect_ok,
                ModelTextUse use = ModelTextUse::OpenFile) {
  parse_text(state, text, expect_ok, [use](const std::string& t) { return parse_model_file(t, use); });
}

void BM_HostileDeepArrays(benchmark::State& state) {
  // Static because the library may call the function several times while it settles the iteration
  // count: the text is made on the first call, before the timed loop, and then kept.
  static const std::string text = hostile::deep_arrays();
  parse_file(state, text, false);
}
BENCHMARK(BM_HostileDeepArrays)->Unit(benchmark::kMillisecond);

void BM_HostileDeepModelLine(benchmark::State& state) {
  static const std::string text = hostile::deep_model_line();
  parse_file(state, text, false);
}
BENCHMARK(BM_HostileDeepModelLine)->Unit(benchmark::kMillisecond);

void BM_HostileDeepOpenObjects(benchmark::State& state) {
  static const std::string text = hostile::deep_open_objects();
  parse_file(state, text, false);
}
BENCHMARK(BM_HostileDeepOpenObjects)->Unit(benchmark::kMillisecond);

// Both forms are made together at the first call and shared by the two benchmarks below. The call
// is an argument of parse_file, so making them falls outside the timing.
const hostile::BothForms& chained_folders() {
  static const hostile::BothForms texts = hostile::chained_folders();
  return texts;
}

void BM_HostileChainedFoldersLineFile(benchmark::State& state) { parse_file(state, chained_folders().lines, true); }
BENCHMARK(BM_HostileChainedFoldersLineFile)->Unit(benchmark::kMillisecond);

void BM_HostileChainedFoldersSnapshot(benchmark::State& state) {
  parse_file(state, chained_folders().whole, true, ModelTextUse::RestoreSnapshot);
}
BENCHMARK(BM_HostileChainedFoldersSnapshot)->Unit(benchmark::kMillisecond);

const hostile::BothForms& nested_nodes() {
  static const hostile::BothForms texts = hostile::nested_nodes();
  return texts;
}

// Parsed once from the whole text, for the two write benchmarks. If that fails they get an empty
// document and do not report it; BM_HostileNestedNodesWholeText, which expects the same text to be
// read, does.
const Document& nested_nodes_document() {
  static const Document document = [] {
    auto parsed = parse_model_file(nested_nodes().whole);
    return parsed.ok() ? std::move(parsed).value() : Document{};
  }();
  return document;
}

void BM_HostileNestedNodesLineFile(benchmark::State& state) { parse_file(state, nested_nodes().lines, true); }
BENCHMARK(BM_HostileNestedNodesLineFile)->Unit(benchmark::kMillisecond);

void BM_HostileNestedNodesWholeText(benchmark::State& state) { parse_file(state, nested_nodes().whole, true); }
BENCHMARK(BM_HostileNestedNodesWholeText)->Unit(benchmark::kMillisecond);

void BM_HostileNestedNodesWriteWholeText(benchmark::State& state) {
  // Fetched before the loop, so that making and parsing the text is not counted as writing.
  const Document& document = nested_nodes_document();
  for (auto _ : state) benchmark::DoNotOptimize(document_to_json(document));
}
BENCHMARK(BM_HostileNestedNodesWriteWholeText)->Unit(benchmark::kMillisecond);

void BM_HostileNestedNodesWriteLineFile(benchmark::State& state) {
  const Document& document = nested_nodes_document();
  for (auto _ : state) benchmark::DoNotOptimize(model_file_text(document));
}
BENCHMARK(BM_HostileNestedNodesWriteLineFile)->Unit(benchmark::kMillisecond);

// A million opening brackets of one kind given to the JSON reader (arg: which kind).
void BM_HostileDeepJson(benchmark::State& state) {
  // The argument is the index: 0 nests arrays, 1 objects, 2 an array and an object in turn, two
  // levels per repeat.
  static const std::array<std::string, 3> texts = {hostile::repeated("[", hostile::kDeepNesting),
                                                   hostile::repeated("{\"a\":", hostile::kDeepNesting),
                                                   hostile::repeated("[{\"b\":", hostile::kDeepNesting)};
  parse_text(state, texts[static_cast<std::size_t>(state.range(0))], false,
             [](const std::string& t) { return JsonDocument::parse(t); });
}
BENCHMARK(BM_HostileDeepJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same for the settings notation.
void BM_HostileDeepNotation(benchmark::State& state) {
  static const std::array<std::string, 5> texts = {
      hostile::repeated("[", hostile::kDeepNesting), hostile::repeated("(", hostile::kDeepNesting),
      hostile::repeated("(a:", hostile::kDeepNesting), hostile::repeated("{", hostile::kDeepNesting),
      hostile::repeated("Some(", hostile::kDeepNesting)};
  parse_text(state, texts[static_cast<std::size_t>(state.range(0))], false,
             [](const std::string& t) { return parse_notation(t); });
}
// DenseRange includes both ends, so 0 to 4 runs the five texts. Change it together with the array,
// whose operator[] does not check the index.
BENCHMARK(BM_HostileDeepNotation)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
