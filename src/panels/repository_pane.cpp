/*
 * Draws the element tree with Dear ImGui and turns what the user does to a row into values in the
 * frame. repository_tree first brings the index up to the model and the current view, then draws a
 * header per section and passes the open ones to repository_category_list, which draws just the
 * rows the clipper asks for. Those rows write clicks and impact requests to the frame, but a
 * started drag goes into the index, because it has to outlast the frame. The refresh must come
 * before the sections are asked for, since their rows point into the index's records.
 */
#include "model/queries.hpp"
#include "panels/repository_pane.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "canvas/drag_payloads.hpp"
#include "canvas/element_menu.hpp"
#include "paint/element_icons.hpp"
#include "panels/item_log.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "persist/parallel_tasks.hpp"

namespace korvane {

namespace {

// With more selected elements than this, a row asks a set instead of the list.
constexpr std::size_t kSelectedListLimit = 16;

// Sorts ids as they compare (by their bytes), each as its two words.
void sort_ids(std::vector<RecordId>& ids) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> words(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) words[i] = {ids[i].high(), ids[i].low()};
  // Pairs compare by the high word first and by the low word on a tie, so (1, 9) comes before (2,
  // 0).
  sort_on_threads(std::span(words), std::less<>());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = RecordId::from_words(words[i].first, words[i].second);
}

// With the macOS behaviours on, command follows Super; otherwise it follows Ctrl, and a held Super
// key sets neither mac_cmd nor command.
ClickModifiers modifiers_now() {
  const ImGuiIO& io = ImGui::GetIO();
  const bool mac = io.ConfigMacOSXBehaviors;
  return ClickModifiers{.alt = io.KeyAlt,
                        .ctrl = io.KeyCtrl,
                        .shift = io.KeyShift,
                        .mac_cmd = mac && io.KeySuper,
                        .command = mac ? io.KeySuper : io.KeyCtrl};
}

// Keeps a view of the caller's ids, not a copy, so they must outlive the test. With 16 ids
// selected it scans the list; with 17 it fills the set once and looks each row up there.
struct SelectedTest {
  std::span<const RecordId> list;
  bool use_set = false;
  IdSet set;

  explicit SelectedTest(std::span<const RecordId> selected)
      : list(selected), use_set(selected.size() > kSelectedListLimit) {
    if (use_set) set.insert(selected.begin(), selected.end());
  }
  bool operator()(const RecordId& id) const {
    if (use_set) return set.contains(id);
    return std::find(list.begin(), list.end(), id) != list.end();
  }
};

void repository_row(RepositoryIndex& index, const RepositoryRow& row, const SelectedTest& is_selected,
                    RepositoryFrame& frame) {
  // Needs view_elements sorted, as follow_view_elements leaves it. Without a view the list is
  // empty, so every row is drawn weak and italic.
  const bool in_view = std::binary_search(index.view_elements.begin(), index.view_elements.end(), row.id);
  const bool selected = is_selected(row.id);
  const RecordIdScope scope("element-sleep", row.id);

  const ElementType kind = row.kind;
  const RowIcon icon{16.0f, [kind](Painter& painter, const ScreenRect& rect, Rgba colour) {
                       paint_element_icon(painter, kind, rect, colour);
                     }};
  RowResponse response =
      list_row(std::span(&icon, 1), shown_name(row.name), selected, in_view ? RowText::Normal : RowText::WeakItalic);
  item_drag_source(response, kElementsPayload,
                   [&] { return id_list_bytes(repository_drag_ids(row.id, selected, frame.selected)); });
  // Read by repository_category_list in later frames, and cleared by repository_tree once the
  // payload is gone.
  if (response.drag_started) index.dragged_row = row.id;
  if (response.dragged) {
    paint_drag_label(repository_drag_text(row, selected, frame.selected.size()));
  } else if (tooltip_wanted()) {
    item_tooltip(repository_row_tooltip(row.name, kind, in_view));
  }
  // The popup belongs to the item submitted last, so a widget added after the row would take over
  // its right click.
  if (ImGui::BeginPopupContextItem("element-menu")) {
    element_impact_menu(frame.impact_request, row.id);
    ImGui::EndPopup();
  }
  if (response.clicked) frame.click = RepositoryClick{in_view, row.id, modifiers_now()};
}

}  // namespace

std::string repository_drag_text(const RepositoryRow& row, bool row_selected, std::size_t selected_count) {
  // The same test as in repository_drag_ids, so that the number shown equals the number of ids
  // carried; change the two together.
  if (row_selected && selected_count > 1) return std::to_string(selected_count) + " elementen";
  return std::string(shown_name(row.name));
}

std::vector<RecordId> repository_drag_ids(const RecordId& row, bool row_selected, std::span<const RecordId> selected) {
  if (row_selected && selected.size() > 1) return {selected.begin(), selected.end()};
  return {row};
}

std::string repository_row_hint(ElementType kind, bool in_view) {
  std::string hint(element_type_display_name(kind));
  if (!in_view) hint += " (niet in deze view: sleep naar het canvas)";
  return hint;
}

std::string repository_row_tooltip(std::string_view name, ElementType kind, bool in_view) {
  return std::string(shown_name(name)) + "\n" + repository_row_hint(kind, in_view);
}

void repository_category_list(RepositoryIndex& index, const RepositorySection& section, RepositoryFrame& frame) {
  // Made once per section, so a large selection is not hashed again for every row.
  const SelectedTest is_selected(frame.selected);
  ImGuiListClipper clipper;
  // Every row is taken to be one frame plus spacing high; rows of another height would put the
  // scroll positions off.
  clipper.Begin(static_cast<int>(section.rows.size()), ImGui::GetFrameHeightWithSpacing());
  if (index.dragged_row) {
    // The dragged row stays laid out, so the drag keeps its source.
    const auto it = std::find_if(section.rows.begin(), section.rows.end(),
                                 [&](const RepositoryRow* row) { return row->id == *index.dragged_row; });
    if (it != section.rows.end()) {
      const int at = static_cast<int>(it - section.rows.begin());
      // The range is half open, so row 7 gives 7 to 8, and it has to be set before the first Step.
      clipper.ForceDisplayRangeByIndices(at, at + 1);
    }
  }
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      repository_row(index, *section.rows[static_cast<std::size_t>(i)], is_selected, frame);
    }
  }
}

void follow_view_elements(RepositoryIndex& index, const Diagram* view) {
  if (view == nullptr) {
    index.view_elements.clear();
    index.view_node_elements.clear();
    index.view_nodes_cursor = ListCursor{};
    return;
  }
  const RecordList<Node>& nodes = view->nodes;
  // Another view's list, or changes the log no longer holds, read as everything changed.
  const ListChanges changes = nodes.changes().read(index.view_nodes_cursor);
  // Compares by node position: a node that only moved is reported as Changed with the same
  // element, and the sorted list stands. An insertion or removal leads to a rebuild even when the
  // two sizes agree.
  bool same = !changes.all && index.view_node_elements.size() == nodes.size();
  for (std::size_t i = 0; same && i < changes.changes.size(); ++i) {
    const ListChange& change = changes.changes[i];
    same = change.kind == ListChange::Kind::Changed && change.at < nodes.size() &&
           nodes[change.at].element == index.view_node_elements[change.at];
  }
  if (same) return;
  index.view_node_elements.clear();
  for (const Node& node : nodes) index.view_node_elements.push_back(node.element);
  // One copy stays in node order for the next comparison, the other is sorted for the rows' binary
  // search. An element shown by two nodes is in both twice, which does not affect the search.
  index.view_elements = index.view_node_elements;
  sort_ids(index.view_elements);
  ++index.view_element_sorts;
}

void repository_tree(RepositoryIndex& index, const Model& model, Notation notation, RepositoryFrame& frame) {
  if (dragged_payload(kElementsPayload).empty()) index.dragged_row.reset();
  index.refresh(model);
  follow_view_elements(index, frame.view);
  // Every row of an open section takes part in range selection, also those scrolled out of
  // sight.
  std::uint64_t open_sections = 0;
  const std::span<const RepositorySection> sections =
      index.sections(notation, frame.search_matches, frame.search_version, frame.search_positions);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const RepositorySection& section = sections[s];
    // The open state is kept under the header text, so a section whose count changed
    // comes back open.
    const std::string header =
        std::string(layer_name(section.layer)) + " (" + std::to_string(section.rows.size()) + ")";
    const bool open = ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    log_last_item(header, {}, true, open);
    if (open) {
      // The bit is the section's place among those shown, not its layer: with the first and third
      // open the mask is 5.
      open_sections |= std::uint64_t{1} << s;
      repository_category_list(index, section, frame);
    }
  }
  // Asked for after the loop, when the bits of all open sections are known.
  frame.row_order = index.row_order(open_sections);
  text_label(std::to_string(model.relationships.size()) + " relaties");
}

}  // namespace korvane
