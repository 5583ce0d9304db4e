/*
 * Checks what a new document holds, how views are added, named and found, and which elements are
 * shown in which views. The Shown fixture builds one small model with two views afresh for each
 * test that uses it. Questions about membership go both to the free functions, which take the
 * document on each call, and to a ViewMembership built from it, and the two must agree.
 */
#include "model/document_ops.hpp"

#include <gtest/gtest.h>

#include "doc_helpers.hpp"
#include "model/model_ops.hpp"

namespace korvane {
namespace {

using testing::id;
using T = ElementType;
using R = RelationshipType;

TEST(NewDocument, HoldsOneEmptyArchiMateView) {
  const Document doc = new_document();
  EXPECT_EQ(doc.model.name, "Nieuwe repository");
  ASSERT_EQ(doc.diagrams.size(), 1u);
  EXPECT_EQ(doc.diagrams[0].name, "Standaardview");
  EXPECT_EQ(doc.diagrams[0].notation, Notation::ArchiMate);
  EXPECT_FALSE(doc.diagrams[0].id.is_nil());
  EXPECT_FALSE(doc.diagrams[0].folder);
  EXPECT_TRUE(doc.diagrams[0].nodes.empty());
  EXPECT_TRUE(doc.model.elements.empty());
  EXPECT_TRUE(doc.model.relationships.empty());
  EXPECT_TRUE(doc.folders.empty());
  // The view id has to be made anew on each call; a constant one would give two documents the same
  // view id.
  EXPECT_NE(new_document().diagrams[0].id, doc.diagrams[0].id);
  EXPECT_TRUE(elements_in_no_view(doc).empty());
  EXPECT_FALSE(first_element_in_no_view(doc));
}

TEST(Views, AddFindAndName) {
  Document doc;
  EXPECT_EQ(unique_view_name(doc), "View 1");
  EXPECT_EQ(add_diagram(doc, "View 1"), 0u);
  EXPECT_EQ(add_diagram(doc, "View 3"), 1u);
  // The lowest free number is taken. With two views present, counting them and adding one would
  // give "View 3", which is already in use.
  EXPECT_EQ(unique_view_name(doc), "View 2");
  add_diagram(doc, "View 2");
  doc.diagrams[2].notation = Notation::Bpmn;  // any notation blocks the name
  EXPECT_EQ(unique_view_name(doc), "View 4");
  Document small;
  // Names are compared with case, so "view 1" leaves "View 1" free.
  add_diagram(small, "view 1");
  EXPECT_EQ(unique_view_name(small), "View 1");

  EXPECT_EQ(view_position(doc, doc.diagrams[1].id), 1u);
  // An unknown id gives no value, since 0 is a valid position.
  EXPECT_FALSE(view_position(doc, id(5)));
  const auto listed = view_ids_and_names(doc);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[1].first, doc.diagrams[1].id);
  EXPECT_EQ(listed[1].second, "View 3");
}

// The first view holds F and E with e_f connected, the second holds G and F. H has no
// relationships and is in no view, which makes it the one expected answer for unshown elements.
class Shown : public ::testing::Test {
 protected:
  void SetUp() override {
    e = add_element(doc.model, T::ApplicationComponent, "E");
    f = add_element(doc.model, T::ApplicationComponent, "F");
    g = add_element(doc.model, T::ApplicationComponent, "G");
    h = add_element(doc.model, T::ApplicationComponent, "H");
    // The order of these five calls matters: the connect test expects added connections in the
    // order their relationships were made.
    e_f = *add_relationship(doc.model, R::Serving, e, f);
    f_e = *add_relationship(doc.model, R::Flow, f, e);
    e_g = *add_relationship(doc.model, R::Serving, e, g);
    e_e = *add_relationship(doc.model, R::Flow, e, e);
    f_g = *add_relationship(doc.model, R::Serving, f, g);
    const std::size_t one = add_diagram(doc, "een");
    doc.diagrams[one].add_node(f, Point{0, 0});
    doc.diagrams[one].add_node(e, Point{300, 0});
    // Manual differs from the routing passed by the connect test, so that test can tell a kept
    // connection from one made again.
    doc.diagrams[one].ensure_connection(e_f, Routing::Manual);
    const std::size_t two = add_diagram(doc, "twee");
    doc.diagrams[two].add_node(g, Point{0, 0});
    doc.diagrams[two].add_node(f, Point{0, 0});
  }
  Document doc;
  RecordId e, f, g, h, e_f, f_e, e_g, e_e, f_g;
};

TEST_F(Shown, ConnectRelationshipsOfAddsWhatIsMissing) {
  Diagram& v = doc.diagrams[0];
  // e_g is left out because G is not in this view yet. The existing e_f plus f_e and e_e makes
  // three.
  v.connect_relationships_of(doc.model, e, Routing::Orthogonal);
  ASSERT_EQ(v.connections.size(), 3u);
  EXPECT_EQ(v.connections[0].relationship, e_f);
  EXPECT_EQ(v.connections[0].routing, Routing::Manual);  // kept as it was
  EXPECT_EQ(v.connections[1].relationship, f_e);
  EXPECT_EQ(v.connections[1].routing, Routing::Orthogonal);
  EXPECT_TRUE(v.connections[1].bendpoints.empty());
  EXPECT_EQ(v.connections[2].relationship, e_e);  // the element to itself
  // Relationships of other elements are not drawn, even when both ends are shown.
  v.add_node(g, Point{0, 0});
  // With G now in the view both of its relationships have two shown ends, so e_g and f_g bring the
  // count from three to five.
  v.connect_relationships_of(doc.model, g, Routing::Straight);
  ASSERT_EQ(v.connections.size(), 5u);
  EXPECT_EQ(v.connections[3].relationship, e_g);
  EXPECT_EQ(v.connections[4].relationship, f_g);
  // A repeated call must add no second connection for a relationship that is already drawn.
  v.connect_relationships_of(doc.model, g, Routing::Straight);
  EXPECT_EQ(v.connections.size(), 5u);
}

TEST_F(Shown, WhichViewsShowWhat) {
  EXPECT_EQ(elements_in_no_view(doc), (std::vector<RecordId>{h}));
  EXPECT_EQ(first_element_in_no_view(doc), h);
  EXPECT_TRUE(element_in_no_view(doc, h));
  EXPECT_FALSE(element_in_no_view(doc, g));
  EXPECT_EQ(views_showing(doc, f), (std::vector<std::string>{"een", "twee"}));
  EXPECT_EQ(views_showing(doc, g), (std::vector<std::string>{"twee"}));
  EXPECT_TRUE(views_showing(doc, h).empty());
  EXPECT_TRUE(view_shows(doc.diagrams[1], g));
  EXPECT_FALSE(view_shows(doc.diagrams[0], g));
  const ViewMembership membership(doc);
  EXPECT_TRUE(membership.in_no_view(h));
  EXPECT_FALSE(membership.in_no_view(g));
  // ViewMembership answers with positions in the list of views, where the free function gives
  // names.
  EXPECT_EQ(membership.views_showing(f), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(membership.views_showing(g), (std::vector<std::size_t>{1}));
  EXPECT_TRUE(membership.views_showing(h).empty());
  EXPECT_TRUE(membership.view_shows(1, g));
  EXPECT_FALSE(membership.view_shows(0, g));
  // Position 7 lies past the two views and must give false.
  EXPECT_FALSE(membership.view_shows(7, g));
  doc.diagrams.clear();
  EXPECT_EQ(elements_in_no_view(doc).size(), 4u);
  // Without views all four elements are unshown, and E comes first because it was added first.
  EXPECT_EQ(first_element_in_no_view(doc), e);
}

}  // namespace
}  // namespace korvane
