#pragma once
// What of a view lies in sight. The canvas paints, hit-tests and hovers each frame only what
// meets its area; a `ViewSight` kept beside the canvas between frames tells what that is
// without a walk of the view: the view's nodes in paint order, the nesting relationships, and a
// grid of the bounds of its nodes, connections, view references and notes.
//
// It follows the view through the change logs of the view's four lists and of the model's
// elements and relationships, so nothing has to tell it of a change: a frame in which nothing
// changed reads the logs and does nothing more; a node that moves (a drag) costs its own cells
// and those of its connections; a rename costs the renamed element's node; a change of the
// nesting makes the paint order anew, one of the node list the grids as well (once, in the frame
// after the edit). The first build is a pass over the view, its lookups of ids made in batches
// and, in a large view, in runs spread over the threads; its grids are filled in one pass.
// Whatever needs the whole view (exports, select all, layout passes, the reveal) walks the view
// itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/diagram.hpp"
#include "model/document.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/text_layout.hpp"

namespace korvane {

// Items (numbered from 0) with rectangular bounds in model units, found by the area they meet.
// The bounds go into square cells; an item with bounds that are not finite, or that span
// more cells than a wide container would, is met by every area (the caller tests it).
class BoundsGrid {
 public:
  // `count` items, none with bounds.
  void reset(std::size_t count);
  // `bounds.size()` items with those bounds, as reset and a place of each would set them: most
  // of them, in one pass, into cells laid out side by side over the area they cover.
  void fill(std::span<const std::optional<Rect>> bounds);
  std::size_t size() const { return places_.size(); }
  // Sets (or with none removes) the bounds of `item`, which may be one past the last.
  void place(std::uint32_t item, const std::optional<Rect>& bounds);
  // Appends to `out`, each once and in no particular order, every item whose bounds meet
  // `area` (edges included) and some near it.
  void gather(const Rect& area, std::vector<std::uint32_t>& out);

  static constexpr float kCell = 256.0f;

 private:
  enum class Kind : std::uint8_t { None, Cells, Wide };
  struct Place {
    Kind kind = Kind::None;
    bool filled = false;  // in the cells of the last fill
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t wide_at = 0;
  };
  // The place of bounds: none, cells x0…x1 × y0…y1, or wide (not yet in `wide_`).
  static Place place_of(const std::optional<Rect>& bounds);
  void remove(std::uint32_t item);
  void visit(std::uint32_t item, std::vector<std::uint32_t>& out);
  void visit_filled(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::vector<std::uint32_t>& out);
  // The items of the cell at `key`: found (or none), or found or made.
  std::vector<std::uint32_t>* cell(std::uint64_t key);
  std::vector<std::uint32_t>& cell_made(std::uint64_t key);

  // The cells that were ever given an item since the last reset or fill, by key in an
  // open-addressed table (a power of two of slots, at most half of them used) of their numbers
  // in `cells_`; a cell keeps its number when it empties, until the next reset.
  struct CellSlot {
    std::uint64_t key = 0;
    std::uint32_t cell = 0xFFFFFFFF;
  };
  std::vector<CellSlot> cell_slots_;
  std::vector<std::uint64_t> cell_keys_;
  std::vector<std::vector<std::uint32_t>> cells_;
  // The cells of the last fill: `filled_columns_` × `filled_rows_` of them from cell
  // (`filled_x_`, `filled_y_`) on, row by row, the items of cell c at `filled_items_`
  // [`filled_starts_`[c], `filled_starts_`[c + 1]). An item placed again since leaves its
  // entries there, marked by its place as no longer filled.
  std::int32_t filled_x_ = 0, filled_y_ = 0;
  std::int64_t filled_columns_ = 0, filled_rows_ = 0;
  std::vector<std::uint32_t> filled_starts_;
  std::vector<std::uint32_t> filled_items_;
  std::vector<Place> places_;
  std::vector<std::uint32_t> wide_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t round_ = 0;
};

class ViewSight {
 public:
  // Brings the sight up to date with `view` of `document` painted at `zoom` (with a transform of
  // that scale); view references are labelled from `names` and the labels of nodes, view
  // references and note texts measured with `layout`, as the painter draws them. A change of
  // the zoom measures again the node labels whose lines depend on it.
  void follow(const Document& document, const Diagram& view, std::span<const ViewName> names, TextLayout& layout,
              float zoom);

  // False when the sight cannot stand in for a walk of the view: the view shows an element or
  // a relationship twice (a damaged view, until its repair), or the sight was never followed.
  bool usable() const { return usable_; }

  // Node positions in paint order (outer nodes first); their ranks.
  const std::vector<std::uint32_t>& paint_order() const { return order_; }
  // The `nesting` of every node that has one.
  const IdSet& nesting_relationships() const { return nesting_; }

  // The positions of the nodes, connections, view references and notes whose bounds may meet
  // `area` (model units): every one whose bounds do, and some near them. Nodes come in paint
  // order, the others in list order. A node's bounds hold its rectangle and all its painter
  // draws beyond it (its label, node_reach.hpp), and are grown by a little more for what the
  // rounding of another pan may move a label by; a connection's span its end nodes' rectangles
  // and its bendpoints (which hold its route); a view reference's and a note's hold its text
  // as well.
  void nodes_meeting(const Rect& area, std::vector<std::uint32_t>& out);
  void connections_meeting(const Rect& area, std::vector<std::uint32_t>& out);
  void view_refs_meeting(const Rect& area, std::vector<std::uint32_t>& out);
  void notes_meeting(const Rect& area, std::vector<std::uint32_t>& out);

  // Appends to `out` the positions of the connections whose relationship has as an end the
  // element of the node at position `node`, in no particular order (one from the node to itself
  // twice); none for a position past the nodes.
  void connections_at(std::size_t node, std::vector<std::uint32_t>& out) const;

  // The bounds of the view reference or note at a position (its rectangle and its text).
  const std::optional<Rect>& view_ref_bounds(std::size_t i) const { return view_ref_bounds_[i]; }
  const std::optional<Rect>& note_bounds(std::size_t i) const { return note_bounds_[i]; }

  // Diagram::node_at through the grid: the topmost node whose rectangle holds the point,
  // skipping `skipped`.
  std::optional<RecordId> node_at(const Diagram& view, Point point, std::span<const RecordId> skipped);

  // How often the paint order was made and the connections placed anew, and how many node
  // labels were measured (for tests and benchmarks).
  std::size_t order_builds() const { return order_builds_; }
  std::size_t connection_builds() const { return connection_builds_; }
  std::size_t label_measures() const { return label_measures_; }

 private:
  struct NodeKey {
    RecordId element;
    std::optional<RecordId> parent;
    std::optional<RecordId> nesting;
    Rect rect;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // The positions of the nodes that show a connection's ends (kNone: none, or no relationship).
  struct Ends {
    std::uint32_t source = kNone;
    std::uint32_t target = kNone;
    friend bool operator==(const Ends&, const Ends&) = default;
  };
  // One of the connections at a node, and the node's next one.
  struct Link {
    std::uint32_t connection = kNone;
    std::uint32_t next = kNone;
  };

  void build_nodes(const Model& model, const Diagram& view, TextLayout& layout);
  // The paint order, its ranks and the nesting relationships, from the view's nodes.
  void build_order(const Diagram& view);
  void measure_all(const Model& model, const Diagram& view, TextLayout& layout);
  void measure_node(const Diagram& view, std::uint32_t i, const Element* element, TextLayout& layout);
  void measure_node(const Model& model, const Diagram& view, std::uint32_t i, TextLayout& layout);
  // A node's bounds in the grid: its rectangle and its reach, grown by an allowance.
  Rect node_bounds(std::uint32_t i) const;
  void place_node(std::uint32_t i);
  void build_connections(const Model& model, const Diagram& view);
  void place_connection(const Model& model, const Diagram& view, std::uint32_t at);
  void place_connection(const Diagram& view, std::uint32_t at, Ends ends, const Connection* shown);
  static std::optional<Rect> connection_bounds(const Diagram& view, Ends ends, const Connection* shown);
  void link(std::uint32_t node, std::uint32_t connection);
  void unlink(std::uint32_t node, std::uint32_t connection);
  void build_view_refs(const Diagram& view, std::span<const ViewName> names, TextLayout& layout);
  void place_view_ref(const Diagram& view, std::size_t i, std::span<const ViewName> names, TextLayout& layout);
  void build_notes(const Diagram& view, TextLayout& layout);
  void place_note(const Diagram& view, std::size_t i, TextLayout& layout);
  bool names_changed(std::span<const ViewName> names) const;
  void sort_by_rank(std::vector<std::uint32_t>& positions) const;

  bool usable_ = false;
  bool nodes_sound_ = false;
  bool nodes_unique_ = false;
  bool connections_sound_ = false;
  bool connections_unique_ = false;
  std::size_t relationships_size_ = 0;
  std::size_t elements_size_ = 0;
  ListCursor nodes_seen_;
  ListCursor elements_seen_;
  ListCursor connections_seen_;
  ListCursor relationships_seen_;
  ListCursor view_refs_seen_;
  ListCursor notes_seen_;
  const TextLayout* layout_ = nullptr;
  std::vector<std::pair<RecordId, std::string>> names_;

  std::vector<NodeKey> nodes_;
  // What each node's painter draws beyond its rectangle (model units), measured at `zoom_` in a
  // view of `notation_`; whether that depends on the zoom, and how many nodes such a reach has.
  std::vector<std::optional<Rect>> reach_;
  std::vector<std::uint8_t> reach_zoomed_;
  std::size_t zoomed_count_ = 0;
  float zoom_ = 0.0f;
  Notation notation_ = Notation::ArchiMate;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> rank_;
  IdSet nesting_;
  BoundsGrid node_grid_;

  std::vector<Ends> ends_;
  // The connections at each node (by position), as lists through `links_`; unused links form a
  // list of their own.
  std::vector<std::uint32_t> first_link_;
  std::vector<Link> links_;
  std::uint32_t free_links_ = kNone;
  BoundsGrid connection_grid_;

  std::vector<std::optional<Rect>> view_ref_bounds_;
  BoundsGrid view_ref_grid_;
  std::vector<std::optional<Rect>> note_bounds_;
  BoundsGrid note_grid_;

  std::vector<std::uint32_t> scratch_;
  std::size_t order_builds_ = 0;
  std::size_t connection_builds_ = 0;
  std::size_t label_measures_ = 0;
};

// The model rectangle that `clip` (screen) covers under `transform`, grown by `margin` screen
// units and a little more for rounding: what an item must meet to reach the clip grown by the
// margin. None when there is no such finite rectangle (an unbounded clip, as an export's, or a
// transform that is not finite or does not scale up).
std::optional<Rect> model_area(const ScreenRect& clip, const ViewTransform& transform, float margin);

}  // namespace korvane
