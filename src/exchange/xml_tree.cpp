#include "exchange/xml_tree.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <utility>

#include "model/text_hash.hpp"
#include "persist/text_position.hpp"
#include "persist/utf8_check.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Runs of records in blocks that never move: a run is taken from the current block, or from a
// block of its own when it is large.
template <class T>
class RunBlocks {
 public:
  T* take(std::size_t n) {
    if (n == 0) return nullptr;
    if (n > kBlock / 4) return blocks_.emplace_back(std::make_unique<T[]>(n)).get();
    if (used_ + n > kBlock || current_ == nullptr) {
      current_ = blocks_.emplace_back(std::make_unique<T[]>(kBlock)).get();
      used_ = 0;
    }
    T* run = current_ + used_;
    used_ += n;
    return run;
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  std::vector<std::unique_ptr<T[]>> blocks_;
  T* current_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace

struct XmlTree::Storage {
  std::string text;  // the file's text, parsed in place: every name and most texts point into it
  RunBlocks<XmlNode> nodes;  // the children of one node in one run
  RunBlocks<XmlAttribute> attributes;  // the attributes of one node in one run
  std::deque<std::string> decoded;  // texts that needed references resolved or joining
};

XmlTree::XmlTree() = default;
XmlTree::~XmlTree() = default;
XmlTree::XmlTree(XmlTree&&) noexcept = default;
XmlTree& XmlTree::operator=(XmlTree&&) noexcept = default;

std::optional<std::string_view> XmlNode::attr(std::string_view local_name) const {
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    if (it->name == local_name) return it->value;
  }
  return std::nullopt;
}

const XmlNode* XmlNode::child(std::string_view child_name) const {
  for (const XmlNode& c : children) {
    if (c.name == child_name) return &c;
  }
  return nullptr;
}

namespace {

// trim, with the common case of a text that starts and ends with a printable ASCII character
// (no white space of any kind at either end) answered at once.
std::string_view trimmed(std::string_view text) {
  auto printable = [](char c) { return c > ' ' && c < '\x7F'; };
  if (!text.empty() && printable(text.front()) && printable(text.back())) return text;
  return trim(text);
}

}  // namespace

std::string_view XmlNode::child_text(std::string_view child_name) const {
  const XmlNode* c = child(child_name);
  return c == nullptr ? std::string_view{} : trimmed(c->text);
}

float xml_attr_f32(const XmlNode& node, std::string_view name, bool* refused) {
  std::optional<std::string_view> value = node.attr(name);
  if (!value) return 0.0f;
  std::string_view text = trimmed(*value);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float v = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || end != text.data() + text.size()) return 0.0f;
  if (error != std::errc{} || !std::isfinite(v) || std::fabs(v) > kMaxImportedCoordinate) {
    // Out of range for a float (1e39), NaN, an infinity, or far beyond any drawing.
    if (refused != nullptr) *refused = true;
    return 0.0f;
  }
  return v;
}

namespace {

constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_doctype;

std::string parser_fault(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory: return "onvoldoende geheugen";
    case pugi::status_unrecognized_tag: return "onbekend soort tag";
    case pugi::status_bad_pi: return "fout in de XML-declaratie of een verwerkingsinstructie";
    case pugi::status_bad_comment: return "fout in commentaar";
    case pugi::status_bad_cdata: return "fout in een CDATA-sectie";
    case pugi::status_bad_doctype: return "fout in de documenttypedeclaratie";
    case pugi::status_bad_pcdata: return "fout in tekst";
    case pugi::status_bad_start_element: return "fout in een begintag";
    case pugi::status_bad_attribute: return "fout in een attribuut";
    case pugi::status_bad_end_element: return "fout in een sluittag";
    case pugi::status_end_element_mismatch:
      return "een sluittag past niet bij zijn begintag, of een element is niet gesloten";
    default: return "onleesbare XML";
  }
}

std::string position_of(std::string_view text, std::size_t offset) {
  LineTable lines;
  lines.build(text.data(), text.size());
  const auto [line, column] = lines.locate(offset);
  return text_position(line == 0 ? 1 : line, column);
}

// Whether the end tag at `offset` closes nothing: the text before it is complete XML.
bool is_surplus_end_tag(std::string_view text, std::size_t offset) {
  if (offset > text.size()) return false;
  std::size_t lt = text.rfind('<', offset);
  if (lt == std::string_view::npos || lt + 1 >= text.size() || text[lt + 1] != '/') return false;
  pugi::xml_document prefix;
  return prefix.load_buffer(text.data(), lt, kParseOptions, pugi::encoding_utf8).status == pugi::status_ok;
}

enum class RefContext { Text, Attribute };

struct DecodeFault {
  std::string message;
};

bool is_name_byte(char c) {
  return c != ';' && c != '&' && c != '<' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '"' &&
         c != '\'';
}

// Resolves the references of `raw` into `out`. Predefined entities and character references
// give their characters; another entity is dropped in text and refused in an attribute; an
// ampersand that starts no reference stays as it is.
std::optional<DecodeFault> resolve_references(std::string_view raw, RefContext context, std::string& out) {
  out.reserve(out.size() + raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    std::size_t end = amp + 1;
    while (end < raw.size() && end - amp <= 64 && is_name_byte(raw[end])) ++end;
    if (end >= raw.size() || raw[end] != ';' || end == amp + 1) {
      out.push_back('&');  // no reference: kept
      i = amp + 1;
      continue;
    }
    const std::string_view name = raw.substr(amp + 1, end - amp - 1);
    i = end + 1;
    if (name[0] == '#') {
      const bool hex = name.size() > 1 && name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) {
          ok = false;
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (value > 0x10FFFF) {
          ok = false;
          break;
        }
      }
      if (!ok || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        return DecodeFault{"tekenverwijzing &" + std::string(name) +
                           "; naar een teken dat niet bestaat of niet in XML mag"};
      }
      append_utf8(out, static_cast<char32_t>(value));
      continue;
    }
    if (name == "lt") out.push_back('<');
    else if (name == "gt") out.push_back('>');
    else if (name == "quot") out.push_back('"');
    else if (name == "apos") out.push_back('\'');
    else if (name == "amp") out.push_back('&');
    else if (context == RefContext::Attribute) {
      return DecodeFault{"onbekende entiteit &" + std::string(name) + ";"};
    }
    // An unknown entity in text is dropped: nothing is expanded.
  }
  return std::nullopt;
}

std::string too_deep_message() {
  return "ongeldige XML: de elementen zijn dieper genest dan " + std::to_string(kMaxXmlDepth) + " niveaus";
}

// The qualified name of a tag or attribute and its local name (the part after the first
// colon), found in one pass over the short name.
struct Names {
  std::string_view qualified;
  std::string_view local;
};
Names names_of(const char* name) {
  const char* colon = nullptr;
  const char* end = name;
  for (; *end != '\0'; ++end) {
    if (*end == ':' && colon == nullptr) colon = end;
  }
  const std::string_view qualified(name, static_cast<std::size_t>(end - name));
  return {qualified, colon == nullptr ? qualified : qualified.substr(static_cast<std::size_t>(colon - name) + 1)};
}

std::string_view view_of(const char* s) { return std::string_view(s, std::strlen(s)); }

}  // namespace

Result<XmlTree> read_xml_tree(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (const std::size_t bad = invalid_utf8_offset(text); bad != std::string_view::npos) {
    return Error{"ongeldige XML: het bestand is geen geldige UTF-8-tekst " + position_of(text, bad)};
  }
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return Error{"ongeldige XML: het bestand bevat een NUL-teken " + position_of(text, nul)};
  }

  XmlTree tree;
  tree.storage_ = std::make_unique<XmlTree::Storage>();
  XmlTree::Storage& storage = *tree.storage_;
  storage.text.assign(text);
  // Parsed in place, so that the parser's own structures can go as soon as the tree is made.
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(storage.text.data(), storage.text.size(), kParseOptions, pugi::encoding_utf8);
  if (parsed.status == pugi::status_no_document_element) return Error{"leeg bestand"};
  if (parsed.status != pugi::status_ok) {
    const auto offset = static_cast<std::size_t>(parsed.offset < 0 ? 0 : parsed.offset);
    if (parsed.status == pugi::status_end_element_mismatch && is_surplus_end_tag(text, offset)) {
      return Error{"ongeldige XML: te veel sluittags"};
    }
    const std::string description = parser_fault(parsed.status) + " " + position_of(text, offset);
    if (parsed.status == pugi::status_bad_attribute) return Error{description};
    return Error{"ongeldige XML: " + description};
  }

  pugi::xml_node document_element;
  for (pugi::xml_node top = document.first_child(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_element) document_element = top;
    if (top.type() == pugi::node_doctype) tree.had_doctype_ = true;
  }
  if (!document_element) return Error{"leeg bestand"};

  struct Pending {
    pugi::xml_node source;
    XmlNode* target;
    std::size_t depth;
  };
  std::vector<Pending> stack;
  stack.push_back({document_element, &tree.root_, 1});
  std::vector<XmlAttribute> attributes;
  std::string scratch;
  std::vector<std::string_view> qualified_names;
  std::unordered_set<std::string_view, KeyedTextHash> seen_names;  // keyed: the names are the file's
  while (!stack.empty()) {
    const Pending item = stack.back();
    stack.pop_back();
    if (item.depth > kMaxXmlDepth) return Error{too_deep_message()};
    XmlNode& node = *item.target;
    const auto [qualified, local] = names_of(item.source.name());
    node.name = local;

    // Attributes: a repeated name or an unreadable value refuses the start tag.
    attributes.clear();
    qualified_names.clear();
    seen_names.clear();
    for (pugi::xml_attribute a = item.source.first_attribute(); a; a = a.next_attribute()) {
      const auto [name, local] = names_of(a.name());
      bool repeated = false;
      if (qualified_names.size() < 16) {
        // Attribute names are short and mostly differ in their first letter.
        for (const std::string_view earlier : qualified_names) {
          if (earlier.size() == name.size() && (name.empty() || earlier.front() == name.front()) && earlier == name) {
            repeated = true;
          }
        }
        qualified_names.push_back(name);
        if (qualified_names.size() == 16) seen_names.insert(qualified_names.begin(), qualified_names.end());
      } else {
        repeated = !seen_names.insert(name).second;
      }
      if (repeated) {
        return Error{"attribuut \"" + std::string(name) + "\" staat twee keer in <" + std::string(qualified) + ">"};
      }
      std::string_view value = view_of(a.value());
      if (value.find('&') != std::string_view::npos) {
        scratch.clear();
        if (std::optional<DecodeFault> fault = resolve_references(value, RefContext::Attribute, scratch)) {
          return Error{fault->message + " in attribuut \"" + std::string(name) + "\" van <" +
                       std::string(qualified) + ">"};
        }
        value = storage.decoded.emplace_back(std::move(scratch));
        scratch = std::string();
      }
      attributes.push_back(XmlAttribute{local, value});
    }
    XmlAttribute* run = storage.attributes.take(attributes.size());
    std::copy(attributes.begin(), attributes.end(), run);
    node.attributes = XmlRun<XmlAttribute>(run, attributes.size());

    // Character data in document order, and the child elements.
    std::size_t element_count = 0;
    std::size_t text_pieces = 0;
    bool needs_decoding = false;
    std::string_view single_piece;
    for (pugi::xml_node c = item.source.first_child(); c; c = c.next_sibling()) {
      const pugi::xml_node_type type = c.type();
      if (type == pugi::node_element) {
        ++element_count;
      } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
        ++text_pieces;
        single_piece = view_of(c.value());
        if (type == pugi::node_pcdata && single_piece.find('&') != std::string_view::npos) needs_decoding = true;
      }
    }
    if (text_pieces == 1 && !needs_decoding) {
      node.text = single_piece;
    } else if (text_pieces > 0) {
      std::string joined;
      for (pugi::xml_node c = item.source.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_cdata) {
          joined.append(c.value());
        } else if (c.type() == pugi::node_pcdata) {
          if (std::optional<DecodeFault> fault = resolve_references(view_of(c.value()), RefContext::Text, joined)) {
            return Error{"ongeldige XML: " + fault->message + " in <" + std::string(qualified) + ">"};
          }
        }
      }
      node.text = storage.decoded.emplace_back(std::move(joined));
    }
    XmlNode* children = storage.nodes.take(element_count);
    node.children = XmlRun<XmlNode>(children, element_count);
    std::size_t k = element_count;
    // Pushed last child first, so that the tree is filled in document order.
    for (pugi::xml_node c = item.source.last_child(); c; c = c.previous_sibling()) {
      if (c.type() != pugi::node_element) continue;
      --k;
      stack.push_back({c, children + k, item.depth + 1});
    }
  }
  return tree;
}

}  // namespace korvane
