/*
 * Builds model documents for export tests and judges the text that is made from them. One builder
 * lays out a small document by hand; the other draws a large one from a seeded generator. Both
 * return the document by value, so tests share no model state. Exported text can then go two ways:
 * a byte-for-byte comparison with a stored file, or a run of xmllint on a temporary copy. The
 * schema helpers report through their return value, where empty text means valid, while the golden
 * comparison raises gtest failures itself.
 */
#pragma once
// Documents with fixed ids for the exchange-format tests, the golden files beside the tests,
// and the schema check with xmllint and the shipped offline catalog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "model/doc_helpers.hpp"
#include "model/document.hpp"
#include "model/rules.hpp"

namespace korvane::testing {

// Takes a corner and a size but stores two corners: (-35, 10) with 300 by 200 becomes (-35,
// 10)-(265, 210). A parent may be given without a nesting, which places the node inside another
// with no relationship behind it.
inline Node node_at(RecordId element, float x, float y, float w, float h, std::optional<RecordId> parent = std::nullopt,
                    std::optional<RecordId> nesting = std::nullopt) {
  Node n = node(element, parent, nesting);
  n.rect = Rect{Point{x, y}, Point{x + w, y + h}};
  return n;
}

inline Connection connection_with(RecordId relationship, Routing routing, std::vector<Point> bendpoints = {}) {
  Connection c = connection(relationship);
  c.routing = routing;
  c.bendpoints = std::move(bendpoints);
  return c;
}

inline Diagram view_named(RecordId view_id, std::string name, std::optional<RecordId> folder = std::nullopt) {
  Diagram d;
  d.id = view_id;
  d.name = std::move(name);
  d.folder = folder;
  return d;
}

// Elements 1-10, relationships 101-111, folders 201-203, views 301-303: every case of the
// writer in one repository (layer prefixes, properties, access kinds, directed associations,
// RACI letters, escaping, folders, nesting, a second relationship for a nesting, negative
// coordinates, the three routings, a view reference and a note).
inline Document exchange_fixture() {
  Document doc;
  doc.model.name = "Kaart & \"Plan\" <1> 'x'";
  // The returned reference points into the vector, so the next add may leave it dangling. Finish
  // setting an element's fields before adding another, as is done for actor and server. The same
  // holds for relate below.
  auto add = [&](std::uint64_t n, ElementType kind, std::string name) -> Element& {
    doc.model.elements.push_back(element(id(n), kind, std::move(name)));
    return doc.model.elements.back();
  };
  Element& actor = add(1, ElementType::BusinessActor, "Klant");
  actor.documentation = "Regel 1\nRegel 2";
  actor.criticality = Criticality::High;
  actor.owner = "  Jan  ";
  actor.cost = 1500;
  add(2, ElementType::Process, "");  // no name: written as its kind's display name
  add(3, ElementType::ApplicationComponent, "CRM").cost = 1234.5;
  Element& server = add(4, ElementType::Node, "Server");
  // An owner of blanks only and a cost of zero are the edge values beside the padded owner and the
  // ordinary cost of element 1.
  server.owner = "   ";
  server.cost = 0;
  add(5, ElementType::Process, "Alleen node");
  add(6, ElementType::Service, "Dienst");
  add(7, ElementType::Junction, "").or_junction = true;
  add(8, ElementType::Role, "Rol").criticality = Criticality::None;
  add(9, ElementType::Grouping, "Groep");
  add(10, ElementType::DataObject, "Gegevens");

  auto relate = [&](std::uint64_t n, RelationshipType kind, std::uint64_t s, std::uint64_t t) -> Relationship& {
    doc.model.relationships.push_back(relationship(id(n), kind, id(s), id(t)));
    return doc.model.relationships.back();
  };
  relate(101, RelationshipType::Assignment, 4, 2);  // the Node comes first, the component wins
  relate(102, RelationshipType::Assignment, 3, 2);
  // Process 5 has a Node as its only assigned source, whereas process 2 above has both a Node and
  // a component.
  relate(103, RelationshipType::Assignment, 4, 5);
  relate(104, RelationshipType::Serving, 3, 6).name = "Levert 'snel' & <goed>";
  relate(105, RelationshipType::access(AccessKind::Read), 3, 10);
  relate(106, RelationshipType::access(AccessKind::Access), 2, 10);
  relate(107, RelationshipType::association(true), 1, 3).raci = Raci::Responsible;
  relate(108, RelationshipType::association(false), 1, 9);
  relate(109, RelationshipType::Aggregation, 9, 1);
  relate(110, RelationshipType::Assignment, 1, 8).raci = Raci::Accountable;
  relate(111, RelationshipType::Composition, 9, 1);  // beside the nesting's Aggregation 109

  doc.folders.push_back(folder(id(201), "Map A"));
  doc.folders.push_back(folder(id(202), "Sub <B>", id(201)));
  // No folder or view names 203 as its parent, so it stays empty.
  doc.folders.push_back(folder(id(203), "Leeg"));

  Diagram main = view_named(id(301), "Hoofdview", id(202));
  main.nodes.push_back(node_at(id(9), -35, 10, 300, 200));
  // Lies at (-20, 40)-(120, 100), inside the rectangle of element 9, and names Aggregation 109
  // (from 9 to 1) as the relationship its nesting stands for.
  main.nodes.push_back(node_at(id(1), -20, 40, 140, 60, id(9), id(109)));
  main.nodes.push_back(node_at(id(3), 300, 0, 120.4f, 55.5f));
  // A width below half a unit, which would become 0 if rounded to a whole number.
  main.nodes.push_back(node_at(id(2), 300, 200, 0.3f, 60));
  main.nodes.push_back(node_at(id(4), 500, 400, 120, 55));
  main.connections.push_back(connection_with(id(109), Routing::Straight));  // the nesting: no connection
  // These bendpoints are the topmost content of the view: no node or view reference starts above y
  // = 0, while the leftmost edge, -35, comes from a node. The bounds therefore need both nodes and
  // bendpoints.
  main.connections.push_back(connection_with(id(107), Routing::Manual, {{100, -10.5f}, {250.5f, -10.5f}}));
  main.connections.push_back(connection_with(id(102), Routing::Orthogonal));
  main.connections.push_back(connection_with(id(101), Routing::Orthogonal));
  // Joins element 1 to element 9, the node that encloses it, so one end of the connection lies
  // inside the other.
  main.connections.push_back(connection_with(id(108), Routing::Straight));
  main.connections.push_back(connection_with(id(111), Routing::Straight));
  // Refers to a view that is added only further down, so a reference can precede its target in
  // document order.
  main.view_refs.push_back(ViewRef{id(302), Rect{{600, 0}, {740, 60}}});
  doc.diagrams.push_back(std::move(main));

  Diagram second = view_named(id(302), "Tweede");
  second.nodes.push_back(node_at(id(6), 0, 0, 120, 55));
  second.nodes.push_back(node_at(id(3), 200, 10, 120, 55));
  // The nodes share the heights 10 to 55 and are apart from x = 120 to 200, so one horizontal
  // segment can join them.
  second.connections.push_back(connection_with(id(104), Routing::Orthogonal));  // straight route
  doc.diagrams.push_back(std::move(second));
  Diagram third = view_named(id(303), "Derde", id(201));
  // The line break is CR LF here, against the bare LF in the documentation of element 1.
  third.notes.push_back(Note{Rect{{10, 10}, {210, 70}}, "Notitie\r\nmet <opmaak> & \"tekens\""});
  doc.diagrams.push_back(std::move(third));
  return doc;
}

// ---- Golden files ----

inline std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(KORVANE_SOURCE_DIR) / "tests" / "exchange" / "golden" / name;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives empty
// text, not an error, which is why expect_golden tests for existence first.
inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares with the golden file; KORVANE_UPDATE_GOLDENS=1 writes it instead.
inline void expect_golden(const std::string& name, const std::string& text) {
  const std::filesystem::path path = golden_path(name);
  if (const char* update = std::getenv("KORVANE_UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    // Update mode ends without comparing, so a run with the variable set says nothing about
    // whether the text was right.
    return;
  }
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(text, read_text_file(path)) << "golden " << name;
}

// ---- Schema check ----

inline std::filesystem::path schema_dir() {
  return std::filesystem::path(KORVANE_TEST_DATA_DIR) / "schemas" / "archimate";
}

// Runs xmllint on the file against the 3.1 schemas, offline; gives its output when the file
// does not validate, else the empty text.
inline std::string schema_faults(const std::filesystem::path& file) {
  const std::filesystem::path dir = schema_dir();
  // A missing schema is a failed check, never a skipped one.
  for (const char* needed : {"catalog.xml", "archimate3_Diagram_with_dc.xsd", "archimate3_Diagram.xsd", "dc.xsd", "xml.xsd"})
    if (!std::filesystem::is_regular_file(dir / needed)) return "schema file missing: " + (dir / needed).string();
  // The variable is set for this one command. With --nonet nothing is fetched, so schema imports
  // have to resolve through the catalog or local files. xmllint writes its messages to stderr, and
  // 2>&1 brings them into the pipe.
  const std::string command = "XML_CATALOG_FILES='" + (dir / "catalog.xml").string() +
                              "' xmllint --noout --nonet --schema '" +
                              (dir / "archimate3_Diagram_with_dc.xsd").string() + "' '" + file.string() + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  // Covers a failure to open the pipe. If xmllint itself is not installed, the shell still starts
  // and ends with a non-zero status, which is handled below.
  if (pipe == nullptr) return "xmllint could not be started";
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // Comes after the pipe is read to its end, so the command is not cut off while still writing;
  // pclose then waits for it and gives its status.
  const int status = ::pclose(pipe);
  // The status decides, not the output: xmllint also prints a line for a file that validates.
  if (status == 0) return {};
  // The result must not be empty here, since callers take empty text for a valid file.
  return output.empty() ? "xmllint failed" : output.substr(0, 4000);
}

inline std::string schema_faults_of_text(const std::string& text, const std::string& name) {
  // The process id keeps test programs running side by side from overwriting each other's file;
  // within one process the name has to tell them apart.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("korvane-exchange-" + std::to_string(::getpid()) + "-" + name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it.
  std::ofstream(file, std::ios::binary) << text;
  std::string faults = schema_faults(file);
  std::filesystem::remove(file);
  return faults;
}

// ---- A generated model ----

// A random document of allowed relationships over every element type, with names holding
// markup and characters XML forbids, properties, folders (some nested), nested nodes (some in
// a cycle of parents), every routing, and coordinates far left and up.
inline Document generated_exchange_model(std::uint64_t seed, int elements = 300, int relationships = 900,
                                         int views = 12) {
  std::mt19937_64 rng(seed);
  // Gives 0 to n - 1, and n must not be 0. Every call advances the one generator, so adding or
  // removing a draw changes everything generated after it for the same seed.
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  Document doc;
  // The space after \x01 is needed: a hex escape takes in every hex digit that follows, and the c
  // of "co" is one.
  doc.model.name = "Gegenereerd <model> & \x01 co";
  for (int i = 0; i < elements; ++i) {
    // The first id word differs by kind (0x1000, 0x2000, 0x3000 and 0x4000, each plus the seed),
    // and the second is a running index.
    Element e = element(RecordId::from_words(0x1000 + seed, static_cast<std::uint64_t>(i)),
                        element_type_at(below(kElementTypeCount)),
                        below(7) == 0 ? std::string() : "Element " + std::to_string(i) + (i % 5 == 0 ? " & <\x02>" : ""));
    if (below(3) == 0) e.criticality = static_cast<Criticality>(below(kCriticalityCount));
    if (below(4) == 0) e.owner = below(2) == 0 ? "Eigenaar \"" + std::to_string(i) + "\"" : "  ";
    // Runs from -1000 to 11499.875 in steps of an eighth, which a double holds exactly: a draw of
    // 8004 gives 0.5.
    if (below(4) == 0) e.cost = static_cast<double>(below(100000)) / 8.0 - 1000.0;
    if (e.kind == ElementType::Junction) e.or_junction = below(2) == 0;
    if (below(6) == 0) e.documentation = "Tekst\nmet \x1F regels";
    doc.model.elements.push_back(std::move(e));
  }
  std::uint64_t next_relationship = 0;
  while (static_cast<int>(doc.model.relationships.size()) < relationships) {
    const Element& s = doc.model.elements[below(doc.model.elements.size())];
    const Element& t = doc.model.elements[below(doc.model.elements.size())];
    const std::vector<RelationshipType> kinds = allowed_kinds(s.kind, t.kind);
    // A pair that allows no relationship is drawn again, so the loop counts what was added, not
    // its attempts. It ends only if some pair of elements allows a kind.
    if (kinds.empty()) continue;
    RelationshipType kind = kinds[below(kinds.size())];
    if (kind == RelationshipType::Access) kind = RelationshipType::access(static_cast<AccessKind>(below(kAccessKindCount)));
    if (kind == RelationshipType::Association) kind = RelationshipType::association(below(2) == 0);
    Relationship r = relationship(RecordId::from_words(0x2000 + seed, next_relationship++), kind, s.id, t.id);
    // The counter has already moved on, so the relationship whose id ends in 0 is named with 1.
    if (below(3) == 0) r.name = "rel \"" + std::to_string(next_relationship) + "\"";
    if (below(5) == 0) r.raci = static_cast<Raci>(below(kRaciCount));
    doc.model.relationships.push_back(std::move(r));
  }
  for (int f = 0; f < 8; ++f) {
    std::optional<RecordId> parent;
    // The first folder has none to choose from, and below(0) would divide by zero. Later ones pick
    // among those already added, so folders form no cycle.
    if (f > 0 && below(2) == 0) parent = doc.folders[below(doc.folders.size())].id;
    doc.folders.push_back(folder(RecordId::from_words(0x3000 + seed, static_cast<std::uint64_t>(f)),
                                 "Map " + std::to_string(f) + " <&>", parent));
  }
  for (int v = 0; v < views; ++v) {
    Diagram d = view_named(RecordId::from_words(0x4000 + seed, static_cast<std::uint64_t>(v)),
                           "View " + std::to_string(v) + " \"&\"");
    if (below(2) == 0) d.folder = doc.folders[below(doc.folders.size())].id;
    IdSet shown;
    for (int k = 0; k < 40; ++k) {
      const Element& e = doc.model.elements[below(doc.model.elements.size())];
      // An element appears at most once in a view, so repeated draws leave fewer than 40 nodes.
      if (!shown.insert(e.id).second) continue;
      const float x = static_cast<float>(below(2000)) - 500.0f;
      const float y = static_cast<float>(below(1500)) - 300.25f;
      d.nodes.push_back(node_at(e.id, x, y, static_cast<float>(below(200)) + 0.4f, static_cast<float>(below(90)) + 0.5f));
    }
    // Nest some nodes under earlier ones, and two in a cycle of parents.
    for (std::size_t k = 1; k < d.nodes.size(); ++k) {
      // The parent comes from indexes 0 to k - 1, so this loop alone makes no cycle. Nesting stays
      // unset and rectangles are not adjusted, so a child may lie outside its parent.
      if (below(3) == 0) d.nodes[k].parent = d.nodes[below(k)].element;
    }
    // Needs indexes 2 and 3 to exist. It overwrites any parent the loop gave these two, and later
    // nodes may already hang below them.
    if (d.nodes.size() > 3) {
      d.nodes[2].parent = d.nodes[3].element;
      d.nodes[3].parent = d.nodes[2].element;
    }
    for (const Relationship& r : doc.model.relationships) {
      // Both ends must be shown in the view; about half of the relationships that qualify are then
      // left out.
      if (!shown.contains(r.source) || !shown.contains(r.target) || below(2) == 0) continue;
      Connection c = connection(r.id);
      c.routing = static_cast<Routing>(below(kRoutingCount));
      // The points lie beyond any node, whose x starts at -500 and y at -300.25 at the lowest, so
      // bendpoints set the left and top bounds wherever they occur.
      if (c.routing == Routing::Manual) c.bendpoints = {{-900.5f, 12.0f}, {30.0f, -700.0f}};
      d.connections.push_back(std::move(c));
    }
    doc.diagrams.push_back(std::move(d));
  }
  return doc;
}

}  // namespace korvane::testing
