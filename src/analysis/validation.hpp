#pragma once
// Model validation: the whole document checked against the ArchiMate rules and a set of
// modelling habits, listed as errors, warnings and tips, each about one element, relationship
// or view. Reads the document, changes nothing, never fails.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"

namespace korvane {

// The order of the list and the index into ValidationFilter.
enum class Severity : std::uint8_t { Error, Warning, Tip };
inline constexpr std::size_t kSeverityCount = 3;

enum class SubjectKind : std::uint8_t { Element, Relationship, View };

struct Finding {
  std::string message;  // the complete Dutch sentence
  Severity severity = Severity::Error;
  SubjectKind subject_kind = SubjectKind::Element;
  RecordId subject;
  // The view whose node the finding is about (a nesting without relationship): "Tonen" opens
  // that view, whichever other views show the element too.
  std::optional<RecordId> view;

  friend bool operator==(const Finding&, const Finding&) = default;
};

// Which severities the validation window lists.
struct ValidationFilter {
  bool errors = true;
  bool warnings = true;
  bool tips = false;

  bool shows(Severity severity) const {
    switch (severity) {
      case Severity::Error: return errors;
      case Severity::Warning: return warnings;
      case Severity::Tip: return tips;
    }
    return false;
  }
  friend bool operator==(const ValidationFilter&, const ValidationFilter&) = default;
};

// What "Tonen" asks for: the subject of one finding.
struct ShowRequest {
  SubjectKind kind = SubjectKind::Element;
  RecordId subject;
  std::optional<RecordId> view;  // the finding's view, when it names one

  friend bool operator==(const ShowRequest&, const ShowRequest&) = default;
};

// "Fouten", "Waarschuwingen", "Tips".
std::string_view severity_label(Severity severity);

// The findings in three passes (relationships, elements, views, each in document order),
// then stably sorted by severity: within one severity the order of the passes and records.
std::vector<Finding> validate_model(const Document& document);

// An element in messages: `Business Actor "Naam"` (the name untrimmed), `Business Actor
// (zonder naam)` for a name of only white space, "?" when there is no such element. (The
// messages of validate_model name, of two elements with one id, the first in the model.)
std::string element_label(const Document& document, const RecordId& element);

// The element of every node of every view, in view and node order (repeats kept).
std::vector<RecordId> elements_in_views(const Document& document);

// The number of findings of each severity, whatever the filter says.
std::array<std::size_t, kSeverityCount> severity_counts(const std::vector<Finding>& findings);

// What the validation window lists of one findings list under one filter: the counts of each
// severity and the findings that pass the filter, kept while neither the list (by its version,
// which changes whenever the list does; 0 for unknown) nor the filter changes.
struct ValidationRows {
  std::uint64_t version = 0;
  ValidationFilter filter;
  std::array<std::size_t, kSeverityCount> counts{};
  std::vector<const Finding*> listed;  // into the findings list
};

// The rows of the findings under the filter, made anew unless `rows` holds them already.
void list_findings(const std::vector<Finding>& findings, std::uint64_t version, const ValidationFilter& filter,
                   ValidationRows& rows);

// The label of a severity's checkbox: "{} ({})", e.g. "Tips (4)".
std::string severity_toggle_label(Severity severity, std::size_t count);

// What the panel says instead of a list: "Geen problemen gevonden." without findings,
// "Niets te melden in de gekozen soorten." when the filter hides them all; none when some
// finding is listed.
std::optional<std::string_view> validation_empty_text(const std::vector<Finding>& findings,
                                                      const ValidationFilter& filter);

}  // namespace korvane
