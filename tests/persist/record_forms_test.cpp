// The JSON forms of the model's records: elements, relationships, folders, views and their
// contents, decision tables, columns and cardinalities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "document_fixture.hpp"
#include "persist/dmn_erd_forms.hpp"
#include "persist/id_text.hpp"
#include "persist/model_forms.hpp"
#include "persist/view_forms.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

// Reader tests go through here: parse the text, run Read on the root, hand back the record or the
// error. Read is a template argument, so a call holds a comma between angle brackets; inside a
// gtest macro it needs its own pair of parentheses, or the preprocessor splits it into two
// arguments.
template <class T, auto Read>
Result<T> read_from(std::string_view json) {
  auto doc = JsonDocument::parse(json);
  // The prefix tells malformed JSON apart from JSON that the record reader refused. Tests that
  // look only at ok() don't see that difference, so their texts must be well-formed JSON to prove
  // anything about the reader.
  if (!doc.ok()) return Error{"parse: " + doc.error()};
  // Value-initialised, so a member that Read leaves alone shows the default of its type.
  T out{};
  if (Status status = Read(doc->root(), out); !status) return Error{status.error()};
  return out;
}

// Runs one writer function on an empty string. Nothing is flushed or closed between write and
// return, so the text must be complete in out once write returns.
template <class T, class Write>
std::string written(const T& record, Write write) {
  std::string out;
  JsonWriter writer(out);
  write(writer, record);
  return out;
}

// The id that the number 1 stands for where a "model" id is expected. Inputs below use the short
// number, while writers put out the full text, so expected output is built around this string.
const std::string kE = make_numbered_id("model", 1).to_text();

// ---- Write, read, write over every field -----------------------------------------------------

TEST(RecordForms, RichDocumentReadsBackEqualAndWritesTheSameText) {
  // Two comparisons back each other up. Equality of the documents catches a field the writer
  // drops, which would be missing from both texts alike; equality of the texts catches a value
  // that changes form on a second write.
  const Document doc = testing::rich_document();
  const std::string text = document_to_json(doc);
  auto read = read_whole_document(text);
  ASSERT_TRUE(read.ok()) << read.error();
  // The format name and version are literals here, so a change to either in the writer must be
  // made in this test as well.
  EXPECT_EQ(read->format, "plessary");
  EXPECT_EQ(read->version, 2u);
  EXPECT_EQ(read->document, doc);
  EXPECT_EQ(document_to_json(read->document), text);
}

TEST(RecordForms, RandomDocumentsReadBackEqual) {
  // One generator serves the whole loop, so the 300 documents are successive results of it and not
  // 300 copies of the first.
  testing::RandomDocuments random(7);
  for (int i = 0; i < 300; ++i) {
    const Document doc = random.make();
    const std::string text = document_to_json(doc);
    auto read = read_whole_document(text);
    // ASSERT and not EXPECT: the lines below dereference the result, and after one failure the
    // remaining rounds would add little.
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(document_to_json(read->document), text);
    // Equality of every float bit, also -0.0 and subnormals.
    ASSERT_EQ(read->document.diagrams.size(), doc.diagrams.size());
    // Indexing the read document with v relies on the size check above. The node index n relies on
    // the equal texts, which imply equally long node lists.
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
      for (std::size_t n = 0; n < doc.diagrams[v].nodes.size(); ++n) {
        const Rect& a = doc.diagrams[v].nodes[n].rect;
        const Rect& b = read->document.diagrams[v].nodes[n].rect;
        // -0.0f == 0.0f holds, so comparing the rectangles alone would accept a lost minus sign;
        // signbit tells the two zeros apart.
        ASSERT_EQ(std::signbit(a.min.x), std::signbit(b.min.x));
        ASSERT_EQ(a, b);
      }
    }
  }
}

// ---- Elements, relationships, folders, model -----------------------------------------------

TEST(RecordForms, MinimalElementTakesItsDefaults) {
  // The four members given here are the required ones; the other six fall back to their defaults.
  auto e = read_from<Element, read_element>(R"({"id":1,"kind":"Goal","name":"Groei","documentation":"d"})");
  ASSERT_TRUE(e.ok()) << e.error();
  EXPECT_EQ(e->id, make_numbered_id("model", 1));
  EXPECT_EQ(e->kind, ElementType::Goal);
  EXPECT_FALSE(e->criticality);
  EXPECT_EQ(e->owner, "");
  EXPECT_FALSE(e->cost);
  EXPECT_FALSE(e->or_junction);
  EXPECT_TRUE(e->columns.empty());
  EXPECT_FALSE(e->decision_table);
  // Absent values are written in two ways: criticality, owner and cost appear as null or "", while
  // or_junction, columns and decision_table are left out when they hold their defaults.
  EXPECT_EQ(written(*e, write_element_json),
            R"({"id":")" + kE + R"(","kind":"Goal","name":"Groei","documentation":"d","criticality":null,"owner":"","cost":null})");
  // The line form is the same object with a "type" member in front, which tells the records of a
  // line-based text apart.
  EXPECT_EQ(written(*e, write_element_line),
            R"({"type":"element","id":")" + kE +
                R"(","kind":"Goal","name":"Groei","documentation":"d","criticality":null,"owner":"","cost":null})");

  // A record may also be an array with its members by position. Trailing ones may be left off, so
  // four values give the same element as the object above.
  auto array = read_from<Element, read_element>(R"([1,"Goal","Groei","d"])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(*array, *e);
  // One value short of the required four. The message gives the full member count, 10, and not the
  // minimum that would have been enough.
  auto short_array = read_from<Element, read_element>(R"([1,"Goal","Groei"])");
  ASSERT_FALSE(short_array.ok());
  EXPECT_NE(short_array.error().find("struct Element with 10 elements"), std::string::npos) << short_array.error();
  // Eleven values, one more than Element has members: a surplus is refused and not skipped, unlike
  // an unknown member of an object.
  EXPECT_FALSE((read_from<Element, read_element>(R"([1,"Goal","G","d",null,"",null,false,[],null,0])").ok()));
  auto text = read_from<Element, read_element>(R"("element")");
  ASSERT_FALSE(text.ok());
  EXPECT_NE(text.error().find("struct Element"), std::string::npos);
}

TEST(RecordForms, ElementFieldValues) {
  // Ends in a comma, so every case must supply exactly one further member before the closing brace
  // is added.
  const std::string head = R"({"id":1,"kind":"Goal","name":"n","documentation":"",)";
  struct Case {
    const char* member;
    bool accepted;
  };
  // Null is accepted for criticality, cost and decision_table, where it means no value, but not
  // for owner, or_junction or columns, whose defaults come from leaving them out. The rows with
  // name, kind and id repeat a member of head and are refused as duplicates, even when the value
  // is the same.
  const Case cases[] = {
      {R"("criticality":null)", true},  {R"("criticality":"None")", true}, {R"("criticality":"none")", false},
      {R"("criticality":0)", false},    {R"("cost":1500)", true},          {R"("cost":-2.5e3)", true},
      {R"("cost":"1500")", false},      {R"("cost":null)", true},          {R"("cost":true)", false},
      {R"("or_junction":false)", true}, {R"("or_junction":null)", false},  {R"("or_junction":1)", false},
      {R"("columns":[])", true},        {R"("columns":null)", false},      {R"("owner":null)", false},
      {R"("decision_table":null)", true}, {R"("notation":"Bpmn")", true},  {R"("name":"twee")", false},
      {R"("kind":"Goal")", false},      {R"("id":1)", false},
  };
  for (const Case& c : cases) {
    auto e = read_from<Element, read_element>(head + c.member + "}");
    EXPECT_EQ(e.ok(), c.accepted) << c.member << (e.ok() ? "" : ": " + e.error());
  }
  // "None" is a criticality of its own and differs from null: the optional is filled, and the name
  // is written back where an empty optional would give null.
  auto none = read_from<Element, read_element>(head + R"("criticality":"None"})");
  EXPECT_EQ(none->criticality, Criticality::None);
  EXPECT_NE(written(*none, write_element_json).find(R"("criticality":"None")"), std::string::npos);
  // An integer is accepted for a double and comes back with ".0", so a file with whole costs
  // changes its text on the first save. The closing brace in the pattern also shows that cost is
  // the last member.
  auto cost = read_from<Element, read_element>(head + R"("cost":1500})");
  EXPECT_NE(written(*cost, write_element_json).find(R"("cost":1500.0})"), std::string::npos);
  // Members given explicitly with their default values leave no trace, nor does "notation", which
  // the reader accepts without keeping it.
  auto plain = read_from<Element, read_element>(head + R"("or_junction":false,"columns":[],"notation":"Bpmn"})");
  const std::string back = written(*plain, write_element_json);
  EXPECT_EQ(back.find("or_junction"), std::string::npos);
  EXPECT_EQ(back.find("columns"), std::string::npos);
  EXPECT_EQ(back.find("notation"), std::string::npos);
  auto duplicate = read_from<Element, read_element>(head + R"("name":"twee"})");
  EXPECT_NE(duplicate.error().find("\"name\""), std::string::npos) << duplicate.error();
}

TEST(RecordForms, ElementCostsAndOptionalMembersAreWrittenInOrder) {
  Element e;
  e.id = make_numbered_id("model", 1);
  e.kind = ElementType::Junction;
  // JSON has no way to write infinity, so the cost becomes null and would read back as no cost at
  // all.
  e.cost = std::numeric_limits<double>::infinity();
  e.or_junction = true;
  // The column has no reference, and its "references" member is left out of the expected text
  // below, not written as null.
  e.columns = {Column{"id", "INTEGER", true, false, false, std::nullopt}};
  e.decision_table = DecisionTable{};
  EXPECT_EQ(written(e, write_element_json),
            R"({"id":")" + kE +
                R"(","kind":"Junction","name":"","documentation":"","criticality":null,"owner":"","cost":null,)"
                R"("or_junction":true,"columns":[{"name":"id","data_type":"INTEGER","primary_key":true,"not_null":false,"unique":false}],)"
                R"("decision_table":{"hit_policy":"Unique","aggregation":"List","inputs":[],"outputs":[],"rules":[]}})");
  // Very large and very small costs use an exponent, with a plus sign for positive ones: 1e16
  // gives 1e+16 and 2.5e-6 stays 2.5e-6. Zero keeps its fraction as 0.0.
  e.cost = 1e16;
  EXPECT_NE(written(e, write_element_json).find(R"("cost":1e+16)"), std::string::npos);
  e.cost = 2.5e-6;
  EXPECT_NE(written(e, write_element_json).find(R"("cost":2.5e-6)"), std::string::npos);
  e.cost = 0.0;
  EXPECT_NE(written(e, write_element_json).find(R"("cost":0.0)"), std::string::npos);
}

TEST(RecordForms, RelationshipForms) {
  const std::string ids = R"("source":1,"target":2,)";
  // A kind that carries data is an object with one key, here Access with its AccessKind; kinds
  // without data, such as Serving and Flow below, are plain strings.
  auto r = read_from<Relationship, read_relationship>(R"({"id":3,"kind":{"Access":"Read"},)" + ids + R"("name":""})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->kind, RelationshipType::access(AccessKind::Read));
  EXPECT_EQ(r->source, make_numbered_id("model", 1));
  EXPECT_FALSE(r->raci);
  EXPECT_FALSE(r->cardinality);
  // Absent raci and cardinality are left out, unlike an element's criticality and cost, which are
  // written as null.
  const std::string text = written(*r, write_relationship_json);
  EXPECT_EQ(text.find("raci"), std::string::npos);
  EXPECT_EQ(text.find("cardinality"), std::string::npos);

  // The members come in roughly reverse order to show that reading doesn't depend on it. The
  // expected text below has the writer's own fixed order.
  auto full = read_from<Relationship, read_relationship>(
      R"({"cardinality":{"source":"ExactlyOne","target":"ZeroOrMany"},"raci":"Consulted","name":"n",)" + ids +
      R"("kind":"Serving","id":3})");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(written(*full, write_relationship_line),
            R"({"type":"relationship","id":")" + make_numbered_id("model", 3).to_text() + R"(","kind":"Serving","source":")" +
                make_numbered_id("model", 1).to_text() + R"(","target":")" + make_numbered_id("model", 2).to_text() +
                R"(","name":"n","raci":"Consulted","cardinality":{"source":"ExactlyOne","target":"ZeroOrMany"}})");

  // An explicit null for raci counts as absent. The next two lines show that name has no default
  // and that an unknown raci name is refused.
  EXPECT_TRUE((read_from<Relationship, read_relationship>(R"({"id":3,"kind":"Flow",)" + ids + R"("name":"","raci":null})").ok()));
  EXPECT_FALSE((read_from<Relationship, read_relationship>(R"({"id":3,"kind":"Flow",)" + ids + R"("raci":null})").ok()));
  EXPECT_FALSE((read_from<Relationship, read_relationship>(R"({"id":3,"kind":"Flow",)" + ids + R"("name":"","raci":"Raci"})").ok()));
  // By position, the first five values are required and the last two may be missing or null. Four
  // values are too few, and eight exceed the seven members.
  EXPECT_TRUE((read_from<Relationship, read_relationship>(R"([3,"Flow",1,2,""])").ok()));
  EXPECT_TRUE((read_from<Relationship, read_relationship>(R"([3,"Flow",1,2,"",null,null])").ok()));
  auto short_array = read_from<Relationship, read_relationship>(R"([3,"Flow",1,2])");
  EXPECT_NE(short_array.error().find("struct Relationship with 7 elements"), std::string::npos);
  EXPECT_FALSE((read_from<Relationship, read_relationship>(R"([3,"Flow",1,2,"",null,null,null])").ok()));
}

TEST(RecordForms, FolderAndModelForms) {
  // Folder numbers are resolved with the prefix "map", so 2 here is a different id from 2 in an
  // element or relationship.
  auto f = read_from<Folder, read_folder>(R"({"id":2,"name":"Map"})");
  ASSERT_TRUE(f.ok()) << f.error();
  EXPECT_EQ(f->id, make_numbered_id("map", 2));
  EXPECT_FALSE(f->parent);
  EXPECT_EQ(written(*f, write_folder_line),
            R"({"type":"folder","id":")" + make_numbered_id("map", 2).to_text() + R"(","name":"Map","parent":null})");
  // Ids are also read in braces and in upper case. This text is the id that number 1 stands for,
  // so the folder names itself as its parent; the record reader accepts that, as it looks at one
  // folder at a time.
  auto child = read_from<Folder, read_folder>(R"(["{5D4C64D7-6E01-54B7-B237-462D66297C6B}","Kind",1])");
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_EQ(child->id, make_numbered_id("map", 1));
  EXPECT_EQ(child->parent, make_numbered_id("map", 1));
  EXPECT_FALSE((read_from<Folder, read_folder>(R"([2])").ok()));
  // The third spelling of an id: 32 digits without hyphens.
  auto nil = read_from<Folder, read_folder>(R"({"id":2,"name":"Map","parent":"00000000000000000000000000000000"})");
  ASSERT_TRUE(nil.ok());
  EXPECT_EQ(nil->parent, RecordId{});  // a nil id read from text is an id, not none

  // All three members are required in both forms. A null list isn't taken as an empty one, so a
  // model without elements must still say [].
  auto model = read_from<Model, read_model>(R"(["M",[],[]])");
  ASSERT_TRUE(model.ok()) << model.error();
  EXPECT_EQ(model->name, "M");
  auto short_model = read_from<Model, read_model>(R"(["M",[]])");
  EXPECT_NE(short_model.error().find("struct Model with 3 elements"), std::string::npos);
  EXPECT_FALSE((read_from<Model, read_model>(R"({"name":"M","elements":[]})").ok()));
  EXPECT_FALSE((read_from<Model, read_model>(R"({"name":"M","elements":null,"relationships":[]})").ok()));
}

// ---- Views ------------------------------------------------------------------------------------

TEST(RecordForms, EmptyViewTakesItsDefaults) {
  // Only the two lists are required in the object form. Without an id the view gets the nil id,
  // not a fresh one, so two such views would share it.
  auto view = read_from<Diagram, read_diagram>(R"({"nodes":[],"connections":[]})");
  ASSERT_TRUE(view.ok()) << view.error();
  EXPECT_TRUE(view->id.is_nil());
  EXPECT_EQ(view->name, "Standaardview");
  EXPECT_EQ(view->notation, Notation::ArchiMate);
  EXPECT_FALSE(view->folder);
  EXPECT_TRUE(view->view_refs.empty());
  EXPECT_TRUE(view->notes.empty());
  // Here view_refs and folder are written even when empty, but notes only when there are some; a
  // view without notes therefore has no "notes" member.
  EXPECT_EQ(written(*view, write_diagram_json),
            R"({"id":"00000000-0000-0000-0000-000000000000","name":"Standaardview","nodes":[],"connections":[],)"
            R"("view_refs":[],"folder":null,"notation":"ArchiMate"})");
  // Leaving out a member and giving it as null differ: name, id, notes and view_refs have defaults
  // but refuse null. The array of two lists fails because positions start with id and name.
  for (const char* text : {R"({"nodes":[],"connections":[],"notes":null})", R"({"nodes":[],"connections":[],"view_refs":null})",
                           R"({"nodes":[],"connections":[],"name":null})", R"({"connections":[]})", R"({"nodes":[]})",
                           R"({"nodes":[],"connections":[],"id":null})", R"({"nodes":[],"connections":[],"nodes":[]})",
                           R"([[],[]])", R"("view")"}) {
    EXPECT_FALSE((read_from<Diagram, read_diagram>(text).ok())) << text;
  }
  // The array form asks for more than the object form: id and name have to be there to reach nodes
  // and connections. Four values are enough of the eight.
  auto array = read_from<Diagram, read_diagram>(R"([7,"V",[],[]])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->id, make_numbered_id("view", 7));
  auto short_array = read_from<Diagram, read_diagram>(R"([7,"V",[]])");
  EXPECT_NE(short_array.error().find("struct Diagram with 8 elements"), std::string::npos);
}

TEST(RecordForms, NodeForms) {
  const std::string rect = R"({"min":{"x":140,"y":60},"max":{"x":280,"y":120}})";
  auto node = read_from<Node, read_node>(R"({"element":")" + kE + R"(","rect":)" + rect + "}");
  ASSERT_TRUE(node.ok()) << node.error();
  EXPECT_EQ(node->rect, (Rect{Point{140, 60}, Point{280, 120}}));
  // parent and nesting are written as null when absent, while bpmn and dmn are left out. Whole
  // coordinates gain a ".0".
  EXPECT_EQ(written(*node, write_node_json),
            R"({"element":")" + kE +
                R"(","rect":{"min":{"x":140.0,"y":60.0},"max":{"x":280.0,"y":120.0}},"parent":null,"nesting":null})");
  // Both shapes may be set on one node. The reader has no view at hand, so it can't match them
  // against a notation.
  auto shaped = read_from<Node, read_node>(R"({"element":1,"rect":)" + rect + R"(,"bpmn":"Task","dmn":"Annotation"})");
  ASSERT_TRUE(shaped.ok()) << shaped.error();
  EXPECT_EQ(shaped->bpmn, BpmnShape::Task);
  EXPECT_EQ(shaped->dmn, DmnShape::Annotation);
  EXPECT_NE(written(*shaped, write_node_json).find(R"("nesting":null,"bpmn":"Task","dmn":"Annotation"})"), std::string::npos);
  auto nulls = read_from<Node, read_node>(R"({"element":1,"rect":)" + rect + R"(,"bpmn":null,"dmn":null,"parent":null})");
  ASSERT_TRUE(nulls.ok());
  EXPECT_FALSE(nulls->bpmn);
  EXPECT_FALSE(nulls->dmn);
  // The object form may omit parent and nesting, but the array form needs them, if only as null,
  // so four values are the minimum. Just the two shapes at the end may be missing.
  EXPECT_TRUE((read_from<Node, read_node>(R"([1,)" + rect + R"(,null,null])").ok()));
  EXPECT_TRUE((read_from<Node, read_node>(R"([1,)" + rect + R"(,null,null,"Lane","Group"])").ok()));
  auto short_node = read_from<Node, read_node>(R"([1,)" + rect + R"(,null])");
  EXPECT_NE(short_node.error().find("struct Node with 6 elements"), std::string::npos);
  EXPECT_FALSE((read_from<Node, read_node>(R"({"element":1})").ok()));
  // Shape names belong to their own member: "Task" is accepted for bpmn above and refused for dmn
  // here.
  EXPECT_FALSE((read_from<Node, read_node>(R"({"element":1,"rect":)" + rect + R"(,"dmn":"Task"})").ok()));
}

TEST(RecordForms, CoordinatesAreExactFloatsAndRefusedWhenNotFinite) {
  struct Case {
    const char* x;
    bool accepted;
    float value;
  };
  // The range is that of float, not double: 3.4028235e38 is the largest finite float and passes,
  // while 1e39 would become infinity and is refused. Underflow is no error: 1e-50 becomes 0. In
  // refused rows the value is a filler that isn't compared.
  const Case cases[] = {
      {"140", true, 140.0f},        {"-40", true, -40.0f},     {"0.1", true, 0.1f},
      {"1.5e-7", true, 1.5e-7f},    {"-0", true, -0.0f},       {"1e13", true, 1e13f},
      {"3.4028235e38", true, 3.4028235e38f}, {"1e-50", true, 0.0f},
      {"1e39", false, 0},           {"-1e39", false, 0},       {"null", false, 0},
      {"\"1\"", false, 0},          {"true", false, 0},        {"[]", false, 0},
  };
  for (const Case& c : cases) {
    auto point = read_from<Point, read_point>(std::string(R"({"x":)") + c.x + R"(,"y":0})");
    EXPECT_EQ(point.ok(), c.accepted) << c.x << (point.ok() ? "" : ": " + point.error());
    if (point.ok()) {
      // This comparison treats -0 and 0 as equal, so the "-0" row shows that the text is accepted,
      // not that its sign is kept.
      EXPECT_EQ(point->x, c.value) << c.x;
    }
  }
  // Floats are written with the shortest digits that give the same float. 1e13f is really
  // 9999999827968 but is written as 1e+13, and 0.1f would come out as 0.10000000149011612 if it
  // were widened to double first.
  const std::pair<float, const char*> writes[] = {{140.0f, "140.0"}, {0.0f, "0.0"},    {-20.0f, "-20.0"},
                                                  {1e13f, "1e+13"},  {1.5e-7f, "1.5e-7"}, {0.1f, "0.1"}};
  for (auto [value, text] : writes) {
    EXPECT_EQ(written(Point{value, 0}, write_point_json), std::string(R"({"x":)") + text + R"(,"y":0.0})");
  }
  // Infinity and NaN are written as null, which the reader refuses for a coordinate, as a row
  // above shows. Such a point doesn't survive a write and a read.
  EXPECT_EQ(written(Point{std::numeric_limits<float>::infinity(), std::nanf("")}, write_point_json),
            R"({"x":null,"y":null})");
  // Digits beyond the precision of a float are rounded, not refused, and the result must match the
  // compiler's own rounding of the same literal.
  auto many_digits = read_from<Point, read_point>(R"({"x":123.456789012345678901234567890,"y":0})");
  EXPECT_EQ(many_digits->x, 123.456789012345678901234567890f);
  EXPECT_TRUE((read_from<Point, read_point>(R"([1,2])").ok()));
  EXPECT_FALSE((read_from<Point, read_point>(R"([1])").ok()));
  EXPECT_FALSE((read_from<Point, read_point>(R"({"x":1,"y":2,"x":1})").ok()));
}

TEST(RecordForms, ConnectionViewRefAndNoteForms) {
  const std::string rect = R"({"min":{"x":0,"y":0},"max":{"x":1,"y":1}})";
  // No member of a connection has a default: an empty list of bend points must be written out, and
  // the lines below drop one member at a time to show it.
  auto c = read_from<Connection, read_connection>(R"({"relationship":1,"routing":"Manual","bendpoints":[]})");
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(written(*c, write_connection_json),
            R"({"relationship":")" + kE + R"(","routing":"Manual","bendpoints":[]})");
  EXPECT_FALSE((read_from<Connection, read_connection>(R"({"relationship":1,"routing":"Manual"})").ok()));
  EXPECT_FALSE((read_from<Connection, read_connection>(R"({"relationship":1,"bendpoints":[]})").ok()));
  EXPECT_FALSE((read_from<Connection, read_connection>(R"({"relationship":1,"routing":"Metro","bendpoints":[]})").ok()));
  auto two = read_from<Connection, read_connection>(R"([1,"Straight"])");
  EXPECT_NE(two.error().find("struct Connection with 3 elements"), std::string::npos);
  // Each bend point chooses its own form, so an array and an object may stand side by side in one
  // list.
  EXPECT_TRUE((read_from<Connection, read_connection>(R"([1,"Straight",[[1,2],{"x":3,"y":4}]])").ok()));

  // The number is resolved with the prefix "view", as for the id of a view itself, so a reference
  // by number finds the view with that number.
  auto ref = read_from<ViewRef, read_view_ref>(R"([7,)" + rect + "]");
  ASSERT_TRUE(ref.ok()) << ref.error();
  EXPECT_EQ(ref->view, make_numbered_id("view", 7));
  auto ref_object = read_from<ViewRef, read_view_ref>(R"({"view":7,"rect":)" + rect + "}");
  EXPECT_EQ(*ref_object, *ref);
  EXPECT_FALSE((read_from<ViewRef, read_view_ref>(R"([7])").ok()));

  auto note = read_from<Note, read_note>(R"({"rect":)" + rect + R"(,"text":"a\u0000b"})");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->text, std::string("a\0b", 3));
  EXPECT_EQ(written(*note, write_note_json),
            R"({"rect":{"min":{"x":0.0,"y":0.0},"max":{"x":1.0,"y":1.0}},"text":"a\u0000b"})");
  // A third value is refused because a note has two members, and a note without text is refused as
  // well.
  auto three = read_from<Note, read_note>(R"([)" + rect + R"(,"t",1])");
  EXPECT_FALSE(three.ok());
  EXPECT_FALSE((read_from<Note, read_note>(R"({"rect":)" + rect + "}").ok()));
}

TEST(RecordForms, ViewWithNotesEndsWithThem) {
  Diagram view;
  view.id = make_numbered_id("view", 1);
  view.name = "V";
  view.notation = Notation::Dmn;
  view.folder = make_numbered_id("map", 1);
  // A single note is enough to make the member appear. The pattern below fixes the order folder,
  // notation, notes; the empty view above shows the same ending without notes.
  view.notes.push_back(Note{Rect{}, "n"});
  const std::string text = written(view, write_diagram_json);
  EXPECT_NE(text.find(R"("folder":")" + make_numbered_id("map", 1).to_text() + R"(","notation":"Dmn","notes":[{)"),
            std::string::npos)
      << text;
}

// ---- Line geometry ----------------------------------------------------------------------------

TEST(RecordForms, BoundsSnapPositionsAndRoundSizes) {
  // Positions snap to multiples of 20 and sizes round to whole numbers. 131 / 20 = 6.55 gives 7,
  // so x is 140; 49 / 20 = 2.45 gives 2, so y is 40. The width is 271.4 - 131 = 140.4, so 140, and
  // the height 60.6, so 61. Sizes come from the original corners: measured from the snapped x, the
  // width would be 131.
  EXPECT_EQ(Bounds::from_rect(Rect{Point{131, 49}, Point{271.4f, 109.6f}}), (Bounds{140, 40, 140, 61}));
  struct Case {
    float min_x;
    std::int32_t x;
  };
  // Halves go away from zero: 30 / 20 = 1.5 gives 40 and -30 gives -40, while 29.9 still gives 20.
  // NaN becomes 0. Values outside the range of int32 end at its limits, which aren't multiples of
  // 20. The lowest value is written as -2147483647 - 1 because 2147483648 doesn't fit an int.
  const Case cases[] = {{30, 40}, {-30, -40}, {10, 20}, {29.9f, 20}, {-10, -20}, {9.99f, 0}, {0, 0},
                        {std::nanf(""), 0}, {3e10f, 2147483647}, {-3e10f, -2147483647 - 1},
                        {std::numeric_limits<float>::infinity(), 2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(Bounds::from_rect(Rect{Point{c.min_x, 0}, Point{c.min_x, 0}}).x, c.x) << c.min_x;
  }
  // Sizes follow the same rules without the grid: clamped at the int32 limit, halves away from
  // zero (2.5 gives 3, -2.5 gives -3), and 0 when a corner is NaN. A negative width is kept, not
  // turned round.
  EXPECT_EQ(Bounds::from_rect(Rect{Point{0, 0}, Point{3e9f, 2.5f}}).width, 2147483647);
  EXPECT_EQ(Bounds::from_rect(Rect{Point{0, 0}, Point{3e9f, 2.5f}}).height, 3);
  EXPECT_EQ(Bounds::from_rect(Rect{Point{0, 0}, Point{-2.5f, 0}}).width, -3);
  EXPECT_EQ(Bounds::from_rect(Rect{Point{std::nanf(""), 0}, Point{1, 1}}).width, 0);
  // The far corner is position plus size: 140 + 140 = 280 and 40 + 61 = 101. With a width of -10
  // it lies to the left of the near one.
  EXPECT_EQ((Bounds{140, 40, 140, 61}).to_rect(), (Rect{Point{140, 40}, Point{280, 101}}));
  EXPECT_EQ((Bounds{0, 0, -10, 5}).to_rect(), (Rect{Point{0, 0}, Point{-10, 5}}));
  // Line points use the same grid: 210 / 20 = 10.5 gives 11, so 220, and -31 / 20 = -1.55 gives
  // -2, so -40.
  EXPECT_EQ(line_point_from_point(Point{210, -31}), (LinePoint{220, -40}));
  EXPECT_EQ(point_from_line_point(LinePoint{220, -40}), (Point{220, -40}));
}

TEST(RecordForms, BoundsReadOnlyIntegersInRange) {
  // read_from doesn't fit here, since read_bounds takes the name of the enclosing struct for its
  // messages. The parse result isn't looked at, so a text passed in must be well-formed JSON.
  auto bounds = [](std::string_view json) -> Result<Bounds> {
    auto doc = JsonDocument::parse(json);
    Bounds out;
    if (Status status = read_bounds(doc->root(), "struct NodeLine", out); !status) return Error{status.error()};
    return out;
  };
  EXPECT_EQ(*bounds(R"({"x":-40,"y":20,"width":140,"height":60,"other":1})"), (Bounds{-40, 20, 140, 60}));
  EXPECT_TRUE(bounds(R"({"x":-2147483648,"y":2147483647,"width":0,"height":0})").ok());
  // The spelling of a number counts, not just its value: 12.0 and 1e1 are whole but are refused
  // for their fraction and exponent. 2147483648 is one above the limit that the line before
  // accepts.
  for (const char* text : {R"({"x":12.0,"y":0,"width":0,"height":0})", R"({"x":1e1,"y":0,"width":0,"height":0})",
                           R"({"x":2147483648,"y":0,"width":0,"height":0})", R"({"x":"1","y":0,"width":0,"height":0})",
                           R"({"y":0,"width":0,"height":0})", R"({"x":0,"x":0,"y":0,"width":0,"height":0})",
                           R"({"x":null,"y":0,"width":0,"height":0})"}) {
    EXPECT_FALSE(bounds(text).ok()) << text;
  }
  // The message names both the missing member and the struct name passed in by the caller.
  auto missing = bounds(R"({"x":0,"y":0,"height":0})");
  EXPECT_NE(missing.error().find("\"width\""), std::string::npos);
  EXPECT_NE(missing.error().find("struct NodeLine"), std::string::npos);
}

// ---- Decision tables, columns, cardinalities -------------------------------------------------

TEST(RecordForms, DecisionTableForms) {
  const std::string rest = R"("inputs":[],"outputs":[],"rules":[])";
  // Without an aggregation the table gets List, but an explicit null is refused in the first text
  // of the loop below.
  auto table = read_from<DecisionTable, read_decision_table>(R"({"hit_policy":"Collect",)" + rest + "}");
  ASSERT_TRUE(table.ok()) << table.error();
  EXPECT_EQ(table->aggregation, Aggregation::List);
  // The braced list needs one element type, so the literals that aren't joined to rest are wrapped
  // in std::string. Besides null and missing members, the texts cover a name in the wrong case, an
  // array of four where five are needed, and a repeated member.
  for (const std::string& text : {R"({"hit_policy":"Collect","aggregation":null,)" + rest + "}",
                                  R"({"hit_policy":null,)" + rest + "}", std::string(R"({"hit_policy":"Unique","inputs":[],"outputs":[]})"),
                                  R"({"hit_policy":"unique",)" + rest + "}", std::string(R"(["Unique","List",[],[]])"),
                                  R"({"hit_policy":"Unique",)" + rest + R"(,"hit_policy":"Unique"})"}) {
    EXPECT_FALSE((read_from<DecisionTable, read_decision_table>(text).ok())) << text;
  }
  // Names are case-sensitive, and the message lists the accepted ones in a fixed order, so adding
  // a hit policy changes this text.
  auto unique = read_from<DecisionTable, read_decision_table>(R"({"hit_policy":"unique",)" + rest + "}");
  EXPECT_NE(unique.error().find(R"("Unique", "Any", "Priority", "First", "Collect", "RuleOrder", "OutputOrder")"),
            std::string::npos)
      << unique.error();
  // An enum value may be a plain name or an object with that name as its one key and null or {} as
  // its content. The loop below refuses two keys, no key, and any other content tried.
  for (const char* policy : {R"("Unique")", R"({"Unique":null})", R"({"Unique":{}})"}) {
    auto t = read_from<DecisionTable, read_decision_table>(std::string(R"({"hit_policy":)") + policy + "," + rest + "}");
    ASSERT_TRUE(t.ok()) << policy;
    EXPECT_EQ(t->hit_policy, HitPolicy::Unique);
  }
  for (const char* policy : {R"({"Unique":null,"Any":null})", R"({})", R"({"Unique":1})", R"({"Unique":[]})"}) {
    EXPECT_FALSE((read_from<DecisionTable, read_decision_table>(std::string(R"({"hit_policy":)") + policy + "," + rest + "}")
                      .ok()))
        << policy;
  }
  // Positions nest all the way down: [["a"]] is one input clause with the label "a", and
  // [[["x"],[]]] is one rule with the input "x", no outputs and no annotation.
  auto array = read_from<DecisionTable, read_decision_table>(R"(["First","Max",[["a"]],[],[[["x"],[]]]])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->aggregation, Aggregation::Max);
  EXPECT_EQ(array->inputs[0].label, "a");
  EXPECT_EQ(array->rules[0].inputs, std::vector<std::string>{"x"});
  // Arrays are accepted on reading, but the writer produces objects, and the texts left out of the
  // clause and the rule appear as "".
  EXPECT_EQ(written(*array, write_decision_table_json),
            R"({"hit_policy":"First","aggregation":"Max","inputs":[{"label":"a","type_ref":"","allowed":""}],)"
            R"("outputs":[],"rules":[{"inputs":["x"],"outputs":[],"annotation":""}]})");
}

TEST(RecordForms, ClauseRuleColumnAndCardinalityForms) {
  // The label is the one required member of a clause; type_ref and allowed default to an empty
  // text, also by position.
  EXPECT_TRUE((read_from<Clause, read_clause>(R"({"label":"L"})").ok()));
  EXPECT_FALSE((read_from<Clause, read_clause>(R"({})").ok()));
  auto clause = read_from<Clause, read_clause>(R"(["L"])");
  ASSERT_TRUE(clause.ok());
  EXPECT_EQ(clause->type_ref, "");
  auto long_clause = read_from<Clause, read_clause>(R"([])");
  EXPECT_NE(long_clause.error().find("struct Clause with 3 elements"), std::string::npos);

  // A rule needs both lists, even when empty, and may go without an annotation. Cells must be
  // strings: the number 1 as an input is refused.
  EXPECT_TRUE((read_from<Rule, read_rule>(R"({"inputs":[],"outputs":[]})").ok()));
  EXPECT_FALSE((read_from<Rule, read_rule>(R"({"inputs":[]})").ok()));
  EXPECT_TRUE((read_from<Rule, read_rule>(R"([[],[]])").ok()));
  auto one = read_from<Rule, read_rule>(R"([[]])");
  EXPECT_NE(one.error().find("struct Rule with 3 elements"), std::string::npos);
  EXPECT_FALSE((read_from<Rule, read_rule>(R"({"inputs":[1],"outputs":[]})").ok()));

  // The three flags default to false and are written even then, whereas an absent reference leaves
  // no member.
  auto column = read_from<Column, read_column>(R"({"name":"id","data_type":""})");
  ASSERT_TRUE(column.ok());
  EXPECT_FALSE(column->primary_key || column->not_null || column->unique);
  EXPECT_FALSE(column->references);
  EXPECT_EQ(written(*column, write_column_json),
            R"({"name":"id","data_type":"","primary_key":false,"not_null":false,"unique":false})");
  // Flags take true or false and nothing else here: 1 isn't converted and null doesn't mean false.
  // For references, null does mean none.
  EXPECT_FALSE((read_from<Column, read_column>(R"({"name":"id","data_type":"","primary_key":1})").ok()));
  EXPECT_FALSE((read_from<Column, read_column>(R"({"name":"id","data_type":"","unique":null})").ok()));
  EXPECT_FALSE((read_from<Column, read_column>(R"({"name":"id"})").ok()));
  auto null_reference = read_from<Column, read_column>(R"({"name":"id","data_type":"","references":null})");
  EXPECT_FALSE(null_reference->references);
  // The reference is an id with the prefix "model", the one elements use, so 1 is written back as
  // kE.
  auto reference = read_from<Column, read_column>(R"(["id","INTEGER",true,true,false,1])");
  ASSERT_TRUE(reference.ok()) << reference.error();
  EXPECT_EQ(reference->references, make_numbered_id("model", 1));
  EXPECT_EQ(written(*reference, write_column_json),
            R"({"name":"id","data_type":"INTEGER","primary_key":true,"not_null":true,"unique":false,"references":")" +
                kE + R"("})");
  auto short_column = read_from<Column, read_column>(R"(["id"])");
  EXPECT_NE(short_column.error().find("struct Column with 6 elements"), std::string::npos);

  // Both ends are required, and an array must have exactly two values.
  EXPECT_FALSE((read_from<Cardinality, read_cardinality>(R"({"source":"ZeroOrOne"})").ok()));
  EXPECT_FALSE((read_from<Cardinality, read_cardinality>(R"(["ZeroOrOne","OneOrMany","OneOrMany"])").ok()));
  auto single = read_from<Cardinality, read_cardinality>(R"(["ZeroOrOne"])");
  EXPECT_NE(single.error().find("struct Cardinality with 2 elements"), std::string::npos);
  // Three allowances at once: the members come in reverse order, the unknown "x" is skipped with
  // its nested content, and the source uses the object form of an enum. On writing, the fixed
  // order and the plain name return.
  auto cardinality = read_from<Cardinality, read_cardinality>(R"({"target":"OneOrMany","x":[{}],"source":{"ExactlyOne":{}}})");
  ASSERT_TRUE(cardinality.ok()) << cardinality.error();
  EXPECT_EQ(written(*cardinality, write_cardinality_json), R"({"source":"ExactlyOne","target":"OneOrMany"})");
  EXPECT_FALSE((read_from<Cardinality, read_cardinality>(R"("ZeroOrOne")").ok()));
  auto text = read_from<Cardinality, read_cardinality>(R"(1)");
  EXPECT_NE(text.error().find("struct Cardinality"), std::string::npos);
}

TEST(RecordForms, UnknownMembersAreSkippedAndKnownOnesRefusedTwice) {
  // The inner "label" belongs to the skipped value, so it neither counts as a second label nor has
  // to be a string.
  EXPECT_TRUE((read_from<Clause, read_clause>(R"({"label":"L","extra":{"label":[1,2,{"x":null}]}})").ok()));
  EXPECT_FALSE((read_from<Clause, read_clause>(R"({"label":"L","label":"L"})").ok()));
  // Repeating a member with a default is refused too, although both values equal that default, so
  // the reader must track which members it has seen instead of comparing values.
  auto twice = read_from<Rule, read_rule>(R"({"inputs":[],"outputs":[],"annotation":"","annotation":""})");
  EXPECT_NE(twice.error().find("\"annotation\""), std::string::npos);
}

}  // namespace
}  // namespace korvane
