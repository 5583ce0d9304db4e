// Opening a large file checks its relationships in parts and the contents of its views side by
// side, and repairs only the views that need it: each kind of damage the repair pass mends is
// found there, the document opens as the pass over the whole document leaves it, and a file
// the check refuses gets the message of its first faulty relationship.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

// Ids that sort as they are made, so the file lists the model in the order it was built.
RecordId at(std::uint64_t n) { return RecordId::from_words(0x4242, n); }

Node node_of(const RecordId& element, float x, std::optional<RecordId> parent = std::nullopt,
             std::optional<RecordId> nesting = std::nullopt) {
  return Node{element, Rect{Point{x, 0}, Point{x + 140, 60}}, parent, nesting, std::nullopt, std::nullopt};
}

class RepairOnOpen : public ::testing::Test {
 protected:
  RecordId element(ElementType kind) {
    Element e;
    e.id = at(next_++);
    e.kind = kind;
    e.name = "e";
    doc_.model.elements.push_back(e);
    return e.id;
  }
  RecordId relationship(RelationshipType kind, const RecordId& source, const RecordId& target) {
    Relationship r;
    r.id = at(next_++);
    r.kind = kind;
    r.source = source;
    r.target = target;
    doc_.model.relationships.push_back(r);
    return r.id;
  }
  Diagram& view(std::string name, Notation notation) {
    Diagram& v = doc_.diagrams.emplace_back();
    v.id = at(next_++);
    v.name = std::move(name);
    v.notation = notation;
    return v;
  }

  Document doc_;
  std::uint64_t next_ = 1;
};

TEST_F(RepairOnOpen, EachKindOfDamageIsFoundBesideSoundViews) {
  using T = ElementType;
  using R = RelationshipType;
  // Components with a Flow from each to the next, every tenth composed of the one before it.
  std::vector<RecordId> apps;
  for (int k = 0; k < 2500; ++k) apps.push_back(element(T::ApplicationComponent));
  std::vector<RecordId> flows;
  for (std::size_t k = 0; k < 2000; ++k) flows.push_back(relationship(R::Flow, apps[k], apps[k + 1]));
  std::vector<std::pair<std::size_t, RecordId>> compositions;
  for (std::size_t k = 10; k < apps.size(); k += 10) {
    compositions.emplace_back(k, relationship(R::Composition, apps[k - 1], apps[k]));
  }
  const RecordId db = element(T::DataObject);
  const RecordId db2 = element(T::DataObject);
  const RecordId t1 = element(T::Artifact);
  const RecordId t2 = element(T::Artifact);
  const RecordId t3 = element(T::Artifact);
  const RecordId t1_in_db = relationship(R::Realization, t1, db);
  const RecordId t3_with_db = relationship(R::association(false), t3, db);
  const RecordId missing = at(999'999);

  // Sound views, one of them large enough for the checks to be spread.
  Diagram& large = view("groot", Notation::ArchiMate);
  for (std::size_t k = 0; k < apps.size(); ++k) large.nodes.push_back(node_of(apps[k], 200.0f * static_cast<float>(k)));
  for (const auto& [k, r] : compositions) {
    large.nodes[k].parent = apps[k - 1];
    large.nodes[k].nesting = r;
  }
  for (const RecordId& r : flows) large.connections.push_back(Connection{r, Routing::Straight, {}});
  Diagram& erd = view("erd", Notation::Erd);
  erd.nodes = {node_of(db, 0), node_of(t1, 20, db, t1_in_db)};
  const std::size_t sound_views = doc_.diagrams.size();

  // One damaged view per kind of damage.
  const auto archimate = [&](std::string name, std::vector<Node> nodes, std::vector<RecordId> connections = {}) {
    Diagram& v = view(std::move(name), Notation::ArchiMate);
    v.nodes = std::move(nodes);
    for (const RecordId& r : connections) v.connections.push_back(Connection{r, Routing::Straight, {}});
  };
  archimate("een element dat ontbreekt", {node_of(apps[0], 0), node_of(missing, 200)});
  archimate("een element twee keer", {node_of(apps[0], 0), node_of(apps[1], 200), node_of(apps[0], 400, apps[1])},
            {flows[0]});
  archimate("een ouder die de view niet toont", {node_of(apps[0], 0, apps[5])});
  archimate("een nesting die ontbreekt", {node_of(apps[0], 0), node_of(apps[1], 20, apps[0], missing)});
  archimate("een nesting die ontbreekt, zonder ouder",
            {node_of(apps[0], 0), node_of(apps[1], 200, std::nullopt, missing)});
  archimate("een kring van ouders", {node_of(apps[0], 0, apps[1]), node_of(apps[1], 200, apps[0])});
  archimate("een verbinding die ontbreekt", {node_of(apps[0], 0), node_of(apps[1], 200)}, {flows[0], missing});
  archimate("een verbinding twee keer", {node_of(apps[0], 0), node_of(apps[1], 200)}, {flows[0], flows[0]});
  archimate("een verbinding met een eind buiten de view", {node_of(apps[0], 0), node_of(apps[1], 200)},
            {flows[0], flows[1]});
  const auto erd_view = [&](std::string name, std::vector<Node> nodes) {
    view(std::move(name), Notation::Erd).nodes = std::move(nodes);
  };
  erd_view("geen tabel in een database", {node_of(db, 0), node_of(db2, 20, db)});
  erd_view("een tabel in een tabel", {node_of(t2, 0), node_of(t1, 20, t2, t1_in_db)});
  erd_view("een tabel zonder nesting", {node_of(db, 0), node_of(t1, 20, db)});
  erd_view("een tabel zonder Realization, voor zijn database", {node_of(t2, 20, db), node_of(db, 0)});
  erd_view("een tabel door een Associatie", {node_of(db, 0), node_of(t3, 20, db, t3_with_db)});

  Document repaired = doc_;
  normalize_document(repaired);
  for (std::size_t v = 0; v < doc_.diagrams.size(); ++v) {
    EXPECT_EQ(repaired.diagrams[v] == doc_.diagrams[v], v < sound_views) << doc_.diagrams[v].name;
  }

  // Opened as it is, and with a model large enough for its caches to be made while the views'
  // contents are put in.
  testing::TempFolder folder;
  for (const bool large : {false, true}) {
    if (large) {
      for (int k = 0; k < 50'000; ++k) element(T::Goal);
      repaired.model = doc_.model;
    }
    const std::string text = model_file_text(doc_);
    const std::filesystem::path path = folder.path() / "beschadigd.plessdoc";
    ASSERT_TRUE(write_file_atomically(path, text).ok());
    std::vector<std::pair<std::string, Result<Document>>> opened;
    opened.emplace_back("de tekst", parse_model_file(text));
    opened.emplace_back("het bestand", open_model_file(path));
    opened.emplace_back("in stukken", open_model_file(path, 0));
    std::size_t model_elements = 0;
    opened.emplace_back("in stukken, met het model apart",
                        open_model_file(path, 0, [&](const Model& model) { model_elements = model.elements.size(); }));
    for (const auto& [route, document] : opened) {
      ASSERT_TRUE(document.ok()) << route << ": " << document.error();
      for (std::size_t v = 0; v < repaired.diagrams.size(); ++v) {
        EXPECT_TRUE(document->diagrams[v] == repaired.diagrams[v])
            << route << (large ? ", groot model: " : ": ") << repaired.diagrams[v].name;
      }
      EXPECT_TRUE(*document == repaired) << route << large;
    }
    EXPECT_EQ(model_elements, doc_.model.elements.size());
  }
}

// Relationships to an element that is missing: the first is reported, in a model of more
// relationships than one part of the check takes (in either part or both), and in a smaller one
// whose views are checked side by side.
TEST_F(RepairOnOpen, TheFirstFaultyRelationshipIsReportedWhicheverPartHoldsIt) {
  const auto first_is_reported = [&](const std::vector<std::size_t>& faulty) {
    Document damaged = doc_;
    for (const std::size_t k : faulty) damaged.model.relationships[k].target = at(1'000'000 + k);
    const Status expected = check_relationships(damaged.model);
    ASSERT_FALSE(expected.ok());
    const Result<Document> opened = parse_model_file(model_file_text(damaged));
    ASSERT_FALSE(opened.ok()) << faulty.front();
    EXPECT_EQ(opened.error(), "ongeldig model: " + expected.error());
    EXPECT_NE(opened.error().find(at(1'000'000 + faulty.front()).to_text()), std::string::npos) << opened.error();
  };
  std::vector<RecordId> apps;
  for (int k = 0; k < 1000; ++k) apps.push_back(element(ElementType::ApplicationComponent));
  std::vector<RecordId> flows;
  for (std::size_t k = 0; k < 5'000; ++k) {
    flows.push_back(relationship(RelationshipType::Flow, apps[k % apps.size()], apps[(k + 1) % apps.size()]));
  }
  Diagram& large = view("groot", Notation::ArchiMate);
  for (std::size_t k = 0; k < apps.size(); ++k) large.nodes.push_back(node_of(apps[k], 200.0f * static_cast<float>(k)));
  for (const RecordId& r : flows) large.connections.push_back(Connection{r, Routing::Straight, {}});
  view("v", Notation::ArchiMate).nodes.push_back(node_of(apps[0], 0));
  ASSERT_TRUE(parse_model_file(model_file_text(doc_)).ok());
  first_is_reported({2'000, 4'000});

  for (std::size_t k = flows.size(); k < 70'000; ++k) {
    relationship(RelationshipType::Flow, apps[k % apps.size()], apps[(k + 1) % apps.size()]);
  }
  ASSERT_TRUE(parse_model_file(model_file_text(doc_)).ok());
  for (const std::vector<std::size_t>& faulty : std::vector<std::vector<std::size_t>>{
           {66'000}, {1'000, 66'000}, {65'535, 66'000, 69'999}}) {
    first_is_reported(faulty);
  }
}

}  // namespace
}  // namespace korvane
