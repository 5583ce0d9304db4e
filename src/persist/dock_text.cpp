/*
 * Turns a dock tree into settings notation and back. Writing walks the surfaces, their nodes in
 * heap order and then the kept places of closed panes, and takes the tree as it is. Reading goes
 * through the same levels with one small reader for each, passed to the generic list and record
 * readers. Those small readers check form only; read_dock_tree collects the result in a local
 * tree, runs DockTree::validate on it and hands it over when that succeeds.
 */
#include "persist/dock_text.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

#include "persist/enum_text.hpp"
#include "persist/notation_fields.hpp"

namespace korvane {

namespace {

// read_node decides by position in this table: 0 is a free slot, 1 a tab group, 2 and 3 the split
// axes. Reordering the names changes what a text means.
constexpr std::array<std::string_view, 4> kNodeNames{"Empty", "Leaf", "Horizontal", "Vertical"};
constexpr std::array<std::string_view, 2> kSurfaceNames{"Main", "Window"};
// write_closed_pane uses the numeric value of the side as an index here, so the order has to
// follow that of SplitDirection.
constexpr std::array<std::string_view, 4> kSideNames{"Left", "Right", "Above", "Below"};

// Takes any unsigned number; whether it points at an existing tab is decided later, by validate.
Status read_index(const NotationValue& value, std::size_t& out) {
  std::uint64_t number = 0;
  if (Status status = read_notation_u64(value, number); !status) return status;
  out = static_cast<std::size_t>(number);
  return {};
}

Status read_window_rect(const NotationValue& value, DockWindowRect& out) {
  return read_notation_record(value, "DockWindowRect", {
      required_field<read_notation_f32>("x", out.x),
      required_field<read_notation_f32>("y", out.y),
      required_field<read_notation_f32>("width", out.width),
      required_field<read_notation_f32>("height", out.height),
  });
}

Status read_side(const NotationValue& value, SplitDirection& out) {
  return read_notation_enum(value, "SplitDirection", kSideNames, out);
}

// Only the window may be missing, which reads like None: the pane was not alone on a floating
// surface.
Status read_closed_pane(const NotationValue& value, DockClosedPane& out) {
  return read_notation_record(value, "DockClosedPane", {
      required_field<read_pane>("pane", out.pane),
      required_field<read_notation_list<read_pane>>("group", out.group),
      required_field<read_notation_list<read_pane>>("beside", out.beside),
      required_field<read_side>("side", out.side),
      required_field<read_notation_f32>("fraction", out.fraction),
      optional_field<read_notation_option<read_window_rect>>("window", out.window),
  });
}

// A variant that must carry fields: `Name(field:value,...)`.
Status require_fields(const NotationVariant& variant, const NotationValue& value, std::string_view name) {
  // A null payload means that the bare name was written, so the callers can dereference the
  // payload once this succeeds.
  if (variant.payload != nullptr) return {};
  return notation_invalid_type(value, std::string(name) + "(...) met velden");
}

Status read_node(const NotationValue& value, DockNode& out) {
  NotationVariant variant;
  if (Status status = read_notation_variant(value, "DockNode", kNodeNames, variant); !status) return status;
  const std::string_view name = kNodeNames[variant.index];
  if (variant.index == 0) {
    // The free slot is the one node that must be a bare word; with parentheses it is refused, even
    // when they hold nothing.
    if (variant.payload != nullptr) return notation_invalid_type(value, "het woord Empty");
    out = DockEmpty{};
    return {};
  }
  if (Status status = require_fields(variant, value, name); !status) return status;
  if (variant.index == 1) {
    DockLeaf leaf;
    Status status = read_notation_record(*variant.payload, name, {
        required_field<read_notation_list<read_pane>>("tabs", leaf.tabs),
        required_field<read_index>("active", leaf.active),
    });
    if (!status) return status;
    // The node is handed over after both fields were read, so a failed record leaves the caller's
    // node untouched.
    out = std::move(leaf);
    return {};
  }
  DockSplit split;
  // Indexes 0 and 1 have returned above, so what is not 2 here is 3, Vertical.
  split.axis = variant.index == 2 ? DockAxis::Horizontal : DockAxis::Vertical;
  Status status = read_notation_record(*variant.payload, name, {
      required_field<read_notation_f32>("fraction", split.fraction),
  });
  if (!status) return status;
  out = split;
  return {};
}

Status read_surface(const NotationValue& value, DockSurface& out) {
  NotationVariant variant;
  if (Status status = read_notation_variant(value, "DockSurface", kSurfaceNames, variant); !status) return status;
  const std::string_view name = kSurfaceNames[variant.index];
  if (Status status = require_fields(variant, value, name); !status) return status;
  if (variant.index == 0) {
    // Main is marked by the absence of a window. Its position in the list is not known here:
    // validate refuses a Window in first place and a Main in a later one.
    out.window.reset();
    return read_notation_record(*variant.payload, name, {
        required_field<read_notation_list<read_node>>("nodes", out.nodes),
    });
  }
  DockWindowRect rect;
  Status status = read_notation_record(*variant.payload, name, {
      required_field<read_notation_list<read_node>>("nodes", out.nodes),
      required_field<read_window_rect>("rect", rect),
  });
  if (!status) return status;
  out.window = rect;
  return {};
}

void write_window_rect(NotationWriter& w, const DockWindowRect& rect) {
  w.begin_record();
  w.field("x");
  w.f32(rect.x);
  w.field("y");
  w.f32(rect.y);
  w.field("width");
  w.f32(rect.width);
  w.field("height");
  w.f32(rect.height);
  w.end_record();
}

void write_panes(NotationWriter& w, const std::vector<Pane>& panes) {
  w.begin_list();
  for (Pane pane : panes) write_pane(w, pane);
  w.end_list();
}

void write_closed_pane(NotationWriter& w, const DockClosedPane& place) {
  w.begin_record();
  w.field("pane");
  write_pane(w, place.pane);
  w.field("group");
  write_panes(w, place.group);
  w.field("beside");
  write_panes(w, place.beside);
  w.field("side");
  // The remainder keeps the lookup inside the four names when the enum holds a value outside its
  // range. The valid values 0 to 3 come through unchanged.
  w.word(kSideNames[static_cast<std::size_t>(place.side) % kSideNames.size()]);
  w.field("fraction");
  w.f32(place.fraction);
  w.field("window");
  if (place.window) {
    w.begin_some();
    write_window_rect(w, *place.window);
    w.end_some();
  } else {
    w.none();
  }
  w.end_record();
}

// A node that is neither a group nor a split is a free slot. It is written too, since the place in
// the list is the heap index: dropping one would shift the nodes after it and give them other
// parents.
void write_node(NotationWriter& w, const DockNode& node) {
  if (const auto* leaf = std::get_if<DockLeaf>(&node)) {
    w.begin_record("Leaf");
    w.field("tabs");
    write_panes(w, leaf->tabs);
    w.field("active");
    w.unsigned_integer(leaf->active);
    w.end_record();
  } else if (const auto* split = std::get_if<DockSplit>(&node)) {
    w.begin_record(split->axis == DockAxis::Horizontal ? "Horizontal" : "Vertical");
    w.field("fraction");
    w.f32(split->fraction);
    w.end_record();
  } else {
    w.word("Empty");
  }
}

}  // namespace

void write_pane(NotationWriter& writer, Pane pane) { write_settings_enum(writer, pane); }

Status read_pane(const NotationValue& value, Pane& out) { return read_settings_enum(value, out); }

void write_dock_tree(NotationWriter& w, const DockTree& tree) {
  w.begin_record();
  w.field("surfaces");
  w.begin_list();
  for (const DockSurface& surface : tree.surfaces) {
    // The presence of a window picks the name, and the same test below adds the rect field, so the
    // two agree.
    w.begin_record(surface.window ? "Window" : "Main");
    w.field("nodes");
    w.begin_list();
    for (const DockNode& node : surface.nodes) write_node(w, node);
    w.end_list();
    if (surface.window) {
      w.field("rect");
      write_window_rect(w, *surface.window);
    }
    w.end_record();
  }
  w.end_list();
  // Left out when no pane is closed, so that such a layout reads as it always did.
  if (!tree.closed.empty()) {
    w.field("closed");
    w.begin_list();
    for (const DockClosedPane& place : tree.closed) write_closed_pane(w, place);
    w.end_list();
  }
  w.end_record();
}

Status read_dock_tree(const NotationValue& value, DockTree& out) {
  DockTree tree;
  // A new DockTree already has a main surface, which DockTree::make relies on. It is dropped so
  // that the surfaces come from the text alone.
  tree.surfaces.clear();
  Status status = read_notation_record(value, "DockTree", {
      required_field<read_notation_list<read_surface>>("surfaces", tree.surfaces),
      optional_field<read_notation_list<read_closed_pane>>("closed", tree.closed),
  });
  if (!status) return status;
  // Form alone does not make a usable tree: an active index past the tabs or a split without
  // children is found here. The message points at the layout as a whole, since validate knows no
  // text positions.
  if (Status valid = tree.validate(); !valid) return notation_error_at(value, "ongeldige dockindeling: " + valid.error());
  out = std::move(tree);
  return {};
}

}  // namespace korvane
