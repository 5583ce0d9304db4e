// The Properties pane on the reference model: one headless frame for a BPMN service task with
// its three shortcut rows, and one keystroke in the element's name field through the whole
// frame loop (the edit, the modified check and, once the countdown falls due, the undo
// snapshot).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "model/model_ops.hpp"
#include "panels/item_log.hpp"
#include "panels/relationship_shortcut.hpp"
#include "persist/pane.hpp"
#include "persist/whole_document.hpp"
#include "reference_model.hpp"
#include "shell/app.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/undo_countdown.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

const Document& reference_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

// The first view as a BPMN view whose first Process node is a service task linked to an
// application, a service and, through the service, a product.
Document service_task_document(RecordId& task) {
  Document doc = reference_document();
  Diagram& view = doc.diagrams.front();
  view.notation = Notation::Bpmn;
  for (Node& node : view.nodes) {
    const Element* element = doc.model.element(node.element);
    if (element != nullptr && element->kind == ElementType::Process) {
      node.bpmn = BpmnShape::ServiceTask;
      task = node.element;
      break;
    }
  }
  const auto first_of = [&](ElementType kind) {
    for (const Element& e : doc.model.elements) {
      if (e.kind == kind) return e.id;
    }
    return add_element(doc.model, kind, "Extra");
  };
  const RecordId application = first_of(ElementType::ApplicationComponent);
  const RecordId service = first_of(ElementType::Service);
  const RecordId product = first_of(ElementType::Product);
  (void)add_relationship(doc.model, RelationshipType::Assignment, application, task);
  (void)add_relationship(doc.model, RelationshipType::Realization, task, service);
  (void)add_relationship(doc.model, RelationshipType::Aggregation, product, service);
  return doc;
}

void BM_PropertiesPaneServiceTask(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  RecordId task;
  app.document = service_task_document(task);
  app.open_views.assign(1, app.document.diagrams.front().id);
  app.canvas.selection = Selection::node(task);
  const auto frame = [&](UiFrame& f) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 700));
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_pane(app, f, Pane::Properties);
    ImGui::End();
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["elements"] = static_cast<double>(app.document.model.elements.size());
}
BENCHMARK(BM_PropertiesPaneServiceTask)->Unit(benchmark::kMillisecond);

// One choice in the shortcut row "Realiseert service" of a task on the reference model (or ten
// times it), switching between two services: the old Realization removed outright (with the
// look for nodes nested through it in every view and the repair pass), the new one added. One
// view shows the first service nested in the task through its Realization, so the first choice
// also takes that node out beside the task.
void BM_ShortcutChoice(benchmark::State& state) {
  Document doc = bench::reference_document(static_cast<int>(state.range(0)));
  const RecordId task = add_element(doc.model, ElementType::Process, "Taak");
  const RecordId first = add_element(doc.model, ElementType::Service, "Dienst A");
  const RecordId second = add_element(doc.model, ElementType::Service, "Dienst B");
  const RecordId realises = *add_relationship(doc.model, RelationshipType::Realization, task, first);
  Diagram& view = doc.diagrams.back();
  view.nodes.push_back(Node{task, {{-2000, -2000}, {-1600, -1700}}, {}, {}, {}, {}});
  view.nodes.push_back(Node{first, {{-1980, -1960}, {-1840, -1900}}, task, realises, {}, {}});
  const ShortcutRow row{task, ElementType::Service, RelationshipType::Realization, true, "Realiseert service"};
  std::optional<std::string> status;
  // The row looked at once before the timing, as the Properties pane does before a choice: the
  // caches it reads are made then.
  benchmark::DoNotOptimize(shortcut_link(doc.model, row, nullptr));
  bool to_second = true;
  for (auto _ : state) {
    const std::size_t at = doc.diagrams.size() - 1;
    const std::optional<ShortcutLink> link = shortcut_link(doc.model, row, &std::as_const(doc.diagrams)[at]);
    const LinkState linked = apply_shortcut_choice(doc, row, at, link, to_second ? second : first, status, true);
    benchmark::DoNotOptimize(linked);
    to_second = !to_second;
  }
  state.counters["relationships"] = static_cast<double>(doc.model.relationships.size());
}
BENCHMARK(BM_ShortcutChoice)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The App on the reference model (or ten times it) with the first node selected and its name
// field focused.
struct NameFieldApp {
  testing::HeadlessUi ui;
  std::unique_ptr<App> app;
  ImVec2 name_field;

  explicit NameFieldApp(int elements = 10'000) {
    AppState start;
    start.document = bench::reference_document(elements);
    start.history.reset(start.history.snapshot_of(start.document));
    start.saved_snapshot = start.history.current();
    start.open_views.assign(1, start.document.diagrams.front().id);
    start.canvas.selection = Selection::node(start.document.diagrams.front().nodes.front().element);
    app = std::make_unique<App>(std::move(start));
    std::vector<ShownItem> log;
    set_item_log(&log);
    const auto frame = [&](UiFrame& f) {
      log.clear();
      app->update(f);
    };
    for (int i = 0; i < 5; ++i) ui.frame(frame);
    for (const ShownItem& item : log) {
      if (item.label == "Naam") {
        name_field = ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
        ui.click(name_field, frame);
        break;
      }
    }
    set_item_log(nullptr);
    settle();
  }
  void frame() {
    ui.frame([&](UiFrame& f) { app->update(f); });
  }
  void settle() {
    for (int i = 0; i <= kSnapshotFrames; ++i) frame();
  }
};

void BM_PropertiesNameKeystroke(benchmark::State& state) {
  NameFieldApp fixture;
  const RecordId element = fixture.app->state().document.diagrams.front().nodes.front().element;
  for (auto _ : state) {
    fixture.ui.type_text("a");
    fixture.frame();
  }
  state.counters["name_bytes"] =
      static_cast<double>(fixture.app->state().document.model.element(element)->name.size());
}
BENCHMARK(BM_PropertiesNameKeystroke)->Unit(benchmark::kMillisecond);

// The keystroke, Enter to leave the field (the snapshot waits while a field has the keyboard),
// the frames until the countdown has offered the snapshot, and the click back into the field.
void BM_PropertiesNameKeystrokeToSnapshot(benchmark::State& state) {
  NameFieldApp fixture(static_cast<int>(state.range(0)));
  std::size_t frames = 0;
  const auto draw = [&](UiFrame& f) { fixture.app->update(f); };
  for (auto _ : state) {
    fixture.ui.type_text("a");
    fixture.frame();
    fixture.ui.key_down(Key::Enter);
    fixture.frame();
    fixture.ui.key_up(Key::Enter);
    frames += 2;
    // Bounded, so that a countdown that never falls due shows as frames, not as a hang.
    for (int i = 0; i < 4 * kSnapshotFrames && fixture.app->state().snapshot_countdown > 0; ++i) {
      fixture.frame();
      ++frames;
    }
    fixture.ui.click(fixture.name_field, draw);
    frames += 4;
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["undo"] = static_cast<double>(fixture.app->state().history.undo_stack().size());
  const AnalysisCache::Builds& builds = fixture.app->state().analysis.builds();
  state.counters["index_builds"] = static_cast<double>(builds.dependencies);
  state.counters["inherited_builds"] = static_cast<double>(builds.inherited);
}
BENCHMARK(BM_PropertiesNameKeystrokeToSnapshot)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
