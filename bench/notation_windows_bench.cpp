// One headless frame of the notation windows as the frame loop shows them: the decision-table
// window of a table of 200 rules with 8 inputs (its checks and try-out included), and the
// window "RACI-matrix" over 200 activities and 200 actors and roles, once with the matrix kept
// from the frame before and once made anew in every frame (its cells read in one pass over the
// relationships), as after an edit.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "decision_tables.hpp"
#include "model/model_ops.hpp"
#include "notations/raci_model.hpp"
#include "shell/app_state.hpp"
#include "shell/notation_windows.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

void BM_DecisionTableWindowFrame(benchmark::State& state) {
  testing::HeadlessUi ui(ImVec2(1280, 900));
  AppState app;
  const RecordId decision = add_element(app.document.model, ElementType::Process, "Risico");
  app.document.model.element_mut(decision)->decision_table = bench::make_decision_table();
  open_decision_table(app, decision);
  app.decision_table->inputs = {"17", "35", "\"klant0\"", "70", "\"vrij\"", "ja", "", "2,5"};
  const auto frame = [&](UiFrame&) { show_decision_table_window(app); };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["rules"] = static_cast<double>(app.document.model.element(decision)->decision_table->rules.size());
}
BENCHMARK(BM_DecisionTableWindowFrame)->Unit(benchmark::kMillisecond);

// 200 Processes and Functions, 100 Business Actors and 100 Roles, and five letters per
// activity.
Document raci_repository() {
  Document document;
  Model& model = document.model;
  std::vector<RecordId> rows;
  std::vector<RecordId> columns;
  for (int i = 0; i < 200; ++i) {
    rows.push_back(add_element(model, i % 2 == 0 ? ElementType::Process : ElementType::Function,
                               "Activiteit " + std::to_string(i)));
    columns.push_back(add_element(model, i % 2 == 0 ? ElementType::BusinessActor : ElementType::Role,
                                  "Wie " + std::to_string(i)));
  }
  const Raci letters[] = {Raci::Responsible, Raci::Accountable, Raci::Consulted, Raci::Informed, Raci::Informed};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t k = 0; k < 5; ++k) {
      (void)set_raci(document, columns[(i * 7 + k * 31) % columns.size()], rows[i], letters[k]);
    }
  }
  return document;
}

void raci_window_frames(benchmark::State& state, bool forget) {
  testing::HeadlessUi ui(ImVec2(1280, 900));
  AppState app;
  app.document = raci_repository();
  open_raci_dialog(app);
  const auto frame = [&](UiFrame& f) {
    if (forget) app.notation_caches.forget();
    show_raci_window(app, f);
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["relationships"] = static_cast<double>(app.document.model.relationships.size());
}

void BM_RaciWindowFrame(benchmark::State& state) { raci_window_frames(state, false); }
BENCHMARK(BM_RaciWindowFrame)->Unit(benchmark::kMillisecond);

void BM_RaciWindowFrameAfterEdit(benchmark::State& state) { raci_window_frames(state, true); }
BENCHMARK(BM_RaciWindowFrameAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
