#pragma once
// The in-memory XML tree of an exchange-format file, read safely: no document type is
// processed, no entity is expanded and nothing outside the text is fetched; the nesting depth
// is capped and every walk over the tree is iterative.
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace korvane {

// One attribute: its local name (the part after the first colon) and its value with entity
// and character references resolved.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// A run of records that an XmlTree holds in one block: read like a constant vector.
template <class T>
class XmlRun {
 public:
  XmlRun() = default;
  XmlRun(const T* first, std::size_t count) : first_(first), count_(count) {}
  const T* begin() const { return first_; }
  const T* end() const { return first_ + count_; }
  std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
  std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t i) const { return first_[i]; }

 private:
  const T* first_ = nullptr;
  std::size_t count_ = 0;
};

// One element of the tree. Every text, attribute and child lives in the XmlTree that holds
// the node.
struct XmlNode {
  std::string_view name;             // local name: "model" for "archimate:model"
  XmlRun<XmlAttribute> attributes;   // by local name; a later equal local name wins
  XmlRun<XmlNode> children;          // child elements in document order
  std::string_view text;             // own character data and CDATA, concatenated, untrimmed

  // The attribute of that local name, or none.
  std::optional<std::string_view> attr(std::string_view local_name) const;
  // The first child element of that name, or null.
  const XmlNode* child(std::string_view child_name) const;
  // The text of the first child of that name, trimmed of white space; empty without one.
  std::string_view child_text(std::string_view child_name) const;
};

// The attribute read as a 32-bit decimal number (white space around it allowed); 0 when it is
// missing or no number. A value that is not finite, or whose magnitude exceeds
// kMaxImportedCoordinate, also gives 0 and sets `*refused` when given.
float xml_attr_f32(const XmlNode& node, std::string_view name, bool* refused = nullptr);

// Coordinates beyond this magnitude are taken for damage, not for a drawing.
inline constexpr float kMaxImportedCoordinate = 1.0e6f;

// Deepest element nesting that is read; a deeper file is refused (the common XML readers and
// validators stop at the same depth).
inline constexpr std::size_t kMaxXmlDepth = 256;

// The parsed text: the document element (the last top-level element) and the storage its
// texts, attributes and children live in.
class XmlTree {
 public:
  XmlTree();
  ~XmlTree();
  XmlTree(XmlTree&&) noexcept;
  XmlTree& operator=(XmlTree&&) noexcept;

  const XmlNode& root() const { return root_; }
  // The text held a document type declaration (skipped: nothing in it is used).
  bool had_doctype() const { return had_doctype_; }

 private:
  friend Result<XmlTree> read_xml_tree(std::string_view text);
  struct Storage;
  std::unique_ptr<Storage> storage_;  // the text the names and texts point into, the runs
  XmlNode root_;
  bool had_doctype_ = false;
};

// Reads the whole text. Failures, each one Dutch message:
//  - "leeg bestand" when the text holds no element;
//  - "ongeldige XML: {}" for malformed XML (with the position), text that is not UTF-8 or holds
//    a NUL byte, a character reference to U+0000, a surrogate or beyond U+10FFFF, or nesting
//    deeper than kMaxXmlDepth;
//  - "ongeldige XML: te veel sluittags" for an end tag without its start tag;
//  - the description alone for a start tag whose attributes cannot be read (malformed,
//    repeated, or holding an undefined entity).
// In text, the five predefined entities and character references are resolved and any other
// entity reference is dropped; a document type with its entity declarations is skipped.
Result<XmlTree> read_xml_tree(std::string_view text);

}  // namespace korvane
