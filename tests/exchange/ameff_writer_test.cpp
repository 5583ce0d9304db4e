/*
 * Builds small documents in memory, turns them into text and judges that text by comparison with
 * golden files, by counting opening tags, or by a schema check that returns its faults as text, so
 * that "" means valid. Tests with damaged or extreme records pair the counts with the schema
 * check, because a file that drops too much can still be valid. The golden names of the first test
 * return in the one that validates the files on disk.
 */
#include "exchange/ameff_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ameff_fixtures.hpp"
#include "exchange/ameff_names.hpp"
#include "model/document_ops.hpp"

namespace korvane {
namespace {

using namespace korvane::testing;

// Restarts the search one character after each hit, so overlapping matches count too. Callers end
// a tag pattern with a space: "<node " does not match a longer tag name that starts the same way.
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AmeffWriter, RepositoryAndOneViewMatchTheirGoldens) {
  const Document doc = exchange_fixture();
  expect_golden("repository.xml", write_ameff_model(doc));
  expect_golden("one_view.xml", write_ameff_view(doc, 0));
  expect_golden("second_view.xml", write_ameff_view(doc, 1));

  Document fresh;
  fresh.diagrams.push_back(view_named(id(1), "Standaardview"));
  expect_golden("empty_repository.xml", write_ameff_model(fresh));
  // Without any view the views block is left out: the schema wants a view inside it.
  expect_golden("no_views.xml", write_ameff_model(Document{}));
}

TEST(AmeffWriter, LayerPrefixesDoNotDependOnRelationshipOrder) {
  Document doc;
  doc.model.elements = {element(id(1), ElementType::Process), element(id(2), ElementType::ApplicationComponent),
                        element(id(3), ElementType::Node), element(id(4), ElementType::Process),
                        element(id(5), ElementType::Service)};
  // Process 1 realizes the node and is assigned from the application component, so two layers
  // compete and Application must win. Process 4 realizes the same node but only receives a flow
  // from the component, which must not pull it out of Technology. Service 5 is merely served by
  // the component and must stay Business.
  doc.model.relationships = {relationship(id(11), RelationshipType::Realization, id(1), id(3)),
                             relationship(id(12), RelationshipType::Assignment, id(2), id(1)),
                             relationship(id(13), RelationshipType::Realization, id(4), id(3)),
                             relationship(id(14), RelationshipType::Serving, id(2), id(5)),
                             relationship(id(15), RelationshipType::Flow, id(2), id(4))};
  for (int order = 0; order < 2; ++order) {
    const std::vector<LayerPrefix> prefixes = layer_prefixes(doc.model);
    EXPECT_EQ(exchange_type_name(doc.model.elements[0], prefixes[0]), "ApplicationProcess");
    EXPECT_EQ(exchange_type_name(doc.model.elements[3], prefixes[3]), "TechnologyProcess");
    EXPECT_EQ(exchange_type_name(doc.model.elements[4], prefixes[4]), "BusinessService");
    // Puts the assignment ahead of the realization for the second pass. The prefixes are computed
    // inside the loop, since a result from before the swap would prove nothing.
    std::swap(doc.model.relationships[0], doc.model.relationships[1]);
  }
}

TEST(AmeffWriter, AmountsAreShortestPlainDecimals) {
  // 1e21 and 2.5e-7 are values that shortest formatting commonly writes with an exponent, which
  // the expected texts exclude; 0.1 fails if more digits are written than are needed to read the
  // same double back.
  const std::pair<double, const char*> cases[] = {
      {1500, "1500"}, {1234.5, "1234.5"}, {0, "0"}, {-80, "-80"}, {0.1, "0.1"}, {1e21, "1000000000000000000000"},
      {2.5e-7, "0.00000025"}};
  for (const auto& [amount, text] : cases) EXPECT_EQ(amount_text(amount), text);
}

TEST(AmeffWriter, NestingRelationshipIsWrittenOnlyWithBothEnds) {
  // The view shows the child of a nesting whose relationship comes from an element the view
  // does not show: the relationship would point at nothing written.
  Document doc;
  doc.model.elements = {element(id(1), ElementType::Grouping), element(id(2), ElementType::BusinessActor)};
  doc.model.relationships = {relationship(id(11), RelationshipType::Aggregation, id(1), id(2))};
  Diagram view = view_named(id(21), "V");
  view.nodes.push_back(node_at(id(2), 0, 0, 100, 50, std::nullopt, id(11)));
  doc.diagrams.push_back(view);
  const std::string text = write_ameff_view(doc, 0);
  EXPECT_EQ(count_of(text, "<relationship "), 0u);
  EXPECT_EQ(schema_faults_of_text(text, "nesting-end.xml"), "");
}

TEST(AmeffWriter, NodesInACycleOfParentsAreStillWritten) {
  Document doc;
  for (std::uint64_t n = 1; n <= 4; ++n) doc.model.elements.push_back(element(id(n), ElementType::Grouping));
  doc.model.relationships = {relationship(id(11), RelationshipType::Aggregation, id(1), id(2))};
  Diagram view = view_named(id(21), "V");
  // The parents run 1 to 2 to 3 and back to 1, and node 4 names itself, so no node here is without
  // a parent. A walk that starts only at parentless nodes would write nothing, and one that
  // follows parents without a stop would not end.
  view.nodes.push_back(node_at(id(1), 0, 0, 100, 50, id(2)));
  view.nodes.push_back(node_at(id(2), 0, 0, 100, 50, id(3)));
  view.nodes.push_back(node_at(id(3), 0, 0, 100, 50, id(1)));
  view.nodes.push_back(node_at(id(4), 0, 0, 100, 50, id(4)));  // its own parent
  view.connections.push_back(connection(id(11)));
  doc.diagrams.push_back(view);
  const std::string text = write_ameff_view(doc, 0);
  EXPECT_EQ(count_of(text, "<node "), 4u) << text;
  EXPECT_EQ(count_of(text, "<connection "), 1u);
  EXPECT_EQ(schema_faults_of_text(text, "cycle.xml"), "");
}

TEST(AmeffWriter, DeepNestingAndDeepFoldersStayReadable) {
  // A chain of 1,000 nested nodes and 1,000 nested folders: written nested up to the limit and
  // continued at the top, so that the file stays within the depth XML readers accept.
  Document doc;
  Diagram view = view_named(id(1), "Diep");
  std::optional<RecordId> parent;
  std::optional<RecordId> parent_folder;
  for (std::uint64_t n = 1; n <= 1000; ++n) {
    doc.model.elements.push_back(element(id(1000 + n), ElementType::Grouping, "g"));
    view.nodes.push_back(node_at(id(1000 + n), 0, 0, 10, 10, parent));
    parent = id(1000 + n);
    doc.folders.push_back(folder(id(5000 + n), "f", parent_folder));
    parent_folder = id(5000 + n);
  }
  // Folder 6000 is the last of the chain, so the single reference to the view counted below shows
  // that the continued folders still reach their contents.
  view.folder = parent_folder;
  doc.diagrams.push_back(view);
  const std::string text = write_ameff_model(doc);
  EXPECT_EQ(count_of(text, "<node "), 1000u);
  EXPECT_EQ(count_of(text, "<label "), 1001u);
  EXPECT_EQ(count_of(text, "identifierRef=\"id-view-0\""), 1u);
  // Bounds the indentation. At two spaces a level, an unbroken chain of 1,000 would spend about
  // 1,000,000 characters on the opening lines alone (2 x 500,500) and as many on the closing ones.
  EXPECT_LT(text.size(), 2'000'000u);
  EXPECT_EQ(schema_faults_of_text(text, "deep.xml"), "");
}

TEST(AmeffWriter, EveryGoldenAndAGeneratedModelValidate) {
  for (const char* name : {"repository.xml", "one_view.xml", "second_view.xml", "empty_repository.xml", "no_views.xml"}) {
    EXPECT_EQ(schema_faults(golden_path(name)), "") << name;
  }
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const Document doc = generated_exchange_model(seed);
    EXPECT_EQ(schema_faults_of_text(write_ameff_model(doc), "generated.xml"), "") << "seed " << seed;
    for (std::size_t v = 0; v < doc.diagrams.size(); v += 5) {
      EXPECT_EQ(schema_faults_of_text(write_ameff_view(doc, v), "generated-view.xml"), "") << seed << " view " << v;
    }
  }
}

TEST(AmeffWriter, DamagedRecordsDoNotBreakTheFile) {
  // A relationship with a missing end, a record id used twice, a connection of a missing
  // relationship and a node of a missing element: each left out, so every reference resolves.
  Document doc;
  doc.model.elements = {element(id(1), ElementType::BusinessActor, "a"), element(id(1), ElementType::BusinessActor, "b"),
                        element(id(2), ElementType::Role)};
  doc.model.relationships = {relationship(id(11), RelationshipType::Assignment, id(1), id(9)),
                             relationship(id(12), RelationshipType::Assignment, id(1), id(2)),
                             relationship(id(12), RelationshipType::Assignment, id(1), id(2))};
  Diagram view = view_named(id(21), "V");
  view.nodes.push_back(node_at(id(1), std::numeric_limits<float>::quiet_NaN(), 5, 100, 50));
  view.nodes.push_back(node_at(id(2), 0, 0, std::numeric_limits<float>::quiet_NaN(), 50));
  view.nodes.push_back(node_at(id(7), 0, 0, 10, 10));
  view.connections = {connection(id(11)), connection(id(12)), connection(id(12)), connection(id(13))};
  doc.diagrams.push_back(view);
  const std::string text = write_ameff_model(doc);
  EXPECT_EQ(count_of(text, "<element "), 2u);
  EXPECT_EQ(count_of(text, "<relationship "), 1u);
  EXPECT_EQ(count_of(text, "<node "), 2u);
  EXPECT_EQ(count_of(text, "<connection "), 1u);
  // Only the first node has y 5, so this is about its NaN x: it is written as 0, and the width as
  // 1 instead of the 100 passed in. The second node's NaN width is covered by the node count and
  // the schema check.
  EXPECT_NE(text.find("x=\"0\" y=\"5\" w=\"1\" h=\"50\""), std::string::npos) << text;
  EXPECT_EQ(schema_faults_of_text(text, "damaged.xml"), "");
}

}  // namespace
}  // namespace korvane
