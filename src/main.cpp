#include <imgui.h>

#include <cstdio>
#include <memory>

#include "platform/png_image.hpp"
#include "platform/storage_folder.hpp"
#include "platform/window_host.hpp"
#include "resources/embedded.hpp"

namespace {

class EmptyClient final : public korvane::WindowClient {
 public:
  void frame(korvane::UiFrame&) override {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::Begin("hoofdvenster", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Korvane");
    ImGui::End();
  }
};

}  // namespace

int main() {
  korvane::WindowOptions options;
  options.icon = korvane::decode_png_rgba(korvane::resources::window_icon_png());
  if (!options.icon) {
    std::fprintf(stderr, "windows/icoon.png is geldig\n");
    return 1;
  }
  korvane::migrate_storage_folder();
  options.storage_folder = korvane::storage_folder(korvane::kStorageName);
  return korvane::run_window(options, [](korvane::KvStore*) { return std::make_unique<EmptyClient>(); });
}
