/*
 * Checks the compact settings notation from three sides: text parsed into a tree of values, text
 * built by the writer's calls, and records filled from a parsed tree. The helpers parse_ok and
 * parse_error carry most parser cases, and rewrite joins parser and writer, so a text can be
 * compared with its own compact form. The refusal tests compare whole messages, position included,
 * so a change of wording or of the place an error points at shows up here. Point and Item are
 * small sample records whose readers are put together the way a caller would do it.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "persist/hostile_inputs.hpp"
#include "persist/notation_fields.hpp"
#include "persist/notation_value.hpp"
#include "persist/notation_writer.hpp"

namespace korvane {
namespace {

// A failed parse is recorded but does not stop the test: the caller goes on with an empty
// NotationValue. Tests that index into the result should therefore check its kind or size with
// ASSERT first.
NotationValue parse_ok(std::string_view text) {
  auto parsed = parse_notation(text);
  EXPECT_TRUE(parsed.ok()) << text << " -> " << (parsed.ok() ? "" : parsed.error());
  return parsed.ok() ? std::move(parsed.value()) : NotationValue();
}

// Gives an empty string when the text parses after all, so a comparison with the expected message
// fails as well.
std::string parse_error(std::string_view text) {
  auto parsed = parse_notation(text);
  EXPECT_FALSE(parsed.ok()) << text;
  return parsed.ok() ? std::string() : parsed.error();
}

// Writes a parsed value back compactly.
std::string rewrite(std::string_view text) {
  // The writer appends to out and only refers to it, so the string has to outlive the writer.
  // Layout from the input is lost, while the spelling of numbers is kept by the tree.
  std::string out;
  NotationWriter w(out);
  write_notation_value(w, parse_ok(text));
  EXPECT_TRUE(w.status().ok());
  return out;
}

// One record with ten fields, each a different shape. The parts of a field share an index:
// names[k] belongs to items[k].
TEST(NotationSyntax, ShapesOfValues) {
  const NotationValue v = parse_ok(
      R"(Settings(dock:(tabs:[Repository,Canvas]),n:12,x:-0.5,t:"a",c:'q',o:Some(0),e:None,k:Access(Read),m:{1:"x"},u:()))");
  ASSERT_EQ(v.kind, NotationKind::Record);
  EXPECT_EQ(v.text, "Settings");
  ASSERT_EQ(v.names.size(), 10u);
  EXPECT_EQ(v.names[0], "dock");
  EXPECT_EQ(v.items[0].kind, NotationKind::Record);
  EXPECT_EQ(v.items[0].items[0].kind, NotationKind::List);
  EXPECT_TRUE(v.items[0].items[0].items[1].is_word("Canvas"));
  EXPECT_EQ(v.items[1].kind, NotationKind::Number);
  // Numbers stay as the text they were written in; turning them into a numeric type is left to the
  // field readers.
  EXPECT_EQ(v.items[1].text, "12");
  EXPECT_EQ(v.items[2].text, "-0.5");
  EXPECT_EQ(v.items[3].kind, NotationKind::Text);
  EXPECT_EQ(v.items[4].kind, NotationKind::Char);
  // Some(0) is not a shape of its own but a tuple named Some with one item, just as Access(Read)
  // is one named Access. None is a bare word.
  EXPECT_EQ(v.items[5].kind, NotationKind::Tuple);
  EXPECT_EQ(v.items[5].text, "Some");
  EXPECT_TRUE(v.items[6].is_word("None"));
  EXPECT_EQ(v.items[7].text, "Access");
  EXPECT_TRUE(v.items[7].items[0].is_word("Read"));
  EXPECT_EQ(v.items[8].kind, NotationKind::Map);
  // A map with one entry has two items, because keys and values stand in the same list.
  EXPECT_EQ(v.items[8].items.size(), 2u);
  // Empty parentheses could be a tuple or a record; without a name they count as a record with no
  // fields.
  EXPECT_EQ(v.items[9].kind, NotationKind::Record);
  EXPECT_TRUE(v.items[9].items.empty());
}

TEST(NotationSyntax, WhiteSpaceAndTrailingCommas) {
  // A comma before a closing bracket is accepted and not written back. Spaces, tabs and line ends
  // may stand between any two tokens here.
  EXPECT_EQ(rewrite(" \n( a : 1 ,\tb:[ 1 , 2 , ] , c : Access( Read , ) , )\r\n "), "(a:1,b:[1,2],c:Access(Read))");
  // No-break space and the ideographic space are white space too.
  EXPECT_EQ(rewrite("\xc2\xa0(a:\xe3\x80\x80true)"), "(a:true)");
  // White space may also come between a name and its parenthesis.
  EXPECT_EQ(rewrite("Some (1)"), "Some(1)");
}

TEST(NotationSyntax, TextEscapes) {
  const NotationValue v = parse_ok(R"(["a\"b\\c\'d\te\nf\rg\0h","\u{e9}\u{1F600}",'\'',"raw é"])");
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // Counted as bytes, a to h with the escapes between them make 15.
  EXPECT_EQ(v.items[0].text, std::string("a\"b\\c'd\te\nf\rg\0h", 15));
  EXPECT_EQ(v.items[1].text, "\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(v.items[2].text, "'");
  EXPECT_EQ(v.items[3].text, "raw \xc3\xa9");
}

// Columns count from 1, and a line number is named only once the error is past the first line. In
// the last case the question mark follows a space, b and a colon on the second line, hence column
// 4. Text that ends too soon points one past its end, as with "(a:" at column 4, but an unclosed
// quote points back at the opening one. The start of a parenthesis settles its shape: after
// "(a:1," a field name must follow, while "(1,a:2)" is a tuple and stumbles over the colon at
// column 5.
TEST(NotationSyntax, Refusals) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "waarde verwacht, maar de tekst houdt op (kolom 1)"},
      {"(a:1) x", "tekst na de waarde (kolom 7)"},
      {"(a:1)(b:2)", "tekst na de waarde (kolom 6)"},
      {"(,)", "waarde verwacht (kolom 2)"},
      {"(a:1,,)", "veldnaam verwacht (kolom 6)"},
      {"(a:1,2)", "veldnaam verwacht (kolom 6)"},
      {"(1,a:2)", "\",\" of \")\" verwacht (kolom 5)"},
      {"(a 1)", "\",\" of \")\" verwacht (kolom 4)"},
      {"[1 2]", "\",\" of \"]\" verwacht (kolom 4)"},
      {"{1 2}", "\":\" verwacht na de sleutel (kolom 4)"},
      {"(a:", "waarde verwacht, maar de tekst houdt op (kolom 4)"},
      {"\"abc", "tekst zonder afsluitend aanhalingsteken (kolom 1)"},
      {"\"\\x41\"", "onbekende escape in tekst (kolom 2)"},
      {"\"\\u{}\"", "ongeldige \\u{...}-escape (kolom 2)"},
      {"\"\\u{1234567}\"", "ongeldige \\u{...}-escape (kolom 2)"},
      {"\"\\u{d800}\"", "\\u{...}-escape is geen Unicode-teken (kolom 2)"},
      {"\"\\u{110000}\"", "\\u{...}-escape is geen Unicode-teken (kolom 2)"},
      {"\"\\u41\"", "\"{\" verwacht na \\u (kolom 2)"},
      {"''", "teken verwacht (kolom 1)"},
      {"'ab'", "teken zonder afsluitend apostrof (kolom 1)"},
      {"1.", "cijfer verwacht na de decimale punt (kolom 3)"},
      {"1e", "cijfer verwacht in de exponent (kolom 3)"},
      {"12abc", "ongeldig getal (kolom 3)"},
      {"-x", "getal verwacht (kolom 1)"},
      {"-", "getal verwacht (kolom 1)"},
      {"#", "waarde verwacht (kolom 1)"},
      {"\"\xff\"", "ongeldige UTF-8 (kolom 2)"},
      {"(a:1,\n b:?)", "waarde verwacht (regel 2, kolom 4)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

using hostile::nested;

// The cap is exact for each kind of bracket: kNotationMaxDepth levels parse, one more is refused.
TEST(NotationSyntax, NestingCapOf128) {
  parse_ok(nested(kNotationMaxDepth, "[", "]"));
  parse_ok(nested(kNotationMaxDepth, "(a:", ")"));
  parse_ok(nested(kNotationMaxDepth, "Some(", ")"));
  // The first pair is spelled out because it gives the list its element type; the braces after it
  // could not do that themselves.
  for (const auto& [open, close] : {std::pair{"[", "]"}, {"(a:", ")"}, {"{0:", "}"}, {"Some(", ")"}}) {
    EXPECT_NE(parse_error(nested(kNotationMaxDepth + 1, open, close)).find("te diep genest"), std::string::npos)
        << open;
  }
  // The clock covers all five texts below together.
  const auto start = std::chrono::steady_clock::now();
  for (const char* open : {"[", "(", "(a:", "{", "Some("}) {
    // Nothing is closed in these texts, yet the error must be about depth and not about a missing
    // end. The parser has to give up on the way down, before its recursion can use up the stack.
    const std::string text = hostile::repeated(open, hostile::kDeepNesting);
    EXPECT_NE(parse_error(text).find("te diep genest"), std::string::npos) << open;
  }
  // Only a hang or a quadratic walk is caught here; bench/hostile_input_bench.cpp measures it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The calls come in the order of the text: field before each value in a record, and an end for
// every begin. Commas, colons and brackets come from the writer, so the caller never adds them.
TEST(NotationWriter, SettingsShapedRecord) {
  std::string out;
  NotationWriter w(out);
  w.begin_record();
  w.field("dock");
  w.begin_record();
  w.field("tabs");
  w.begin_list();
  w.word("Repository");
  w.word("Canvas");
  w.end_list();
  w.end_record();
  w.field("show_type_names");
  w.boolean(false);
  w.field("snap_to_grid");
  w.boolean(true);
  w.field("default_routing");
  w.word("Straight");
  w.field("templates");
  w.begin_list();
  w.begin_record();
  w.field("kind");
  w.word("Serving");
  w.field("source");
  w.unsigned_integer(0);
  w.field("bendpoints");
  w.begin_list();
  w.begin_record();
  w.field("x");
  w.f32(100.0f);
  w.field("y");
  w.f32(220.5f);
  w.end_record();
  w.end_list();
  w.field("parent");
  // An optional value is wrapped in begin_some and end_some, or written as none when absent.
  w.begin_some();
  w.unsigned_integer(12);
  w.end_some();
  w.field("kind2");
  w.begin_tuple("Access");
  w.word("Read");
  w.end_tuple();
  w.end_record();
  w.end_list();
  w.field("export_dir");
  w.none();
  w.end_record();
  ASSERT_TRUE(w.status().ok());
  EXPECT_EQ(out,
            "(dock:(tabs:[Repository,Canvas]),show_type_names:false,snap_to_grid:true,default_routing:Straight,"
            "templates:[(kind:Serving,source:0,bendpoints:[(x:100.0,y:220.5)],parent:Some(12),"
            "kind2:Access(Read))],export_dir:None)");
  // The written text is already in compact form, so parsing and writing it again must not change a
  // byte.
  EXPECT_EQ(rewrite(out), out);
}

// Exponents are never written, and a finite number has at least one digit after the point. The
// digits are the fewest that give the same float back: 1e20f is really 100000002004087734272, but
// is written as a 1 with zeros. The sign is kept for zero and NaN too, where a comparison with < 0
// would miss it.
TEST(NotationWriter, FloatsArePositional) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {40.0f, "40.0"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {1e20f, "100000000000000000000.0"},
      {1.5e-7f, "0.00000015"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "-NaN"},
  };
  for (const Case& c : cases) {
    std::string out;
    NotationWriter w(out);
    w.f32(c.value);
    EXPECT_EQ(out, c.text);
  }
}

TEST(NotationWriter, TextEscapes) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"Stap 1", "\"Stap 1\""},
      {"a\"b\\c'd\te\nf\rg", "\"a\\\"b\\\\c\\'d\\te\\nf\\rg\""},
      {std::string("\0", 1), "\"\\0\""},
      {"\x07\x7f", "\"\\u{7}\\u{7f}\""},
      {"\xc3\xa9", "\"\xc3\xa9\""},                    // é itself
      {"e\xcc\x81", "\"e\\u{301}\""},                  // combining acute accent
      {"a\xc2\xa0" "b", "\"a\\u{a0}b\""},              // no-break space
      {"\xe2\x80\x8b", "\"\\u{200b}\""},               // zero-width space (format)
      {"\xe2\x80\xa8", "\"\\u{2028}\""},               // line separator
      {"\xee\x80\x80", "\"\\u{e000}\""},               // private use
      {"\xf0\x9f\x98\x80\xe2\x82\xac", "\"\xf0\x9f\x98\x80\xe2\x82\xac\""},  // emoji and euro sign
  };
  for (const Case& c : cases) {
    std::string out;
    NotationWriter w(out);
    w.text(c.text);
    ASSERT_TRUE(w.status().ok());
    EXPECT_EQ(out, c.written);
    // Whatever form the writer picked, reading it must give the original bytes back.
    const NotationValue back = parse_ok(out);
    EXPECT_EQ(back.text, c.text);
  }
  std::string out;
  NotationWriter w(out);
  w.character(U'\'');
  EXPECT_EQ(out, "'\\''");
}

TEST(NotationWriter, RefusesTooDeepAndInvalidText) {
  std::string out;
  NotationWriter deep(out);
  // The <= makes this one list more than the cap allows. The status is looked at after all lists
  // are closed again, so the failure must stick.
  for (int i = 0; i <= kNotationMaxDepth; ++i) deep.begin_list();
  for (int i = 0; i <= kNotationMaxDepth; ++i) deep.end_list();
  EXPECT_FALSE(deep.status().ok());

  std::string ok_out;
  NotationWriter fine(ok_out);
  for (int i = 0; i < kNotationMaxDepth; ++i) fine.begin_list();
  for (int i = 0; i < kNotationMaxDepth; ++i) fine.end_list();
  EXPECT_TRUE(fine.status().ok());

  std::string bad_out;
  NotationWriter bad(bad_out);
  // The byte ff occurs nowhere in valid UTF-8, so no text can be written for it.
  bad.text("\xff");
  EXPECT_EQ(bad.status().error(), "tekst is geen geldige Unicode");
}

// Record readers in the notation.
struct Point {
  float x = 0, y = 0;
};
struct Item {
  std::string name;
  std::optional<std::uint64_t> parent;
  std::vector<Point> points;
  // An index into kRoutings, not a value of its own type.
  std::size_t routing = 0;
};

// The order matters: readers store the position, so Manual is 2.
constexpr std::array<std::string_view, 3> kRoutings{"Straight", "Orthogonal", "Manual"};

// Each field is bound to its name, its reader and the place to store the result. The name Point is
// the one a record may carry in front and the one used in messages.
Status read_point(const NotationValue& value, Point& out) {
  return read_notation_record(value, "Point", {
      required_field<read_notation_f32>("x", out.x),
      required_field<read_notation_f32>("y", out.y),
  });
}

Status read_routing(const NotationValue& value, std::size_t& out) {
  return read_notation_word(value, "Routing", kRoutings, out);
}

// Errors of the parser and of the readers come back the same way, so a test need not know which
// step refused. The item is returned only if each field was read.
Result<Item> item_from(std::string_view text) {
  auto parsed = parse_notation(text);
  if (!parsed.ok()) return Error{parsed.error()};
  Item item;
  // An optional field that is left out keeps the empty parent of a fresh Item, and one that is
  // given must be None or Some(...). The other three have to be present.
  Status status = read_notation_record(*parsed, "Item", {
      required_field<read_notation_text>("name", item.name),
      optional_field<read_notation_option<read_notation_u64>>("parent", item.parent),
      required_field<read_notation_list<read_point>>("points", item.points),
      required_field<read_routing>("routing", item.routing),
  });
  if (!status) return Error{status.error()};
  return item;
}

TEST(NotationRecords, ReadsFieldsInAnyOrder) {
  // Also shown here: the record name may be given or left out, and the unknown field extra is
  // skipped with all that is nested in it.
  auto a = item_from(R"(Item(routing:Manual,points:[(y:2,x:1.5),Point(x:inf,y:-NaN)],extra:[{1:'x'}],name:"n"))");
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(a->name, "n");
  EXPECT_FALSE(a->parent);
  ASSERT_EQ(a->points.size(), 2u);
  EXPECT_EQ(a->points[0].x, 1.5f);
  EXPECT_EQ(a->points[0].y, 2.0f);
  EXPECT_TRUE(std::isinf(a->points[1].x));
  // NaN equals nothing, itself included, so the test asks for its kind and its sign bit.
  EXPECT_TRUE(std::isnan(a->points[1].y) && std::signbit(a->points[1].y));
  EXPECT_EQ(a->routing, 2u);

  // The number is the largest that fits 64 bits without a sign; going through a double would lose
  // its last digits.
  auto b = item_from(R"((name:"n",parent:Some(18446744073709551615),points:[],routing:Straight))");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b->parent, 18446744073709551615ull);
  // Numbers outside the range of float are not refused: 1e39 is above the maximum of about 3.4e38
  // and becomes infinity, and 1e-50 is below the smallest positive float and becomes 0.
  auto c = item_from(R"((name:"n",parent:None,points:[(x:1e39,y:1e-50)],routing:Straight))");
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_TRUE(std::isinf(c->points[0].x));
  EXPECT_EQ(c->points[0].y, 0.0f);
}

// The column is that of the value that is wrong, not of its field name. In the second case the
// second name starts at column 11, but the error points at its value, "m", in column 16. A missing
// field has no value, so the record's opening parenthesis is named, also for a record inside a
// list. For parent, 1.0 is refused although it is whole.
TEST(NotationRecords, Refusals) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"((name:"n",points:[]))", "veld \"routing\" ontbreekt in Item (kolom 1)"},
      {R"((name:"n",name:"m",points:[],routing:Manual))", "veld \"name\" komt twee keer voor in Item (kolom 16)"},
      {R"(Other(name:"n",points:[],routing:Manual))", "verkeerde naam \"Other\" voor een record Item (kolom 1)"},
      {R"((name:"n",points:[],routing:"Manual"))",
       "ongeldig type: de tekst \"Manual\", verwacht een woord van Routing (kolom 29)"},
      {R"((name:"n",points:[],routing:manual))",
       "onbekende variant \"manual\" van Routing, verwacht een van \"Straight\", \"Orthogonal\", \"Manual\" (kolom 29)"},
      {R"((name:"n",parent:0,points:[],routing:Manual))", "ongeldig type: het getal 0, verwacht None of Some(...) (kolom 18)"},
      {R"((name:"n",parent:Some(-1),points:[],routing:Manual))",
       "ongeldige waarde: het getal -1, verwacht een geheel getal van 0 tot 18446744073709551615 (kolom 23)"},
      {R"((name:"n",parent:Some(1.0),points:[],routing:Manual))",
       "ongeldige waarde: het getal 1.0, verwacht een geheel getal van 0 tot 18446744073709551615 (kolom 23)"},
      {R"((name:"n",points:[(x:1)],routing:Manual))", "veld \"y\" ontbreekt in Point (kolom 19)"},
      {R"((name:"n",points:[(x:"1",y:2)],routing:Manual))", "ongeldig type: de tekst \"1\", verwacht een getal (kolom 22)"},
      {R"((name:"n",points:(x:1,y:2),routing:Manual))", "ongeldig type: een record, verwacht een lijst (kolom 18)"},
      {R"([1])", "ongeldig type: een lijst, verwacht een record Item (kolom 1)"},
      {R"((name:n,points:[],routing:Manual))", "ongeldig type: het woord n, verwacht een tekst (kolom 7)"},
  };
  for (const Case& c : cases) {
    auto result = item_from(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error(), c.error) << c.text;
  }
}

// A variant is a bare word, or a word with data as a tuple or record. The reader finds its index
// in kKinds and leaves the data unread for the caller.
TEST(NotationRecords, VariantsWithData) {
  constexpr std::array<std::string_view, 3> kKinds{"Serving", "Access", "Association"};
  // The last two must be refused: Flow is not in kKinds, and "Serving" in quotes is a text and not
  // a word.
  const NotationValue list = parse_ok("[Serving,Access( Read , ),Association(extra:1,directed:true),Flow,\"Serving\"]");
  NotationVariant variant;
  ASSERT_TRUE(read_notation_variant(list.items[0], "RelationshipType", kKinds, variant).ok());
  EXPECT_EQ(variant.index, 0u);
  EXPECT_EQ(variant.payload, nullptr);
  ASSERT_TRUE(read_notation_variant(list.items[1], "RelationshipType", kKinds, variant).ok());
  EXPECT_EQ(variant.index, 1u);
  ASSERT_NE(variant.payload, nullptr);
  EXPECT_EQ(variant.payload->kind, NotationKind::Tuple);
  EXPECT_TRUE(variant.payload->items[0].is_word("Read"));
  ASSERT_TRUE(read_notation_variant(list.items[2], "RelationshipType", kKinds, variant).ok());
  EXPECT_EQ(variant.payload->kind, NotationKind::Record);
  // The payload keeps all fields in the order written, the unknown extra included.
  EXPECT_EQ(variant.payload->names[1], "directed");
  EXPECT_FALSE(read_notation_variant(list.items[3], "RelationshipType", kKinds, variant).ok());
  EXPECT_FALSE(read_notation_variant(list.items[4], "RelationshipType", kKinds, variant).ok());
}

}  // namespace
}  // namespace korvane
