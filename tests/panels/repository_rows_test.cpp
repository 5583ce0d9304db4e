// The Repository pane's rows: the types each notation lists, the name order, the sections of a
// frame with and without a search, and the index following changes of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "model/doc_helpers.hpp"
#include "model/model_ops.hpp"
#include "model/ordering.hpp"
#include "panels/repository_rows.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;

// One section as a test compares it: header text and row names, held as copies. The defaulted
// comparison lets a whole list of sections be checked in one EXPECT_EQ, with the order of sections
// and of names counting too.
struct Shown {
  std::string header;
  std::vector<std::string> names;
  bool operator==(const Shown&) const = default;
};

// Plays one frame of the pane: the index takes in the model, then gives its sections for the
// notation. Without matches there is no search; an empty list of matches is a search that found
// nothing and gives no sections. The result is copied out, so results of two calls can be compared
// after the model or the index has changed.
std::vector<Shown> shown(RepositoryIndex& index, const Model& model, Notation notation,
                         std::optional<std::vector<RecordId>> matches = std::nullopt) {
  // Must come before the sections are read, or they would show the model as it was at the previous
  // call. The tests that read last_changes() or full_sorts() afterwards rely on one refresh per
  // call.
  index.refresh(model);
  std::optional<std::span<const RecordId>> span;
  // The span points into the by-value parameter, which lives until this function returns, so it
  // stays valid for the whole loop.
  if (matches) span = std::span<const RecordId>(*matches);
  std::vector<Shown> out;
  for (const RepositorySection& s : index.sections(notation, span)) {
    Shown entry{std::string(layer_name(s.layer)), {}};
    for (const RepositoryRow* row : s.rows) entry.names.push_back(row->name);
    out.push_back(entry);
  }
  return out;
}

// Nine elements of nine types, spread over six layers, so that each notation leaves some of them
// out. The ids run from 1 to 9 in list order, and tests pick elements by them. The Junction has an
// empty name on purpose: its row must still be listed, ahead of the named ones.
Model mixed_model() {
  Model model("M");
  model.elements = {
      element(id(1), ElementType::Capability, "Kunnen"),
      element(id(2), ElementType::BusinessActor, "Klant"),
      element(id(3), ElementType::Process, "Bestellen"),
      element(id(4), ElementType::DataObject, "Order"),
      element(id(5), ElementType::Artifact, "order_tabel"),
      element(id(6), ElementType::Role, "Verkoper"),
      element(id(7), ElementType::Junction, ""),
      element(id(8), ElementType::Goal, "Groei"),
      element(id(9), ElementType::Requirement, "Eis"),
  };
  return model;
}

TEST(RepositoryKinds, ListedPerNotation) {
  std::vector<std::size_t> counts;
  for (std::size_t n = 0; n < kNotationCount; ++n) {
    std::size_t count = 0;
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      // The bool adds 0 or 1. The casts count on both enums being numbered from 0 without gaps.
      count += repository_lists_kind(static_cast<Notation>(n), static_cast<ElementType>(t));
    }
    counts.push_back(count);
  }
  // ArchiMate, BPMN, ERD, organigram, DMN, RACI.
  EXPECT_EQ(counts, (std::vector<std::size_t>{43, 9, 2, 2, 8, 4}));
  // The counts alone would miss one type being swapped for another, so a few types are checked by
  // themselves.
  EXPECT_TRUE(repository_lists_kind(Notation::Bpmn, ElementType::Junction));
  EXPECT_FALSE(repository_lists_kind(Notation::Bpmn, ElementType::Capability));
  EXPECT_TRUE(repository_lists_kind(Notation::Dmn, ElementType::Principle));
  EXPECT_FALSE(repository_lists_kind(Notation::Raci, ElementType::Event));
}

TEST(RepositorySections, PerNotation) {
  const Model model = mixed_model();
  // One index serves all the notations below while the model stays the same, so a list must not
  // carry over from the notation asked for before.
  RepositoryIndex index;
  EXPECT_EQ(shown(index, model, Notation::Bpmn),
            (std::vector<Shown>{{"Common", {"", "Bestellen", "Verkoper"}},
                                {"Business", {"Klant"}},
                                {"Application", {"Order"}},
                                {"Technology", {"order_tabel"}}}));
  // Only the Data Object and the Artifact sections can appear in an ERD view.
  EXPECT_EQ(shown(index, model, Notation::Erd),
            (std::vector<Shown>{{"Application", {"Order"}}, {"Technology", {"order_tabel"}}}));
  EXPECT_EQ(shown(index, model, Notation::Organigram),
            (std::vector<Shown>{{"Common", {"Verkoper"}}, {"Business", {"Klant"}}}));
  // All nine elements are listed here; Strategy and Motivation join the four layers of the BPMN
  // list.
  EXPECT_EQ(shown(index, model, Notation::ArchiMate).size(), 6u);
  EXPECT_EQ(shown(index, model, Notation::ArchiMate).front(), (Shown{"Strategy", {"Kunnen"}}));
}

TEST(RepositorySections, EmptyModelHasNoSections) {
  RepositoryIndex index;
  // A layer without rows gives no section at all, not a header with nothing under it.
  EXPECT_TRUE(shown(index, Model("Leeg"), Notation::ArchiMate).empty());
}

TEST(RepositorySections, SearchListsOnlyTheMatches) {
  const Model model = mixed_model();
  RepositoryIndex index;
  // The matches of the whole model: the Goal is not listed in a BPMN view, the Process is.
  EXPECT_EQ(shown(index, model, Notation::Bpmn, std::vector<RecordId>{id(8), id(3)}),
            (std::vector<Shown>{{"Common", {"Bestellen"}}}));
  EXPECT_TRUE(shown(index, model, Notation::Bpmn, std::vector<RecordId>{}).empty());
  // Other matches, same model: the flags follow.
  EXPECT_EQ(shown(index, model, Notation::Bpmn, std::vector<RecordId>{id(2)}),
            (std::vector<Shown>{{"Business", {"Klant"}}}));
  // The filter of the last search must not linger: BPMN has its four sections back.
  EXPECT_EQ(shown(index, model, Notation::Bpmn).size(), 4u) << "without a search everything again";
}

TEST(RepositorySections, NamesSortCaseInsensitivelyThenByBytes) {
  Model model("M");
  // Lower and upper case mix, so Zulu comes after beta, where plain bytes would put it before
  // alpha. Names equal but for case fall back to bytes: A (0x41) puts Alpha before alpha. Zulu
  // precedes zulu2 as its shorter beginning. Ärger comes last because its first UTF-8 byte, 0xC3,
  // is above any ASCII letter; no language's alphabet is applied. Both Alphas keep a row.
  for (const char* name : {"beta", "Alpha", "alpha", "Alpha", "Ärger", "Zulu", "zulu2", ""}) {
    add_element(model, ElementType::Goal, name);
  }
  RepositoryIndex index;
  const std::vector<Shown> sections = shown(index, model, Notation::ArchiMate);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].names,
            (std::vector<std::string>{"", "Alpha", "Alpha", "alpha", "beta", "Zulu", "zulu2", "Ärger"}));
}

// The keys order names exactly as the comparison of the repository tree does.
TEST(RepositorySortKey, AgreesWithTheTreeComparison) {
  // Letters whose case mapping is unusual (ß, İ, the three sigmas, ǅ) stand beside bytes that are
  // not valid UTF-8: 0xFF, and 0xC3 without its second byte. Joined at random they also give
  // broken sequences in the middle of a name.
  const std::vector<std::string> alphabet = {"a", "A", "b", "é", "É", "ß", "İ", "i", "ς", "Σ", "σ", "1", " ",
                                             "\xff", "\xc3", "Z", "ǅ"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  // Short lengths make equal names, empty names and names that begin another one come up often.
  std::uniform_int_distribution<int> length(0, 4);
  const auto make = [&] {
    std::string s;
    for (int n = length(random); n > 0; --n) s += alphabet[letter(random)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = make();
    const std::string b = make();
    const std::string ka = repository_sort_key(a);
    const std::string kb = repository_sort_key(b);
    // The key decides first; names with equal keys are told apart by their own bytes. So 0 comes
    // out only for identical names, and the tree's comparison must agree with that too.
    const int by_keys = ka != kb ? (ka < kb ? -1 : 1) : (a == b ? 0 : (a < b ? -1 : 1));
    const std::strong_ordering tree = cmp_case_insensitive(a, b);
    const int by_tree = tree < 0 ? -1 : (tree > 0 ? 1 : 0);
    ASSERT_EQ(by_keys, by_tree) << '"' << a << "\" vs \"" << b << '"';
  }
}

// Many names that share long beginnings, differ just before, at or after a multiple of eight
// bytes, end there, hold a zero byte or differ only in case: the rows of a first look and of
// a look after renames come in the tree's order.
TEST(RepositoryIndex, ManyNamesSortAsTheTreeComparesThem) {
  // Lengths lie around eight: Process has 7 bytes, Processe 8, ProcessenProcesse 17. The last one
  // needs its explicit length of 10, nine letters and the zero byte, since a plain literal would
  // end before the zero.
  const std::vector<std::string> beginnings = {"", "Proces", "Process", "Processe", "Processen ",
                                               "ProcessenProcesse", "PROCESSENPROCESSEN", std::string("processen\0", 10)};
  const std::vector<std::string> endings = {"", "a", "A", "b", "ab", std::string("\0", 1), "\xc3\x89", "é", "1", "12"};
  std::mt19937 random(11);
  Model model("M");
  for (int i = 0; i < 3000; ++i) {
    std::string name = beginnings[random() % beginnings.size()];
    name += endings[random() % endings.size()];
    if (random() % 3 == 0) name += beginnings[random() % beginnings.size()];
    add_element(model, ElementType::Goal, name);
  }
  // Reads the names from the model at each call, so it also holds after the renames below. All
  // elements are Goals, hence the single section.
  const auto expected = [&] {
    std::vector<std::string> names;
    for (const Element& e : model.elements) names.push_back(e.name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return cmp_case_insensitive(a, b) < 0; });
    return std::vector<Shown>{{"Motivation", names}};
  };
  RepositoryIndex index;
  EXPECT_EQ(shown(index, model, Notation::ArchiMate), expected());
  for (std::size_t i = 0; i < model.elements.size(); i += 7) model.elements[i].name += "Processe";
  EXPECT_EQ(shown(index, model, Notation::ArchiMate), expected()) << "after renames";
  // The extra first byte shifts the rest of each name by one, so Processe, which ended at byte 8,
  // now runs to byte 9.
  for (Element& e : model.elements) e.name = "x" + e.name;
  EXPECT_EQ(shown(index, model, Notation::ArchiMate), expected()) << "all renamed";
}

TEST(RepositoryIndex, FollowsRenamesAdditionsRemovalsAndKindChanges) {
  Model model = mixed_model();
  RepositoryIndex index;
  shown(index, model, Notation::Organigram);
  // Read after the first look, which may sort; the later checks compare with this number.
  const std::size_t sorts = index.full_sorts();

  model.element_mut(id(6))->name = "Aannemer";
  EXPECT_EQ(shown(index, model, Notation::Organigram),
            (std::vector<Shown>{{"Common", {"Aannemer"}}, {"Business", {"Klant"}}}));
  EXPECT_EQ(index.last_changes(), 1u);

  add_element(model, ElementType::BusinessActor, "Afdeling");
  EXPECT_EQ(shown(index, model, Notation::Organigram),
            (std::vector<Shown>{{"Common", {"Aannemer"}}, {"Business", {"Afdeling", "Klant"}}}));

  model.element_mut(id(2))->kind = ElementType::Role;  // Klant moves to Common
  EXPECT_EQ(shown(index, model, Notation::Organigram),
            (std::vector<Shown>{{"Common", {"Aannemer", "Klant"}}, {"Business", {"Afdeling"}}}));
  EXPECT_EQ(index.full_sorts(), sorts) << "a few changes move rows, they sort nothing";

  // The removed element is Kunnen, a Capability that an organigram does not list, so the expected
  // sections stay as they were.
  model.elements.erase(model.elements.begin());  // everything after it moves up
  EXPECT_EQ(shown(index, model, Notation::Organigram),
            (std::vector<Shown>{{"Common", {"Aannemer", "Klant"}}, {"Business", {"Afdeling"}}}));
  EXPECT_EQ(index.full_sorts(), sorts) << "the rows after a removal move along, nothing is sorted";

  // An idle frame finds nothing changed.
  shown(index, model, Notation::Organigram);
  // The count belongs to the latest refresh and does not add up over earlier ones.
  EXPECT_EQ(index.last_changes(), 0u);
}

// Several names changed in one frame ("Alles vervangen", an undo): the rows come out as a
// fresh index sorts them, whether the changes are placed one by one or sorted anew.
TEST(RepositoryIndex, RenamesInOneFrameKeepTheNameOrder) {
  Model goals("M");
  for (const char* name : {"xc", "xa", "d", "xe"}) add_element(goals, ElementType::Goal, name);
  RepositoryIndex index;
  shown(index, goals, Notation::ArchiMate);
  // The old order is d, xa, xc, xe and the new one a, c, d, e: the unchanged d must go from first
  // to third while three names around it change.
  for (Element& e : goals.elements) {
    if (e.name.starts_with('x')) e.name.erase(0, 1);
  }
  EXPECT_EQ(shown(index, goals, Notation::ArchiMate),
            (std::vector<Shown>{{"Motivation", {"a", "c", "d", "e"}}}));

  for (const std::size_t changes : {1u, 2u, 64u, 65u}) {
    std::mt19937 random(static_cast<unsigned>(changes));
    Model model("M");
    const ElementType kinds[] = {ElementType::Goal, ElementType::Outcome, ElementType::Process};
    for (int i = 0; i < 300; ++i) {
      add_element(model, kinds[random() % 3], "n" + std::to_string(random() % 1000));
    }
    RepositoryIndex kept;
    shown(kept, model, Notation::ArchiMate);
    // A shuffled list of positions picks distinct elements. Random picks could hit one element
    // twice, and the count of changes checked at the end would then be too low.
    std::vector<std::size_t> order(model.elements.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < changes; ++i) {
      Element& e = model.elements[order[i]];
      e.name += "x";  // a new name among the unchanged ones
      // The new kind may equal the old one; the changed name still makes the element count. An
      // element with both changed counts once.
      if (i % 5 == 0) e.kind = kinds[random() % 3];
    }
    // Has no earlier state, so it shows what the rows should be without any moving of old ones.
    RepositoryIndex fresh;
    EXPECT_EQ(shown(kept, model, Notation::ArchiMate), shown(fresh, model, Notation::ArchiMate)) << changes;
    EXPECT_EQ(kept.last_changes(), changes) << changes;
  }
}

TEST(RepositoryIndex, ManyChangesAtOnceSortAnew) {
  Model model("M");
  // The names run down from n1000 to n701, nearly the reverse of the order wanted.
  for (int i = 0; i < 300; ++i) add_element(model, ElementType::Goal, "n" + std::to_string(1000 - i));
  RepositoryIndex index;
  shown(index, model, Notation::ArchiMate);
  EXPECT_EQ(index.full_sorts(), 1u) << "the first look sorts once, it inserts no row by row";
  for (Element& e : model.elements) e.name = "m" + e.name;
  const std::vector<Shown> sections = shown(index, model, Notation::ArchiMate);
  ASSERT_EQ(sections.size(), 1u);
  // Plain byte order serves here because the names hold only lower-case letters and digits. Digits
  // compare as characters, not as numbers, so mn1000 comes before mn701 and mn999 is last.
  EXPECT_TRUE(std::is_sorted(sections[0].names.begin(), sections[0].names.end()));
  EXPECT_EQ(sections[0].names.front(), "mn1000");
  EXPECT_EQ(sections[0].names.back(), "mn999");
}

}  // namespace
}  // namespace korvane
