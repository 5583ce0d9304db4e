#pragma once
// What the panes' drawing routines report during a frame; the pane dispatch carries the
// report out after the routine has returned. Each slot holds at most one report per frame.
#include <cstddef>
#include <optional>
#include <variant>

#include "model/record_id.hpp"

namespace korvane {

// The keyboard modifiers held at a click.
struct ClickModifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;
  bool command = false;
  friend bool operator==(const ClickModifiers&, const ClickModifiers&) = default;
};

// A click on an element row of the repository tree.
struct RepositoryClick {
  bool on_view = false;  // the element already has a node in the current view
  RecordId element;
  ClickModifiers modifiers;
  friend bool operator==(const RepositoryClick&, const RepositoryClick&) = default;
};

// An action of the views panel's toolbar, tree rows or context menus.
struct ViewsAction {
  struct OpenView {
    std::size_t view = 0;
    friend bool operator==(const OpenView&, const OpenView&) = default;
  };
  struct DeleteView {
    std::size_t view = 0;
    friend bool operator==(const DeleteView&, const DeleteView&) = default;
  };
  struct NewView {
    std::optional<RecordId> folder;
    friend bool operator==(const NewView&, const NewView&) = default;
  };
  struct NewFolder {
    std::optional<RecordId> parent;
    friend bool operator==(const NewFolder&, const NewFolder&) = default;
  };
  struct DeleteFolder {
    RecordId folder;
    friend bool operator==(const DeleteFolder&, const DeleteFolder&) = default;
  };
  struct MoveView {
    RecordId view;
    std::optional<RecordId> folder;
    friend bool operator==(const MoveView&, const MoveView&) = default;
  };
  struct MoveFolder {
    RecordId folder;
    std::optional<RecordId> parent;
    friend bool operator==(const MoveFolder&, const MoveFolder&) = default;
  };

  std::variant<OpenView, DeleteView, NewView, NewFolder, DeleteFolder, MoveView, MoveFolder> action;

  friend bool operator==(const ViewsAction&, const ViewsAction&) = default;
};

}  // namespace korvane
