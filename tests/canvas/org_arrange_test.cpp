// Arranging an organigram, at random: random trees of departments and functions (several roots,
// loose units, cycles of links with and without a root above them, links to and from elements
// the view has no node for, units drawn under two departments), on and off the grid. What one arrangement gives, the next keeps
// exactly, the first root's node stays where it lay (on the grid nearest it), units no root
// reaches stay where they were, and the file read back shows the arranged view and arranges to
// it again. Then the edits that end with an arrangement (hanging a unit elsewhere through the
// parent choice or the link tool, removing its link, placing a new unit on a department): each
// leaves a view that arranges to itself, keeps the trees left of the edit as they were and the
// order of every other unit's children.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/connecting.hpp"
#include "canvas/layout.hpp"
#include "canvas/placing.hpp"
#include "canvas/selection.hpp"
#include "notations/org_tree.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using paint_test::ViewFixture;
using Ids = std::vector<RecordId>;

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int pick(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
  float between(int lo, int hi) { return static_cast<float>(lo + pick(hi - lo + 1)); }
  bool one_in(int n) { return pick(n) == 0; }
  template <class T>
  const T& of(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
  }

 private:
  std::mt19937 engine_;
};

struct Shape {
  bool cycles = true;       // links back up a tree and rings without a root
  bool without_node = true;  // links to and from elements the view has no node for
  bool whole = true;         // whole sizes (the file keeps sizes whole)
  bool two_parents = false;  // departments and functions drawn under a second department too
};

// A random organigram in the fixture's view; gives its departments.
Ids random_organigram(ViewFixture& f, Random& random, const Shape& shape) {
  const auto size = [&](int lo, int hi) {
    return shape.whole || random.one_in(2) ? random.between(lo, hi) : random.between(lo, hi) + 0.25f * random.between(1, 3);
  };
  const auto where = [&] { return random.one_in(3) ? random.between(-30, 30) * 20.0f : random.between(-600, 600); };
  const auto department = [&] {
    return f.node(ElementType::BusinessActor, "afdeling", box(where(), where(), size(80, 220), size(40, 80)));
  };
  const auto function = [&] {
    return f.node(ElementType::Role, "functie", box(where(), where(), size(60, 200), size(30, 50)));
  };
  Ids departments;
  Ids parent_of;  // of departments[i], or the nil id
  for (int d = 1 + random.pick(9); d-- > 0;) {
    const RecordId id = department();
    RecordId parent;
    if (!departments.empty() && !random.one_in(4)) {
      parent = random.of(departments);
      f.connect(RelationshipType::Composition, parent, id);
    }
    departments.push_back(id);
    parent_of.push_back(parent);
    for (int r = random.pick(4); r-- > 0;) f.connect(RelationshipType::Assignment, id, function());
  }
  for (int loose = random.pick(3); loose-- > 0;) {
    if (random.one_in(2)) {
      function();
    } else {
      f.node(ElementType::BusinessObject, "los", box(where(), where(), size(40, 120), size(30, 60)));
    }
  }
  if (shape.cycles) {
    // A link from a department back up to one of the departments above it: under a root the
    // cycle is cut where it comes back; through a root the whole tree has none.
    if (random.one_in(2)) {
      const std::size_t low = static_cast<std::size_t>(random.pick(static_cast<int>(departments.size())));
      Ids above;
      for (RecordId up = parent_of[low]; !up.is_nil();) {
        above.push_back(up);
        const auto at = std::find(departments.begin(), departments.end(), up);
        up = parent_of[static_cast<std::size_t>(at - departments.begin())];
      }
      if (!above.empty()) f.connect(RelationshipType::Composition, departments[low], random.of(above));
    }
    // A ring of departments that no root reaches, with a function.
    if (random.one_in(3)) {
      const RecordId a = department();
      const RecordId b = department();
      f.connect(RelationshipType::Composition, a, b);
      f.connect(RelationshipType::Composition, b, a);
      f.connect(RelationshipType::Assignment, b, function());
    }
  }
  if (shape.two_parents) {
    for (int k = 1 + random.pick(2); k-- > 0;) {
      const RecordId a = random.of(departments);
      const RecordId b = random.of(departments);
      if (a == b) continue;
      if (random.one_in(2)) {
        f.connect(RelationshipType::Composition, a, b);
      } else {
        const RecordId fn = function();
        f.connect(RelationshipType::Assignment, a, fn);
        f.connect(RelationshipType::Assignment, b, fn);
      }
    }
  }
  if (shape.without_node && random.one_in(2)) {
    // A department without a node, drawn under one with a node and over a function and a
    // department that have one: those hang under it and no root reaches them.
    const RecordId ghost = f.element(ElementType::BusinessActor, "zonder node");
    f.connect(RelationshipType::Composition, random.of(departments), ghost);
    f.connect(RelationshipType::Assignment, ghost, function());
    if (random.one_in(2)) f.connect(RelationshipType::Composition, ghost, department());
  }
  return departments;
}

// The roots of the view in the order the arrangement takes them (their left edge, node order).
Ids roots_in_order(const Model& model, const Diagram& view) {
  std::vector<const Node*> roots;
  for (const Node& n : view.nodes) {
    if (!org_parent_in_view(model, view, n.element)) roots.push_back(&n);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Node* a, const Node* b) { return a->rect.min.x < b->rect.min.x; });
  Ids out;
  for (const Node* n : roots) out.push_back(n->element);
  return out;
}

void expect_same_nodes(const Diagram& view, const Diagram& expected) {
  ASSERT_EQ(view.nodes.size(), expected.nodes.size());
  for (const Node& n : expected.nodes) {
    const Node* now = view.node(n.element);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->rect, n.rect) << text_of(now->rect) << " in place of " << text_of(n.rect);
  }
}

TEST(ArrangingOrganigrams, AnArrangedViewArrangesToItselfAndReopensAsArranged) {
  Random random(56);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Organigram);
    const Shape shape{.whole = round % 4 != 3, .two_parents = round % 3 == 1};
    random_organigram(f, random, shape);
    const Diagram before = f.view();
    const Ids roots = roots_in_order(f.document.model, before);
    arrange_org_tree(f.document.model, f.view());
    const Diagram arranged = f.view();

    // The first root's node stays where it lay, on the grid nearest it; the roots keep their order
    // and lie on one line.
    if (!roots.empty()) {
      const Rect first = before.node(roots.front())->rect;
      EXPECT_EQ(arranged.node(roots.front())->rect.min.x, file_grid_nearest(first.min.x));
      EXPECT_EQ(roots_in_order(f.document.model, arranged), roots);
      for (const RecordId& r : roots) {
        EXPECT_EQ(arranged.node(r)->rect.min.y, arranged.node(roots.front())->rect.min.y);
      }
    }
    for (const Node& n : arranged.nodes) {
      const Rect& was = before.node(n.element)->rect;
      EXPECT_EQ(n.rect.size(), was.size());
      if (n.rect != was) { EXPECT_EQ(n.rect.min, as_filed(n.rect).min) << text_of(n.rect); }
    }

    // Arranged again, and again: nothing moves.
    for (int again = 0; again < 2; ++again) {
      arrange_org_tree(f.document.model, f.view());
      expect_same_nodes(f.view(), arranged);
    }
    if (!shape.whole) continue;  // the file keeps whole sizes only

    Document saved = f.document;
    EXPECT_FALSE(settle_views_before_saving(saved));
    const std::string file = model_file_text(saved);
    Result<Document> read = parse_model_file(file);
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    // Units no root reaches lie where the file keeps them; the file gives the rest back as arranged.
    Diagram expected = arranged;
    for (Node& n : expected.nodes) n.rect = as_filed(n.rect);
    expect_same_nodes(read->diagrams.front(), expected);
    // Saved again, and arranged once more, it stays as arranged; unless the reading dropped
    // links to or from an element without a node, which a view read from a file cannot hold.
    if (read->diagrams.front().connections.size() != arranged.connections.size()) continue;
    EXPECT_EQ(model_file_text(*read), file);
    arrange_org_tree(read->model, read->diagrams.front());
    expect_same_nodes(read->diagrams.front(), expected);
  }
}

// The root of each unit in an arranged tree view (following each unit's parent link).
RecordId root_of(const Model& model, const Diagram& view, RecordId unit) {
  while (const std::optional<OrgParent> up = org_parent_in_view(model, view, unit)) unit = up->parent;
  return unit;
}

Ids without(Ids list, const Ids& left_out) {
  std::erase_if(list, [&](const RecordId& id) { return std::find(left_out.begin(), left_out.end(), id) != left_out.end(); });
  return list;
}

TEST(ArrangingOrganigrams, AnEditThatArrangesMovesOnlyWhatTheLayoutMust) {
  Random random(5656);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Organigram);
    Ids departments = random_organigram(f, random, Shape{.cycles = false, .without_node = false});
    arrange_org_tree(f.document.model, f.view());
    for (int step = 0; step < 6; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const Model& model = f.document.model;
      const Diagram before = f.view();
      const Ids roots = roots_in_order(model, before);
      // Which unit moves in the tree and which trees it touches: from there on the trees may
      // shift; those left of them stay.
      Ids moved;
      Ids touched;
      CanvasState state;
      const int edit = random.pick(5);
      if (edit < 3) {
        const RecordId unit = before.nodes[static_cast<std::size_t>(random.pick(static_cast<int>(before.nodes.size())))].element;
        const RecordId parent = random.of(departments);
        moved = {unit};
        touched = {root_of(model, before, unit), root_of(model, before, parent)};
        if (edit == 0) {  // the parent choice of the properties
          if (!reparent_org_unit(f.document, f.view(), unit, parent, std::span<const RecordId>{})) continue;
          arrange_org_tree(model, f.view());
        } else if (edit == 1) {  // the link tool
          state.tool = Tool::draw_org_link();
          finish_connector_drag(state, f.document, 0, unit, parent, std::nullopt, {});
          if (state.status) continue;
        } else {  // the link selected and removed
          const std::optional<OrgParent> link = org_parent_in_view(model, before, unit);
          if (!link) continue;
          state.selection = Selection::connection(link->relationship);
          remove_selection_from_view(state, f.document, 0, {});
          touched = {root_of(model, before, link->parent)};
        }
      } else {  // a new unit placed on a department
        const RecordId on = random.of(departments);
        const Rect r = before.node(on)->rect;
        const OrgUnitKind kind = edit == 3 ? OrgUnitKind::Function : OrgUnitKind::Department;
        place_org_unit(state, f.document, 0, kind, {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}, {});
        ASSERT_FALSE(state.status) << *state.status;
        moved = {f.view().nodes.back().element};
        if (kind == OrgUnitKind::Department) departments.push_back(moved.front());
        touched = {root_of(model, before, on)};
      }
      const Diagram after = f.view();

      // It arranges to itself.
      arrange_org_tree(model, f.view());
      expect_same_nodes(f.view(), after);

      // The roots keep their order; the trees left of the edit stay as they were.
      EXPECT_EQ(without(roots_in_order(model, after), moved), without(roots, moved));
      std::size_t first_touched = roots.size();
      for (const RecordId& t : touched) {
        const auto at = std::find(roots.begin(), roots.end(), t);
        first_touched = std::min(first_touched, static_cast<std::size_t>(at - roots.begin()));
      }
      for (const Node& n : before.nodes) {
        if (std::find(moved.begin(), moved.end(), n.element) != moved.end()) continue;
        const auto tree = std::find(roots.begin(), roots.end(), root_of(model, before, n.element));
        if (static_cast<std::size_t>(tree - roots.begin()) < first_touched) {
          EXPECT_EQ(after.node(n.element)->rect, n.rect) << text_of(after.node(n.element)->rect);
        }
      }
      // Every unit keeps the order of its child departments and of its functions.
      for (const Node& n : before.nodes) {
        const RolePartition now = partition_roles(model, without(org_children(model, after, n.element), moved));
        const RolePartition was = partition_roles(model, without(org_children(model, before, n.element), moved));
        EXPECT_EQ(now.others, was.others);
        EXPECT_EQ(now.roles, was.roles);
      }
    }
  }
}

}  // namespace
}  // namespace korvane
