#pragma once
// A copy of what a frame handed to the renderer, list by list, and a description of where two such
// copies first differ: for a test that finds two frames drawing other pictures to say which
// window's draw list, which draw command and which vertex changed, and where on screen.
#include <imgui.h>

#include <string>
#include <vector>

namespace korvane::testing {

struct DrawListCopy {
  std::string owner;  // the name of the window the list belongs to
  std::vector<ImDrawVert> vertices;
  std::vector<ImDrawIdx> indices;
  std::vector<ImDrawCmd> commands;
};

struct DrawDataCopy {
  bool valid = false;
  ImVec2 display_pos{}, display_size{}, framebuffer_scale{};
  std::vector<DrawListCopy> lists;
};

// The draw data of the frame drawn last (after ImGui::Render, until the next frame's).
DrawDataCopy copy_draw_data();

// Empty when both draw the same; otherwise the first list (by its window's name, in the order
// drawn) that differs, how, and the lists that one of them lacks.
std::string draw_difference(const DrawDataCopy& before, const DrawDataCopy& after);

}  // namespace korvane::testing
