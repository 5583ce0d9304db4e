// The exchange format: import of a large generated file beside xmllint reading the same file,
// with the peak memory of one import, and the export of the reference model.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "exchange/ameff_reader.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/rules.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

// 50,000 elements, 150,000 allowed relationships, 500 views of 200 nodes (half of them nested
// in the other half, with a nesting relationship) and 40 more connections each.
Document large_exchange_model() {
  std::mt19937_64 rng(26);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  Document doc;
  doc.model.name = "Groot";
  for (std::uint64_t i = 0; i < 50'000; ++i) {
    Element e;
    e.id = RecordId::from_words(0x26, i);
    e.kind = element_type_at(below(kElementTypeCount - 1));
    e.name = "Element nummer " + std::to_string(i);
    if (i % 4 == 0) e.cost = static_cast<double>(i);
    if (i % 5 == 0) e.owner = "Afdeling " + std::to_string(i % 17);
    doc.model.elements.push_back(std::move(e));
  }
  auto add = [&](RelationshipType kind, const Element& s, const Element& t) {
    Relationship r;
    r.id = RecordId::from_words(0x27, doc.model.relationships.size());
    r.kind = kind;
    r.source = s.id;
    r.target = t.id;
    doc.model.relationships.push_back(std::move(r));
    return doc.model.relationships.back().id;
  };
  const std::size_t n = doc.model.elements.size();
  for (std::size_t v = 0; v < 500; ++v) {
    Diagram view;
    view.id = RecordId::from_words(0x28, v);
    view.name = "View " + std::to_string(v);
    IdSet shown;
    while (view.nodes.size() < 200) {
      const Element& parent = doc.model.elements[below(n)];
      const Element& child = doc.model.elements[below(n)];
      if (shown.contains(parent.id) || shown.contains(child.id) || parent.id == child.id) continue;
      const std::vector<RelationshipType> kinds = nesting_kinds(parent.kind, child.kind);
      if (kinds.empty()) continue;
      const RecordId nesting = add(kinds.front(), parent, child);
      shown.insert(parent.id);
      shown.insert(child.id);
      const float x = static_cast<float>((view.nodes.size() / 2) % 10) * 300.0f;
      const float y = static_cast<float>((view.nodes.size() / 2) / 10) * 200.0f;
      view.nodes.push_back(Node{parent.id, Rect{{x, y}, {x + 260, y + 160}}, std::nullopt, std::nullopt, {}, {}});
      view.nodes.push_back(Node{child.id, Rect{{x + 20, y + 40}, {x + 160, y + 100}}, parent.id, nesting, {}, {}});
      view.connections.push_back(Connection{nesting, Routing::Straight, {}});
    }
    for (int c = 0; c < 40;) {
      const Node& a = view.nodes[below(view.nodes.size())];
      const Node& b = view.nodes[below(view.nodes.size())];
      const Element* s = doc.model.element(a.element);
      const Element* t = doc.model.element(b.element);
      const std::vector<RelationshipType> kinds = allowed_kinds(s->kind, t->kind);
      if (kinds.empty()) continue;
      const RecordId r = add(kinds[below(kinds.size())], *s, *t);
      view.connections.push_back(Connection{r, c % 3 == 0 ? Routing::Manual : Routing::Straight,
                                            c % 3 == 0 ? std::vector<Point>{{5, 5}, {50, 5}} : std::vector<Point>{}});
      ++c;
    }
    doc.diagrams.push_back(std::move(view));
  }
  // The rest of the 150,000 relationships, drawn nowhere.
  while (doc.model.relationships.size() < 150'000) {
    const Element& s = doc.model.elements[below(n)];
    const Element& t = doc.model.elements[below(n)];
    const std::vector<RelationshipType> kinds = allowed_kinds(s.kind, t.kind);
    if (!kinds.empty()) add(kinds[below(kinds.size())], s, t);
  }
  return doc;
}

struct LargeFile {
  std::string text;
  std::filesystem::path path;
};

// Removes the file when the run ends.
struct RemovedAtExit {
  std::filesystem::path path;
  ~RemovedAtExit() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const LargeFile& large_file() {
  static const LargeFile file = [] {
    LargeFile f;
    f.text = write_ameff_model(large_exchange_model());
    f.path = std::filesystem::temp_directory_path() / ("korvane-bench-exchange-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(f.path, std::ios::binary) << f.text;
    return f;
  }();
  static const RemovedAtExit removal{file.path};
  return file;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0 && line.size() > key.size() && line[key.size()] == ':') {
      return std::stol(line.substr(key.size() + 1));
    }
  }
  return 0;
}

// The peak memory one import adds: the import runs in a child process, which reports how far
// its peak resident size rose above the size it started with.
double import_peak_mb(const std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::malloc_trim(0);  // memory freed earlier, kept by the allocator, would hide the growth
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present size
    const long start = status_kb("VmRSS");
    Result<ExchangeImport> imported = read_ameff(text);
    benchmark::DoNotOptimize(imported);
    const long added = status_kb("VmHWM") - start;
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &added, sizeof added);
    ::_exit(0);
  }
  ::close(fds[1]);
  long added = -1;
  if (::read(fds[0], &added, sizeof added) != sizeof added) added = -1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<double>(added) / 1024.0;
}

void BM_AmeffImportLarge(benchmark::State& state) {
  const LargeFile& file = large_file();
  std::size_t elements = 0;
  for (auto _ : state) {
    Result<ExchangeImport> imported = read_ameff(file.text);
    elements = imported ? imported->document.model.elements.size() : 0;
    benchmark::DoNotOptimize(imported);
  }
  state.counters["MB"] = static_cast<double>(file.text.size()) / 1e6;
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["peak_MB"] = import_peak_mb(file.text);
}
BENCHMARK(BM_AmeffImportLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

// xmllint reading (and checking for well-formedness) the same file, the program started once
// per iteration; the yardstick of the import.
void BM_BaselineXmllintNoout(benchmark::State& state) {
  const LargeFile& file = large_file();
  const std::string command = "xmllint --noout --nonet '" + file.path.string() + "'";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) state.SkipWithError("xmllint failed");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_BaselineXmllintNoout)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_AmeffExportReferenceModel(benchmark::State& state) {
  static const Document doc = bench::make_reference_model();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = write_ameff_model(doc);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_AmeffExportReferenceModel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
