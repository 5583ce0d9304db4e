// Saving is a fixed point: a model with a view of every notation, made with the canvas's own
// operations as a user makes it, saved, opened and saved again gives the same bytes; opening it,
// letting frames run on every view and clicking on empty canvas leaves it unmodified. The same
// for models imported from other tools' exchange files.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canvas/layout.hpp"
#include "canvas/placing.hpp"
#include "exchange/ameff_reader.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "notations/raci_model.hpp"
#include "persist/atomic_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app_driver.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

// The element of the node placed last (placing selects it); nil when nothing was placed.
RecordId placed(const CanvasState& canvas) {
  const auto* node = canvas.selection ? std::get_if<Selection::Node>(&canvas.selection->item) : nullptr;
  EXPECT_NE(node, nullptr) << canvas.status.value_or("");
  return node != nullptr ? node->element : RecordId{};
}

// A model with one view of every notation, placed by clicks at model points with snapping on,
// and the canvas's passes run after every step as its frames run them.
class ModelMaker {
 public:
  ModelMaker() : document(new_document()) { document.model.name = "Vaste punt"; }

  std::size_t view(Notation notation, std::string name) {
    const std::size_t index = add_diagram(document, std::move(name));
    document.diagrams[index].notation = notation;
    return index;
  }
  RecordId bpmn(std::size_t view, BpmnShape shape, Point at) {
    place_bpmn_shape(canvas, document, view, shape, at, {});
    return settled(view);
  }
  RecordId erd(std::size_t view, ErdNodeKind kind, Point at) {
    place_erd_table(canvas, document, view, kind, at, {});
    return settled(view);
  }
  RecordId dmn(std::size_t view, DmnShape shape, Point at) {
    place_dmn_shape(canvas, document, view, shape, at, {});
    return settled(view);
  }
  RecordId org(std::size_t view, OrgUnitKind kind, Point at) {
    place_org_unit(canvas, document, view, kind, at, {});
    return settled(view);
  }
  RecordId archimate(std::size_t view, ElementType kind, Point at) {
    place_archimate_element(canvas, document, view, kind, at);
    return settled(view);
  }
  void existing(std::size_t view, const RecordId& element, Point at) {
    place_existing_element(canvas, document, view, element, at, {});
    settled(view);
  }

  Document document;
  CanvasState canvas;

 private:
  RecordId settled(std::size_t view) {
    canvas.rename.reset();
    const RecordId made = placed(canvas);
    canvas.selection.reset();
    run_layout_passes(canvas, document, document.diagrams[view]);
    return made;
  }
};

Document every_notation() {
  ModelMaker m;
  // ArchiMate: a grouping that grew around what was placed in it, a relationship with
  // bendpoints, a note and a reference to another view.
  const std::size_t archimate = 0;
  const RecordId group = m.archimate(archimate, ElementType::Grouping, {200, 150});
  const RecordId actor = m.archimate(archimate, ElementType::BusinessActor, {140, 110});
  const RecordId process = m.archimate(archimate, ElementType::Process, {400, 400});
  Diagram& first = m.document.diagrams[archimate];
  const RecordId serves = *add_relationship(m.document.model, RelationshipType::Assignment, actor, process);
  first.connections.push_back(Connection{serves, Routing::Manual, {{210, 300}, {333, 300}}});
  first.notes.push_back(Note{{{500, 40}, {700, 100}}, "Toelichting"});
  (void)group;

  // BPMN: the pool of the report, left of the origin with two lanes, events and a task; a
  // pool of one lane under it and a third pool placed over that one (40 below it, off the grid).
  const std::size_t bpmn = m.view(Notation::Bpmn, "Proces");
  m.bpmn(bpmn, BpmnShape::Pool, {280, 110});
  m.bpmn(bpmn, BpmnShape::Lane, {300, 50});
  m.bpmn(bpmn, BpmnShape::Lane, {300, 200});
  m.bpmn(bpmn, BpmnShape::StartEvent, {60, 50});
  m.bpmn(bpmn, BpmnShape::Task, {200, 60});
  m.bpmn(bpmn, BpmnShape::EndEvent, {540, 160});
  m.bpmn(bpmn, BpmnShape::Pool, {280, 500});
  m.bpmn(bpmn, BpmnShape::Lane, {300, 440});
  m.bpmn(bpmn, BpmnShape::Pool, {280, 500});
  m.bpmn(bpmn, BpmnShape::Lane, {300, 700});
  m.bpmn(bpmn, BpmnShape::UserTask, {200, 600});
  m.view(Notation::Bpmn, "Leeg proces");

  // ERD: a database with a table in its top-left corner, which it grows around, and a relation.
  const std::size_t erd = m.view(Notation::Erd, "Gegevens");
  m.erd(erd, ErdNodeKind::Database, {300, 200});
  const RecordId customer = m.erd(erd, ErdNodeKind::Table, {200, 110});
  const RecordId order = m.erd(erd, ErdNodeKind::Table, {400, 280});
  m.document.model.element_mut(order)->columns.push_back(new_erd_column(m.document.model.element(order)->columns));
  if (Result<RecordId> relation = add_erd_relation(m.document.model, ErdRelationKind::OneToMany, customer, order)) {
    m.document.diagrams[erd].ensure_connection(*relation, Routing::Orthogonal);
  }
  m.canvas.selection.reset();
  run_layout_passes(m.canvas, m.document, m.document.diagrams[erd]);

  // Organigram: a department with a function and a department under it, arranged.
  const std::size_t org = m.view(Notation::Organigram, "Organisatie");
  const RecordId top = m.org(org, OrgUnitKind::Department, {300, 100});
  m.org(org, OrgUnitKind::Function, {300, 100});
  m.org(org, OrgUnitKind::Department, {300, 100});
  arrange_org_tree(m.document.model, m.document.diagrams[org]);

  // DMN: a decision service with two decisions, an input and a requirement.
  const std::size_t dmn = m.view(Notation::Dmn, "Besluiten");
  m.dmn(dmn, DmnShape::DecisionService, {300, 200});
  const RecordId decision = m.dmn(dmn, DmnShape::Decision, {220, 150});
  m.dmn(dmn, DmnShape::Decision, {380, 250});
  const RecordId input = m.dmn(dmn, DmnShape::InputData, {700, 500});
  if (add_requirement(m.document.model, RequirementKind::InformationRequirement, input, decision)) {
    connect_dmn_requirements(m.document.model, m.document.diagrams[dmn], input, Routing::Straight);
  }

  // RACI: the actor responsible for the process, the department informed.
  const std::size_t raci = m.view(Notation::Raci, "Verantwoordelijkheden");
  m.existing(raci, process, {100, 100});
  m.existing(raci, actor, {300, 100});
  m.existing(raci, top, {500, 100});
  EXPECT_TRUE(set_raci(m.document, actor, process, Raci::Responsible).ok());
  EXPECT_TRUE(set_raci(m.document, top, process, Raci::Informed).ok());
  return std::move(m.document);
}

class FixedPoint : public ::testing::Test {
 protected:
  FixedPoint() { app.frames(2); }

  // Every view shown for a few frames, in turn, with a click on its topmost node (which selects
  // it, or a connection over it, and shows it in the panes) and one on empty canvas; the current view back to the first.
  // The document must stay as it was opened.
  void show_every_view() {
    AppState& state = app.state();
    for (std::size_t i = 0; i < state.document.diagrams.size(); ++i) {
      activate_view(state, i);
      app.frames(3);
      const Diagram& view = state.document.diagrams[i];
      if (view.notation == Notation::Raci) continue;
      if (!view.nodes.empty()) {
        const Rect top = view.node(view.paint_order().back())->rect;
        click_on_model_point({(top.min.x + top.max.x) / 2, (top.min.y + top.max.y) / 2});
        EXPECT_TRUE(state.canvas.selection);
      }
      // Far from every node.
      click_on_model_point({5000, 5000});
      EXPECT_FALSE(state.canvas.selection);
    }
    activate_view(state, 0);
    app.frames(3);
  }
  // The view panned so that the point lies in the middle of the canvas, and clicked there.
  void click_on_model_point(Point p) {
    CanvasState& canvas = app.state().canvas;
    const ScreenRect area = canvas.canvas_rect;
    const Vec2 middle{(area.min.x + area.max.x) / 2, (area.min.y + area.max.y) / 2};
    canvas.pan = Vec2{middle.x - area.min.x - p.x * canvas.zoom, middle.y - area.min.y - p.y * canvas.zoom};
    app.frames(1);
    app.click_at(ImVec2(middle.x, middle.y));
    app.frames(4);
  }
  std::string title() { return app.ui.viewport().title(); }

  // Saved under `name` in the folder; the file's bytes.
  std::string save(const std::string& name) {
    const std::filesystem::path path = folder.path() / name;
    EXPECT_TRUE(write_document(app.state(), path));
    app.frames(4);
    return TempFolder::read(path);
  }

  // Three cycles of open, look at every view, save: the same bytes each time and no mark of a
  // change in the title.
  void expect_fixed_point(const std::string& first) {
    const std::filesystem::path path = folder.path() / "model.plessdoc";
    for (int cycle = 0; cycle < 3; ++cycle) {
      SCOPED_TRACE(cycle);
      ASSERT_TRUE(open_document_file(app.state(), path));
      app.frames(3);
      show_every_view();
      EXPECT_EQ(title(), "model.plessdoc - Korvane");
      EXPECT_FALSE(document_modified(app.state()));
      EXPECT_EQ(save("model.plessdoc"), first);
    }
  }

  AppDriver app;
  TempFolder folder;
};

TEST_F(FixedPoint, AModelWithEveryNotation) {
  install_document(app.state(), every_notation(), std::nullopt);
  show_every_view();
  const std::string first = save("model.plessdoc");
  expect_fixed_point(first);
}

// The order of the views is the document's, whether or not the file was reopened: views whose
// ids run against their order open as they were saved, with the first of them shown.
TEST_F(FixedPoint, AReopenedModelKeepsTheOrderOfItsViews) {
  Document doc = every_notation();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < doc.diagrams.size(); ++i) {
    Diagram& view = doc.diagrams[i];
    view.id = RecordId::from_words(0x7000 - i, 1);  // falling ids
    names.push_back(view.name);
  }
  ASSERT_GT(names.size(), 2u);
  install_document(app.state(), std::move(doc), std::nullopt);
  app.frames(2);
  const std::string first = save("model.plessdoc");
  ASSERT_TRUE(open_document_file(app.state(), folder.path() / "model.plessdoc"));
  app.frames(3);
  const AppState& state = app.state();
  std::vector<std::string> reopened;
  for (const Diagram& view : state.document.diagrams) reopened.push_back(view.name);
  EXPECT_EQ(reopened, names);
  ASSERT_NE(current_diagram(state), nullptr);
  EXPECT_EQ(current_diagram(state)->name, names.front());
  expect_fixed_point(first);
}

TEST_F(FixedPoint, ModelsImportedFromOtherTools) {
  const std::filesystem::path samples = std::filesystem::path(KORVANE_TEST_DATA_DIR) / "samples";
  for (const char* file : {"exchange/archimetal.xml", "exchange-tools/archisurance.xml"}) {
    SCOPED_TRACE(file);
    Result<std::string> text = read_whole_file(samples / file);
    ASSERT_TRUE(text.ok());
    Result<ExchangeImport> imported = read_ameff(*text);
    ASSERT_TRUE(imported.ok());
    install_imported_document(app.state(), std::move(imported->document), {});
    app.frames(2);
    show_every_view();
    const std::string first = save("model.plessdoc");
    expect_fixed_point(first);
  }
}

}  // namespace
}  // namespace korvane
