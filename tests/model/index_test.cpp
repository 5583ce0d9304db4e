#include "model/index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace korvane {
namespace {

struct Rec {
  RecordId id;
  int payload = 0;
};
const RecordId& record_key(const Rec& r) { return r.id; }

RecordId nth_id(std::uint64_t n) { return RecordId::from_words(0xABCD, n + 1); }

Element element_with(RecordId id) {
  Element e;
  e.id = id;
  return e;
}

std::vector<Rec> records(std::size_t n) {
  std::vector<Rec> list;
  for (std::size_t i = 0; i < n; ++i) list.push_back(Rec{nth_id(i), static_cast<int>(i)});
  return list;
}

// The cases of a lookup, each given by the map it starts with and what it must end with.
struct PositionCase {
  const char* name;
  std::size_t list_size;
  std::size_t registered;  // the first `registered` records are in the map at their positions
  std::size_t looked_up;   // position of the record looked up
  std::size_t entries_after;
};

class IdIndexPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(IdIndexPosition, InsertsOneEntryOrRebuilds) {
  const PositionCase& c = GetParam();
  const auto list = records(c.list_size);
  IdIndex index;
  for (std::size_t i = 0; i < c.registered; ++i) index.insert(list[i].id, i);
  EXPECT_EQ(index.position(list, list[c.looked_up].id), c.looked_up);
  EXPECT_EQ(index.entry_count(), c.entries_after);
  EXPECT_EQ(index.cached_position(list[c.looked_up].id), c.looked_up);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdIndexPosition,
    ::testing::Values(PositionCase{"empty map, one record: single entry", 1, 0, 0, 1},
                      PositionCase{"empty map, two records: rebuild", 2, 0, 1, 2},
                      PositionCase{"three of seven registered: single entry", 7, 3, 5, 4},
                      PositionCase{"two of seven registered: rebuild", 7, 2, 5, 7}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(IdIndex, EmptyListGivesNoneWhateverTheMapHolds) {
  std::vector<Rec> list;
  IdIndex index;
  index.insert(nth_id(0), 0);
  EXPECT_EQ(index.position(list, nth_id(0)), std::nullopt);
  EXPECT_EQ(index.position(list, nth_id(5)), std::nullopt);
  EXPECT_EQ(index.entry_count(), 1u);
}

TEST(IdIndex, StaleEntryAfterRemovingTheFirstRecordRebuilds) {
  auto list = records(5);
  IdIndex index;
  ASSERT_EQ(index.position(list, list[4].id), 4u);  // rebuild: the map covers the list
  ASSERT_EQ(index.entry_count(), 5u);
  const RecordId second = list[1].id;
  list.erase(list.begin());
  // The entry for `second` says 1, where now the third record sits: stale, scan, rebuild.
  EXPECT_EQ(index.position(list, second), 0u);
  EXPECT_EQ(index.cached_position(list[3].id), 3u);  // the rebuild refreshed the others too
  // The next lookup of any other record is a verified hit and changes nothing.
  EXPECT_EQ(index.position(list, list[2].id), 2u);
  EXPECT_EQ(index.entry_count(), 4u);  // the rebuild cleared the map first
}

TEST(IdIndex, RemovedLastRecordGivesNoneAndKeepsTheStaleEntry) {
  auto list = records(4);
  IdIndex index;
  ASSERT_EQ(index.position(list, list[3].id), 3u);
  const RecordId last = list[3].id;
  list.pop_back();
  EXPECT_EQ(index.position(list, last), std::nullopt);
  EXPECT_EQ(index.cached_position(last), 3u);
}

TEST(IdIndex, IdInMapButNotInListGivesNoneNeverAnotherRecord) {
  auto list = records(3);
  IdIndex index;
  index.insert(nth_id(99), 1);  // points at a record with another id
  EXPECT_EQ(index.position(list, nth_id(99)), std::nullopt);
}

// An id held twice (a damaged file's) names its last holder, whether a scan or the map made
// from the list answers, beside a plain list and beside a record list.
TEST(IdIndex, DuplicateIdsNameTheLastHolderWhateverTheMapHeld) {
  auto list = records(4);
  list[3].id = list[1].id;  // positions 1 and 3 share an id
  IdIndex index;
  EXPECT_EQ(index.position(list, list[1].id), 3u);  // a scan (and a rebuild)
  EXPECT_EQ(index.position(list, list[1].id), 3u);  // the rebuilt map
  RecordList<Rec> followed;
  for (const Rec& r : list) followed.push_back(r);
  IdIndex beside;
  EXPECT_EQ(beside.position(followed, list[1].id), 3u);
  EXPECT_EQ(beside.position(followed, list[1].id), 3u);

}

TEST(IdIndex, CopyGetsAFreshEmptyCacheAndOwnersCompareEqual) {
  Model model;
  model.elements.push_back(element_with(nth_id(0)));
  model.elements.push_back(element_with(nth_id(1)));
  ASSERT_NE(model.element(nth_id(1)), nullptr);
  ASSERT_EQ(model.element_index.entry_count(), 2u);
  Model copy = model;
  EXPECT_EQ(copy.element_index.entry_count(), 0u);
  EXPECT_EQ(copy, model);
  ASSERT_NE(copy.element(nth_id(0)), nullptr);
  EXPECT_EQ(copy.element(nth_id(0))->id, nth_id(0));

  Model assigned;
  assigned.elements = {element_with(nth_id(7))};
  ASSERT_NE(assigned.element(nth_id(7)), nullptr);
  assigned = model;
  EXPECT_EQ(assigned.element_index.entry_count(), 0u);
  EXPECT_EQ(assigned.element(nth_id(7)), nullptr);

  Model moved = std::move(copy);
  EXPECT_NE(moved.element(nth_id(1)), nullptr);
}

// Random appends (registered or not), erases, swaps and lookups, checked against a linear
// search from the front.
TEST(IdIndex, AgreesWithLinearSearchUnderRandomChanges) {
  std::mt19937_64 rng(12345);
  std::vector<Rec> list;
  IdIndex index;
  std::uint64_t next = 0;
  auto linear = [&](const RecordId& id) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].id == id) return i;
    }
    return std::nullopt;
  };
  for (int step = 0; step < 40000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    if (op < 3) {
      const RecordId id = nth_id(next++);
      if (rng() % 2) index.insert(id, list.size());
      list.push_back(Rec{id});
    } else if (op < 4 && !list.empty()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(rng() % list.size()));
    } else if (op < 5 && list.size() > 1) {
      std::swap(list[rng() % list.size()], list[rng() % list.size()]);
    } else {
      // Present, removed or never made.
      const RecordId id = nth_id(next == 0 ? 0 : rng() % (next + 2));
      ASSERT_EQ(index.position(list, id), linear(id)) << "step " << step;
    }
  }
}

// Beside a record list the map follows the list's change log and answers misses itself. Rounds
// of random changes, each followed by lookups, must answer as a scan from the end does, also
// when the reader lags so far behind that the log drops its older half and reports that anything
// may have changed. (An id that a change gave a second record while the map named the first, as
// no edit of the program does, names one of its holders.)
struct FollowCase {
  const char* name;
  ChangeLogLimits limits;
  int most_changes_between_lookups;
  bool log_overflows;

  friend void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }
};

class IdIndexBesideARecordList : public ::testing::TestWithParam<FollowCase> {
 protected:
  void SetUp() override { set_change_log_limits(GetParam().limits); }
  void TearDown() override { set_change_log_limits(before_); }

 private:
  ChangeLogLimits before_ = change_log_limits();
};

TEST_P(IdIndexBesideARecordList, AgreesWithAScanFromTheEndUnderRandomChanges) {
  const FollowCase& c = GetParam();
  int overflows = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    std::mt19937_64 rng(seed);
    RecordList<Rec> list;
    IdIndex index;
    ListCursor lagging;  // read once a round: how often the log dropped what it had not read
    std::uint64_t next = 0;
    const auto any = [&] { return rng() % list.size(); };
    const auto last_holder = [&](const RecordId& id) -> std::optional<std::size_t> {
      for (std::size_t i = list.size(); i-- > 0;) {
        if (std::as_const(list)[i].id == id) return i;
      }
      return std::nullopt;
    };
    for (int round = 0; round < 1500; ++round) {
      for (int k = 1 + static_cast<int>(rng() % c.most_changes_between_lookups); k > 0; --k) {
        switch (rng() % 10) {
          case 0: case 1: {
            const RecordId id = nth_id(next++);
            if (rng() % 2) index.insert(id, list.size());
            list.push_back(Rec{id});
            break;
          }
          case 2:  // often the first
            if (!list.empty()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(rng() % 2 ? 0 : any()));
            break;
          case 3: if (!list.empty()) list.pop_back(); break;
          case 4: if (list.size() > 1) std::swap(list[any()], list[any()]); break;
          case 5: if (!list.empty()) list[any()].id = nth_id(next++); break;
          case 6: {
            const std::size_t at = list.empty() || rng() % 2 ? 0 : any();
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), Rec{nth_id(next++)});
            break;
          }
          case 7: erase_if(list, [&](const Rec& r) { return r.id.bytes[15] % 7 == rng() % 7; }); break;
          case 8:
            // Now and then an id twice.
            if (list.size() > 1 && rng() % 4 == 0) list[any()].id = std::as_const(list)[any()].id;
            break;
          default:
            // A record reached, the reader brought up to date, then the record written: the
            // next frame's epoch tells the reader again.
            if (!list.empty()) {
              Rec& reached = list[any()];
              (void)index.position(list, reached.id);
              reached.id = nth_id(next++);
              begin_change_epoch();
            }
            break;
        }
      }
      if (list.changes().read(lagging).all) ++overflows;
      // A record's id, and one present, removed or never made.
      for (const RecordId id : {list.empty() ? nth_id(0) : std::as_const(list)[any()].id, nth_id(rng() % (next + 2))}) {
        const std::optional<std::size_t> found = index.position(list, id);
        const std::optional<std::size_t> expected = last_holder(id);
        const RecordList<Rec>& seen = list;
        const bool held_twice =
            expected && std::count_if(seen.begin(), seen.end(), [&](const Rec& r) { return r.id == id; }) > 1;
        if (held_twice) {
          ASSERT_TRUE(found && std::as_const(list)[*found].id == id) << "seed " << seed << " round " << round;
        } else {
          ASSERT_EQ(found, expected) << "seed " << seed << " round " << round;
        }
      }
    }
  }
  if (c.log_overflows) {
    EXPECT_GT(overflows, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lags, IdIndexBesideARecordList,
    ::testing::Values(FollowCase{"LookupsAfterEveryChange", {}, 1, false},
                      FollowCase{"AFewChangesBetweenLookups", {}, 6, false},
                      FollowCase{"SoManyThatTheLogOverflows", {4, 2}, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdIndexDeathTest, LookupDuringAnUpdateStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto list = records(3);
  IdIndex index;
  // A key accessor that looks up in the same cache while the cache is being rebuilt.
  auto reentrant_key = [&](const Rec& r) -> const RecordId& {
    (void)index.position(list, nth_id(0));
    return r.id;
  };
  EXPECT_DEATH((void)index.position_by(list, list[2].id, reentrant_key), "id-cache");
}

}  // namespace
}  // namespace korvane
