// The history in pieces against the plain history of whole texts: random sequences of edits,
// recordings as the countdown makes them, undo and redo through the restore, and saves, on the
// application state; after every step both hold the same texts, the same modified state and
// the same document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "canvas/layout.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/model_file.hpp"
#include "persist/random_edits.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/history_commands.hpp"

namespace korvane {
namespace {

// Undo history of whole texts, literally as the history is described, with the project's rule
// that a step whose text cannot be restored does not move.
struct PlainHistory {
  std::deque<std::string> undo;
  std::vector<std::string> redo;
  std::string current;
  std::uint64_t undo_bytes = 0;
  UndoLimits limits;

  void push_undo(std::string text) {
    undo_bytes += text.size();
    undo.push_back(std::move(text));
    while (undo.size() > 1 && (undo.size() > limits.max_snapshots || undo_bytes > limits.max_bytes)) {
      undo_bytes -= undo.front().size();
      undo.pop_front();
    }
  }
  void record(std::string text) {
    if (text == current) return;
    push_undo(std::exchange(current, std::move(text)));
    redo.clear();
  }
  bool restorable(const std::string& text) const {
    return parse_model_file(text, ModelTextUse::RestoreSnapshot).ok();
  }
  void step_back() {
    if (undo.empty() || !restorable(undo.back())) return;
    std::string previous = std::move(undo.back());
    undo.pop_back();
    undo_bytes -= previous.size();
    redo.push_back(std::exchange(current, std::move(previous)));
  }
  void step_forward() {
    if (redo.empty() || !restorable(redo.back())) return;
    std::string next = std::move(redo.back());
    redo.pop_back();
    push_undo(std::exchange(current, std::move(next)));
  }
};

// Keeps the model readable back: relationships whose ends are missing or not allowed go, and
// coordinates stay finite, as every way into the program keeps them (a NaN is written as null,
// which no reader takes back).
void keep_model_valid(Document& doc) {
  for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
    update_where(doc.diagrams[v].nodes, [](const Node& n) { return !std::isfinite(n.rect.max.y); },
                 [](Node& n) { n.rect.max.y = 0.0f; });
  }
  Model& m = doc.model;
  erase_if(m.relationships, [&](const Relationship& r) {
    return relationship_refusal(m, r.kind, r.source, r.target).has_value();
  });
  m = Model::from_parts(std::move(m.name), std::move(m.elements), std::move(m.relationships));
}

TEST(UndoPieces, RandomSessionsGiveTheTextsOfThePlainHistory) {
  testing::TempFolder folder;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    std::mt19937_64 random(seed);
    testing::RandomDocuments documents(seed);
    testing::Editor editor(seed * 31);
    AppState state;
    // The count limit only: the byte limit counts shared pieces once, so it keeps more than the
    // plain history would.
    const UndoLimits limits{.max_snapshots = 1 + random() % 30};
    Document start = seed % 2 == 0 ? testing::rich_document() : documents.make();
    keep_model_valid(start);
    install_document(state, start, std::nullopt);
    state.history = UndoHistory(state.history.current(), limits);
    PlainHistory plain;
    plain.limits = limits;
    plain.current = document_to_json(state.document);
    std::string plain_saved = plain.current;
    const auto path = folder.path() / ("model-" + std::to_string(seed) + ".plessdoc");

    for (int step = 0; step < 150; ++step) {
      switch (random() % 8) {
        case 0:
        case 1:
        case 2: {  // an edit, recorded over the three frames of the countdown
          editor.edit(state.document);
          keep_model_valid(state.document);
          for (int frame = 0; frame < 3; ++frame) {
            state.history.record(state.history.snapshot_of(state.document));
            plain.record(document_to_json(state.document));
          }
          break;
        }
        case 3: {  // a recording with nothing changed
          state.history.record(state.history.snapshot_of(state.document));
          plain.record(document_to_json(state.document));
          break;
        }
        case 4:
        case 5:
          // What a save changed (the model named after its first file) and the countdown has
          // not recorded yet is recorded first.
          if (state.snapshot_countdown > 0) plain.record(document_to_json(state.document));
          undo(state);
          plain.step_back();
          break;
        case 6:
          if (state.snapshot_countdown > 0) plain.record(document_to_json(state.document));
          redo(state);
          plain.step_forward();
          break;
        default: {
          // What saving settles in views not on screen belongs to the change recorded last:
          // that change is recorded first if it was not, and then takes the settled views in.
          Document settled = state.document;
          if (settle_views_before_saving(settled)) {
            plain.record(document_to_json(state.document));
            plain.current = document_to_json(settled);
          }
          ASSERT_TRUE(write_document(state, path));
          plain_saved = document_to_json(state.document);
          break;
        }
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      const UndoHistory& h = state.history;
      ASSERT_TRUE(h.current() == plain.current);
      ASSERT_EQ(h.undo_stack().size(), plain.undo.size());
      for (std::size_t i = 0; i < plain.undo.size(); ++i) ASSERT_TRUE(h.undo_stack()[i] == plain.undo[i]);
      ASSERT_EQ(h.redo_stack().size(), plain.redo.size());
      for (std::size_t i = 0; i < plain.redo.size(); ++i) ASSERT_TRUE(h.redo_stack()[i] == plain.redo[i]);
      ASSERT_TRUE(state.saved_snapshot == plain_saved);
      ASSERT_EQ(h.current() == state.saved_snapshot.snapshot(), plain.current == plain_saved);
      ASSERT_EQ(document_modified(state), document_to_json(state.document) != plain_saved);
    }
  }
}

// Small edits of a large document: the undo side holds one piece per step, not the whole text.
TEST(UndoPieces, TheByteLimitCountsWhatTheUndoSideHolds) {
  Document doc = testing::rich_document();
  for (int i = 0; i < 2000; ++i) {
    Element e;
    e.id = testing::fixed_id(50'000 + static_cast<std::uint64_t>(i));
    e.name = "element " + std::to_string(i);
    e.documentation = std::string(500, 'd');
    doc.model.elements.push_back(std::move(e));
  }
  UndoHistory history;
  history.reset(history.snapshot_of(doc));
  const std::size_t text = history.current().size();
  for (int step = 0; step < 50; ++step) {
    doc.model.elements[static_cast<std::size_t>(step * 37) % doc.model.elements.size()].name += "!";
    history.record(history.snapshot_of(doc));
  }
  EXPECT_EQ(history.undo_stack().size(), 50u);
  // Fifty whole texts would be fifty times the text; each step holds one piece of at most
  // about 64 KB.
  EXPECT_LT(history.undo_bytes(), 50u * 70'000u);
  EXPECT_LT(history.undo_bytes(), 3 * text);
  EXPECT_GT(history.undo_bytes(), 0u);

  // Undoing everything: the undo side is empty, the redo side is not counted.
  while (history.undo()) {
  }
  EXPECT_EQ(history.undo_bytes(), 0u);
}

// What the undo side holds, counted from scratch: each piece once, but those of the current
// snapshot.
std::uint64_t recounted_undo_bytes(const UndoHistory& h) {
  std::set<const SnapshotPiece*> current, held;
  for (const SnapshotPiecePtr& piece : h.current().pieces()) current.insert(piece.get());
  std::uint64_t bytes = 0;
  for (const DocumentSnapshot& text : h.undo_stack()) {
    for (const SnapshotPiecePtr& piece : text.pieces()) {
      if (held.insert(piece.get()).second && !current.contains(piece.get())) bytes += piece->held_bytes();
    }
  }
  return bytes;
}

// A document of many chunks of pieces under random edits, recordings, undo and redo: the
// snapshots the history is left with are the texts of the documents, the byte count is that of
// a recount, and undoing restores each earlier document exactly.
TEST(UndoPieces, ManyChunksFollowRandomEditsAndUndoRestoresEachEarlierDocument) {
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    std::mt19937_64 random(seed);
    testing::Editor editor(seed * 17);
    Document start = testing::rich_document();
    for (int i = 0; i < 8000; ++i) {
      Element e;
      e.id = testing::fixed_id(70'000 + static_cast<std::uint64_t>(i));
      e.name = "element " + std::to_string(i);
      e.documentation = std::string(250, static_cast<char>('a' + i % 26));
      start.model.elements.push_back(std::move(e));
    }
    keep_model_valid(start);
    AppState state;
    install_document(state, start, std::nullopt);
    ASSERT_GT(state.history.current().chunks().size(), 3u);
    std::vector<std::string> done{document_to_json(state.document)};  // the texts one can undo to, and the present
    std::vector<std::string> undone;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      const auto choice = random() % 6;
      if (choice < 3) {
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < edits; ++i) {
          if (random() % 2 == 0) {
            editor.edit(state.document);
          } else {
            Element& e = state.document.model.elements[random() % state.document.model.elements.size()];
            e.name += "*";
          }
        }
        keep_model_valid(state.document);
        const std::string text = document_to_json(state.document);
        for (int frame = 0; frame < 3; ++frame) state.history.record(state.history.snapshot_of(state.document));
        ASSERT_TRUE(state.history.current() == text);
        if (text != done.back()) {
          done.push_back(text);
          undone.clear();
        }
      } else if (choice < 5) {
        undo(state);
        if (done.size() > 1) {
          undone.push_back(done.back());
          done.pop_back();
        }
      } else {
        redo(state);
        if (!undone.empty()) {
          done.push_back(undone.back());
          undone.pop_back();
        }
      }
      ASSERT_TRUE(state.history.current() == done.back());
      if (choice >= 3) {  // the document restored is the one the text describes
        const Result<Document> described = parse_model_file(done.back(), ModelTextUse::RestoreSnapshot);
        ASSERT_TRUE(described.ok());
        ASSERT_EQ(document_to_json(state.document), document_to_json(described.value()));
      }
      ASSERT_EQ(state.history.undo_stack().size(), done.size() - 1);
      ASSERT_EQ(state.history.redo_stack().size(), undone.size());
      ASSERT_EQ(state.history.undo_bytes(), recounted_undo_bytes(state.history));
      for (const SnapshotChunkPtr& chunk : state.history.current().chunks()) {
        ASSERT_FALSE(chunk->pieces.empty());
        ASSERT_LE(chunk->pieces.size(), kChunkPieces);
      }
    }
  }
}

// A document of many pieces with a few elements renamed; a step back by patching counts the undo
// side's bytes as stepping to the recorded snapshot counts them: the current snapshot holds the
// recorded snapshot's pieces, not copies of them.
TEST(UndoPieces, APatchedStepCountsTheBytesAsAStepToTheRecordedSnapshot) {
  Document start = testing::rich_document();
  for (std::uint64_t i = 0; i < 4000; ++i) {
    Element e;
    e.id = testing::fixed_id(90'000 + i);
    e.name = "element " + std::to_string(i);
    e.documentation = std::string(300, static_cast<char>('a' + i % 26));
    start.model.elements.push_back(std::move(e));
  }
  keep_model_valid(start);
  AppState state;
  install_document(state, start, std::nullopt);
  const auto rename = [&](std::size_t at) {
    state.document.model.elements[at].name += "!";
    state.history.record(state.history.snapshot_of(state.document));
  };
  rename(10);
  const DocumentSnapshot s1 = state.history.current();
  rename(3900);
  ASSERT_EQ(state.history.undo_stack().size(), 2u);
  UndoHistory recorded(state.history.undo_stack().front());
  recorded.record(state.history.undo_stack().back());
  recorded.record(state.history.current());
  ASSERT_TRUE(recorded.undo().has_value());
  undo(state);
  ASSERT_TRUE(state.history.current() == s1);
  EXPECT_EQ(state.history.undo_bytes(), recorded.undo_bytes());
  std::set<const SnapshotPiece*> s1_pieces;
  for (const SnapshotPiecePtr& p : s1.pieces()) s1_pieces.insert(p.get());
  for (const SnapshotPiecePtr& p : state.history.current().pieces()) EXPECT_TRUE(s1_pieces.contains(p.get()));
}

// Random sessions under tight count and byte limits, with undo and redo through the patch and
// now and then a reset: the byte count is always that of a recount.
TEST(UndoPieces, TheByteCountIsARecountUnderTightLimits) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    std::mt19937_64 random(seed);
    testing::Editor editor(seed * 13);
    Document start = testing::rich_document();
    for (std::uint64_t i = 0; i < 3000; ++i) {
      Element e;
      e.id = testing::fixed_id(60'000 + i);
      e.name = "element " + std::to_string(i);
      e.documentation = std::string(200, static_cast<char>('a' + i % 26));
      start.model.elements.push_back(std::move(e));
    }
    keep_model_valid(start);
    AppState state;
    install_document(state, start, std::nullopt);
    const UndoLimits limits{.max_snapshots = 1 + random() % 6, .max_bytes = 20'000 + random() % 60'000};
    state.history = UndoHistory(state.history.current(), limits);
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      const auto choice = random() % 7;
      if (choice < 3) {
        for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i) {
          if (random() % 2 == 0) {
            editor.edit(state.document);
          } else {
            state.document.model.elements[random() % state.document.model.elements.size()].name += "*";
          }
        }
        keep_model_valid(state.document);
        normalize_document(state.document);
        state.history.record(state.history.snapshot_of(state.document));
      } else if (choice < 5) {
        undo(state);
      } else if (choice < 6) {
        redo(state);
      } else if (random() % 8 == 0) {
        state.history.reset(state.history.snapshot_of(state.document));
      }
      ASSERT_EQ(state.history.undo_bytes(), recounted_undo_bytes(state.history));
      ASSERT_TRUE(state.history.current() == document_to_json(state.document));
    }
  }
}

// A step whose patch the repair pass changes, to a text the whole reader refuses (a coordinate
// written as null): the document goes back to what it was, the reader's error is shown, and the
// history does not move.
TEST(UndoPieces, AStepTheWholeReaderRefusesAfterAPatchLeavesEverythingAsItWas) {
  Document start = testing::rich_document();
  keep_model_valid(start);
  normalize_document(start);
  AppState state;
  install_document(state, start, std::nullopt);
  Diagram& view = state.document.diagrams[0];
  ASSERT_FALSE(std::as_const(view).nodes.empty());
  view.nodes[0].rect.max.y = std::numeric_limits<float>::quiet_NaN();  // unreadable, and unchanged below
  state.history.record(state.history.snapshot_of(state.document));
  // A node of an element that is not there, as a damaged state was recorded, and then gone.
  state.document.diagrams.back().add_node(testing::fixed_id(888'888), Point{0, 0});
  state.history.record(state.history.snapshot_of(state.document));
  const DocumentSnapshot dangling = state.history.current();
  state.document.diagrams.back().remove_node(testing::fixed_id(888'888));
  state.history.record(state.history.snapshot_of(state.document));
  ASSERT_FALSE(parse_model_file(dangling.text(), ModelTextUse::RestoreSnapshot).ok());
  const std::string before = document_to_json(state.document);
  const std::size_t undo_steps = state.history.undo_stack().size();
  state.canvas.status.reset();
  undo(state);
  EXPECT_EQ(state.history.undo_stack().size(), undo_steps);
  EXPECT_FALSE(state.history.can_redo());
  EXPECT_TRUE(state.canvas.status.has_value());
  EXPECT_EQ(document_to_json(state.document), before);
  EXPECT_TRUE(state.history.current() == before);
}

}  // namespace
}  // namespace korvane
