#pragma once
// The single selection of the canvas: one node (by element id), one connection (by
// relationship id), one view reference or one note (by index into the view's lists). The
// canvas keeps it as an optional value, none meaning nothing is selected. An index can point
// past the end of its list after an edit; every user checks the bound first.
#include <cstddef>
#include <variant>

#include "model/record_id.hpp"

namespace korvane {

struct Selection {
  struct Node {
    RecordId element;
    friend bool operator==(const Node&, const Node&) = default;
  };
  struct Connection {
    RecordId relationship;
    friend bool operator==(const Connection&, const Connection&) = default;
  };
  struct ViewRef {
    std::size_t index = 0;
    friend bool operator==(const ViewRef&, const ViewRef&) = default;
  };
  struct Note {
    std::size_t index = 0;
    friend bool operator==(const Note&, const Note&) = default;
  };

  std::variant<Node, Connection, ViewRef, Note> item;

  static Selection node(const RecordId& element) { return {Node{element}}; }
  static Selection connection(const RecordId& relationship) { return {Connection{relationship}}; }
  static Selection view_ref(std::size_t index) { return {ViewRef{index}}; }
  static Selection note(std::size_t index) { return {Note{index}}; }

  bool is_node(const RecordId& element) const {
    const auto* n = std::get_if<Node>(&item);
    return n != nullptr && n->element == element;
  }
  bool is_connection(const RecordId& relationship) const {
    const auto* c = std::get_if<Connection>(&item);
    return c != nullptr && c->relationship == relationship;
  }
  bool is_view_ref(std::size_t index) const {
    const auto* v = std::get_if<ViewRef>(&item);
    return v != nullptr && v->index == index;
  }
  bool is_note(std::size_t index) const {
    const auto* n = std::get_if<Note>(&item);
    return n != nullptr && n->index == index;
  }

  friend bool operator==(const Selection&, const Selection&) = default;
};

}  // namespace korvane
