/*
 * Answers element searches from a dictionary of numbered tokens with a use count for each. A call
 * to matches() first runs refresh(), which follows the element changes since the cursor or
 * rebuilds everything; only then is the query compared with the last one and elements tested.
 * Entries and marks share the dictionary's token numbers, so renumbering the tokens drops the last
 * result through `matched_`. A query that cannot be marked is tested on the model's elements
 * instead of the entries.
 */
#include "shell/search_index.hpp"

#include <algorithm>

#include "model/list_follow.hpp"
#include "persist/parallel_tasks.hpp"
#include "persist/utf8_check.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Calls `token` with each run of `text` without white space, as split_white_space cuts it.
template <class Token>
void for_each_token(std::string_view text, Token token) {
  std::size_t i = 0;
  std::size_t start = std::string_view::npos;
  while (i < text.size()) {
    // The place before the code point is read, because `i` moves past it: a token must end before
    // the blank, however many bytes the blank has.
    const std::size_t at = i;
    const auto byte = static_cast<unsigned char>(text[i]);
    bool blank;
    if (byte < 0x80) {
      blank = byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
      ++i;
    } else {
      blank = is_white_space(next_code_point(text, i));
    }
    if (blank) {
      if (start != std::string_view::npos) token(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) token(text.substr(start));
}

// The text an element is matched against (search_text).
void matched_text(const Element& element, std::string& text) {
  text.clear();
  append_lower_simple(text, element.name);
  text += '\n';
  append_lower_simple(text, element_type_display_name(element.kind));
  text += '\n';
  append_lower_simple(text, element.documentation);
}

// The distinct tokens of an element's text, sorted.
void distinct_tokens(const Element& element, std::string& text, std::vector<std::string_view>& tokens) {
  // The tokens are views into `text`, so they hold only until the caller's buffer is written
  // again.
  matched_text(element, text);
  tokens.clear();
  for_each_token(text, [&](std::string_view t) { tokens.push_back(t); });
  std::sort(tokens.begin(), tokens.end());
  tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
}

// A filter that lets through no element the other one stops.
bool filter_within(const ElementFilter& narrower, const ElementFilter& wider) {
  // False is the careful answer: it costs a test of all elements, while a wrong true would lose
  // matches. One kind lies within a category when the category's layer is the kind's own.
  if (std::holds_alternative<ElementFilter::All>(wider.choice)) return true;
  if (narrower == wider) return true;
  const auto* kind = std::get_if<ElementFilter::Kind>(&narrower.choice);
  const auto* category = std::get_if<ElementFilter::Category>(&wider.choice);
  return kind != nullptr && category != nullptr && layer_of(kind->kind) == category->layer;
}

// Every element that passes the new words passes the old ones: each old word lies in a new one.
bool words_within(const std::vector<std::string>& newer, const std::vector<std::string>& older) {
  // With "an" before and "plan" now, whatever contains "plan" contains "an". Without older words
  // the answer is true.
  return std::all_of(older.begin(), older.end(), [&](const std::string& old) {
    return std::any_of(newer.begin(), newer.end(),
                       [&](const std::string& word) { return word.find(old) != std::string::npos; });
  });
}

// Versions differ between indexes too, so that a version seen of another document's matches
// never comes again.
std::uint64_t next_version() {
  static std::uint64_t last = 0;
  return ++last;
}

constexpr std::size_t kChunk = 4096;
// Below this many elements a rebuild runs on this thread alone.
constexpr std::size_t kParallelElements = 20'000;

}  // namespace

// The new number is the size of `starts_` before the token is added, which makes it the index into
// `starts_` and `uses_`. Each call counts one use, which release() takes back.
std::uint32_t SearchIndex::intern(std::string_view token) {
  auto [found, added] = numbers_.try_emplace(std::string(token), static_cast<std::uint32_t>(starts_.size()));
  const std::uint32_t number = found->second;
  if (added) {
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    texts_.append(token);
    texts_ += '\n';
    uses_.push_back(0);
    // A token that comes while a query is marked is marked for the words it contains.
    for (std::size_t w = 0; w < marks_.size(); ++w) {
      std::vector<std::uint64_t>& bits = marks_[w];
      // With two words of bits (numbers 0 to 127), token 128 needs a third. Growing here keeps
      // entry_passes() within the bits for every number in the dictionary.
      if (bits.size() * 64 <= number) bits.resize(number / 64 + 1, 0);
      if (token.find(words_[w]) != std::string_view::npos) bits[number / 64] |= std::uint64_t{1} << (number % 64);
    }
  } else if (uses_[number] == 0) {
    // The token was unused but still in the dictionary: the bytes release() counted as dead, its
    // line feed included, are in use again.
    dead_bytes_ -= token.size() + 1;
  }
  ++uses_[number];
  return number;
}

void SearchIndex::release(const Entry& entry) {
  for (const std::uint32_t t : entry.tokens) {
    // A token's length with its line feed is the distance to the next start, or to the end of
    // `texts_` for the last token.
    if (--uses_[t] == 0) dead_bytes_ += (t + 1 < starts_.size() ? starts_[t + 1] : texts_.size()) - starts_[t];
  }
}

void SearchIndex::tokenize(const Element& element, Entry& entry, std::vector<std::string_view>& scratch,
                           std::string& text) {
  // The entry's old tokens must have been released before this, since their numbers are
  // overwritten here and their uses could no longer be taken back.
  distinct_tokens(element, text, scratch);
  entry.kind = element.kind;
  entry.tokens.clear();
  for (const std::string_view t : scratch) entry.tokens.push_back(intern(t));
  // Interning went in order of text, and a token known from earlier may have a lower number than
  // the one before it.
  std::sort(entry.tokens.begin(), entry.tokens.end());
  ++tokenized_;
}

// The dictionary without the tokens no element holds any more, numbered anew.
void SearchIndex::compact_dictionary() {
  // Uses of 2, 0 and 1 give tokens 0 and 2 the new numbers 0 and 1. The 0 left for a dropped token
  // is never read, as no entry holds it. The order of the kept tokens stays, so the entries' lists
  // remain ascending.
  std::vector<std::uint32_t> renumbered(starts_.size(), 0);
  std::string texts;
  std::vector<std::uint32_t> starts;
  std::vector<std::uint32_t> uses;
  numbers_.clear();
  for (std::uint32_t t = 0; t < starts_.size(); ++t) {
    if (uses_[t] == 0) continue;
    const std::uint32_t end = t + 1 < starts_.size() ? starts_[t + 1] : static_cast<std::uint32_t>(texts_.size());
    const std::string_view token(texts_.data() + starts_[t], end - starts_[t] - 1);
    renumbered[t] = static_cast<std::uint32_t>(starts.size());
    numbers_.emplace(std::string(token), renumbered[t]);
    starts.push_back(static_cast<std::uint32_t>(texts.size()));
    texts.append(token);
    texts += '\n';
    uses.push_back(uses_[t]);
  }
  for (Entry& entry : entries_) {
    for (std::uint32_t& t : entry.tokens) t = renumbered[t];
  }
  texts_ = std::move(texts);
  starts_ = std::move(starts);
  uses_ = std::move(uses);
  dead_bytes_ = 0;
  // The marks still go by the old numbers; the next query marks the dictionary anew and tests
  // every element.
  matched_ = false;
}

// Every element taken apart anew: side by side on a large model, each thread with a
// dictionary of its own for its run of elements, merged into the index's one afterwards.
void SearchIndex::rebuild(const Model& model) {
  entries_.assign(model.elements.size(), Entry{});
  texts_.clear();
  starts_.clear();
  uses_.clear();
  numbers_.clear();
  dead_bytes_ = 0;
  matched_ = false;
  const std::size_t n = model.elements.size();
  struct Chunk {
    std::string texts;  // the chunk's tokens, each followed by a line feed
    std::vector<std::uint32_t> starts;
    std::vector<std::vector<std::uint32_t>> tokens;  // per element, into the chunk's tokens
  };
  // Rounded up: 5000 elements give two chunks, of 4096 and 904, and an empty model gives none.
  std::vector<Chunk> chunks((n + kChunk - 1) / kChunk);
  run_tasks(
      chunks.size(),
      [&](std::size_t c) {
        // Each task writes to its own chunk only and reads the model, so the tasks need no lock.
        // The shared dictionary is filled after them.
        Chunk& chunk = chunks[c];
        std::unordered_map<std::string_view, std::uint32_t> local;
        std::vector<std::string_view> tokens;
        std::vector<std::string> texts;  // the elements' texts, kept while `local` points into them
        const std::size_t begin = c * kChunk;
        const std::size_t end = std::min(n, begin + kChunk);
        // Sized once, before any view is taken: growing later could move the strings, and the keys
        // of `local` would point to old places.
        texts.resize(end - begin);
        chunk.tokens.resize(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
          distinct_tokens(model.elements[i], texts[i - begin], tokens);
          for (const std::string_view t : tokens) {
            auto [found, added] = local.try_emplace(t, static_cast<std::uint32_t>(local.size()));
            chunk.tokens[i - begin].push_back(found->second);
          }
        }
        chunk.starts.resize(local.size());
        // The map has no useful order, so the texts are first put in order of their numbers, which
        // the elements' lists already use.
        std::vector<std::string_view> by_number(local.size());
        for (const auto& [text, number] : local) by_number[number] = text;
        for (std::uint32_t k = 0; k < by_number.size(); ++k) {
          chunk.starts[k] = static_cast<std::uint32_t>(chunk.texts.size());
          chunk.texts.append(by_number[k]);
          chunk.texts += '\n';
        }
      },
      n < kParallelElements ? 1u : task_threads());
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    Chunk& chunk = chunks[c];
    std::vector<std::uint32_t> global(chunk.starts.size());
    for (std::size_t k = 0; k < chunk.starts.size(); ++k) {
      const std::uint32_t end =
          k + 1 < chunk.starts.size() ? chunk.starts[k + 1] : static_cast<std::uint32_t>(chunk.texts.size());
      // The line feed is left out: in "ab", "cde" with a line feed after each, the starts are 0
      // and 3, and the lengths 3 - 0 - 1 = 2 and 7 - 3 - 1 = 3.
      global[k] = intern(std::string_view(chunk.texts.data() + chunk.starts[k], end - chunk.starts[k] - 1));
      // A count may drop to zero here without touching `dead_bytes_`: at least one element of this
      // chunk holds the token and counts it again before the next chunk is interned.
      --uses_[global[k]];  // counted per element below
    }
    for (std::size_t i = 0; i < chunk.tokens.size(); ++i) {
      Entry& entry = entries_[c * kChunk + i];
      entry.kind = model.elements[c * kChunk + i].kind;
      entry.tokens.reserve(chunk.tokens[i].size());
      for (const std::uint32_t k : chunk.tokens[i]) {
        entry.tokens.push_back(global[k]);
        ++uses_[global[k]];
      }
      std::sort(entry.tokens.begin(), entry.tokens.end());
    }
  }
  tokenized_ += n;
}

void SearchIndex::refresh(const Model& model) {
  const ListChanges changes = model.elements.changes().read(cursor_);
  if (changes.none()) return;
  std::vector<std::uint32_t> reached;
  // Releases made before following fails do no harm, because a rebuild starts all counts from
  // nothing.
  if (changes.all || !follow_changes(changes, entries_, reached, [this](const Entry& e) { release(e); }) ||
      entries_.size() != model.elements.size()) {
    rebuild(model);
    version_ = next_version();
    return;
  }
  std::vector<std::string_view> scratch;
  std::string text;
  for (const std::uint32_t r : reached) {
    // Release comes before the new tokens. A token the element keeps may fall to zero uses and
    // return, and `dead_bytes_` goes up and down by the same amount.
    release(entries_[r]);
    tokenize(model.elements[r], entries_[r], scratch, text);
  }
  // Renumbering walks every entry, so it waits for more than 65,536 dead bytes that are also over
  // half the text: with 1,000,000 bytes of text, more than 500,000.
  if (dead_bytes_ > std::max<std::size_t>(1u << 16, texts_.size() / 2)) compact_dictionary();
  if (!matched_) {
    version_ = next_version();
    return;
  }
  // The matches follow: they move with their elements, and the elements reached are tested again.
  const bool moved = moves_records(changes);
  // Moved first, so that `matches_` holds current positions when the reached ones, which are
  // current too, are looked up in it.
  if (moved) move_positions(changes, matches_);
  bool changed = moved;
  for (const std::uint32_t r : reached) {
    const bool passes = plain_ ? element_matches_pieces(filter_, words_, model.elements[r]) : entry_passes(entries_[r]);
    // The list stays ascending: with matches 2, 5 and 9, a passing 7 goes in before 9. An element
    // that passes as before leaves the list, and without moves the version, unchanged.
    const auto at = std::lower_bound(matches_.begin(), matches_.end(), r);
    const bool listed = at != matches_.end() && *at == r;
    if (passes && !listed) {
      matches_.insert(at, r);
      changed = true;
    } else if (!passes && listed) {
      matches_.erase(at);
      changed = true;
    }
  }
  if (changed) version_ = next_version();
}

// Without any words this gives true and no marks, and entry_passes() then goes by the filter
// alone.
bool SearchIndex::mark_words(const std::vector<std::string>& words) {
  marks_.clear();
  for (const std::string& word : words) {
    if (word.empty() || !is_valid_utf8(word)) {
      marks_.clear();
      return false;
    }
  }
  const std::size_t tokens = starts_.size();
  for (const std::string& word : words) {
    std::vector<std::uint64_t>& bits = marks_.emplace_back(tokens / 64 + 1, 0);
    // After a find the search jumps to the next token, so a token is marked once per word. For
    // "an" in the tokens "plan" and "planning" (starts 0 and 5), the find at 2 marks token 0, and
    // the search from 5 finds 7 and marks token 1.
    for (std::size_t at = texts_.find(word); at != std::string::npos;) {
      // The token the word was found in: the last one starting at or before the place.
      const auto next = std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::uint32_t>(at));
      const auto number = static_cast<std::uint32_t>(next - starts_.begin() - 1);
      bits[number / 64] |= std::uint64_t{1} << (number % 64);
      if (next == starts_.end()) break;
      at = texts_.find(word, *next);
    }
  }
  return true;
}

bool SearchIndex::entry_passes(const Entry& entry) const {
  if (!filter_.passes(entry.kind)) return false;
  for (const std::vector<std::uint64_t>& bits : marks_) {
    const bool found = std::any_of(entry.tokens.begin(), entry.tokens.end(), [&](std::uint32_t t) {
      // Token 70 is bit 6 of the second word of bits.
      return (bits[t / 64] >> (t % 64) & 1) != 0;
    });
    if (!found) return false;
  }
  return true;
}

// `within` must be ascending, as the result keeps the order of testing and refresh() searches it
// by halves.
void SearchIndex::match_all(const Model& model, const std::vector<std::uint32_t>* within) {
  std::vector<std::uint32_t> found;
  const auto test = [&](std::uint32_t i) {
    ++last_tested_;
    if (plain_ ? element_matches_pieces(filter_, words_, model.elements[i]) : entry_passes(entries_[i])) {
      found.push_back(i);
    }
  };
  last_tested_ = 0;
  if (within != nullptr) {
    for (const std::uint32_t i : *within) test(i);
  } else {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) test(i);
  }
  matches_ = std::move(found);
}

const std::vector<std::uint32_t>& SearchIndex::matches(const Model& model, const ElementFilter& filter,
                                                       const std::vector<std::string>& words) {
  // Must come first: the comparison below relies on `matches_` being true for the present
  // elements.
  refresh(model);
  if (matched_ && filter == filter_ && words == words_) return matches_;
  // Decided before `filter_` and `words_` are overwritten, as both are still the last query's
  // here.
  const bool narrower = matched_ && filter_within(filter, filter_) && words_within(words, words_);
  std::vector<std::uint32_t> earlier;
  if (narrower) earlier.swap(matches_);
  filter_ = filter;
  // Kept in step with the marks, since intern() pairs the two by index when a later change brings
  // a new token.
  words_ = words;
  plain_ = !mark_words(words);
  match_all(model, narrower ? &earlier : nullptr);
  matched_ = true;
  version_ = next_version();
  return matches_;
}

}  // namespace korvane
