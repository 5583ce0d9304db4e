#pragma once
// The whole repository one window edits: the model, the views and the folder tree.
#include <optional>
#include <string>
#include <vector>

#include "model/diagram.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"

namespace korvane {

// A folder of the one tree that holds the views of all notations. Views sit in a folder
// through their own `folder` field; a folder has no list of its contents.
struct Folder {
  RecordId id;
  std::string name;
  std::optional<RecordId> parent;  // none: top level

  friend bool operator==(const Folder&, const Folder&) = default;
};

struct Document {
  Model model;
  RecordList<Diagram> diagrams;  // the views, in document order
  RecordList<Folder> folders;

  friend bool operator==(const Document&, const Document&) = default;
};

}  // namespace korvane
