#pragma once
// The folder tree of the views as the Views pane lists it, as plain values: per level (the
// top level or one folder) the child folders and the views of one notation, each sorted by
// the lower-cased name, and the rows that a frame shows for the folders that are open. Also
// the targets of "Verplaats naar".
//
// The tree keeps a copy of every folder's id, parent and name and of every view's folder,
// notation and name, and follows the document's folder and view lists through their change
// logs: a frame in which neither list changed costs nothing, and a record that changed is
// taken out of the level it was in and put into its place in the level it now lies in, so that
// renaming or moving a folder or a view, or adding one, costs what that level holds and not the
// whole tree. Only what the logs do not tell precisely (a removal, a list replaced, a folder's id
// changed) makes the tree compare every record and bucket and sort the levels again, where any
// differs. The tree holds no reference into the document's lists between frames.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/types.hpp"

namespace korvane {

// One row the pane shows: a folder (position in the document's `folders`) or a view
// (position in `diagrams`), at a depth counted from 0 at the top level.
struct ViewTreeRow {
  enum class Kind : std::uint8_t { Folder, View };
  Kind kind = Kind::View;
  std::size_t index = 0;
  std::uint32_t depth = 0;

  friend bool operator==(const ViewTreeRow&, const ViewTreeRow&) = default;
};

class ViewTree {
 public:
  // Brings the levels up to date with the document for the views of `notation`.
  void refresh(const Document& document, Notation notation);

  // The child folders of a level (positions in `folders`; none: the top level), in a
  // stable sort by the lower-cased name. A folder is listed under the first folder that has
  // its parent's id; one whose parent names no folder is listed nowhere.
  std::span<const std::size_t> child_folders(std::optional<std::size_t> level) const;
  // The views of the notation in a level (positions in `diagrams`), sorted by the lower-cased
  // name with ties in document order.
  std::span<const std::size_t> views(std::optional<std::size_t> level) const;

  // The rows of the levels that are open, depth first: at each level its folders (each
  // followed by its contents while `is_open` says it is open), then its views. A folder that
  // would appear inside itself (two folders sharing an id) is not listed again.
  void rows(const std::function<bool(const RecordId&)>& is_open, std::vector<ViewTreeRow>& out) const;

  // The folder's name as it stood when the levels were last checked (the copy made for
  // sorting); empty for a position past the end.
  const std::string& folder_name(std::size_t folder) const;

  // How often the levels changed: were bucketed and sorted again, or had records moved (for
  // tests and benchmarks); a record renamed in its place changes none. The rows need listing
  // again only when this or the open folders changed.
  std::size_t rebuilds() const { return rebuilds_; }

 private:
  struct FolderCopy {
    RecordId id;
    std::optional<RecordId> parent;
    std::string name;
    std::string key;
  };
  struct ViewCopy {
    std::optional<RecordId> folder;
    Notation notation = Notation::ArchiMate;
    std::string name;
    std::string key;
  };
  // What following the logs found: nothing differing; records differing but every level as it
  // was (renamed in their places); records moved in the levels; too much to follow.
  enum class Followed : std::uint8_t { Same, InPlace, Changed, StartOver };
  using Level = std::vector<std::size_t>;

  // The level a folder or a view with this parent lies in: the top level, the level of the
  // first folder with the id, or none when no folder has it.
  Level* level_in(Level& top, std::vector<Level>& levels, const std::optional<RecordId>& parent);
  Level* folder_level(const std::optional<RecordId>& parent) { return level_in(top_folders_, child_folders_, parent); }
  Level* view_level(const std::optional<RecordId>& parent) { return level_in(top_views_, views_by_level_, parent); }
  bool listed(const ViewCopy& view) const { return view.notation == notation_; }

  // Every record compared with its copy; whether any differed.
  bool copy_folders(const Document& document);
  bool copy_views(const Document& document);
  // The records the changes reached, moved out of their levels and into their places again
  // where they differ from their copies.
  Followed follow_folders(const Document& document, const ListChanges& changes);
  Followed follow_views(const Document& document, const ListChanges& changes);
  // The levels made again from the copies.
  void bucket_folders();
  void bucket_views();

  // The place of a folder or a view in its level as the copies stand (none: past every level).
  std::size_t folder_place(std::size_t folder);
  std::size_t view_place(std::size_t view);
  // Whether every differing record is at the place `places_` kept for it.
  bool back_in_place(std::size_t (ViewTree::*place)(std::size_t));

  void take_out_folder(std::size_t folder);
  void put_in_folder(std::size_t folder);
  void take_out_view(std::size_t view);
  void put_in_view(std::size_t view);

  std::vector<FolderCopy> folders_;
  std::vector<ViewCopy> views_;
  ListCursor folders_seen_;
  ListCursor views_seen_;
  Notation notation_ = Notation::ArchiMate;
  bool built_ = false;
  // The top level, and per folder position the levels of the first folder with each id.
  Level top_folders_;
  Level top_views_;
  std::vector<Level> child_folders_;
  std::vector<Level> views_by_level_;
  // Per folder id the position of the first folder with it, and that per folder.
  std::unordered_map<RecordId, std::size_t, RecordIdHash> first_;
  std::vector<std::size_t> first_of_;
  // Folders, and views of the notation, whose parent names no folder: a folder added later
  // with that id would take them in.
  std::size_t unlisted_folders_ = 0;
  std::size_t unlisted_views_ = 0;
  std::vector<std::uint32_t> reached_;
  std::vector<std::size_t> differing_;
  std::vector<std::size_t> places_;
  std::size_t rebuilds_ = 0;
};

// A folder that an item can be moved into, with its path ("A / B / C").
struct MoveTarget {
  RecordId folder;
  std::string path;

  friend bool operator==(const MoveTarget&, const MoveTarget&) = default;
};

// How much of a folder's path a "Verplaats naar" entry shows: the names from the top down when
// they take no more than this many bytes (with the separators), else "… / " and the names from
// the folder up that do; a path as long as a chain of folders deep as a file makes it would
// have no room on any screen, and making every such path whole would cost the square of the
// chain.
inline constexpr std::size_t kLongestShownPath = 200;

// The targets of "Verplaats naar": every folder for a view (`moved_folder` none); for a
// folder every folder except itself and the folders below it. Sorted by the lower-cased path
// as shown (kLongestShownPath), ties in folder-list order.
std::vector<MoveTarget> move_targets(const Document& document, const std::optional<RecordId>& moved_folder);

}  // namespace korvane
