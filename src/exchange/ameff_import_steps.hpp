#pragma once
// The steps of the exchange-format import after the model (ameff_reader.cpp): the views and
// the organizations, and the tally of what the import leaves out. Internal to the exchange
// folder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/identifier_table.hpp"
#include "exchange/xml_tree.hpp"
#include "model/document.hpp"

namespace korvane {

// An imported element or relationship: its id and its position in the model's list of
// elements or of relationships.
struct ImportedRecord {
  RecordId id;
  std::uint32_t position = 0;
  bool element = false;
};

// Exchange identifiers of the imported elements and relationships (one table; an identifier
// belongs to the first imported record that has it, a later record with it is skipped) and of
// the imported views (likewise: the first view of an identifier keeps it); the ends of every
// imported relationship by element position, in model order.
struct AmeffLookups {
  IdentifierTable<ImportedRecord> record_ids;
  IdentifierTable<std::size_t> view_positions;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> relationship_ends;
};

// What the file holds that the import does not take over and reports no message of its own
// for, by kind, in the order of the report.
enum class LeftOut : unsigned char {
  ElementWithoutType,       // an element without identifier or type
  RelationshipWithoutType,  // a relationship without attributes or of a type that does not exist here
  Property,                 // a property other than criticality, owner, cost and RACI
  Documentation,            // documentation other than that of an element
  Viewpoint,                // the viewpoint of a view
  Container,                // a node that shows no element (what it holds is read)
  NodeOfMissingElement,     // a node whose element was not imported
  RepeatedNode,             // a second node of an element in one view
  Label,                    // a label of its own on an element node or a connection
  ViewRefOfConcept,         // a viewRef on an element node or a connection
  Style,                    // the style of a node or connection
  Line,                     // a connection that shows no relationship
  ConnectionOfMissingRelationship,  // a connection whose relationship was not imported
  ElementFolder,            // a folder of the organizations that holds no view
};
inline constexpr std::size_t kLeftOutKinds = 14;

struct AmeffTally {
  std::array<std::size_t, kLeftOutKinds> counts{};
  void add(LeftOut kind, std::size_t n = 1) { counts[static_cast<std::size_t>(kind)] += n; }
  std::size_t of(LeftOut kind) const { return counts[static_cast<std::size_t>(kind)]; }
};

// One line per kind with a count, "niet overgenomen: 3 stijlen (...)", appended in kind order.
void report_left_out(const AmeffTally& tally, std::vector<std::string>& messages);

// The message subject of a record of the file: the kind word, its identifier (when it has
// one) and its name in double quotes (when it is not empty): `View id-3 "Overzicht"`.
std::string described(std::string_view kind, std::string_view identifier, std::string_view name);

// A name in a message: in double quotes, or "(zonder naam)" when it is blank.
std::string quoted_name(std::string_view name);

// The message of a record of the file skipped because an imported record holds its identifier
// already: the record's kind word or type, the identifier, its name, and the kind word and
// name of the first record: `View v "Tweede" overgeslagen: de identificatie v is al van view
// "Eerste"`.
std::string taken_identifier(std::string_view type, std::string_view identifier, std::string_view name,
                             std::string_view first_kind, std::string_view first_name);

// The views of `views/diagrams` appended to the document (the views of a new document when
// there are none), with their nodes, notes, view references (resolved once every view is
// read) and connections; a message per view whose coordinates were unusable and per view
// reference to a view the file does not hold. A view whose identifier an earlier view holds is
// skipped with a message: references and folder items of that identifier mean the first.
void read_ameff_views(const XmlNode& model, Document& document, AmeffLookups& lookups, AmeffTally& tally,
                      std::vector<std::string>& messages);

// The items of the first `organizations` turned into folders of the imported views; within a
// tree of views, folders without views are kept too.
void read_ameff_organizations(const XmlNode& model, Document& document, const AmeffLookups& lookups,
                              AmeffTally& tally);

}  // namespace korvane
