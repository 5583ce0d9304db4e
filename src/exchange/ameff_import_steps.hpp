#pragma once
// The steps of the exchange-format import after the model (ameff_reader.cpp): the views and
// the organizations. Internal to the exchange folder.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/xml_tree.hpp"
#include "model/document.hpp"

namespace korvane {

// Exchange identifiers of the imported elements and relationships (one table; a later equal
// identifier replaces the earlier entry) and of the imported views.
struct AmeffLookups {
  std::unordered_map<std::string_view, RecordId> record_ids;
  std::unordered_map<std::string_view, std::size_t> view_positions;
};

// The views of `views/diagrams` appended to the document (the views of a new document when
// there are none); a message per view whose coordinates were unusable.
void read_ameff_views(const XmlNode& model, Document& document, AmeffLookups& lookups,
                      std::vector<std::string>& messages);

// The items of the first `organizations` turned into folders of the imported views.
void read_ameff_organizations(const XmlNode& model, Document& document, const AmeffLookups& lookups);

}  // namespace korvane
