#pragma once
// The repository, or one view with what it shows, as a document of the ArchiMate Model
// Exchange File Format (3.1 schemas). The writer reads the document only and cannot fail; the
// caller writes the text to disk.
//
// Written: the model name; elements with name, documentation, criticality, owner and cost;
// relationships with name and RACI letter; the folder tree of the views (whole repository
// only); the property definitions in use; per view its nodes, nested as on the canvas, its
// view references and notes (as Label nodes, a reference with a viewRef) and its connections
// with bendpoints, shifted only as far as keeps every coordinate non-negative (a view whose
// content lies at positive coordinates is written where it lies). Texts keep their carriage
// returns (written as character references). A nesting relationship has no line, except where
// another relationship of a nesting kind joins the same two elements: then a connection of
// type NestingRelationship names the one the nesting stands for.
// Not written: notations, BPMN and DMN shapes, ERD columns and cardinalities, decision tables.
//
// So that every file validates and every drawn node reaches the file:
//  - a relationship is written only when both its ends are written elements;
//  - a node whose parent is not written, or that sits in a cycle of parents, is written at the
//    top level of its view; nesting deeper than kMaxWrittenNestingDepth continues there too;
//  - the folders likewise (a folder of a cycle or below the depth limit is not written);
//  - a record id met twice is written once;
//  - without any view the views block is left out (the schema wants at least one view in it).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/document.hpp"

namespace korvane {

// Deepest nesting of nodes (and of folders) written as nesting; deeper content is written one
// level up at the top. Keeps the file within the depth every XML reader accepts.
inline constexpr std::size_t kMaxWrittenNestingDepth = 100;

// The whole repository (no view given) or the view at that position with the elements and
// relationships it shows. The position must name a view.
std::string write_ameff(const Document& document, std::optional<std::size_t> view);

inline std::string write_ameff_model(const Document& document) { return write_ameff(document, std::nullopt); }
inline std::string write_ameff_view(const Document& document, std::size_t view) { return write_ameff(document, view); }

// The property list of an element: (definition identifier, value) for a set criticality, an
// owner that is not blank (trimmed) and a set cost, in that order.
std::vector<std::pair<std::string_view, std::string>> ameff_element_properties(const Element& element);

// The shortest decimal text that reads back as the same amount: point as decimal separator, no
// exponent, no grouping, no fraction part for whole amounts ("1500", "1234.5", "-80").
std::string amount_text(double amount);

}  // namespace korvane
