/*
 * Cuts a run of snapshot text back into the units that write_unit joined, without parsing the
 * values inside them. split_units goes left to right: the caller names the kind of the first unit,
 * and for each later one next_unit proposes a kind from a single character and may_follow confirms
 * it. The kind then decides how the length is measured: brackets counted for a record, a stop
 * character sought for a head or tail, a fixed text compared for the rest. A length of 0 means
 * failure in each of these measures.
 */
#include "persist/snapshot_tokens.hpp"

#include <cstddef>

namespace korvane::snapshot {

namespace {

// The kinds whose text is one complete JSON object. ViewHead is left out because its object is
// still open where the unit ends.
bool is_record(Unit unit) {
  switch (unit) {
    case Unit::Element:
    case Unit::Relationship:
    case Unit::Node:
    case Unit::Connection:
    case Unit::ViewRef:
    case Unit::Note:
    case Unit::Folder:
      return true;
    default:
      return false;
  }
}

// The fixed texts between the lists.
std::string_view glue_text(Unit unit) {
  // These must stay byte for byte what write_unit appends, or split_units refuses the text.
  // NotesEnd and End share one text, so only the unit before tells them apart.
  switch (unit) {
    case Unit::Relationships: return "],\"relationships\":[";
    case Unit::Diagrams: return "]},\"diagrams\":[";
    case Unit::Connections: return "],\"connections\":[";
    case Unit::ViewRefs: return "],\"view_refs\":[";
    case Unit::NotesEnd: return "]}";
    case Unit::Folders: return "],\"folders\":[";
    case Unit::End: return "]}";
    default: return {};
  }
}

// The length of `text` up to and with the first character outside a JSON string for which
// `stop` holds; 0 when there is none.
template <class Stop>
std::size_t length_outside_strings(std::string_view text, Stop stop) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (stop(c)) {
      return i + 1;
    }
  }
  return 0;
}

// The length of the JSON object at the start of `text`, up to its closing brace; 0 when it is
// not closed.
std::size_t object_length(std::string_view text) {
  if (text.empty() || text[0] != '{') return 0;
  int depth = 0;
  return length_outside_strings(text, [&depth](char c) {
    if (c == '{' || c == '[') ++depth;
    // Depth falls only on a closing bracket: {"a":[1]} goes 1, 2, 1, 0 and gives 9.
    return (c == '}' || c == ']') && --depth == 0;
  });
}

// The length of `text` up to and with the first of the characters `stops` outside a string; 0
// when there is none.
std::size_t length_to(std::string_view text, std::string_view stops) {
  return length_outside_strings(text, [stops](char c) { return stops.find(c) != std::string_view::npos; });
}

// The unit that follows `previous` when the text goes on with `c`.
Unit next_unit(Unit previous, bool opens_notes, char c) {
  const bool record = c == ',' || c == '{';
  switch (previous) {
    case Unit::Head:
    case Unit::Element: return Unit::Element;
    case Unit::Relationships:
    case Unit::Relationship: return record ? Unit::Relationship : Unit::Diagrams;
    case Unit::ViewHead:
    case Unit::Node: return record ? Unit::Node : Unit::Connections;
    case Unit::Connections:
    case Unit::Connection: return record ? Unit::Connection : Unit::ViewRefs;
    case Unit::ViewRefs:
    case Unit::ViewRef: return record ? Unit::ViewRef : Unit::ViewTail;
    case Unit::ViewTail: return opens_notes ? Unit::Note : Unit::End;  // End: nothing may follow
    case Unit::Note: return record ? Unit::Note : Unit::NotesEnd;
    case Unit::Folders:
    case Unit::Folder: return record ? Unit::Folder : Unit::End;
    default: return Unit::End;
  }
}

}  // namespace

bool starts_group(Unit unit) {
  return unit == Unit::Head || unit == Unit::Relationships || unit == Unit::ViewHead || unit == Unit::Folders;
}

bool may_follow(Unit previous, bool opens_notes, Unit next) {
  switch (previous) {
    case Unit::Head:
    case Unit::Element: return next == Unit::Element;
    case Unit::Relationships:
    case Unit::Relationship: return next == Unit::Relationship || next == Unit::Diagrams;
    case Unit::ViewHead:
    case Unit::Node: return next == Unit::Node || next == Unit::Connections;
    case Unit::Connections:
    case Unit::Connection: return next == Unit::Connection || next == Unit::ViewRefs;
    case Unit::ViewRefs:
    case Unit::ViewRef: return next == Unit::ViewRef || next == Unit::ViewTail;
    case Unit::ViewTail: return opens_notes && next == Unit::Note;
    case Unit::Note: return next == Unit::Note || next == Unit::NotesEnd;
    case Unit::Folders:
    case Unit::Folder: return next == Unit::Folder || next == Unit::End;
    // Diagrams, NotesEnd and End close their group, so nothing may come after them.
    default: return false;
  }
}

// The tokens are views into `text`, which must outlive them. After false, `out` keeps the units
// cut before the failure; an empty text adds none and gives true.
bool split_units(std::string_view text, Unit first, std::vector<Token>& out) {
  Unit unit = first;
  bool opens_notes = false;
  bool at_start = true;
  while (!text.empty()) {
    if (!at_start) {
      const Unit next = next_unit(unit, opens_notes, text[0]);
      if (!may_follow(unit, opens_notes, next)) return false;
      unit = next;
    }
    at_start = false;
    Token token{unit, {}, false};
    std::size_t length = 0;
    if (is_record(unit) || unit == Unit::ViewHead) {
      // The comma is optional because the first record of a list has none.
      const std::size_t comma = text[0] == ',' ? 1 : 0;
      text.remove_prefix(comma);
      length = unit == Unit::ViewHead ? length_to(text, "[") : object_length(text);
    } else if (unit == Unit::Head) {
      length = text.starts_with('{') ? length_to(text, "[") : 0;
    } else if (unit == Unit::ViewTail) {
      if (text.starts_with("],")) {
        const std::size_t rest = length_to(text.substr(2), "}[");
        // Adds back the two characters of "],": for ],"notation":"N"} the rest is 15 long and the
        // unit 17.
        length = rest == 0 ? 0 : rest + 2;
      }
      token.opens_notes = length > 0 && text[length - 1] == '[';
    } else {
      const std::string_view glue = glue_text(unit);
      length = !glue.empty() && text.starts_with(glue) ? glue.size() : 0;
    }
    // Also guarantees that each pass consumes text, so the loop ends.
    if (length == 0) return false;
    token.text = text.substr(0, length);
    // Overwritten by each unit, so it is true only directly after a tail that opened the notes.
    opens_notes = token.opens_notes;
    out.push_back(token);
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace korvane::snapshot
