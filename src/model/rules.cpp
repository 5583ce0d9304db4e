/*
 * Answers which relationship kinds may join a source element type to a target element type, and
 * which of them a nesting may stand for. The rules are kept as readable text cells, and the
 * compiler turns each cell into a bit mask. Yes-or-no questions read the masks, while the text is
 * handed out as it stands. The functions that return lists put the yes-or-no test to one kind
 * after another, so they share its range checks and cannot disagree with it. Two orders have to
 * hold: rows and columns follow the element type indexes, and relationship letters follow the kind
 * codes.
 */
#include "model/rules.hpp"

#include <array>
#include <cstdint>

namespace korvane {

namespace {

// Both sides of the table have this size and a cell is found by index alone, so a new element type
// needs its own row and also a column at its index in the other rows. Surplus rows or cells do not
// compile, but missing ones at the end of an initializer become empty text, which reads as no kind
// allowed. Source and target are not interchangeable: Process to BusinessObject is row 4, column
// 15, "ao", while BusinessObject to Process is row 15, column 4, "o".
constexpr std::size_t kTypes = kElementTypeCount;
using Row = std::array<std::string_view, kTypes>;

// Row: source type, column: target type, both in declaration order. Each cell lists the
// letters of the allowed kinds (c Composition, g Aggregation, i Assignment, r Realization,
// v Serving, a Access, n Influence, t Triggering, f Flow, s Specialization, o Association)
// in alphabetical order.
constexpr std::array<Row, kTypes> kCells = {{
    // 0 Resource
    {"cfgostv", "fiotv", "fiotv", "fortv", "o", "o", "o", "o", "o", "o", "o", "cfginorstv", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 1 Capability
    {"fotv", "cfgostv", "fotv", "fortv", "o", "o", "o", "o", "o", "o", "o", "cfgnorstv", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 2 ValueStream
    {"fotv", "fotv", "cfgostv", "fortv", "o", "o", "o", "o", "o", "o", "o", "cfgnorstv", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 3 CourseOfAction
    {"fotv", "fotv", "fotv", "cfgostv", "o", "o", "o", "o", "o", "o", "o", "cfgnorstv", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 4 Process
    {"o", "or", "or", "or", "cfgorstv", "cfgortv", "fotv", "fortv", "fotv", "fotv", "fotv", "acfgnorstv", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 5 Function
    {"o", "or", "or", "or", "cfgortv", "cfgorstv", "fotv", "fortv", "fotv", "fotv", "fotv", "acfgnorstv", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 6 Event
    {"o", "o", "o", "o", "fotv", "fotv", "cfgorstv", "fotv", "fotv", "fotv", "fotv", "acfgnorstv", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "fot", "ao", "fot", "acfginorstv"},
    // 7 Service
    {"o", "or", "or", "or", "fotv", "fotv", "fotv", "cfgorstv", "fotv", "fotv", "fotv", "acfgnorstv", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 8 Role
    {"or", "or", "or", "or", "fiotv", "fiotv", "fiotv", "fiortv", "cfgostv", "fotv", "fotv", "acfginorstv", "fotv", "fotv", "cfgotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 9 Collaboration
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fgiotv", "cfgiorstv", "fotv", "acfginorstv", "fotv", "fgiotv", "cfgiortv", "ao", "fotv", "fgortv", "cfgortv", "ao", "fgiotv", "fgiortv", "fgiortv", "cfgiortv", "fotv", "fotv", "fgiortv", "fgiotv", "aio", "aio", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 10 Path
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fiotv", "fgiortv", "cfgostv", "acfginorstv", "fotv", "fiotv", "fiortv", "ao", "fotv", "fortv", "fortv", "ao", "fgiotv", "fgiortv", "fgiortv", "fgiortv", "fotv", "fotv", "fgiortv", "fgiotv", "aio", "aio", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 11 Grouping
    {"cfgorstv", "cfgiorstv", "cfgiorstv", "cfgorstv", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgorstv", "acfginorstv", "cfgorstv", "cfgiorstv", "cfgiorstv", "acgors", "cfgorstv", "cfgorstv", "cfgorstv", "acgors", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgiorstv", "cfgorstv", "cfgorstv", "cfgiorstv", "cfgiorstv", "acgiors", "acgiors", "cginors", "cgnos", "cgnos", "cgnors", "cgnors", "cgnors", "cgnors", "cgnos", "cgnos", "cfgiost", "acgors", "cfgorst", "acfginorstv"},
    // 12 Location
    {"cgor", "cgor", "cgor", "cgor", "cfgiortv", "cfgiortv", "cfgiortv", "cfgiortv", "cfgiortv", "cfgiortv", "cfgortv", "acfginorstv", "cfgostv", "cfgiortv", "cfgiortv", "acgo", "cfgotv", "cfgortv", "cfgortv", "acgo", "cfgiortv", "cfgiortv", "cfgiortv", "cfgiortv", "cfgotv", "cfgotv", "cfgiortv", "cfgiortv", "acgio", "acgio", "cginor", "cgno", "cgno", "cgnor", "cgnor", "cgnor", "cgnor", "cgno", "cgno", "cgio", "cgo", "cgo", "acfginorstv"},
    // 13 BusinessActor
    {"or", "or", "or", "or", "fiotv", "fiotv", "fiotv", "fiortv", "fiotv", "fotv", "fotv", "acfginorstv", "fotv", "cfgostv", "cfgiotv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 14 BusinessInterface
    {"or", "or", "or", "or", "fotv", "fotv", "fotv", "fiotv", "fotv", "fotv", "fotv", "acfginorstv", "fotv", "fotv", "cfgostv", "ao", "fotv", "fotv", "fotv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 15 BusinessObject
    {"or", "or", "or", "or", "o", "o", "o", "o", "o", "o", "o", "cgnors", "o", "o", "o", "cgos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 16 Product
    {"or", "or", "or", "or", "fortv", "fortv", "fortv", "cfgortv", "fotv", "fortv", "fotv", "acfgnorstv", "fotv", "fotv", "fortv", "acgo", "cfgostv", "fortv", "fortv", "acgo", "fotv", "fortv", "fortv", "fortv", "fotv", "fotv", "fortv", "fotv", "acgo", "acgo", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 17 ApplicationComponent
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fotv", "fotv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "cfgorstv", "cfgortv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 18 ApplicationInterface
    {"or", "or", "or", "or", "fotv", "fotv", "fotv", "fiortv", "fotv", "fotv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "fotv", "cfgostv", "ao", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 19 DataObject
    {"or", "or", "or", "or", "o", "o", "o", "o", "o", "o", "o", "cgnors", "o", "o", "o", "or", "o", "o", "o", "cgos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 20 Node
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fiotv", "fiortv", "fotv", "acfginorstv", "fotv", "fiotv", "fiortv", "ao", "fotv", "fortv", "fortv", "ao", "cfgiostv", "cfgiortv", "cfgiortv", "cfgiortv", "fotv", "fotv", "cfgiortv", "cfgiotv", "aio", "aio", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 21 Device
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fotv", "fortv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "fortv", "fortv", "ao", "fotv", "cfgostv", "cfgiortv", "cfgiortv", "fotv", "fotv", "fotv", "fotv", "aio", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 22 SystemSoftware
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fotv", "fortv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "fortv", "fortv", "ao", "fotv", "fotv", "cfgiorstv", "cfgiortv", "fotv", "fotv", "fotv", "fotv", "aio", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 23 TechnologyInterface
    {"or", "or", "or", "or", "fotv", "fotv", "fotv", "fiortv", "fotv", "fotv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "fotv", "fortv", "ao", "fotv", "fotv", "fotv", "cfgostv", "fotv", "fotv", "fotv", "fotv", "ao", "ao", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 24 CommunicationNetwork
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fortv", "fortv", "fortv", "acfginorstv", "fotv", "fortv", "fortv", "ao", "fotv", "fortv", "fortv", "ao", "fortv", "fgortv", "fgiortv", "fgiortv", "cfgostv", "fotv", "fortv", "fortv", "aio", "ao", "nor", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 25 DistributionNetwork
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fiortv", "fiortv", "fortv", "acfginorstv", "fotv", "fiortv", "fiortv", "ao", "fotv", "fortv", "fortv", "ao", "fgiortv", "fgiortv", "fgiortv", "fgiortv", "fotv", "cfgostv", "fgiortv", "fgiortv", "aio", "aio", "inor", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 26 Equipment
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fotv", "fortv", "fotv", "acfginorstv", "fotv", "fotv", "fortv", "ao", "fotv", "fortv", "fortv", "ao", "fotv", "cfgortv", "cfgiortv", "cfgiortv", "fotv", "fotv", "cfgorstv", "fotv", "aio", "aio", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 27 Facility
    {"or", "or", "or", "or", "fiortv", "fiortv", "fiortv", "fiortv", "fiotv", "fiortv", "fotv", "acfginorstv", "fotv", "fiotv", "fiortv", "ao", "fotv", "fortv", "fortv", "ao", "cfgiotv", "cfgiortv", "cfgiortv", "cfgiortv", "fotv", "fotv", "cfgiortv", "cfgiostv", "aio", "aio", "ino", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "io", "o", "o", "acfginorstv"},
    // 28 Artifact
    {"or", "or", "or", "or", "or", "or", "or", "or", "o", "or", "o", "cgnors", "o", "o", "or", "or", "o", "or", "or", "or", "o", "o", "or", "or", "o", "o", "o", "o", "cgors", "o", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 29 Material
    {"or", "or", "or", "or", "or", "or", "or", "or", "o", "or", "o", "cgnors", "o", "o", "or", "or", "o", "or", "or", "or", "o", "or", "or", "or", "o", "o", "or", "o", "or", "cgors", "no", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "o", "o", "acfginorstv"},
    // 30 Stakeholder
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "no", "no", "no", "no", "no", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 31 Driver
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "cgnos", "no", "no", "no", "no", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 32 Assessment
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "cgnos", "no", "no", "no", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 33 Goal
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "cgnos", "no", "no", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 34 Outcome
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnors", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "cgnos", "no", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 35 Principle
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnors", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "cgnos", "no", "no", "no", "o", "o", "o", "acfginorstv"},
    // 36 Requirement
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnors", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "nor", "nor", "nor", "cgnos", "no", "no", "o", "o", "o", "acfginorstv"},
    // 37 Meaning
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "no", "no", "no", "no", "cgnos", "no", "o", "o", "o", "acfginorstv"},
    // 38 Value
    {"o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "cgnos", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "o", "no", "no", "no", "no", "no", "no", "no", "no", "cgnos", "o", "o", "o", "acfginorstv"},
    // 39 WorkPackage
    {"or", "or", "or", "or", "or", "or", "fort", "or", "or", "or", "or", "acfgnorst", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "nor", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "cfgost", "aor", "fort", "acfginorstv"},
    // 40 Deliverable
    {"or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "cgnors", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "or", "nor", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "o", "cgos", "or", "acfginorstv"},
    // 41 Plateau
    {"cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cfgort", "cgor", "cgor", "cgor", "cgor", "acfginorst", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "cgor", "inor", "no", "no", "cgnor", "cgnor", "nor", "cgnor", "no", "no", "fot", "ao", "cfgost", "acfginorstv"},
    // 42 Junction
    {"fortv", "fiortv", "fiortv", "fortv", "fiortv", "fiortv", "fiortv", "fiortv", "fiortv", "fiortv", "fortv", "afinortv", "fortv", "fiortv", "fiortv", "aor", "fortv", "fortv", "fortv", "aor", "fiortv", "fiortv", "fiortv", "fiortv", "fortv", "fortv", "fiortv", "fiortv", "aior", "aior", "inor", "no", "no", "nor", "nor", "nor", "nor", "no", "no", "fiot", "aor", "fort", "acfginorstv"},
}};

// A letter's position in `kRelationshipLetters` becomes the bit number of its kind. `is_allowed`
// later shifts by the kind's code, so the letters must stand in the order of the codes; another
// order could still compile and would answer for the wrong kinds. The linear scan costs nothing at
// run time, since its one caller is evaluated by the compiler.
constexpr int kind_of_letter(char letter) {
  for (std::size_t k = 0; k < kRelationshipLetters.size(); ++k) {
    if (kRelationshipLetters[k] == letter) return static_cast<int>(k);
  }
  // No position is negative, so -1 cannot be mistaken for a kind. The caller has to test for it
  // before shifting, because a shift by a negative count is undefined.
  return -1;
}

// The cells as bit masks over kind numbers, built once at compile time.
constexpr std::array<std::array<std::uint16_t, kTypes>, kTypes> make_masks() {
  // The braces set every mask to zero, so a pair starts with nothing allowed and the letters only
  // ever add kinds.
  std::array<std::array<std::uint16_t, kTypes>, kTypes> masks{};
  // Both loops use the indexes of `kCells` unchanged, row for the source and column for the
  // target, so one pair of indexes finds the same rule as text or as mask.
  for (std::size_t s = 0; s < kTypes; ++s) {
    for (std::size_t t = 0; t < kTypes; ++t) {
      // For an empty cell the letter loop does not run and the mask stays 0, which refuses every
      // kind for that pair.
      std::uint16_t mask = 0;
      for (char letter : kCells[s][t]) {
        const int kind = kind_of_letter(letter);
        // A constant expression may not reach a `throw`, so a mistyped letter in a cell breaks the
        // build instead of silently dropping a rule.
        if (kind < 0) throw "unknown relationship letter";  // stops the compilation
        // Sets the bit of the letter's kind: a letter at position 3 adds 1 << 3, which is 8. A
        // letter written twice changes nothing, and the order of the letters within a cell plays
        // no part here. The `|` is computed in a wider type, hence the cast back to 16 bits. The
        // eleven letters listed above the table fit, but the cast would cut off a kind numbered 16
        // or higher without an error, so more kinds than 16 need a wider mask type.
        mask = static_cast<std::uint16_t>(mask | (1u << kind));
      }
      masks[s][t] = mask;
    }
  }
  return masks;
}

// Being `constexpr`, this variable forces `make_masks` to run in the compiler, which is what makes
// a bad letter a build error. At run time a test is then one lookup and one shift, with no search
// through the cell's text.
constexpr auto kMasks = make_masks();

// `operator[]` of `std::array` is not required to check its index, so a type whose index is
// `kTypes` or more has to be stopped here before either table is read.
bool valid(ElementType type) { return index_of(type) < kTypes; }

}  // namespace

// The returned view points into the string literals of the table, so it stays valid for the whole
// run and the caller need not copy it. A type out of range gives an empty view instead of an
// error.
std::string_view allowed_relationships(ElementType source, ElementType target) {
  if (!valid(source) || !valid(target)) return {};
  return kCells[index_of(source)][index_of(target)];
}

bool is_allowed(RelationshipType kind, ElementType source, ElementType target) {
  // The kind's code is checked along with the types because it becomes a shift count below, and a
  // shift by the operand's width or more is undefined. Input out of range is answered with false,
  // the same answer as for a kind the table refuses, so a caller cannot tell the two apart.
  if (!valid(source) || !valid(target) || kind.code >= RelationshipType::kCount) return false;
  // Moves the kind's bit to the lowest place and drops the others. With a mask of 8, code 3 leaves
  // 1 and is allowed, while code 2 leaves 2, whose lowest bit is 0, and is refused.
  return (kMasks[index_of(source)][index_of(target)] >> kind.code) & 1u;
}

// Tries the codes from 0 upwards, so the result follows the codes and not the alphabetical order
// of the cell. Process to BusinessObject, with the cell "ao", gives two entries, Access and
// Association. Types out of range give an empty list, because `is_allowed` refuses each kind for
// them.
std::vector<RelationshipType> allowed_kinds(ElementType source, ElementType target) {
  std::vector<RelationshipType> kinds;
  for (std::uint8_t k = 0; k < RelationshipType::kCount; ++k) {
    const RelationshipType kind(static_cast<RelationshipType::Kind>(k));  // payload 0 is the default
    if (is_allowed(kind, source, target)) kinds.push_back(kind);
  }
  return kinds;
}

// Filters a fixed list of candidates through the table and then, for four parent types, brings
// Aggregation to the front. The result is empty when the cell holds none of the candidates:
// Resource to Process is "o", and Association is not a nesting kind.
std::vector<RelationshipType> nesting_kinds(ElementType parent, ElementType child) {
  // The order written here is the order of the result before Aggregation is moved. The same six
  // kinds are the bits of `kNestingKindMask`, so a change to one needs the same change to the
  // other; otherwise this function could offer a kind that `is_nesting_kind` denies.
  static constexpr RelationshipType kCandidates[] = {
      RelationshipType::Composition, RelationshipType::Aggregation,
      RelationshipType::Assignment,  RelationshipType::Realization,
      RelationshipType::access(AccessKind::Access), RelationshipType::Specialization,
  };
  std::vector<RelationshipType> kinds;
  for (RelationshipType kind : kCandidates) {
    // The parent is the source and the child the target, so swapped arguments would read another
    // cell. A BusinessObject in a Process reads "ao" and keeps Access alone.
    if (is_allowed(kind, parent, child)) kinds.push_back(kind);
  }
  // A Process in a Grouping reads "cfgiorstv", which gives Composition, Aggregation, Assignment,
  // Realization and Specialization. After the move the list starts with Aggregation, then
  // Composition, and the rest stay as they were.
  if (parent == ElementType::Grouping || parent == ElementType::Location || parent == ElementType::Product ||
      parent == ElementType::Plateau) {
    // When the table does not allow Aggregation the search finds nothing and the list is left
    // alone: Product to Process is "fortv", which keeps only Realization.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == RelationshipType::Aggregation) {
        // Has to be a copy: `erase` shifts the later entries down, so a reference to `kinds[i]`
        // would no longer name Aggregation when it is inserted.
        const RelationshipType aggregation = kinds[i];
        // Erasing and inserting keeps the other kinds in their order. The iterator for the
        // insertion is taken afresh on the next line, since `erase` invalidates those from the
        // erased place on.
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i));
        kinds.insert(kinds.begin(), aggregation);
        // Each candidate occurs once, so there is no second Aggregation to look for in the changed
        // list.
        break;
      }
    }
  }
  return kinds;
}

bool is_nesting_kind(RelationshipType kind) {
  // The range test comes first so that the shift count stays below the number of kinds. Code 5
  // gives 559 >> 5 = 17, which is odd, so it is a nesting kind; code 4 gives 34, which is even, so
  // it is not. No element types are involved: a true answer does not say that the table allows the
  // kind between a given pair.
  return kind.code < RelationshipType::kCount && ((kNestingKindMask >> kind.code) & 1u);
}

}  // namespace korvane
