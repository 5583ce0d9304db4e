// A small window for the smoke test of the native file dialogs. Ctrl+S opens the save
// dialog through the file dialogs the run loop hands to every frame; the program prints the
// answer and what it believes of the Ctrl key afterwards, then closes.
//
// usage: smoke_file_dialog START_FOLDER PROPOSED_NAME
// output: "gekozen: PATH" or "geannuleerd" or "mislukt: TEXT", then
//         "ctrl na venster: ja|nee" (the program's input) and "imgui ctrl: ja|nee".
// exit status: 0 after an answer, 2 when the dialog could not be shown, 3 when no Ctrl+S
//              came within a minute.
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_dialogs.hpp"
#include "platform/gtk_file_dialogs.hpp"
#include "platform/window_host.hpp"

namespace {

using namespace korvane;

struct Outcome {
  int status = 3;
};

const char* yes_no(bool value) { return value ? "ja" : "nee"; }

class Probe final : public WindowClient {
 public:
  Probe(Outcome& outcome, std::string start_folder, std::string proposed_name)
      : outcome_(outcome), start_folder_(std::move(start_folder)), proposed_name_(std::move(proposed_name)) {}

  void frame(UiFrame& ui) override {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetMainViewport()->Size);
    ImGui::Begin("proef", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Ctrl+S opent het opslagvenster.");
    ImGui::End();

    if (ui.input.consume_shortcut(KeyChord{Modifiers{.ctrl = true}, Key::S})) {
      ask(ui);
      ui.viewport.close();
    } else if (ui.time > 60.0) {
      std::printf("geen Ctrl+S binnen een minuut\n");
      ui.viewport.close();
    }
  }

 private:
  void ask(UiFrame& ui) {
    if (!ui.dialogs) {
      std::printf("mislukt: %s\n", kNoFileDialogsMessage);
      outcome_.status = 2;
      return;
    }
    SaveFileRequest request;
    request.filters = {FileFilter{"ArchiMate-model", {"plessdoc"}}};
    request.proposed_name = proposed_name_;
    request.start_folder = std::filesystem::path(start_folder_);
    std::optional<std::filesystem::path> chosen = ui.dialogs->save_file(request);
    if (chosen) {
      std::printf("gekozen: %s\n", chosen->c_str());
      outcome_.status = 0;
    } else if (auto failure = ui.dialogs->failure()) {
      std::printf("mislukt: %s\n", failure->c_str());
      outcome_.status = 2;
    } else {
      std::printf("geannuleerd\n");
      outcome_.status = 0;
    }
    std::printf("ctrl na venster: %s\n", yes_no(ui.input.modifiers().ctrl));
    std::printf("imgui ctrl: %s\n", yes_no(ImGui::GetIO().KeyCtrl));
    std::fflush(stdout);
  }

  Outcome& outcome_;
  std::string start_folder_;
  std::string proposed_name_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "gebruik: %s STARTMAP VOORGESTELDE-NAAM\n", argv[0]);
    return 64;
  }
  prepare_file_dialogs();
  WindowOptions options;
  options.title = "Dialoogproef";
  options.app_id = "dialoogproef";
  options.width = 640;
  options.height = 400;
  Outcome outcome;
  const std::string start_folder = argv[1];
  const std::string proposed_name = argv[2];
  int status = run_window(options, [&](KvStore*) -> std::unique_ptr<WindowClient> {
    return std::make_unique<Probe>(outcome, start_folder, proposed_name);
  });
  return status != 0 ? status : outcome.status;
}
