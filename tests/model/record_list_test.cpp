// Record lists that report their changes: a reader that follows the reports keeps a copy equal to
// the list through any sequence of changes; reading changes nothing; what a frame reached is
// reported again in the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/record_list.hpp"

namespace korvane {
namespace {

// A reader that keeps a copy of a list of numbers from the reports alone: the positions reported
// are taken from the list, everything else is moved about as the reports say.
class Follower {
 public:
  // Whether the last catch-up had to take the whole list.
  bool caught_up(const RecordList<int>& list) {
    const ListChanges changes = list.changes().read(cursor_);
    if (changes.all) {
      copy_.assign(list.begin(), list.end());
      return true;
    }
    std::vector<std::size_t> reached;
    for (const ListChange& c : changes.changes) {
      switch (c.kind) {
        case ListChange::Kind::Changed:
          reached.push_back(c.at);
          break;
        case ListChange::Kind::Inserted:
          copy_.insert(copy_.begin() + c.at, c.count, -1);
          for (std::size_t& r : reached) r += r >= c.at ? c.count : 0;
          for (std::uint32_t i = 0; i < c.count; ++i) reached.push_back(c.at + i);
          break;
        case ListChange::Kind::Erased:
          copy_.erase(copy_.begin() + c.at, copy_.begin() + c.at + c.count);
          erase_if(reached, [&](std::size_t r) { return r >= c.at && r < c.at + c.count; });
          for (std::size_t& r : reached) r -= r >= c.at + c.count ? c.count : 0;
          break;
        case ListChange::Kind::Removed: {
          const auto gone = changes.removed.subspan(c.at, c.count);
          std::vector<int> kept;
          for (std::size_t i = 0; i < copy_.size(); ++i) {
            if (!std::binary_search(gone.begin(), gone.end(), i)) kept.push_back(copy_[i]);
          }
          copy_ = kept;
          std::vector<std::size_t> moved;
          for (const std::size_t r : reached) {
            const auto below = std::lower_bound(gone.begin(), gone.end(), r);
            if (below == gone.end() || *below != r) moved.push_back(r - static_cast<std::size_t>(below - gone.begin()));
          }
          reached = moved;
          break;
        }
      }
    }
    for (const std::size_t r : reached) copy_.at(r) = list[r];
    return false;
  }
  const std::vector<int>& copy() const { return copy_; }

 private:
  ListCursor cursor_;
  std::vector<int> copy_;
};

TEST(RecordList, AFollowerKeepsAnEqualCopyThroughRandomChanges) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    RecordList<int> list;
    for (int i = 0; i < 50; ++i) list.push_back(i);
    Follower follower;
    Follower late;  // reads seldom, so that it falls behind
    std::size_t whole = 0;
    for (int step = 0; step < 400; ++step) {
      const int value = static_cast<int>(random() % 1000);
      switch (below(14)) {
        case 0: list.push_back(value); break;
        case 1: list.insert(list.begin() + static_cast<std::ptrdiff_t>(below(list.size() + 1)), value); break;
        case 2: list.insert(list.end(), {value, value + 1, value + 2}); break;
        case 3: if (!list.empty()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(below(list.size()))); break;
        case 4: if (list.size() > 3) list.erase(list.begin() + 1, list.begin() + 3); break;
        case 5: erase_if(list, [&](int v) { return v % 7 == value % 7; }); break;
        case 6: if (!list.empty()) list[below(list.size())] = value; break;
        case 7: if (!list.empty()) list.back() = value; break;
        case 8: {
          // A record reached through an iterator, written after a reader caught up.
          if (list.empty()) break;
          int& reached = *(list.begin() + static_cast<std::ptrdiff_t>(below(list.size())));
          follower.caught_up(list);
          begin_change_epoch();
          reached = value;
          break;
        }
        case 9: list.resize(below(80)); break;
        case 10: if (below(10) == 0) list = std::vector<int>{value, value}; break;
        case 11: if (!list.empty()) list.pop_back(); break;
        case 12: for (int& v : list) v += 1; break;
        default: begin_change_epoch(); break;
      }
      if (below(3) == 0) {
        whole += follower.caught_up(list);
        ASSERT_EQ(follower.copy(), list.items()) << "seed " << seed << " step " << step;
      }
      if (below(40) == 0) {
        late.caught_up(list);
        ASSERT_EQ(late.copy(), list.items()) << "seed " << seed << " step " << step;
      }
    }
    EXPECT_LT(whole, 60u) << "most catch-ups follow the reports, seed " << seed;
  }
}

TEST(RecordList, ReportsWhatWasReachedForWriting) {
  RecordList<std::string> list{"a", "b", "c"};
  ListCursor cursor;
  EXPECT_TRUE(list.changes().read(cursor).all) << "a first reading knows nothing yet";
  EXPECT_TRUE(list.changes().read(cursor).none());

  const RecordList<std::string>& seen = list;
  std::string joined;
  for (const std::string& s : seen) joined += s;
  EXPECT_EQ(seen[1] + seen.front() + seen.back(), "bac");
  EXPECT_TRUE(list.changes().read(cursor).none()) << "reading through a const list reaches nothing";

  list[1] += "!";
  list[1] += "?";
  list.emplace_back("d");
  const ListChanges changes = list.changes().read(cursor);
  ASSERT_FALSE(changes.all);
  EXPECT_EQ(std::vector<ListChange>(changes.changes.begin(), changes.changes.end()),
            (std::vector<ListChange>{{ListChange::Kind::Changed, 1, 1}, {ListChange::Kind::Inserted, 3, 1}}));

  // The same record reached again after a reader saw it is reported again.
  list[1] += "#";
  const ListChanges again = list.changes().read(cursor);
  ASSERT_EQ(again.changes.size(), 1u);
  EXPECT_EQ(again.changes[0], (ListChange{ListChange::Kind::Changed, 1, 1}));

  // A copy is another list; moving keeps the reader along.
  RecordList<std::string> copy = list;
  EXPECT_TRUE(copy.changes().read(cursor).all);
  ListCursor moved_cursor;
  (void)list.changes().read(moved_cursor);
  RecordList<std::string> moved = std::move(list);
  EXPECT_TRUE(moved.changes().read(moved_cursor).none());
}

TEST(RecordList, AReachedRecordIsReportedOnceMoreInTheNextEpoch) {
  RecordList<int> list{1, 2, 3};
  ListCursor cursor;
  (void)list.changes().read(cursor);
  begin_change_epoch();
  (void)list.changes().read(cursor);
  list.insert(list.begin(), 0);  // not reached: nothing of it was handed out
  list[2] = 20;                  // the 2 that was at position 1
  list.emplace_back(4) += 1;     // handed out at its place, 4
  (void)list.changes().read(cursor);
  begin_change_epoch();
  const ListChanges next = list.changes().read(cursor);
  ASSERT_FALSE(next.all);
  std::vector<std::uint32_t> reported;
  for (const ListChange& c : next.changes) {
    EXPECT_EQ(c.kind, ListChange::Kind::Changed);
    reported.push_back(c.at);
  }
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::uint32_t>{2, 4}));
  begin_change_epoch();
  EXPECT_TRUE(list.changes().read(cursor).none()) << "reported once more, not for ever";
}

TEST(RecordList, AReaderFarBehindIsToldEverything) {
  RecordList<int> list(std::vector<int>(10, 0));
  ListCursor behind;
  ListCursor current;
  (void)list.changes().read(behind);
  (void)list.changes().read(current);
  for (int i = 0; i < 20'000; ++i) {
    list[static_cast<std::size_t>(i) % 10] = i;
    if (i % 100 == 0) {
      EXPECT_FALSE(list.changes().read(current).all);
    }
  }
  EXPECT_TRUE(list.changes().read(behind).all);
  EXPECT_EQ(list.changes().resets(), 0u);
  (void)list.data();
  EXPECT_TRUE(list.changes().read(current).all);
  EXPECT_EQ(list.changes().resets(), 1u);
}

// A log that is full when records are removed drops its older half with the removal's own
// positions kept: the reader is told the two removals as they were, not the second one twice.
TEST(RecordList, ARemovalThatFillsTheLogKeepsItsPositions) {
  RecordList<int> list;
  for (int i = 0; i < 4096; ++i) list.push_back(i);
  Follower follower;
  follower.caught_up(list);
  for (std::size_t i = 0; i < list.size(); ++i) list[i] += 10'000;
  follower.caught_up(list);
  erase_if(list, [](int v) { return v == 10'005; });
  erase_if(list, [](int v) { return v == 10'100; });
  follower.caught_up(list);
  EXPECT_EQ(follower.copy(), list.items());
}

// A reader asking whether there is anything new is told so exactly when reading would report
// something, through changes, epochs, whole-list changes and replacements, whether or not it
// reads in between.
TEST(RecordList, QuietSinceAgreesWithWhatAReadWouldReport) {
  std::mt19937 random(5);
  RecordList<int> list{1, 2, 3};
  ListCursor cursor;
  for (int step = 0; step < 3000; ++step) {
    const auto pick = static_cast<std::ptrdiff_t>(random() % list.size());
    switch (random() % 7) {
      case 0:
        list[static_cast<std::size_t>(pick)] = step;
        break;
      case 1:
        list.push_back(step);
        break;
      case 2:
        if (list.size() > 1) list.erase(list.begin() + pick);
        break;
      case 3:
        (void)list.data();  // everything may change
        break;
      case 4:
        begin_change_epoch();
        break;
      case 5:
        if (random() % 8 == 0) list = RecordList<int>(std::vector<int>(list.cbegin(), list.cend()));
        break;
      default:
        break;
    }
    ListCursor probe = cursor;
    const bool quiet = list.changes().quiet_since(cursor);
    ASSERT_EQ(quiet, list.changes().read(probe).none()) << "step " << step;
    if (random() % 2 == 0) cursor = probe;
  }
}

}  // namespace
}  // namespace korvane
