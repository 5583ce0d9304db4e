/*
 * Checks the undo history on short texts whose stacks and byte counts can be worked out by hand,
 * and then on snapshots of a real document. Recording moves the current text to the undo stack,
 * drops the oldest entries beyond the limits and clears the redo stack; undo and redo move texts
 * between the two stacks through the current one. The last test compares snapshots by the pieces
 * they share, which tells the views that differ between them.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "shell/undo_history.hpp"

namespace korvane {
namespace {

// Adds up the full size of each entry, as a check on the running count. This fits the plain texts
// used here; snapshots that share pieces would be counted more than once.
std::uint64_t bytes_of(const UndoHistory& h) {
  return std::accumulate(h.undo_stack().begin(), h.undo_stack().end(), std::uint64_t{0},
                         [](std::uint64_t n, const DocumentSnapshot& s) { return n + s.size(); });
}

TEST(UndoHistory, EqualTextIsIgnoredAndKeepsTheRedoStack) {
  UndoHistory h("a");
  h.record("b");
  ASSERT_TRUE(h.undo().has_value());
  ASSERT_EQ(h.current(), "a");
  ASSERT_EQ(h.redo_stack().size(), 1u);
  // The current text is "a" again after the undo, so recording it is no change. If it counted as
  // one, the redo stack with "b" would be lost.
  h.record("a");
  h.record(std::string("a"));
  EXPECT_TRUE(h.undo_stack().empty());
  EXPECT_EQ(h.undo_bytes(), 0u);
  EXPECT_EQ(h.redo_stack().size(), 1u);
}

TEST(UndoHistory, CountLimitDropsTheOldest) {
  UndoHistory h("s0");
  for (int i = 1; i <= 201; ++i) h.record("s" + std::to_string(i));
  // The 201 recordings push s0 to s200, one more than the limit of 200, so just s0 is dropped.
  ASSERT_EQ(h.undo_stack().size(), 200u);
  EXPECT_EQ(h.undo_stack().front(), "s1");  // the first current, s0, is gone
  EXPECT_EQ(h.undo_stack().back(), "s200");
  EXPECT_EQ(h.current(), "s201");
  EXPECT_EQ(h.undo_bytes(), bytes_of(h));
}

TEST(UndoHistory, ByteLimitDropsTheOldestButNeverTheNewest) {
  UndoHistory h("0000", UndoLimits{.max_snapshots = 100, .max_bytes = 10});
  h.record("1111");
  h.record("2222");  // undo: 0000 1111 = 8 bytes
  EXPECT_EQ(h.undo_stack().size(), 2u);
  h.record("3333");  // 12 bytes: 0000 goes
  ASSERT_EQ(h.undo_stack().size(), 2u);
  EXPECT_EQ(h.undo_stack().front(), "1111");
  EXPECT_EQ(h.undo_bytes(), 8u);

  h.record("a text longer than the whole limit");
  // Recording "x" pushes the long text. The older entries are dropped, but the newest stays even
  // though it alone exceeds the limit of 10 bytes; otherwise that change could not be undone.
  h.record("x");  // the long text is pushed and stays alone
  ASSERT_EQ(h.undo_stack().size(), 1u);
  EXPECT_EQ(h.undo_stack().front(), "a text longer than the whole limit");
  EXPECT_EQ(h.undo_bytes(), bytes_of(h));
}

TEST(UndoHistory, UndoRedoAndANewChange) {
  UndoHistory h("a");
  EXPECT_FALSE(h.redo().has_value());
  EXPECT_FALSE(h.undo().has_value());
  h.record("b");
  h.record("c");
  EXPECT_EQ(h.undo(), "b");
  EXPECT_EQ(h.undo(), "a");
  EXPECT_FALSE(h.undo().has_value());
  EXPECT_EQ(h.current(), "a");
  EXPECT_EQ(h.redo(), "b");
  EXPECT_EQ(h.redo(), "c");
  EXPECT_FALSE(h.redo().has_value());
  EXPECT_EQ(h.undo(), "b");
  // Recording after an undo starts a new branch: "c" can no longer be redone, and undoing "d"
  // leads back to "b".
  h.record("d");
  EXPECT_TRUE(h.redo_stack().empty());
  EXPECT_EQ(h.undo(), "b");
  EXPECT_EQ(h.undo_bytes(), bytes_of(h));
}

TEST(UndoHistory, RedoPushesUnderTheSameLimits) {
  UndoHistory h("a", UndoLimits{.max_snapshots = 2, .max_bytes = 1000});
  for (const char* t : {"b", "c", "d"}) h.record(t);  // undo: b c; current d
  EXPECT_EQ(h.undo(), "c");
  EXPECT_EQ(h.undo(), "b");
  // Pushing "c" dropped "a" under the limit of two, so "b" is as far back as undo can go.
  EXPECT_FALSE(h.undo().has_value());
  EXPECT_EQ(h.redo(), "c");
  EXPECT_EQ(h.redo(), "d");
  EXPECT_EQ(h.undo_stack(), (std::deque<DocumentSnapshot>{"b", "c"}));
  EXPECT_EQ(h.undo_bytes(), 2u);
}

TEST(UndoHistory, StepsWithARestoreMoveOnlyWhenTheRestoreSucceeds) {
  UndoHistory h("a");
  h.record("b");
  h.record("c");
  // Stands in for a restore that fails. Neither callback fills in the optional snapshot it is
  // given.
  auto refuse = [](const DocumentSnapshot&, std::optional<DocumentSnapshot>&) -> Status { return Error{"kapot"}; };
  std::string restored;
  auto accept = [&](const DocumentSnapshot& text, std::optional<DocumentSnapshot>&) -> Status {
    restored = text.text();
    return {};
  };

  auto outcome = h.undo_with(refuse);
  // The outer optional tells whether there was a step to take, the Status inside it whether the
  // restore succeeded. A refused step has a value holding an error, and both stacks and the
  // current text stay put.
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->error(), "kapot");
  EXPECT_EQ(h.current(), "c");
  EXPECT_EQ(h.undo_stack().size(), 2u);
  EXPECT_TRUE(h.redo_stack().empty());

  outcome = h.undo_with(accept);
  ASSERT_TRUE(outcome.has_value() && outcome->ok());
  EXPECT_EQ(restored, "b");
  EXPECT_EQ(h.current(), "b");

  outcome = h.redo_with(refuse);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->ok());
  EXPECT_EQ(h.current(), "b");
  EXPECT_EQ(h.redo_stack(), (std::vector<DocumentSnapshot>{"c"}));

  outcome = h.redo_with(accept);
  ASSERT_TRUE(outcome.has_value() && outcome->ok());
  EXPECT_EQ(restored, "c");
  EXPECT_FALSE(h.redo_with(accept).has_value());

  h.reset("z");
  EXPECT_FALSE(h.undo_with(accept).has_value());
  EXPECT_EQ(h.current(), "z");
  EXPECT_EQ(h.undo_bytes(), 0u);
}

// The views whose text a step changes are told by the pieces two snapshots of one history share:
// of forty views of thirty nodes each, a node moved in one is that one view; an element renamed
// is none; a view deleted is that view, and stepping back to it none. Plain texts tell nothing.
TEST(UndoHistory, TheViewsAStepChangesAreThoseWhosePiecesItDoesNotShare) {
  Document d = new_document();
  // The views a new document starts with are removed, so that the index of each view equals its
  // number in the loop.
  d.diagrams.clear();
  constexpr std::size_t kViews = 40;
  for (std::size_t v = 0; v < kViews; ++v) {
    const std::size_t view = add_diagram(d, "View " + std::to_string(v));
    for (int n = 0; n < 30; ++n) {
      const RecordId element = add_element(d.model, ElementType::Goal, "Doel " + std::to_string(n));
      const float x = 200.0f * static_cast<float>(n);
      d.diagrams[view].nodes.push_back(Node{element, {{x, 100}, {x + 140, 160}}, {}, {}, {}, {}});
    }
  }
  const UndoHistory h;
  const DocumentSnapshot start = h.snapshot_of(d);
  d.diagrams[17].nodes[3].rect.min.x += 20;
  const DocumentSnapshot moved = h.snapshot_of(d);
  // The indices refer to the first snapshot, whose number of views is the second argument. The
  // order therefore matters once a view is deleted: going forward gives view 3, going back gives
  // an empty list.
  EXPECT_EQ(views_not_kept(start, kViews, moved), std::vector<std::size_t>{17});
  EXPECT_EQ(views_not_kept(moved, kViews, start), std::vector<std::size_t>{17});
  d.model.elements[5].name = "Anders";
  const DocumentSnapshot renamed = h.snapshot_of(d);
  EXPECT_EQ(views_not_kept(moved, kViews, renamed), std::vector<std::size_t>{});
  d.diagrams.erase(d.diagrams.begin() + 3);
  const DocumentSnapshot deleted = h.snapshot_of(d);
  EXPECT_EQ(views_not_kept(renamed, kViews, deleted), std::vector<std::size_t>{3});
  EXPECT_EQ(views_not_kept(deleted, kViews - 1, renamed), std::vector<std::size_t>{});

  // A snapshot built from plain text shares no pieces even when the text is equal, so there is no
  // answer at all, which differs from an empty list. A view count that does not fit the first
  // snapshot gives none either.
  EXPECT_FALSE(views_not_kept(DocumentSnapshot(start.text()), kViews, moved));
  EXPECT_FALSE(views_not_kept(start, kViews - 1, moved));
}

}  // namespace
}  // namespace korvane
