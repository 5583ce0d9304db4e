#include "panels/views_pane.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "canvas/drag_payloads.hpp"
#include "model/view_tree.hpp"
#include "paint/symbols.hpp"
#include "panels/item_log.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/field_focus.hpp"
#include "platform/icon_widgets.hpp"
#include "platform/text_items.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr const char* kFolderHint =
    "Klik om open of dicht te klappen, dubbelklik om te hernoemen, sleep om te verplaatsen";
constexpr const char* kViewHint =
    "Klik om te openen, dubbelklik om te hernoemen, sleep naar een map om te verplaatsen of naar het canvas voor "
    "een verwijzing";

// The hover text of a row: its whole name (the row cuts a long one off at the pane's edge),
// then what the row does.
std::string row_tooltip(std::string_view name, std::string_view hint) {
  if (trim(name).empty()) return std::string(hint);
  return std::string(name) + "\n" + std::string(hint);
}

bool menu_item(const char* text, bool enabled = true) {
  const bool chosen = ImGui::MenuItem(text, nullptr, false, enabled);
  log_last_item(text, {}, enabled);
  return chosen;
}

std::vector<std::uint8_t> id_bytes(const RecordId& id) { return id_list_bytes(std::span(&id, 1)); }

// The folders' open states in the storage of the current window (the pane's scroll area): an
// int per folder under an id made from "view-map" and the folder's id, 1 (open) when none was
// stored, and beside them an int that counts the changes, so that the pane lists its rows again
// only after one.
class FolderOpenStates {
 public:
  FolderOpenStates() : storage_(ImGui::GetStateStorage()), seed_(ImGui::GetID("view-map")) {}

  // The folder's id mixed with the seed: the rows of a chain of a million folders ask a million
  // times, where the toolkit's byte-wise hash took most of the listing.
  ImGuiID id(const RecordId& folder) const {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static_assert(sizeof(folder.bytes) == 2 * sizeof(std::uint64_t));
    std::memcpy(&low, folder.bytes.data(), sizeof low);
    std::memcpy(&high, folder.bytes.data() + sizeof low, sizeof high);
    std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15ull) ^ seed_) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return static_cast<ImGuiID>(h ^ (h >> 32));
  }
  bool open(const RecordId& folder) const { return storage_->GetInt(id(folder), 1) != 0; }
  void set(const RecordId& folder, bool open) {
    const ImGuiID at = id(folder);
    const int value = open ? 1 : 0;
    if (storage_->GetInt(at, 1) == value) return;
    storage_->SetInt(at, value);
    storage_->SetInt(changes_id(), changes() + 1);
  }
  int changes() const { return storage_->GetInt(changes_id(), 0); }
  const void* storage() const { return storage_; }
  ImGuiID seed() const { return seed_; }

 private:
  ImGuiID changes_id() const { return ImHashStr("wijzigingen", 0, seed_); }

  ImGuiStorage* storage_;
  ImGuiID seed_;
};

// Moves the cursor of a name field behind its last character once, in the first frame the
// field is active after it asked for the focus.
int cursor_to_end(ImGuiInputTextCallbackData* data) {
  bool* pending = static_cast<bool*>(data->UserData);
  if (*pending) {
    data->CursorPos = data->BufTextLen;
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
    *pending = false;
  }
  return 0;
}

// A single-line field bound to `text` that asks for the focus while it has none. Returns
// whether it lost the focus in this frame (also by letting go while open edits are committed).
bool name_field(std::string& text, bool& cursor_pending) {
  const ImGuiID id = ImGui::GetID("##naam");
  if (ImGui::GetActiveID() != id) {
    focus_next_text_field();
    cursor_pending = true;
  }
  ImGui::SetNextItemWidth(-FLT_MIN);
  ImGui::InputText("##naam", &text, ImGuiInputTextFlags_CallbackAlways, cursor_to_end, &cursor_pending);
  const bool let_go = let_go_after_text_field();
  log_last_item("naamveld");
  return let_go || ImGui::IsItemDeactivated();
}

// The drop target of a folder row or of the zone below the tree (`target` none: the top
// level): while a view or a folder is dragged over it (inside the visible part of the pane,
// and not over the row the drag started on) it is outlined; a release there reports the move.
void drop_payload_in_rect(const ImRect& rect, ImGuiID id, const std::optional<RecordId>& target, ViewsFrame& frame) {
  if (!ImGui::BeginDragDropTargetCustom(rect, id)) return;
  constexpr ImGuiDragDropFlags kFlags =
      ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect;
  const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kViewPayload, kFlags);
  const bool is_view = payload != nullptr;
  if (!is_view) payload = ImGui::AcceptDragDropPayload(kFolderPayload, kFlags);
  if (payload != nullptr) {
    // One unit outside the row, kept inside the visible part of the pane so that all four
    // sides show (a row spans the pane's full width).
    ImRect outline(ImVec2(rect.Min.x - 1, rect.Min.y - 1), ImVec2(rect.Max.x + 1, rect.Max.y + 1));
    ImRect visible = ImGui::GetCurrentWindow()->InnerClipRect;
    visible.Expand(-1.0f);
    outline.ClipWith(visible);
    ImGui::GetWindowDrawList()->AddRect(outline.Min, outline.Max, ImGui::GetColorU32(ImGuiCol_DragDropTarget), 3.0f,
                                        0, 2.0f);
    if (payload->IsDelivery()) {
      const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(payload->Data),
                                                static_cast<std::size_t>(payload->DataSize));
      if (const std::optional<RecordId> moved = id_from_bytes(bytes)) {
        if (is_view) {
          frame.action = ViewsAction{ViewsAction::MoveView{*moved, target}};
        } else {
          frame.action = ViewsAction{ViewsAction::MoveFolder{*moved, target}};
        }
      }
    }
  }
  ImGui::EndDragDropTarget();
}

// The entries of "Verplaats naar" for the item, made when its menu opens (it was not drawn in
// the frame before, or for another item) and when the folders changed since.
const MoveTargetsMenu& move_targets_for(MoveTargetsMenu& menu, const Document& document, const RecordId& item,
                                        const std::optional<RecordId>& moved_folder) {
  const int frame = ImGui::GetFrameCount();
  const bool opened = menu.drawn_in < frame - 1 || menu.item != item || menu.moved_folder != moved_folder;
  const bool folders_changed = !document.folders.changes().read(menu.folders_seen).none();
  menu.drawn_in = frame;
  if (!opened && !folders_changed) return menu;
  menu.item = item;
  menu.moved_folder = moved_folder;
  menu.targets = move_targets(document, moved_folder);
  menu.widest = 0.0f;
  for (const MoveTarget& target : menu.targets) menu.widest = std::max(menu.widest, text_width(target.path));
  ++menu.made;
  return menu;
}

// "Verplaats naar": "(bovenaan)", then every target folder by its path; the folder the item
// lies in is disabled. `moved_folder` is the folder being moved, none for a view. Only the
// entries in sight are laid out; the menu is as wide as its widest entry.
std::optional<std::optional<RecordId>> move_target_menu(MoveTargetsMenu& menu, const Document& document,
                                                        const RecordId& item,
                                                        const std::optional<RecordId>& moved_folder,
                                                        const std::optional<RecordId>& lies_in) {
  std::optional<std::optional<RecordId>> chosen;
  if (menu_item("(bovenaan)", lies_in.has_value())) chosen = std::optional<RecordId>{};
  const std::vector<MoveTarget>& targets = move_targets_for(menu, document, item, moved_folder).targets;
  if (targets.empty()) return chosen;
  ImGui::Separator();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float left = window->DC.CursorPos.x;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(targets.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const MoveTarget& target = targets[static_cast<std::size_t>(i)];
      const RecordIdScope scope("verplaats", target.folder);
      const bool enabled = !(lies_in && *lies_in == target.folder);
      // The path is user text: drawn as text over the entry, never as its label.
      const ImGuiSelectableFlags flags = enabled ? ImGuiSelectableFlags_None : ImGuiSelectableFlags_Disabled;
      if (text_selectable(target.path, false, flags, ImVec2(text_width(target.path), 0.0f))) {
        chosen = std::optional<RecordId>(target.folder);
      }
      log_last_item(target.path, {}, enabled);
    }
  }
  window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, left + menu.widest);
  return chosen;
}

class Pane {
 public:
  Pane(ViewsPaneMemory& memory, ViewsFrame& frame) : memory_(memory), frame_(frame) {}

  // A row reads its record through the const list, so that the document's followers see a change
  // only where the pane makes one (a rename in place).
  void folder_row(const ViewTreeRow& row) {
    const Folder& folder = std::as_const(frame_.document.folders)[row.index];
    const RecordId id = folder.id;
    const bool open = folder_is_open(id);
    const RecordIdScope scope("map-sleep", id);
    const float arrow = ImGui::GetFontSize();

    if (frame_.renaming_folder && frame_.renaming_folder->folder == id) {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      paint_arrow(at, open);
      ImGui::Dummy(ImVec2(arrow, ImGui::GetFrameHeight()));
      ImGui::SameLine(0.0f, 0.0f);
      ImGui::AlignTextToFramePadding();
      icon_widget([open](Painter& painter, const ScreenRect& rect, Rgba colour) {
        paint_folder_icon(painter, rect, colour, open);
      });
      ImGui::SameLine();
      Folder& renamed = frame_.document.folders[row.index];
      if (name_field(renamed.name, memory_.cursor_to_end)) {
        renamed.name = folder_name_after_rename(renamed.name, frame_.renaming_folder->name_before);
        frame_.renaming_folder.reset();
      }
      return;
    }

    const RowIcon icon{arrow + kIconWidgetSize, [open, arrow](Painter& painter, const ScreenRect& rect, Rgba colour) {
                         const ScreenRect square{{rect.min.x + arrow, rect.min.y}, rect.max};
                         paint_folder_icon(painter, square, colour, open);
                       }};
    RowResponse response = list_row(std::span(&icon, 1), folder.name, false);
    const ImGuiID item = ImGui::GetItemID();
    const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    paint_arrow(rect.Min, open);
    item_drag_source(response, kFolderPayload, [&] { return id_bytes(id); });
    if (response.drag_started) memory_.dragged = id;
    if (response.dragged) {
      paint_drag_label(folder.name);
    } else if (tooltip_wanted()) {
      item_tooltip(row_tooltip(folder.name, kFolderHint));
    }
    if (ImGui::BeginPopupContextItem("map-menu")) {
      folder_context_menu(folder);
      ImGui::EndPopup();
    }
    drop_payload_in_rect(rect, item, id, frame_);
    if (response.double_clicked) {
      frame_.renaming_folder = FolderRename{id, folder.name};
    } else if (response.clicked) {
      toggles_.push_back(id);
    }
  }

  void view_row(const ViewTreeRow& row) {
    const Diagram& view = std::as_const(frame_.document.diagrams)[row.index];
    const RecordId id = view.id;
    if (frame_.renaming_view && *frame_.renaming_view == id) {
      const RecordIdScope scope("view-naam", id);
      if (name_field(frame_.document.diagrams[row.index].name, memory_.cursor_to_end)) frame_.renaming_view.reset();
      return;
    }

    const RecordIdScope scope("view-sleep", id);
    const bool open = std::find(frame_.open_views.begin(), frame_.open_views.end(), id) != frame_.open_views.end();
    const bool current = open && frame_.current_view && *frame_.current_view == id;
    const RowIcon icon{kIconWidgetSize, [](Painter& painter, const ScreenRect& rect, Rgba colour) {
                         paint_view_icon(painter, rect, colour);
                       }};
    // A view that is not open as a tab is shown weak.
    if (!open) ImGui::PushStyleColor(ImGuiCol_Text, weak_text_colour());
    RowResponse response = list_row(std::span(&icon, 1), view.name, current);
    if (!open) ImGui::PopStyleColor();
    item_drag_source(response, kViewPayload, [&] { return id_bytes(id); });
    if (response.drag_started) memory_.dragged = id;
    if (response.dragged) {
      paint_drag_label(view.name);
    } else if (tooltip_wanted()) {
      item_tooltip(row_tooltip(view.name, kViewHint));
    }
    if (ImGui::BeginPopupContextItem("view-menu")) {
      view_context_menu(view, row.index);
      ImGui::EndPopup();
    }
    if (response.clicked) frame_.action = ViewsAction{ViewsAction::OpenView{row.index}};
    if (response.double_clicked) frame_.renaming_view = id;
  }

  void background_zone() {
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    const float height = std::min(400.0f, std::max(24.0f, ImGui::GetContentRegionAvail().y));
    ImGui::InvisibleButton("achtergrond", ImVec2(width, height));
    const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    drop_payload_in_rect(rect, ImGui::GetItemID(), std::nullopt, frame_);
    if (ImGui::BeginPopupContextItem("achtergrond-menu")) {
      if (menu_item("Nieuwe view")) frame_.action = ViewsAction{ViewsAction::NewView{}};
      if (menu_item("Nieuwe map")) frame_.action = ViewsAction{ViewsAction::NewFolder{}};
      ImGui::EndPopup();
    }
  }

  // Folder clicks are carried out after the rows, so the rows of one frame all see the same
  // open states.
  void apply_toggles() {
    FolderOpenStates states;
    for (const RecordId& folder : toggles_) states.set(folder, !states.open(folder));
  }

 private:
  static void paint_arrow(ImVec2 row_min, bool open) {
    const float size = ImGui::GetFontSize();
    const float top = row_min.y + (ImGui::GetFrameHeight() - size) * 0.5f;
    ImGui::RenderArrow(ImGui::GetWindowDrawList(), ImVec2(row_min.x, top), ImGui::GetColorU32(ImGuiCol_Text),
                       open ? ImGuiDir_Down : ImGuiDir_Right, 0.7f);
  }

  void folder_context_menu(const Folder& folder) {
    const RecordId id = folder.id;
    if (menu_item("Nieuwe view in deze map")) frame_.action = ViewsAction{ViewsAction::NewView{id}};
    if (menu_item("Nieuwe map hierin")) frame_.action = ViewsAction{ViewsAction::NewFolder{id}};
    if (menu_item("Hernoemen")) frame_.renaming_folder = FolderRename{id, folder.name};
    const bool submenu = ImGui::BeginMenu("Verplaats naar");
    log_last_item("Verplaats naar");
    if (submenu) {
      if (const auto target = move_target_menu(memory_.move_menu, frame_.document, id, id, folder.parent)) {
        frame_.action = ViewsAction{ViewsAction::MoveFolder{id, *target}};
      }
      ImGui::EndMenu();
    }
    if (menu_item("Map verwijderen")) frame_.action = ViewsAction{ViewsAction::DeleteFolder{id}};
    item_tooltip("De views en mappen erin gaan naar de map erboven");
  }

  void view_context_menu(const Diagram& view, std::size_t index) {
    const RecordId id = view.id;
    if (menu_item("Openen")) frame_.action = ViewsAction{ViewsAction::OpenView{index}};
    if (menu_item("Hernoemen")) frame_.renaming_view = id;
    const bool submenu = ImGui::BeginMenu("Verplaats naar");
    log_last_item("Verplaats naar");
    if (submenu) {
      if (const auto target = move_target_menu(memory_.move_menu, frame_.document, id, std::nullopt, view.folder)) {
        frame_.action = ViewsAction{ViewsAction::MoveView{id, *target}};
      }
      ImGui::EndMenu();
    }
    if (menu_item("Verwijderen", frame_.document.diagrams.size() > 1)) {
      frame_.action = ViewsAction{ViewsAction::DeleteView{index}};
    }
  }

  ViewsPaneMemory& memory_;
  ViewsFrame& frame_;
  std::vector<RecordId> toggles_;
};

// The position in `rows` of the row of a folder or view id, or -1: looked for once per listing
// of the rows.
int row_of(ViewsPaneMemory& memory, const Document& document, const std::optional<RecordId>& id) {
  if (!id) return -1;
  if (memory.kept_rows_of != memory.listings) {
    memory.kept_rows.clear();
    memory.kept_rows_of = memory.listings;
  }
  for (const auto& [kept, row] : memory.kept_rows) {
    if (kept == *id) return row;
  }
  int found = -1;
  for (std::size_t i = 0; i < memory.rows.size(); ++i) {
    const ViewTreeRow& row = memory.rows[i];
    const RecordId& row_id = row.kind == ViewTreeRow::Kind::Folder ? document.folders[row.index].id
                                                                   : document.diagrams[row.index].id;
    if (row_id == *id) {
      found = static_cast<int>(i);
      break;
    }
  }
  memory.kept_rows.emplace_back(*id, found);
  return found;
}

// The rows of the open folders, listed again when the tree's levels or an open state changed.
void list_rows(ViewsPaneMemory& memory) {
  const FolderOpenStates states;
  const ViewsPaneMemory::Listed now{memory.tree.rebuilds(), states.storage(), states.seed(), states.changes()};
  if (memory.listed == now) return;
  memory.tree.rows([&](const RecordId& folder) { return states.open(folder); }, memory.rows);
  memory.listed = now;
  ++memory.listings;
}

}  // namespace

ImGuiID folder_section_id(const RecordId& folder) { return FolderOpenStates().id(folder); }

bool folder_is_open(const RecordId& folder) { return FolderOpenStates().open(folder); }

void set_folder_open(const RecordId& folder, bool open) { FolderOpenStates().set(folder, open); }

std::string folder_name_after_rename(const std::string& typed, const std::string& name_before) {
  return trim(typed).empty() ? name_before : typed;
}

void views_toolbar(ViewsFrame& frame) {
  if (block_button("+ Nieuwe view")) frame.action = ViewsAction{ViewsAction::NewView{}};
  ImGui::SameLine();
  if (block_button("+ Map")) frame.action = ViewsAction{ViewsAction::NewFolder{}};
  item_tooltip("Nieuwe map om views in te ordenen");
  // A narrow pane puts the last button on a row of its own rather than cutting it off.
  const char* from_template = "Uit sjabloon…";
  const float width = ImGui::CalcTextSize(from_template).x + 2.0f * ImGui::GetStyle().FramePadding.x;
  const float room = ImGui::GetContentRegionAvail().x - ImGui::GetItemRectMax().x + ImGui::GetCursorScreenPos().x -
                     ImGui::GetStyle().ItemSpacing.x;
  if (width <= room) ImGui::SameLine();
  if (block_button(from_template)) frame.open_template_picker = true;
}

namespace {

// The tree of the views of the notation: every folder before the views of its level, the
// contents of an open folder indented below it. The tree is drawn from its rows in display
// order (folder, then its contents when open, then the views of the level), of which only
// those in sight are laid out.
void views_panel(Pane& pane, ViewsPaneMemory& memory, ViewsFrame& frame) {
  const Document& document = frame.document;
  const float left = ImGui::GetCursorPosX();
  const float indent = ImGui::GetStyle().IndentSpacing;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(memory.rows.size()), ImGui::GetFrameHeightWithSpacing());
  // The row being dragged and the rows being renamed stay laid out: the drag keeps its source,
  // a name field its focus.
  for (const std::optional<RecordId>& kept : {memory.dragged, frame.renaming_view,
                                              frame.renaming_folder ? std::optional(frame.renaming_folder->folder)
                                                                    : std::optional<RecordId>()}) {
    const int at = row_of(memory, document, kept);
    if (at >= 0) clipper.ForceDisplayRangeByIndices(at, at + 1);
  }
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const ViewTreeRow& row = memory.rows[static_cast<std::size_t>(i)];
      ImGui::SetCursorPosX(left + indent * static_cast<float>(row.depth));
      if (row.kind == ViewTreeRow::Kind::Folder) {
        pane.folder_row(row);
      } else {
        pane.view_row(row);
      }
    }
  }
  ImGui::SetCursorPosX(left);
}

}  // namespace

void views_tab(ViewsPaneMemory& memory, ViewsFrame& frame) {
  if (dragged_payload(kViewPayload).empty() && dragged_payload(kFolderPayload).empty()) memory.dragged.reset();
  memory.tree.refresh(frame.document, frame.notation);
  list_rows(memory);

  Pane pane(memory, frame);
  views_panel(pane, memory, frame);
  pane.background_zone();
  pane.apply_toggles();
}

}  // namespace korvane
