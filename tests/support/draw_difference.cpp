/*
 * Takes a snapshot of ImGui's draw data and puts into words how two snapshots differ. The snapshot
 * holds its own vectors and strings, so it can be kept while later frames reuse ImGui's buffers.
 * The comparison goes from coarse to fine: validity, display, lists paired by owner name, and the
 * order of the lists last. At most one changed pair is described in detail, down to its first
 * differing command and vertex; an empty string means that no difference was found.
 */
#include "support/draw_difference.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvane::testing {

namespace {

std::string point(ImVec2 p) {
  // Coordinates near FLT_MAX print as some 40 characters each; snprintf then cuts the text off at
  // 63 and still terminates it.
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
  return text;
}

std::string vertex(const ImDrawVert& v) {
  char text[128];
  std::snprintf(text, sizeof text, "at %s uv (%.4f, %.4f) colour %08X", point(v.pos).c_str(), v.uv.x, v.uv.y, v.col);
  return text;
}

std::string command(const ImDrawCmd& c) {
  char text[160];
  std::snprintf(text, sizeof text, "clip (%.1f, %.1f)-(%.1f, %.1f), texture %p, %u indices from %u, vertices from %u%s",
                c.ClipRect.x, c.ClipRect.y, c.ClipRect.z, c.ClipRect.w, c.TextureId, c.ElemCount, c.IdxOffset,
                c.VtxOffset, c.UserCallback != nullptr ? ", a callback" : "");
  return text;
}

// Compares bytes, so it is finer than the printed text: x = 10.01 and x = 10.04 differ here,
// though both print as 10.0.
bool same_vertex(const ImDrawVert& a, const ImDrawVert& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Goes field by field because the struct can hold padding before its callback pointer, which a
// memcmp would compare too.
bool same_command(const ImDrawCmd& a, const ImDrawCmd& b) {
  return a.ClipRect.x == b.ClipRect.x && a.ClipRect.y == b.ClipRect.y && a.ClipRect.z == b.ClipRect.z &&
         a.ClipRect.w == b.ClipRect.w && a.TextureId == b.TextureId && a.VtxOffset == b.VtxOffset &&
         a.IdxOffset == b.IdxOffset && a.ElemCount == b.ElemCount && a.UserCallback == b.UserCallback;
}

// The box around the vertices from `first` to `last` of either list, where they differ.
std::string differing_area(const DrawListCopy& a, const DrawListCopy& b, std::size_t first) {
  // Starts inside out, so the first point sets both corners. The caller passes a `first` that
  // differs, so at least one point is added.
  ImVec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  int count = 0;
  const std::size_t n = std::max(a.vertices.size(), b.vertices.size());
  for (std::size_t i = first; i < n; ++i) {
    // Slots past the end of the shorter list count as differing: with 4 and 6 vertices and first =
    // 4, slots 4 and 5 give a count of 2.
    const bool in_a = i < a.vertices.size(), in_b = i < b.vertices.size();
    if (in_a && in_b && same_vertex(a.vertices[i], b.vertices[i])) continue;
    ++count;
    // Both positions widen the box, so a vertex moved from (10, 10) to (30, 10) counts once but
    // marks where it was and where it is.
    for (const DrawListCopy* list : {&a, &b}) {
      if (i >= list->vertices.size()) continue;
      const ImVec2 p = list->vertices[i].pos;
      lo = ImVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
      hi = ImVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
  }
  return std::to_string(count) + " vertices differ, within " + point(lo) + "-" + point(hi);
}

std::string list_difference(const DrawListCopy& a, const DrawListCopy& b) {
  std::string out = "the draw list of window '" + a.owner + "' (" + std::to_string(a.vertices.size()) + " vertices, " +
                    std::to_string(a.commands.size()) + " commands before; " + std::to_string(b.vertices.size()) +
                    " vertices, " + std::to_string(b.commands.size()) + " commands after)";
  const std::size_t commands = std::min(a.commands.size(), b.commands.size());
  for (std::size_t i = 0; i < commands; ++i) {
    if (same_command(a.commands[i], b.commands[i])) continue;
    out += "; command " + std::to_string(i) + " was " + command(a.commands[i]) + ", is " + command(b.commands[i]);
    break;
  }
  const std::size_t vertices = std::min(a.vertices.size(), b.vertices.size());
  std::size_t first = vertices;
  for (std::size_t i = 0; i < vertices; ++i) {
    if (!same_vertex(a.vertices[i], b.vertices[i])) {
      first = i;
      break;
    }
  }
  if (first < vertices) {
    out += "; vertex " + std::to_string(first) + " was " + vertex(a.vertices[first]) + ", is " +
           vertex(b.vertices[first]);
  }
  // Also holds when one list merely continues the other: `first` is then the shorter size, still
  // below the longer one.
  if (first < std::max(a.vertices.size(), b.vertices.size())) out += "; " + differing_area(a, b, first);
  if (first == vertices && a.vertices.size() == b.vertices.size()) {
    const std::size_t indices = std::min(a.indices.size(), b.indices.size());
    std::size_t at = 0;
    while (at < indices && a.indices[at] == b.indices[at]) ++at;
    out += "; the same vertices, index " + std::to_string(at) + " differs";
  }
  return out;
}

bool same_list(const DrawListCopy& a, const DrawListCopy& b) {
  // The sizes are checked before std::equal, which takes the length from `a` alone and would read
  // past the end of a shorter `b`.
  return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
         a.commands.size() == b.commands.size() &&
         std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), same_vertex) &&
         std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), same_command);
}

// The first match wins, so the pairing relies on owner names being unique within a copy. The
// pointer is into `data` and lasts as long as its lists do.
const DrawListCopy* find_list(const DrawDataCopy& data, const std::string& owner) {
  for (const DrawListCopy& list : data.lists)
    if (list.owner == owner) return &list;
  return nullptr;
}

}  // namespace

DrawDataCopy copy_draw_data() {
  DrawDataCopy copy;
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr || !data->Valid) return copy;
  copy.valid = true;
  copy.display_pos = data->DisplayPos;
  copy.display_size = data->DisplaySize;
  copy.framebuffer_scale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList& list = *data->CmdLists[n];
    // This reference is good for one round only, as the next emplace_back may move the lists.
    DrawListCopy& out = copy.lists.emplace_back();
    out.owner = list._OwnerName != nullptr ? list._OwnerName : "?";
    out.vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
    out.indices.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
    out.commands.assign(list.CmdBuffer.begin(), list.CmdBuffer.end());
  }
  return copy;
}

std::string draw_difference(const DrawDataCopy& before, const DrawDataCopy& after) {
  // Two invalid copies pass this test, have equal default fields and no lists, and so end in an
  // empty string.
  if (before.valid != after.valid) return before.valid ? "nothing is drawn after" : "nothing was drawn before";
  if (before.display_pos.x != after.display_pos.x || before.display_pos.y != after.display_pos.y ||
      before.display_size.x != after.display_size.x || before.display_size.y != after.display_size.y ||
      before.framebuffer_scale.x != after.framebuffer_scale.x || before.framebuffer_scale.y != after.framebuffer_scale.y) {
    return "the display differs (" + point(before.display_size) + ", then " + point(after.display_size) + ")";
  }
  std::string out;
  const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  // Once `out` holds anything, later changed lists are passed over, but windows missing on either
  // side are still added.
  for (const DrawListCopy& list : before.lists) {
    const DrawListCopy* other = find_list(after, list.owner);
    if (other == nullptr) {
      add("window '" + list.owner + "' is no longer drawn");
    } else if (out.empty() && !same_list(list, *other)) {
      add(list_difference(list, *other));
    }
  }
  for (const DrawListCopy& list : after.lists)
    if (find_list(before, list.owner) == nullptr) add("window '" + list.owner + "' is drawn anew");
  if (out.empty()) {
    // The same lists, in another order.
    for (std::size_t i = 0; i < before.lists.size() && i < after.lists.size(); ++i) {
      // Order matters because later lists are painted over earlier ones. With A, B before and B, A
      // after, i = 0 reports 'B' where 'A' was.
      if (before.lists[i].owner != after.lists[i].owner) {
        return "the windows are drawn in another order: '" + after.lists[i].owner + "' where '" +
               before.lists[i].owner + "' was";
      }
    }
  }
  return out;
}

}  // namespace korvane::testing
