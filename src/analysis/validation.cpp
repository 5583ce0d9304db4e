#include "analysis/validation.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/rules.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// A relationship counted for duplicates: its kind with the payload that counts (the access kind
// of an Access, the direction of an Association) and its two ends.
struct RelationshipKey {
  std::uint8_t kind = 0;
  std::uint8_t payload = 0;
  RecordId source;
  RecordId target;
  friend bool operator==(const RelationshipKey&, const RelationshipKey&) = default;
};

struct RelationshipKeyHash {
  std::size_t operator()(const RelationshipKey& key) const {
    const RecordIdHash hash;
    std::size_t h = hash(key.source);
    h ^= hash(key.target) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h ^ (static_cast<std::size_t>(key.kind) << 8 | key.payload) * 0x100000001b3ULL;
  }
};

RelationshipKey key_of(const Relationship& relationship) {
  const RelationshipType kind = relationship.kind;
  const bool payload_counts = kind == RelationshipType::Access || kind == RelationshipType::Association;
  return RelationshipKey{static_cast<std::uint8_t>(kind.code), payload_counts ? kind.payload : std::uint8_t{0},
                         relationship.source, relationship.target};
}

std::string label_of(const Element& element) {
  const std::string_view type = element_type_display_name(element.kind);
  if (trim(element.name).empty()) return std::string(type) + " (zonder naam)";
  return std::string(type) + " \"" + element.name + "\"";
}

std::string view_text(std::string_view before, const Diagram& view, std::string_view after) {
  return std::string(before) + "\"" + view.name + "\"" + std::string(after);
}

void add(std::vector<Finding>& findings, std::string message, Severity severity, SubjectKind kind,
         const RecordId& subject, std::optional<RecordId> view = std::nullopt) {
  findings.push_back(Finding{std::move(message), severity, kind, subject, view});
}

void check_relationships(const Model& model, std::vector<Finding>& findings) {
  std::unordered_map<RelationshipKey, std::size_t, RelationshipKeyHash> counts;
  counts.reserve(model.relationships.size());
  for (const Relationship& relationship : model.relationships) {
    const std::string kind(relationship_type_name(relationship.kind));
    const Element* source = model.element(relationship.source);
    const Element* target = model.element(relationship.target);
    if (source == nullptr || target == nullptr) {
      add(findings, kind + " verwijst naar een element dat niet bestaat", Severity::Error, SubjectKind::Relationship,
          relationship.id);
      continue;
    }
    if (!is_allowed(relationship.kind, source->kind, target->kind)) {
      add(findings, kind + " van " + label_of(*source) + " naar " + label_of(*target) + " is in ArchiMate niet toegestaan",
          Severity::Error, SubjectKind::Relationship, relationship.id);
    }
    if (++counts[key_of(relationship)] == 2) {
      add(findings, kind + " van " + label_of(*source) + " naar " + label_of(*target) + " komt meer dan eens voor",
          Severity::Warning, SubjectKind::Relationship, relationship.id);
    }
  }
}

void check_elements(const Document& document, std::vector<Finding>& findings) {
  const Model& model = document.model;
  IdSet related;
  related.reserve(model.relationships.size() * 2);
  for (const Relationship& relationship : model.relationships) {
    related.insert(relationship.source);
    related.insert(relationship.target);
  }
  IdSet shown;
  for (const Diagram& view : document.diagrams) {
    for (const Node& node : view.nodes) shown.insert(node.element);
  }
  // Names per type, lower-cased and trimmed.
  std::array<std::unordered_map<std::string, std::size_t>, kElementTypeCount> names;

  for (const Element& element : model.elements) {
    const std::string_view name = trim(element.name);
    const bool named = !name.empty();
    if (!named) {
      add(findings, std::string(element_type_display_name(element.kind)) + " heeft geen naam", Severity::Warning,
          SubjectKind::Element, element.id);
    } else if (++names[index_of(element.kind)][to_lower(name)] == 2) {
      add(findings, label_of(element) + " komt meer dan eens voor", Severity::Warning, SubjectKind::Element,
          element.id);
    }
    if (!related.contains(element.id)) {
      add(findings, label_of(element) + " heeft geen relaties", Severity::Warning, SubjectKind::Element, element.id);
    }
    if (!shown.contains(element.id)) {
      add(findings, label_of(element) + " staat in geen enkele view", Severity::Tip, SubjectKind::Element, element.id);
    }
    if (named && trim(element.documentation).empty()) {
      add(findings, label_of(element) + " heeft geen documentatie", Severity::Tip, SubjectKind::Element, element.id);
    }
  }
}

void check_views(const Document& document, std::vector<Finding>& findings) {
  IdSet views;
  for (const Diagram& view : document.diagrams) views.insert(view.id);
  for (const Diagram& view : document.diagrams) {
    if (view.nodes.empty() && view.view_refs.empty()) {
      add(findings, view_text("View ", view, " is leeg"), Severity::Tip, SubjectKind::View, view.id);
    }
    const bool nesting_needs_relationship = view.notation != Notation::Bpmn && view.notation != Notation::Dmn;
    for (const Node& node : view.nodes) {
      if (document.model.element(node.element) == nullptr) {
        add(findings, view_text("View ", view, " toont een element dat niet bestaat"), Severity::Error,
            SubjectKind::View, view.id);
      }
      if (node.parent && !node.nesting && nesting_needs_relationship) {
        add(findings, element_label(document, node.element) + view_text(" is in view ", view, " genest zonder relatie"),
            Severity::Error, SubjectKind::Element, node.element, view.id);
      }
    }
    for (const ViewRef& reference : view.view_refs) {
      if (!views.contains(reference.view)) {
        add(findings, view_text("View ", view, " verwijst naar een view die niet bestaat"), Severity::Error,
            SubjectKind::View, view.id);
      }
    }
  }
}

}  // namespace

std::string_view severity_label(Severity severity) {
  switch (severity) {
    case Severity::Error: return "Fouten";
    case Severity::Warning: return "Waarschuwingen";
    case Severity::Tip: return "Tips";
  }
  return "";
}

std::string element_label(const Document& document, const RecordId& element) {
  const Element* found = document.model.element(element);
  return found != nullptr ? label_of(*found) : std::string("?");
}

std::vector<RecordId> elements_in_views(const Document& document) {
  std::vector<RecordId> ids;
  for (const Diagram& view : document.diagrams) {
    for (const Node& node : view.nodes) ids.push_back(node.element);
  }
  return ids;
}

std::vector<Finding> validate_model(const Document& document) {
  std::vector<Finding> findings;
  check_relationships(document.model, findings);
  check_elements(document, findings);
  check_views(document, findings);
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
  return findings;
}

std::array<std::size_t, kSeverityCount> severity_counts(const std::vector<Finding>& findings) {
  std::array<std::size_t, kSeverityCount> counts{};
  for (const Finding& finding : findings) ++counts[static_cast<std::size_t>(finding.severity)];
  return counts;
}

std::string severity_toggle_label(Severity severity, std::size_t count) {
  return std::string(severity_label(severity)) + " (" + std::to_string(count) + ")";
}

std::optional<std::string_view> validation_empty_text(const std::vector<Finding>& findings,
                                                      const ValidationFilter& filter) {
  if (findings.empty()) return "Geen problemen gevonden.";
  const bool listed =
      std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return filter.shows(f.severity); });
  if (listed) return std::nullopt;
  return "Niets te melden in de gekozen soorten.";
}

}  // namespace korvane
