#pragma once
// A relationship shown as a property: one row of the Properties pane that links the element
// to an element of a fixed type through a relationship of a fixed kind (a service task
// performed by an application, a task realising a service, a table in a database). The row
// offers the existing elements of that type and a field that makes a new one and links it at
// once. Choosing changes the model in the same frame.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"

namespace korvane {

class PropertiesLists;

// What one row links.
struct ShortcutRow {
  RecordId element;       // the element the row belongs to
  ElementType target;     // the type of the element linked to
  RelationshipType kind;  // a kind without payload (Assignment, Realization, Aggregation)
  bool outgoing = false;  // the element is the relationship's source; else its target
  std::string_view label;
};

// What the row links after this frame.
struct LinkState {
  bool linked = false;
  RecordId element;  // meaningful only when linked

  friend bool operator==(const LinkState&, const LinkState&) = default;
};

// A link of the row: a relationship of the row's kind with the element on the row's side and an
// existing element of the target type at the other end.
struct ShortcutLink {
  RecordId relationship;
  RecordId other;

  friend bool operator==(const ShortcutLink&, const ShortcutLink&) = default;
};
// The link the row shows and acts on in `view`, the view at hand (null: none). Where the view
// draws the element's node inside the node of a link's other element, nested through that
// link, it is that link, so that the row names what the view draws. Elsewhere (the view nests
// the node through none of the links, or there is no view) it is the first link in model
// order; any other link is left alone.
std::optional<ShortcutLink> shortcut_link(const Model& model, const ShortcutRow& row, const Diagram* view);

// Carries out a choice of the row (none: "(geen)") made in the view at position `view` of the
// document (none: no view at hand), where the row showed `link`:
// - the link's own element: nothing;
// - none with a link: the link's relationship is removed (from the model and every view);
// - another element: the new relationship is checked first (both ends exist, the rules allow
//   it); a refusal puts its text into `status` and changes nothing, so the old link stays;
//   otherwise the old relationship is removed and the new one added (a new id), unless the
//   model holds that very relationship (kind, source, target) already: then that one is
//   taken and no twin of it made.
// A removed link leaves no view drawing a node inside a container through it. In the view at
// hand, when it drew the element inside the link's other end through the link and shows the
// chosen element's node, which its notation nests the element in through the new relationship
// (nests_through), the element's node goes inside that node (nest_inside: a free place inside
// it, on the grid with `snap_to_grid`, the container grown around it). Every other node nested
// through the removed link is moved beside its former container (take_out_unnested) and
// `status` names the views changed. When the row then shows another element than the one
// chosen (a link the model held before, first in model order), `status` also says so:
// `{element} is ook gekoppeld aan {other}`, with ` (genest in view "{}")` naming the views
// that nest the element through that link; two texts are joined by "; ". A change that
// succeeds otherwise leaves `status` as it was. Gives what the row shows afterwards in that
// view, as the model holds it (shortcut_link): after "(geen)" another link that remains, or
// none.
LinkState apply_shortcut_choice(Document& document, const ShortcutRow& row, std::optional<std::size_t> view,
                                const std::optional<ShortcutLink>& link, const std::optional<RecordId>& choice,
                                std::optional<std::string>& status, bool snap_to_grid);

// "Toevoegen" of the row: a new element of the target type named by the trimmed text, then
// chosen as above. A refused link leaves the new element in the model, unlinked.
LinkState add_linked_element(Document& document, const ShortcutRow& row, std::optional<std::size_t> view,
                             const std::optional<ShortcutLink>& link, std::string_view text,
                             std::optional<std::string>& status, bool snap_to_grid);

// The hint of the new-element field: "nieuwe {}" with the type's display name.
std::string new_linked_hint(ElementType target);

// ---- Widgets ----

// The row, drawn and applied in the view at position `view` (none: no view at hand): the
// label, the element choice (id made of the label and the element id, its candidates from
// `lists`) showing the view's link (shortcut_link), then the new-element field and
// "Toevoegen". Keeps no reference into the document across the change it makes; forgets the
// lists after adding an element.
LinkState relationship_shortcut(Document& document, std::optional<std::string>& status, const ShortcutRow& row,
                                std::optional<std::size_t> view, PropertiesLists& lists, bool snap_to_grid);

// The new-element field (150 wide, hint "nieuwe {}") bound to `text` and the button
// "Toevoegen", enabled while the trimmed text is not empty. True when it was clicked.
bool new_linked_element_row(std::string& text, ElementType target);

}  // namespace korvane
