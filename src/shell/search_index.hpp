#pragma once
// The search over the model's elements, kept between frames and following the elements' change
// log, so that neither a new query nor a changed element lower-cases the whole model again.
//
// A query's words never contain white space, and the text an element is matched against (its
// name, type name and documentation, lower-cased and joined by line feeds) is searched byte by
// byte: so a word occurs in it exactly when it occurs in one of the text's runs without white
// space, its tokens. The index keeps each element's distinct tokens as numbers into one
// dictionary of the model's tokens. A word is first looked for in the dictionary, once, which
// marks the tokens that contain it; an element then passes when each word has a marked token
// among the element's. Only changed elements are taken apart into tokens again, and a query that
// asks at least what the one before asked (its words contain the earlier words) looks only at
// the earlier matches. A word that is no well-formed UTF-8 is matched the plain way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/record_list.hpp"
#include "model/records.hpp"
#include "model/search_filter.hpp"

namespace korvane {

class SearchIndex {
 public:
  // Brings the tokens up to date with the model's elements and the matches with them.
  void refresh(const Model& model);

  // The elements that pass the filter and every one of `words` (search_pieces of a query), as
  // positions in the model's element list, ascending. Valid until the next call or refresh.
  const std::vector<std::uint32_t>& matches(const Model& model, const ElementFilter& filter,
                                            const std::vector<std::string>& words);

  // Changes whenever the matches may have.
  std::uint64_t version() const { return version_; }

  // For tests and benchmarks: how many elements were taken apart into tokens in all, and how
  // many were tested against a query in the last match.
  std::size_t tokenized() const { return tokenized_; }
  std::size_t last_tested() const { return last_tested_; }

 private:
  struct Entry {
    ElementType kind = ElementType::Resource;
    std::vector<std::uint32_t> tokens;  // distinct, ascending
  };

  void rebuild(const Model& model);
  void tokenize(const Element& element, Entry& entry, std::vector<std::string_view>& scratch, std::string& text);
  void release(const Entry& entry);
  std::uint32_t intern(std::string_view token);
  void compact_dictionary();
  // Per word, the tokens containing it; false when a word must be matched the plain way.
  bool mark_words(const std::vector<std::string>& words);
  bool entry_passes(const Entry& entry) const;
  void match_all(const Model& model, const std::vector<std::uint32_t>* within);

  ListCursor cursor_;
  std::vector<Entry> entries_;  // in model order
  // The dictionary: each token's text in `texts_` (after a line feed, so no word spans two),
  // where it starts, how many entries hold it, and its number by text.
  std::string texts_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> uses_;
  std::vector<std::uint32_t> free_;
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::size_t dead_bytes_ = 0;

  // The query matched last and its result.
  bool matched_ = false;
  bool plain_ = false;  // some word is matched the plain way
  ElementFilter filter_;
  std::vector<std::string> words_;
  std::vector<std::vector<std::uint64_t>> marks_;  // per word, a bit per token number
  std::vector<std::uint32_t> matches_;
  std::uint64_t version_ = 0;
  std::size_t tokenized_ = 0;
  std::size_t last_tested_ = 0;
};

}  // namespace korvane
