// One headless frame of the Views pane as the dock draws it, on a tree of 1,000 folders five
// levels deep holding 5,000 views, every folder open; and one frame of the window "Nieuwe view
// uit sjabloon" showing the preview of a user template of 2,000 nodes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "model/templates.hpp"
#include "persist/pane.hpp"
#include "shell/app_state.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/template_commands.hpp"
#include "shell/view_tabs.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// 5 top-level folders, each with 5 children, down to 625 on the fourth level and 220 on the
// fifth; view i lies in folder i % 1,000 (every fifth at the top level).
Document folder_tree(std::size_t folders, std::size_t views) {
  Document document;
  for (std::size_t i = 0; i < folders; ++i) {
    Folder folder;
    folder.id = new_random_id();
    folder.name = "Map " + std::to_string((i * 7919) % folders);
    if (i >= 5) folder.parent = document.folders[(i - 5) / 5].id;
    document.folders.push_back(std::move(folder));
  }
  for (std::size_t i = 0; i < views; ++i) {
    Diagram view("View " + std::to_string((i * 104729) % views));
    if (i % 5 != 0) view.folder = document.folders[i % folders].id;
    document.diagrams.push_back(std::move(view));
  }
  return document;
}

void BM_ViewsPaneFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  app.document = folder_tree(1'000, 5'000);
  app.open_views.assign(1, app.document.diagrams.front().id);
  const auto frame = [&](UiFrame& f) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(230, 480));
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_pane(app, f, Pane::Views);
    ImGui::End();
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["rows"] = static_cast<double>(app.views_pane.rows.size());
  state.counters["sorts"] = static_cast<double>(app.views_pane.tree.rebuilds());
}
BENCHMARK(BM_ViewsPaneFrame)->Unit(benchmark::kMillisecond);

// One headless frame of what names the current view in every frame (the bookkeeping check, the
// tab strip and the Properties pane), in a document of n empty views with the last ten open as
// tabs and the last one current: with the positions the strip saw last (second argument 1) a
// frame costs the same whatever n is; without them (0) every tab is looked for in the views.
void BM_CurrentViewFrameManyViews(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  const auto views = static_cast<std::size_t>(state.range(0));
  const bool remembered = state.range(1) != 0;
  for (std::size_t i = 1; i < views; ++i) app.document.diagrams.push_back(Diagram("View " + std::to_string(i)));
  for (std::size_t i = views - 10; i < views; ++i) activate_view(app, i);
  const auto frame = [&](UiFrame& f) {
    keep_current_view_sound(app);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    TabRequests requests;
    open_view_tabs(app.document, app.current_view.id(), app.open_views, app.palette_notation, requests,
                   remembered ? &app.tab_positions : nullptr);
    show_pane(app, f, Pane::Properties);
    ImGui::End();
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
}
BENCHMARK(BM_CurrentViewFrameManyViews)
    ->Args({1'000, 1})
    ->Args({100'000, 1})
    ->Args({1'000, 0})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMicrosecond);

// 2,000 application components on a grid, every fourth nested in the one before it, with a
// flow from each to its right-hand neighbour.
Template large_template(std::size_t nodes) {
  Template tmpl = Template::make("Groot", "Een sjabloon van " + std::to_string(nodes) + " elementen.");
  for (std::size_t i = 0; i < nodes; ++i) {
    const float x = static_cast<float>(i % 50) * 200.0f;
    const float y = static_cast<float>(i / 50) * 100.0f;
    TemplateElement element;
    element.kind = ElementType::ApplicationComponent;
    element.name = "Component " + std::to_string(i);
    element.rect = Rect{{x, y}, {x + 140.0f, y + 60.0f}};
    tmpl.elements.push_back(std::move(element));
    if (i + 1 < nodes && (i + 1) % 50 != 0) {
      TemplateRelationship flow;
      flow.kind = RelationshipType::Flow;
      flow.source = i;
      flow.target = i + 1;
      tmpl.relationships.push_back(std::move(flow));
    }
  }
  return tmpl;
}

void BM_TemplatePickerPreviewFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  app.user_templates.push_back(large_template(static_cast<std::size_t>(state.range(0))));
  open_template_picker(app);
  app.template_picker->chosen = kBuiltinTemplateCount;
  const auto frame = [&](UiFrame& f) { show_template_windows(app, f.store); };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["paints"] = static_cast<double>(app.template_preview.paints());
}
BENCHMARK(BM_TemplatePickerPreviewFrame)->Arg(2'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
