#include <imgui.h>

#include "platform/window_host.hpp"
#include "resources/embedded.hpp"

namespace {

class EmptyClient final : public korvane::WindowClient {
 public:
  void frame() override {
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
  options.icon_png = korvane::resources::window_icon_png();
  EmptyClient client;
  return korvane::run_window(options, client);
}
