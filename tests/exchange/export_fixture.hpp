#pragma once
// Views to export and helpers shared by the export tests: a small ArchiMate view that touches
// the common shape kinds, running the command-line checkers of the export formats, and the
// golden files of this folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "paint/view_fixture.hpp"

namespace korvane::export_test {

using paint_test::ViewFixture;

// Two elements with a relationship, a grouping around one, a note: rectangles with and without
// rounding, paths, dashes, icons and labels with characters that need escaping.
inline ViewFixture small_archimate_view() {
  ViewFixture f;
  f.document.model.name = "Model \"A\" & co";
  f.view().name = "Overzicht <1>";
  const RecordId group = f.node(ElementType::Grouping, "Kanalen", Rect{{80, 40}, {420, 200}});
  const RecordId actor = f.node(ElementType::BusinessActor, "Klant & <partner>", Rect{{100, 80}, {240, 140}}, group);
  const RecordId app = f.node(ElementType::ApplicationComponent, "Orderbeheer 'oud'", Rect{{500, 80}, {640, 140}});
  f.element_of(actor).documentation = "Koopt \"veel\"";
  f.connect(RelationshipType::Serving, app, actor);
  f.connect(RelationshipType::Flow, actor, app, Routing::Orthogonal);
  f.view().notes.push_back(Note{Rect{{100, 240}, {300, 300}}, "Twee regels\nnotitie"});
  return f;
}

// Runs a shell command; its standard output, and its exit status in `status`.
inline std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int code = ::pclose(pipe);
  if (status != nullptr) *status = code;
  return out;
}

inline std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(KORVANE_SOURCE_DIR) / "tests" / "exchange" / "golden" / name;
}

// The golden file's bytes; with KORVANE_UPDATE_GOLDEN set, `actual` is written as the golden
// file first.
inline std::string golden(const std::string& name, const std::string& actual) {
  const std::filesystem::path path = golden_path(name);
  if (std::getenv("KORVANE_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvane::export_test
