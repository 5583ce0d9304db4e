/*
 * Changes a Document in place by small random steps. Each call of edit draws a number that picks a
 * kind of change, then draws again for the record, the position and the new value. All chance
 * comes from one generator seeded in the constructor, so an Editor with the same seed and starting
 * document can repeat a failing run. The edits look only at the list they touch: references to
 * other records are not checked or repaired.
 */
#pragma once
// Random edits of a document for the snapshot tests: any field of any record, additions,
// removals and moves inside the lists, and changes that keep a text's length.
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document_fixture.hpp"
#include "model/document.hpp"

namespace korvane::testing {

// One random change per call.
class Editor {
 public:
  // Explicit, so that a bare number is not taken for an Editor.
  explicit Editor(std::uint64_t seed) : random_(seed) {}

  // A call may leave the document as it was, for instance when the chosen list is empty or the new
  // value equals the old one. Callers should not count on a difference.
  void edit(Document& doc) {
    Model& m = doc.model;
    switch (below(30)) {
      case 0: m.name = word(); break;
      case 1: if (Element* e = any(m.elements)) same_length_change(e->name); break;
      case 2: if (Element* e = any(m.elements)) e->documentation += word(); break;
      // One time in three the cost is cleared; otherwise it is a quarter step from 0 to 24.75,
      // which a double holds exactly.
      case 3: if (Element* e = any(m.elements)) e->cost = below(3) == 0 ? std::optional<double>() : -0.0 + below(100) * 0.25; break;
      case 4: if (Element* e = any(m.elements)) e->criticality = static_cast<Criticality>(below(5)); break;
      case 5: if (Element* e = any(m.elements)) e->columns.push_back(Column{word(), "INTEGER", true, false, below(2) == 0, fixed_id(below(50))}); break;
      case 6:
        if (Element* e = any(m.elements)) {
          // Uses the table that is there or creates an empty one, so repeated edits make its list
          // of rules longer.
          DecisionTable& t = e->decision_table ? *e->decision_table : e->decision_table.emplace();
          t.rules.push_back(Rule{{word()}, {word(), "\"x\""}, word()});
          t.hit_policy = static_cast<HitPolicy>(below(7));
        }
        break;
      case 7: {
        Element e;
        e.id = fixed_id(10'000 + next_++);
        e.name = word();
        // The + 1 lets the element land after the last one too, and makes 0 the only choice for an
        // empty list.
        m.elements.insert(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size() + 1)), e);
        break;
      }
      // The check for empty is needed: below(0) gives 0, and erasing at the end of a list is
      // undefined. Relationships that name the element stay.
      case 8: if (!m.elements.empty()) m.elements.erase(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size()))); break;
      case 9: if (Relationship* r = any(m.relationships)) r->name = word(); break;
      case 10: if (Relationship* r = any(m.relationships)) r->raci = static_cast<Raci>(below(4)); break;
      case 11: if (!m.relationships.empty()) m.relationships.erase(m.relationships.begin() + static_cast<std::ptrdiff_t>(below(m.relationships.size()))); break;
      // Two values that == misjudges: NaN differs from itself, and -0.0 equals 0.0 although its
      // bits differ.
      case 12: if (Relationship* r = any(m.relationships)) std::swap(r->source, r->target); break;
      case 13: if (Node* n = node(doc)) n->rect.min.x += 20.0f; break;
      case 14: if (Node* n = node(doc)) n->rect.max.y = below(4) == 0 ? std::numeric_limits<float>::quiet_NaN() : -0.0f; break;
      case 15: if (Diagram* d = any(doc.diagrams); d && !d->connections.empty()) d->connections[below(d->connections.size())].bendpoints.push_back(Point{1.5f, -3.0f}); break;
      case 16: if (Diagram* d = any(doc.diagrams)) d->notes.push_back(Note{Rect{}, word()}); break;
      // Taking the first note moves all later ones up a place.
      case 17: if (Diagram* d = any(doc.diagrams); d && !d->notes.empty()) d->notes.erase(d->notes.begin()); break;
      case 18: if (Diagram* d = any(doc.diagrams)) d->folder = below(2) == 0 ? std::nullopt : std::optional<RecordId>(fixed_id(below(9))); break;
      case 19: if (Diagram* d = any(doc.diagrams)) { d->name = word(); d->notation = static_cast<Notation>(below(6)); } break;
      case 20:
        // A diagram is removed only if another remains, so this edit never empties the list. In
        // all other cases one is added.
        if (below(3) == 0 && doc.diagrams.size() > 1) doc.diagrams.erase(doc.diagrams.begin());
        else doc.diagrams.emplace_back(word());
        break;
      case 22:
        if (Node* n = node(doc)) {
          n->bpmn = below(2) == 0 ? std::nullopt : std::optional<BpmnShape>(static_cast<BpmnShape>(below(3)));
          n->dmn = below(2) == 0 ? std::nullopt : std::optional<DmnShape>(static_cast<DmnShape>(below(3)));
        }
        break;
      case 23: if (Node* n = node(doc)) { n->parent = fixed_id(below(5)); n->nesting = below(2) == 0 ? std::nullopt : std::optional<RecordId>(fixed_id(below(5))); } break;
      case 24: if (Diagram* d = any(doc.diagrams); d && !d->connections.empty()) d->connections[below(d->connections.size())].routing = static_cast<Routing>(below(3)); break;
      case 25:
        if (Diagram* d = any(doc.diagrams)) {
          // The first time adds a reference; later edits of the same diagram widen that one.
          if (d->view_refs.empty()) d->view_refs.push_back(ViewRef{fixed_id(below(5)), Rect{}});
          else d->view_refs[0].rect.max.x += 1.0f;
        }
        break;
      case 26:
        if (Element* e = any(m.elements)) {
          // Several fields of one record change in a single edit.
          e->owner = word();
          e->or_junction = !e->or_junction;
          if (!e->columns.empty()) e->columns[0].not_null = !e->columns[0].not_null;
        }
        break;
      case 27:
        if (Relationship* r = any(m.relationships)) {
          r->kind = below(2) == 0 ? RelationshipType::access(static_cast<AccessKind>(below(4))) : RelationshipType::association(below(2) == 0);
          r->cardinality = Cardinality{static_cast<Multiplicity>(below(4)), static_cast<Multiplicity>(below(4))};
        }
        break;
      // The new parent is one of five ids, whether or not a folder has it, and may be the folder
      // itself.
      case 28: if (!doc.folders.empty()) doc.folders[below(doc.folders.size())].parent = fixed_id(below(5)); break;
      // Also reached by 21 and 29, which have no case of their own. New folders go at the end, and
      // a rename takes the last one.
      default:
        if (below(2) == 0) doc.folders.push_back(Folder{fixed_id(20'000 + next_++), word(), std::nullopt});
        else if (!doc.folders.empty()) doc.folders.back().name = word();
        break;
    }
  }

 private:
  // Gives 0 to n - 1. For n = 0 it gives 0 instead of dividing by zero, but that is no valid
  // index, so callers check for an empty list first.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
  // The pointer goes into the list itself, so it must not be used after something is added to or
  // removed from that list.
  template <class T>
  T* any(RecordList<T>& list) {
    return list.empty() ? nullptr : &list[below(list.size())];
  }
  // Null if there are no diagrams, and also if the one drawn has no nodes, even when another has
  // some.
  Node* node(Document& doc) {
    Diagram* d = any(doc.diagrams);
    return d == nullptr ? nullptr : any(d->nodes);
  }
  // The starts include a quote, a tab, a control byte, a backslash and characters of several
  // bytes, which a writer must escape or keep whole. The number after them means a word is never
  // empty: "" with 7 gives "7".
  std::string word() {
    static const char* words[] = {"a", "klant\"", "é", "tab\t", "", "\x01", "nul\\", "€ 10"};
    return words[below(std::size(words))] + std::to_string(below(1000));
  }
  // Overwrites one byte with a letter, so a check that compares only lengths would miss the
  // change. An empty text has no byte to replace and becomes "x", the one case where the length
  // grows.
  void same_length_change(std::string& text) {
    if (text.empty()) text = "x";
    else text[below(text.size())] = static_cast<char>('a' + below(26));
  }

  std::mt19937_64 random_;
  // Shared by new elements and new folders and only ever raised, so within each kind no number is
  // given out twice by one Editor.
  std::uint64_t next_ = 0;
};

}  // namespace korvane::testing
