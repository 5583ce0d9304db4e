// One headless frame of the Views pane as the dock draws it, on a tree of 1,000 folders five
// levels deep holding 5,000 views, every folder open; and one frame of the window "Nieuwe view
// uit sjabloon" showing the preview of a user template of 2,000 nodes. Also a frame of the pane on
// a chain of folders as deep as a model file makes it, against as many folders side by side.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "model/deep_documents.hpp"
#include "model/templates.hpp"
#include "panels/item_log.hpp"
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

// The pane alone in a window of its size in the dock.
void views_pane_frame(AppState& app, UiFrame& f) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(230, 480));
  ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  show_pane(app, f, Pane::Views);
  ImGui::End();
}

void BM_ViewsPaneFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  app.document = folder_tree(1'000, 5'000);
  app.open_views.assign(1, app.document.diagrams.front().id);
  const auto frame = [&](UiFrame& f) { views_pane_frame(app, f); };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["rows"] = static_cast<double>(app.views_pane.rows.size());
  state.counters["sorts"] = static_cast<double>(app.views_pane.tree.rebuilds());
}
BENCHMARK(BM_ViewsPaneFrame)->Unit(benchmark::kMillisecond);

// A headless frame of the Views pane on a model file's chain of folders, each in the one before
// (second argument 1), or as many folders at the top level (0), every folder open
// (tests/model/deep_documents.hpp): with the pointer moving over the rows a frame costs what the
// rows in sight cost, however many folders there are; a frame after a folder in the middle was
// renamed (third argument 1) costs the rename's place in its level and, where that moves it (side
// by side), the rows listed again; in the chain each folder is alone in its level and keeps its
// place.
void BM_ViewsPaneDeepFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  const auto folders = static_cast<std::size_t>(state.range(0));
  const bool rename = state.range(2) != 0;
  app.document = testing::folder_chain_document(folders, nullptr,
                                                state.range(1) != 0 ? testing::Nesting::Chain : testing::Nesting::Flat);
  app.open_views.assign(1, app.document.diagrams.front().id);
  const auto frame = [&](UiFrame& f) { views_pane_frame(app, f); };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  int step = 0;
  for (auto _ : state) {
    if (rename) {
      app.document.folders[folders / 2].name = (step % 2 == 0 ? "Map " : "Zmap ") + std::to_string(folders / 2);
    }
    // Over the rows, a row further down each frame.
    ui.move_mouse(ImVec2(100.0f, 60.0f + static_cast<float>(step++ % 300)));
    ui.frame(frame);
  }
  state.SetLabel(std::string(state.range(1) != 0 ? "keten" : "plat") + (rename ? ", hernoemd" : ""));
  state.counters["listings"] = static_cast<double>(app.views_pane.listings);
  state.counters["sorts"] = static_cast<double>(app.views_pane.tree.rebuilds());
}
BENCHMARK(BM_ViewsPaneDeepFrame)
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A headless frame of the Views pane with "Verplaats naar" open on a model file's folders, as
// BM_ViewsPaneDeepFrame has them: the menu of the first folder (flat; every other folder is a
// target) or, with the chain closed at its top, of the view at the top level (every folder is a
// target). The entries are made when the menu opens; a frame of it lays out those in sight.
void BM_MoveMenuDeepFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  const auto folders = static_cast<std::size_t>(state.range(0));
  const bool chain = state.range(1) != 0;
  app.document =
      testing::folder_chain_document(folders, nullptr, chain ? testing::Nesting::Chain : testing::Nesting::Flat);
  app.open_views.assign(1, app.document.diagrams.front().id);
  std::vector<ShownItem> log;
  set_item_log(&log);
  const auto frame = [&](UiFrame& f) {
    log.clear();
    views_pane_frame(app, f);
  };
  const auto centre_of = [&](std::string_view label) {
    for (const ShownItem& item : log) {
      if (item.label == label) return ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
    }
    return ImVec2(-100, -100);
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  if (chain) ui.click(centre_of("Map 0"), frame);
  ui.frames(2, frame);
  ui.click(centre_of(chain ? "Boven" : "Map 0"), frame, 1);
  ui.frames(2, frame);
  ui.move_mouse(centre_of("Verplaats naar"));
  ui.frames(4, frame);
  if (app.views_pane.move_menu.targets.size() + 1 < folders) state.SkipWithError("the menu did not open");
  for (auto _ : state) ui.frame(frame);
  set_item_log(nullptr);
  state.SetLabel(chain ? "keten" : "plat");
  state.counters["targets"] = static_cast<double>(app.views_pane.move_menu.targets.size());
  state.counters["made"] = static_cast<double>(app.views_pane.move_menu.made);
}
BENCHMARK(BM_MoveMenuDeepFrame)->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMicrosecond);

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
