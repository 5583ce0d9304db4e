// The JSON layer against RapidJSON on a whole-document text shaped like the reference model's
// (about 12 MB): our reader into its value tree and our writer, beside RapidJSON's DOM parse
// and its Writer writing an equivalent DOM.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "reference_model.hpp"

namespace korvane::bench {
namespace {

// Plain records of the reference model's shape, with ids as text.
struct SynElement {
  std::string id, kind, name, documentation;
  std::optional<std::string> criticality;
  std::string owner;
  std::optional<double> cost;
};
struct SynRelationship {
  std::string id, kind, source, target, name;
};
struct SynNode {
  std::string element;
  float min_x, min_y, max_x, max_y;
  std::optional<std::string> parent;
};
struct SynConnection {
  std::string relationship, routing;
  std::vector<std::pair<float, float>> bendpoints;
};
struct SynNote {
  float min_x, min_y, max_x, max_y;
  std::string text;
};
struct SynView {
  std::string id, name;
  std::vector<SynNode> nodes;
  std::vector<SynConnection> connections;
  std::optional<std::string> folder;
  std::vector<SynNote> notes;
};
struct SynFolder {
  std::string id, name;
  std::optional<std::string> parent;
};
struct SynDocument {
  std::vector<SynElement> elements;
  std::vector<SynRelationship> relationships;
  std::vector<SynView> views;
  std::vector<SynFolder> folders;
};

SynDocument make_document(const ReferenceModelSize& size) {
  std::mt19937_64 random(size.seed);
  auto id = [&] {
    static const char kHex[] = "0123456789abcdef";
    std::string text(36, '-');
    for (int i = 0; i < 36; ++i) {
      if (i != 8 && i != 13 && i != 18 && i != 23) text[static_cast<std::size_t>(i)] = kHex[random() % 16];
    }
    return text;
  };
  auto coordinate = [&] { return static_cast<float>(random() % 4000) + (random() % 4 == 0 ? 0.5f : 0.0f); };
  static const char* const kKinds[] = {"BusinessActor", "Process", "ApplicationComponent", "DataObject", "Node",
                                       "Capability", "Requirement", "Service", "Artifact", "WorkPackage"};
  static const char* const kRelations[] = {"Serving", "Composition", "Realization", "Flow", "Triggering"};
  static const char* const kWords[] = {"Klant", "Order", "Betaling", "Portaal", "Registratie", "Beheer"};
  const std::string documentation_unit = "Beschrijving met \"citaat\", regel\nen tab\t. ";

  SynDocument doc;
  for (int i = 0; i < size.elements; ++i) {
    SynElement e;
    e.id = id();
    e.kind = kKinds[i % 10];
    e.name = std::string(kWords[i % 6]) + " " + kWords[(i / 6) % 6] + " " + std::to_string(i);
    if (i % 10 == 0) {
      while (e.documentation.size() < static_cast<std::size_t>(size.documentation_bytes)) {
        e.documentation += documentation_unit;
      }
    }
    if (i % 3 == 0) e.criticality = "Medium";
    if (i % 4 == 0) e.cost = 1250.75 * (i % 17);
    doc.elements.push_back(std::move(e));
  }
  for (int i = 0; i < size.relationships; ++i) {
    doc.relationships.push_back({id(), kRelations[i % 5], doc.elements[random() % doc.elements.size()].id,
                                 doc.elements[random() % doc.elements.size()].id, i % 7 == 0 ? "gebruikt" : ""});
  }
  for (int f = 0; f < size.folders; ++f) {
    SynFolder folder{id(), "Map " + std::to_string(f), std::nullopt};
    if (f % size.folder_depth != 0) folder.parent = doc.folders.back().id;
    doc.folders.push_back(std::move(folder));
  }
  for (int v = 0; v < size.views; ++v) {
    SynView view;
    view.id = id();
    view.name = "View " + std::to_string(v);
    if (v % 2 == 0) view.folder = doc.folders[static_cast<std::size_t>(v) % doc.folders.size()].id;
    for (int n = 0; n < size.nodes_per_view; ++n) {
      const float x = coordinate(), y = coordinate();
      SynNode node{doc.elements[(static_cast<std::size_t>(v) * 200 + static_cast<std::size_t>(n)) % doc.elements.size()].id,
                   x, y, x + 120.0f, y + 55.5f, std::nullopt};
      if (n % 5 == 1) node.parent = view.nodes.back().element;
      view.nodes.push_back(std::move(node));
    }
    for (int c = 0; c < size.connections_per_view; ++c) {
      SynConnection connection{doc.relationships[random() % doc.relationships.size()].id,
                               c % 3 == 0 ? "Orthogonal" : "Straight", {}};
      if (c % 4 == 0) connection.bendpoints = {{coordinate(), coordinate()}, {coordinate(), coordinate()}};
      view.connections.push_back(std::move(connection));
    }
    view.notes.push_back({20.0f, 20.0f, 220.0f, 80.0f, "Notitie bij " + view.name});
    doc.views.push_back(std::move(view));
  }
  return doc;
}

void write_rect(JsonWriter& w, float min_x, float min_y, float max_x, float max_y) {
  w.key("rect");
  w.begin_object();
  w.key("min");
  w.begin_object();
  w.key("x");
  w.f32(min_x);
  w.key("y");
  w.f32(min_y);
  w.end_object();
  w.key("max");
  w.begin_object();
  w.key("x");
  w.f32(max_x);
  w.key("y");
  w.f32(max_y);
  w.end_object();
  w.end_object();
}

void write_optional_text(JsonWriter& w, const std::optional<std::string>& text) {
  if (text) {
    w.string(*text);
  } else {
    w.null();
  }
}

std::string write_document(const SynDocument& doc, std::size_t expected_size = 0) {
  std::string out;
  JsonWriter w(out);
  w.reserve(expected_size);
  w.begin_object();
  w.key("format");
  w.string("plessary");
  w.key("version");
  w.u64(2);
  w.key("model");
  w.begin_object();
  w.key("name");
  w.string("Referentiemodel");
  w.key("elements");
  w.begin_array();
  for (const SynElement& e : doc.elements) {
    w.begin_object();
    w.key("id");
    w.string(e.id);
    w.key("kind");
    w.string(e.kind);
    w.key("name");
    w.string(e.name);
    w.key("documentation");
    w.string(e.documentation);
    w.key("criticality");
    write_optional_text(w, e.criticality);
    w.key("owner");
    w.string(e.owner);
    w.key("cost");
    if (e.cost) {
      w.f64(*e.cost);
    } else {
      w.null();
    }
    w.end_object();
  }
  w.end_array();
  w.key("relationships");
  w.begin_array();
  for (const SynRelationship& r : doc.relationships) {
    w.begin_object();
    w.key("id");
    w.string(r.id);
    w.key("kind");
    w.string(r.kind);
    w.key("source");
    w.string(r.source);
    w.key("target");
    w.string(r.target);
    w.key("name");
    w.string(r.name);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  w.key("diagrams");
  w.begin_array();
  for (const SynView& view : doc.views) {
    w.begin_object();
    w.key("id");
    w.string(view.id);
    w.key("name");
    w.string(view.name);
    w.key("nodes");
    w.begin_array();
    for (const SynNode& node : view.nodes) {
      w.begin_object();
      w.key("element");
      w.string(node.element);
      write_rect(w, node.min_x, node.min_y, node.max_x, node.max_y);
      w.key("parent");
      write_optional_text(w, node.parent);
      w.key("nesting");
      w.null();
      w.end_object();
    }
    w.end_array();
    w.key("connections");
    w.begin_array();
    for (const SynConnection& c : view.connections) {
      w.begin_object();
      w.key("relationship");
      w.string(c.relationship);
      w.key("routing");
      w.string(c.routing);
      w.key("bendpoints");
      w.begin_array();
      for (const auto& [x, y] : c.bendpoints) {
        w.begin_object();
        w.key("x");
        w.f32(x);
        w.key("y");
        w.f32(y);
        w.end_object();
      }
      w.end_array();
      w.end_object();
    }
    w.end_array();
    w.key("view_refs");
    w.begin_array();
    w.end_array();
    w.key("folder");
    write_optional_text(w, view.folder);
    w.key("notation");
    w.string("ArchiMate");
    w.key("notes");
    w.begin_array();
    for (const SynNote& note : view.notes) {
      w.begin_object();
      write_rect(w, note.min_x, note.min_y, note.max_x, note.max_y);
      w.key("text");
      w.string(note.text);
      w.end_object();
    }
    w.end_array();
    w.end_object();
  }
  w.end_array();
  w.key("folders");
  w.begin_array();
  for (const SynFolder& f : doc.folders) {
    w.begin_object();
    w.key("id");
    w.string(f.id);
    w.key("name");
    w.string(f.name);
    w.key("parent");
    write_optional_text(w, f.parent);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return out;
}

const SynDocument& reference_document() {
  static const SynDocument doc = make_document(ReferenceModelSize{});
  return doc;
}

const std::string& reference_text() {
  static const std::string text = write_document(reference_document());
  return text;
}

void BM_BaselineRapidJsonParse(benchmark::State& state) {
  const std::string& text = reference_text();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) state.SkipWithError("RapidJSON weigert de tekst");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_BaselineRapidJsonParse)->Unit(benchmark::kMillisecond);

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

void BM_BaselineRapidJsonWrite(benchmark::State& state) {
  const std::string& text = reference_text();
  rapidjson::Document dom;
  dom.Parse(text.data(), text.size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    dom.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BaselineRapidJsonWrite)->Unit(benchmark::kMillisecond);

// The writer as the undo history uses it: told the length of the previous text.
void BM_JsonWriter(benchmark::State& state) {
  const SynDocument& doc = reference_document();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = write_document(doc, size);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_JsonWriter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::bench
