/*
 * Builds the status bar's Dutch sentence for the current tool. tool_hint visits the tool's
 * variant, and the branch for its alternative either returns a fixed sentence or has fill put the
 * labels and notes of the payload into a pattern. Where a placing tool has a separate bulk
 * sentence, the bulk flag is tested first and the ordinary sentence is the fallback. Nothing is
 * kept between calls.
 */
#include "canvas/tool_hint.hpp"

#include <string_view>
#include <type_traits>

#include "notations/bpmn_flow.hpp"
#include "notations/notation_labels.hpp"

namespace korvane {

namespace {

// The text with each "{}" replaced by the next argument.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // The spare room is for the inserted labels, which are usually longer than the two characters
  // they replace; a longer result just makes the string grow.
  std::string out;
  out.reserve(pattern.size() + 64);
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A placeholder counts only while arguments remain: with one argument "Pool", the pattern "een
    // {}: {}" gives "een Pool: {}". Surplus arguments are ignored. Inserted text goes straight to
    // the output and is not scanned, so braces in a label stay as they are.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      // Steps over the closing brace; the loop's own increment has the opening one.
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// The labels of these tables are plain ASCII.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Works on bytes without a locale: only A to Z change, and bytes of a multi-byte character
    // pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Shared by the BPMN, ERD, organigram and DMN placing tools, with one placeholder for the shape's
// label. PlaceElement has its own bulk sentence because that one also tells the user to type the
// name between clicks.
constexpr std::string_view kBulk = "Bulkmodus: elke klik maakt een nieuwe {}. Esc stopt.";

}  // namespace

std::string tool_hint(const CanvasState& canvas) {
  const bool bulk = canvas.bulk_mode;
  // The branches must be if constexpr, since a payload field such as kind or shape exists in only
  // some alternatives and the other branches would not compile. The lambda names its return type
  // because some branches return a literal and others a std::string.
  return std::visit(
      [bulk](const auto& tool) -> std::string {
        using T = std::decay_t<decltype(tool)>;
        if constexpr (std::is_same_v<T, Tool::Select>) {
          return "Sleep over het canvas om te selecteren, een element in een ander om te nesten, dubbelklik (of "
                 "F2) om de naam te wijzigen. Dubbelklik op een view-verwijzing opent de view. Hoeken: formaat. "
                 "Scroll: pannen, knijp of ctrl+scroll: zoomen.";
        } else if constexpr (std::is_same_v<T, Tool::Pan>) {
          return "Sleep om het canvas te verschuiven. Esc: terug naar Selecteren.";
        } else if constexpr (std::is_same_v<T, Tool::PlaceElement>) {
          const std::string_view type = element_type_display_name(tool.kind);
          if (bulk) return fill("Bulkmodus: elke klik maakt een nieuwe {}; typ de naam en klik voor de volgende. Esc stopt.", {type});
          return fill("Klik op het canvas (of in een element) om een {} te plaatsen. Esc annuleert; dubbelklik in het "
                      "palet voor bulkmodus.",
                      {type});
        } else if constexpr (std::is_same_v<T, Tool::PlaceExisting>) {
          // Bulk mode is not consulted here: this tool is not bulk-capable and goes back to Select
          // after one placement.
          return "Klik op het canvas om het element in deze view te plaatsen. Esc annuleert.";
        } else if constexpr (std::is_same_v<T, Tool::DrawRelationship>) {
          return fill("Sleep van bron naar doel voor een {}-relatie. Esc annuleert.", {relationship_type_name(tool.kind)});
        } else if constexpr (std::is_same_v<T, Tool::AutoRelationship>) {
          return "Sleep van bron naar doel en kies dan een van de toegestane relaties. Esc annuleert.";
        } else if constexpr (std::is_same_v<T, Tool::PlaceBpmn>) {
          if (bulk) return fill(kBulk, {bpmn_shape_label(tool.shape)});
          // The arguments fill the placeholders in order, first the label and then the ArchiMate
          // note.
          return fill("Klik op het canvas (of in een pool of lane) om een {} te plaatsen. In ArchiMate: {}.",
                      {bpmn_shape_label(tool.shape), bpmn_shape_note(tool.shape)});
        } else if constexpr (std::is_same_v<T, Tool::DrawBpmnFlow>) {
          return fill("Sleep van bron naar doel voor een {}. In ArchiMate: {}.",
                      {bpmn_connection_kind_label(tool.kind), bpmn_flow_note(tool.kind)});
        } else if constexpr (std::is_same_v<T, Tool::PlaceErd>) {
          // Held in a named string because both sentences below use it; fill sees it through a
          // view and returns a string of its own.
          const std::string item = ascii_lower(erd_node_label(tool.kind));
          if (bulk) return fill(kBulk, {item});
          return fill("Klik op het canvas (een tabel in een database) om een {} te plaatsen. In ArchiMate: {}.",
                      {item, erd_node_note(tool.kind)});
        } else if constexpr (std::is_same_v<T, Tool::DrawErdRelation>) {
          // The lowered label is a temporary that lives until the end of this return expression,
          // long enough for fill to copy it.
          return fill("Sleep van tabel naar tabel voor een {}. Pas de kardinaliteit aan in Eigenschappen.",
                      {ascii_lower(erd_relation_label(tool.kind))});
        } else if constexpr (std::is_same_v<T, Tool::PlaceOrgUnit>) {
          const std::string item = ascii_lower(org_unit_label(tool.kind));
          if (bulk) return fill(kBulk, {item});
          return fill("Klik op het canvas, of op een afdeling om er een {} onder te hangen. In ArchiMate: {}.",
                      {item, org_unit_note(tool.kind)});
        } else if constexpr (std::is_same_v<T, Tool::DrawOrgLink>) {
          return "Sleep van een afdeling of functie naar de afdeling erboven. In ArchiMate: composition (afdeling) "
                 "of assignment (functie). Esc annuleert.";
        } else if constexpr (std::is_same_v<T, Tool::PlaceDmn>) {
          if (bulk) return fill(kBulk, {dmn_shape_label(tool.shape)});
          return fill("Klik op het canvas om een {} te plaatsen. In ArchiMate: {}.",
                      {dmn_shape_label(tool.shape), dmn_shape_note(tool.shape)});
        } else {
          // The last branch has no condition of its own, so this check stops the build when a new
          // alternative is added without a hint, instead of giving it the DMN sentence.
          static_assert(std::is_same_v<T, Tool::DrawDmnRequirement>);
          return fill("Sleep van bron naar doel voor een {}. In ArchiMate: {}.",
                      {requirement_label(tool.kind), requirement_note(tool.kind)});
        }
      },
      canvas.tool.item);
}

}  // namespace korvane
