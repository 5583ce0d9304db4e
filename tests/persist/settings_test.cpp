/*
 * Tests turning Settings into text and back, and merging template lists by name. Constant
 * fragments and with_template build the input texts, while settings_ok and text_ok run the reader
 * and the writer and report a refusal as a test failure. Some tests compare the written text
 * literally, others send values or texts through both directions and compare what comes out. The
 * refusal tests look for fragments of the Dutch error messages, so rewording a message breaks
 * them. The tests share only constants and functions without state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "persist/settings.hpp"

namespace korvane {
namespace {

// A single leaf holding Canvas, spelled exactly as the writer spells DockTree::make(Pane::Canvas),
// since the literal comparisons below start with it.
const std::string kDock = "(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:0)])])";
// Kept apart from the dock so that the fault cases can pair these three fields with a dock layout
// of their own.
const std::string kSwitches = "show_type_names:false,snap_to_grid:true,default_routing:Straight";
// The four required fields without the surrounding brackets: the caller adds the opening one, any
// further fields and the closing one.
const std::string kHead = "dock:" + kDock + "," + kSwitches;
// Written in the canonical form, with 40.0 rather than 40 and parent:None spelled out, because the
// text is also compared with the writer's output.
const std::string kElement =
    "(kind:BusinessActor,name:\"Klant\",rect:(min:(x:40.0,y:40.0),max:(x:180.0,y:100.0)),parent:None)";
const std::string kRelationship =
    "(kind:Serving,source:0,target:1,nesting:false,routing:Manual,bendpoints:[(x:100.0,y:220.5)])";

// Both arguments go in unchecked between the list brackets, so an empty string gives an empty list
// and a faulty record reaches the reader as it stands.
std::string with_template(const std::string& elements, const std::string& relationships) {
  return "(" + kHead + ",templates:[(name:\"T\",description:\"\",elements:[" + elements + "],relationships:[" +
         relationships + "])],export_dir:None)";
}

// An ASSERT cannot be used in a function that returns a value, so a refused text is recorded with
// EXPECT and the test goes on with default Settings. The error is asked for only when there is
// one.
Settings settings_ok(std::string_view text) {
  auto result = settings_from_text(text);
  EXPECT_TRUE(result.ok()) << text << "\n -> " << (result.ok() ? "" : result.error());
  return result.ok() ? std::move(result.value()) : Settings();
}

// A refusal is recorded as a failure and gives an empty text, so the caller's own comparisons
// still run instead of reading a value that is not there.
std::string text_ok(const Settings& settings) {
  auto result = settings_to_text(settings);
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? *result : std::string();
}

// The dock is set explicitly, so that the written text begins with kDock; the other fields keep
// their initial values.
Settings initial_settings() {
  Settings settings;
  settings.dock = DockTree::make(Pane::Canvas);
  return settings;
}

// A template with one element nested in another and one relationship between them.
Template two_element_template() {
  Template item;
  item.name = "Stap 1";
  TemplateElement outer;
  outer.kind = ElementType::Location;
  outer.name = "Vestiging";
  outer.rect = Rect{{20.0f, 20.0f}, {300.0f, 200.0f}};
  TemplateElement inner;
  inner.kind = ElementType::BusinessActor;
  inner.name = "Klant";
  inner.rect = Rect{{40.0f, 40.0f}, {180.0f, 100.0f}};
  // An index into the template's own elements, not an id: 0 means outer, which holds only because
  // outer is put first in the list below.
  inner.parent = 0;
  item.elements = {outer, inner};
  TemplateRelationship serving;
  serving.kind = RelationshipType::Serving;
  // Also positions in elements: 0 is outer and 1 is inner.
  serving.source = 0;
  serving.target = 1;
  serving.routing = Routing::Manual;
  serving.bendpoints = {{100.0f, 220.5f}};
  item.relationships = {serving};
  return item;
}

TEST(SettingsText, InitialValuesAreWrittenExactly) {
  // Default-constructed on purpose: the checks below pin the initial values of the members
  // themselves, and the text comparison after them pins how those values are written.
  const Settings settings;
  EXPECT_FALSE(settings.show_type_names);
  EXPECT_TRUE(settings.snap_to_grid);
  EXPECT_EQ(settings.default_routing, Routing::Straight);
  EXPECT_TRUE(settings.templates.empty());
  EXPECT_FALSE(settings.export_dir);
  EXPECT_EQ(text_ok(initial_settings()), "(dock:" + kDock +
                                             ",show_type_names:false,snap_to_grid:true,default_routing:Straight,"
                                             "templates:[],export_dir:None)");
}

TEST(SettingsText, TemplateIsWrittenExactly) {
  Settings settings = initial_settings();
  settings.show_type_names = true;
  settings.snap_to_grid = false;
  settings.default_routing = Routing::Orthogonal;
  settings.templates = {two_element_template()};
  // The quotes in the path have to come out as \" inside Some("..."), which the C++ literal below
  // spells as \\\".
  settings.export_dir = std::filesystem::path("/home/ana/Export \"2024\"");
  // Pins the field order and the spelling of each value. The parent at index 0 must be written as
  // Some(0), distinct from the None of an element without a parent.
  EXPECT_EQ(text_ok(settings),
            "(dock:" + kDock +
                ",show_type_names:true,snap_to_grid:false,default_routing:Orthogonal,"
                "templates:[(name:\"Stap 1\",description:\"\",elements:["
                "(kind:Location,name:\"Vestiging\",rect:(min:(x:20.0,y:20.0),max:(x:300.0,y:200.0)),parent:None),"
                "(kind:BusinessActor,name:\"Klant\",rect:(min:(x:40.0,y:40.0),max:(x:180.0,y:100.0)),parent:Some(0))"
                "],relationships:["
                "(kind:Serving,source:0,target:1,nesting:false,routing:Manual,bendpoints:[(x:100.0,y:220.5)])"
                "])],export_dir:Some(\"/home/ana/Export \\\"2024\\\"\"))");
}

// Compares twice: the value read back with the original, and the text written from that value with
// the first text. The second also catches a difference that the equality of Settings does not look
// at but the writer does.
TEST(SettingsText, RoundTripKeepsEveryValue) {
  Settings settings;
  settings.dock = DockTree::make(Pane::Canvas);
  // A split and a floating window make the dock more than the single leaf that the other tests
  // use.
  settings.dock.split(0, 0, SplitDirection::Left, 0.18f, {Pane::Repository, Pane::Views});
  settings.dock.add_floating({Pane::Tools, Pane::Relations}, DockWindowRect{10.0f, 20.0f, 300.5f, 400.0f});
  settings.show_type_names = true;
  settings.default_routing = Routing::Manual;
  // Backslashes and a letter outside ASCII, so the path needs both escaping and UTF-8 to come back
  // unchanged.
  settings.export_dir = std::filesystem::path("C:\\Gebruikers\\Anaïs\\Exports");

  // Every element type, every relationship kind with every payload, every routing.
  Template all;
  all.name = "Alles";
  all.description = "Elk type\nen elke relatie";
  for (std::size_t i = 0; i < kElementTypeCount; ++i) {
    TemplateElement element;
    element.kind = element_type_at(i);
    element.name = "e" + std::to_string(i);
    // Deliberately no sensible rectangle: a negative zero, a fraction without an exact float, a
    // very large value and a max.y below min.y. Reading must neither reorder nor clamp the
    // corners.
    element.rect = Rect{{-0.0f, 0.1f}, {1e20f, -3.25f}};
    // Builds one chain, each element nested in the one before it; the first has no parent, which
    // also keeps i - 1 from wrapping around at 0.
    if (i > 0) element.parent = i - 1;
    all.elements.push_back(element);
  }
  std::vector<RelationshipType> kinds;
  // One entry for each kind, with the payload its constructor gives; the other payloads are
  // appended after this loop.
  for (std::size_t k = 0; k < RelationshipType::kCount; ++k) {
    kinds.push_back(RelationshipType(static_cast<RelationshipType::Kind>(k)));
  }
  for (std::size_t a = 0; a < kAccessKindCount; ++a) kinds.push_back(RelationshipType::access(static_cast<AccessKind>(a)));
  kinds.push_back(RelationshipType::association(true));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    TemplateRelationship relationship;
    relationship.kind = kinds[i];
    relationship.source = i;
    // The largest 64-bit unsigned value, far outside the elements: a reader going through a signed
    // or floating type would lose it.
    relationship.target = 18446744073709551615ull;
    relationship.nesting = i % 2 == 0;
    // Cycles through the routings by index, so all of them occur as long as there are at least
    // kRoutingCount kinds.
    relationship.routing = static_cast<Routing>(i % kRoutingCount);
    // Gives 0, 1 or 2 bendpoints in turn. For i = 5 there are two, (0, -7.5) and (20, -7.5); for i
    // = 3 the list stays empty.
    for (std::size_t b = 0; b < i % 3; ++b) relationship.bendpoints.push_back({float(b) * 20.0f, -7.5f});
    all.relationships.push_back(relationship);
  }
  // The default Template in the middle covers empty texts and empty lists between two filled
  // templates.
  settings.templates = {all, Template{}, two_element_template()};

  const std::string text = text_ok(settings);
  const Settings back = settings_ok(text);
  EXPECT_EQ(back, settings);
  EXPECT_EQ(text_ok(back), text);
  // The payloads, which equality of kinds alone would not show.
  ASSERT_EQ(back.templates[0].relationships.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(back.templates[0].relationships[i].kind.payload, kinds[i].payload) << i;
  }
}

TEST(SettingsText, CoordinatesArePositional) {
  Settings settings = initial_settings();
  TemplateElement element;
  element.rect = Rect{{40.0f, -0.0f}, {0.1f, 1e20f}};
  settings.templates = {Template{"t", "", {element}, {}}};
  const std::string text = text_ok(settings);
  // Numbers are written without an exponent and with at least one decimal. 0.1f comes out as 0.1,
  // not as the digits of its nearest float, and 1e20f as a 1 with twenty zeros, although the float
  // itself is slightly larger.
  EXPECT_NE(text.find("rect:(min:(x:40.0,y:-0.0),max:(x:0.1,y:100000000000000000000.0))"), std::string::npos)
      << text;
  const Settings back = settings_ok(text);
  ASSERT_EQ(back.templates.size(), 1u);
  // The sign is checked apart because -0.0f == 0.0f holds, so an ordinary comparison would not
  // notice a lost minus.
  EXPECT_TRUE(std::signbit(back.templates[0].elements[0].rect.min.y));
  EXPECT_EQ(back.templates[0].elements[0].rect.max.y, 1e20f);
}

TEST(SettingsText, TextsAreEscapedAndReadBackUnchanged) {
  Settings settings = initial_settings();
  Template item;
  item.name = "a\"b\\c'd\te\nf\rg h\xc3\xa9";
  // The length is given because the constructor taking only a pointer would stop at the null: 3
  // letters, the null and 5 letters make 9.
  item.description = std::string("nul\0teken", 9);
  settings.templates = {item};
  const std::string text = text_ok(settings);
  // After C++ has resolved its own escapes, the expected text holds \", \\, \', \t, \n and \r as
  // two characters each, while the two UTF-8 bytes of the last letter stay as they are.
  EXPECT_NE(text.find("name:\"a\\\"b\\\\c\\'d\\te\\nf\\rg h\xc3\xa9\""), std::string::npos) << text;
  EXPECT_NE(text.find("description:\"nul\\0teken\""), std::string::npos) << text;
  EXPECT_EQ(settings_ok(text), settings);
}

TEST(SettingsText, ExportFolderThatIsNotUnicodeIsDropped) {
  Settings settings = initial_settings();
  settings.show_type_names = true;
  settings.templates = {two_element_template()};
  // The bytes ff and fe occur nowhere in valid UTF-8, so this path has no text form. Writing still
  // succeeds and gives up only this field.
  settings.export_dir = std::filesystem::path("/data/\xff\xfe");
  const std::string text = text_ok(settings);
  EXPECT_TRUE(text.ends_with(",export_dir:None)")) << text;
  // Everything but the folder must survive, so the expectation is a copy of the settings with just
  // that one field cleared.
  Settings expected = settings;
  expected.export_dir.reset();
  EXPECT_EQ(settings_ok(text), expected);

  // The counterpart: a path outside ASCII that is valid UTF-8 is kept and written without escapes.
  settings.export_dir = std::filesystem::path("/data/Exp\xc3\xa9rt");
  EXPECT_TRUE(text_ok(settings).ends_with(",export_dir:Some(\"/data/Exp\xc3\xa9rt\"))"));
  EXPECT_EQ(settings_ok(text_ok(settings)).export_dir, settings.export_dir);
}

TEST(SettingsText, WritingRefusesWhatWouldNotReadBack) {
  Settings bad_dock = initial_settings();
  // The same pane twice in one leaf is a layout the writer must refuse.
  bad_dock.dock.main_surface().nodes = {DockLeaf{{Pane::Canvas, Pane::Canvas}, 0}};
  auto dock_result = settings_to_text(bad_dock);
  ASSERT_FALSE(dock_result.ok());
  EXPECT_NE(dock_result.error().find("dockindeling"), std::string::npos) << dock_result.error();

  Settings bad_text = initial_settings();
  // A lone c3 announces a two-byte character whose second byte is missing. Unlike an export folder
  // that is not Unicode, a template name like this makes the whole write fail.
  bad_text.templates = {Template{"\xc3", "", {}, {}}};
  auto text_result = settings_to_text(bad_text);
  ASSERT_FALSE(text_result.ok());
  EXPECT_NE(text_result.error().find("geen geldige Unicode"), std::string::npos) << text_result.error();
}

TEST(SettingsText, AbsentOptionalFieldsTakeTheirDefaults) {
  // Only the four required fields are given, so templates and export_dir have to come from their
  // defaults.
  const Settings settings = settings_ok("(" + kHead + ")");
  EXPECT_TRUE(settings.templates.empty());
  EXPECT_FALSE(settings.export_dir);
  EXPECT_EQ(settings.dock, DockTree::make(Pane::Canvas));

  const std::string without_parent =
      "(kind:BusinessActor,name:\"Klant\",rect:(min:(x:40.0,y:40.0),max:(x:180.0,y:100.0)))";
  // The two texts differ only in parent:None being present, so equal results show that leaving it
  // out means the same.
  const Settings a = settings_ok(with_template(without_parent, ""));
  const Settings b = settings_ok(with_template(kElement, ""));
  ASSERT_EQ(a.templates.size(), 1u);
  EXPECT_FALSE(a.templates[0].elements[0].parent);
  EXPECT_EQ(a, b);
}

TEST(SettingsText, AcceptedVariationsReadAsTheCanonicalText) {
  const std::string canonical = with_template(kElement, kRelationship);
  struct Case {
    const char* what;
    // Owns its text, because the cases are put together from temporary strings that are gone by
    // the time the loop reads them.
    std::string text;
  };
  // In the last case the skipped zoom field nests a list, a map with a single-quoted text and a
  // Some, so skipping has to follow whole values. Its coordinates are written as integers: x:100
  // must read as 100.0 to give the canonical text again.
  const Case cases[] = {
      {"white space around and inside",
       " \n\t" + with_template(kElement, kRelationship) + " \r\n"},
      {"type names before the records",
       "Settings(" + kHead + ",templates:[Template(name:\"T\",description:\"\",elements:[TemplateElement" + kElement +
           "],relationships:[TemplateRelationship" + kRelationship + "])],export_dir:None)"},
      {"fields in another order, unknown fields skipped, trailing commas",
       "(export_dir:None,zoom:[1,{2:'x'},Some(3)],templates:[(relationships:[(bendpoints:[(y:220.5,x:100,)],"
       "routing:Manual,nesting:false,target:1,source:0,kind:Serving,kleur:\"rood\")],elements:[(parent:None,"
       "rect:(max:(y:100,x:180),min:(y:40,x:40)),name:\"Klant\",kind:BusinessActor)],description:\"\",name:\"T\","
       "),],default_routing:Straight,snap_to_grid:true,show_type_names:false,dock:" +
           kDock + ",)"},
  };
  for (const Case& c : cases) {
    const Settings settings = settings_ok(c.text);
    // Writing the result again removes differences of form, so one canonical text serves all cases
    // and any change of value still shows.
    EXPECT_EQ(text_ok(settings), canonical) << c.what;
  }
}

TEST(SettingsText, RelationshipKindsWithPayload) {
  struct Case {
    const char* kind;
    const char* written;
  };
  // Each pair is a spelling the reader accepts and the one the writer gives for it: spaces, a
  // trailing comma and an unknown payload field disappear, the payload itself stays.
  // Access(Access) shows that the kind and its payload may bear the same word.
  const Case cases[] = {
      {"Access( Read , )", "Access(Read)"},
      {"Access(Access)", "Access(Access)"},
      {"Association(extra:1,directed:true)", "Association(directed:true)"},
      {"Association(directed:false,)", "Association(directed:false)"},
  };
  for (const Case& c : cases) {
    const std::string relationship = std::string("(kind:") + c.kind +
                                     ",source:0,target:99,nesting:true,routing:Orthogonal,bendpoints:[])";
    const std::string text = text_ok(settings_ok(with_template(kElement, relationship)));
    // The search runs on into the source and target fields, so a kind written with anything extra
    // after its payload would not match.
    EXPECT_NE(text.find(std::string("(kind:") + c.written + ",source:0,target:99,"), std::string::npos)
        << c.kind << " -> " << text;
  }
}

// The reader takes indexes as plain numbers and does not hold them against the list: here a single
// element has parent 42, and the relationship points at 7 and at 2^64 - 1. Code that uses them
// must check the range itself.
TEST(SettingsText, IndexesOutsideTheElementsRead) {
  const std::string relationship =
      "(kind:Flow,source:7,target:18446744073709551615,nesting:false,routing:Straight,bendpoints:[])";
  const std::string element =
      "(kind:Junction,name:\"j\",rect:(min:(x:0,y:0),max:(x:20,y:20)),parent:Some(42))";
  const Settings settings = settings_ok(with_template(element, relationship));
  ASSERT_EQ(settings.templates.size(), 1u);
  // An empty optional never equals a value, so this also checks that the parent is present.
  EXPECT_EQ(settings.templates[0].elements[0].parent, 42u);
  EXPECT_EQ(settings.templates[0].relationships[0].source, 7u);
  EXPECT_EQ(settings.templates[0].relationships[0].target, 18446744073709551615ull);
}

TEST(SettingsText, AnyFaultRejectsTheWholeValue) {
  // Closes the record that each case opens with "(", with both optional fields at their defaults,
  // so that the fault lies in the part before it or directly after it.
  const std::string tail = ",templates:[],export_dir:None)";
  const std::string element_without_rect = "(kind:BusinessActor,name:\"Klant\",parent:None)";
  const std::string relationship_without_bendpoints =
      "(kind:Serving,source:0,target:1,nesting:false,routing:Manual)";
  struct Case {
    std::string text;
    std::string error_part;
  };
  // When several fields are missing, the first in the order of the record is named: "()" reports
  // dock, and dock with show_type_names alone reports snap_to_grid. A field given twice is refused
  // even when both values are equal, as with templates:[]. Bad UTF-8 and too deep nesting are
  // refused inside unknown fields too, although their values are otherwise skipped.
  const Case cases[] = {
      // required fields
      {"(" + kSwitches + tail, "veld \"dock\" ontbreekt in Settings"},
      {"(dock:" + kDock + ",snap_to_grid:true,default_routing:Straight" + tail,
       "veld \"show_type_names\" ontbreekt in Settings"},
      {"(dock:" + kDock + ",show_type_names:false,default_routing:Straight" + tail,
       "veld \"snap_to_grid\" ontbreekt in Settings"},
      {"(dock:" + kDock + ",show_type_names:false,snap_to_grid:true" + tail,
       "veld \"default_routing\" ontbreekt in Settings"},
      {"()", "veld \"dock\" ontbreekt in Settings"},
      {"(dock:" + kDock + ",show_type_names:false)", "veld \"snap_to_grid\" ontbreekt in Settings"},
      {"(" + kHead + ",templates:[(name:\"T\",elements:[],relationships:[])])",
       "veld \"description\" ontbreekt in Template"},
      {with_template(element_without_rect, ""), "veld \"rect\" ontbreekt in TemplateElement"},
      {with_template(kElement, relationship_without_bendpoints),
       "veld \"bendpoints\" ontbreekt in TemplateRelationship"},
      {with_template("(kind:Node,name:\"n\",rect:(min:(x:0,y:0)))", ""), "veld \"max\" ontbreekt in Rect"},
      {with_template("(kind:Node,name:\"n\",rect:(min:(x:0),max:(x:1,y:1)))", ""), "veld \"y\" ontbreekt in Point"},
      // the dock layout
      {"(dock:(surfaces:[Main(nodes:[Leaf(tabs:[Tekencanvas],active:0)])])," + kSwitches + tail,
       "onbekende variant \"Tekencanvas\" van Pane"},
      {"(dock:(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:3)])])," + kSwitches + tail,
       "geen geldig actief tabblad"},
      {"(dock:[Canvas]," + kSwitches + tail, "verwacht een record DockTree"},
      // fields given twice, wrong type names, trailing text
      {"(" + kHead + ",show_type_names:true" + tail, "veld \"show_type_names\" komt twee keer voor in Settings"},
      {"(" + kHead + ",templates:[],templates:[])", "veld \"templates\" komt twee keer voor in Settings"},
      {"Instellingen(" + kHead + tail, "verkeerde naam \"Instellingen\" voor een record Settings"},
      {"(" + kHead + ",templates:[Sjabloon(name:\"T\",description:\"\",elements:[],relationships:[])])",
       "verkeerde naam \"Sjabloon\" voor een record Template"},
      {"(" + kHead + tail + " x", "tekst na de waarde"},
      {"(" + kHead + tail + "()", "tekst na de waarde"},
      // values of the wrong shape
      {"(dock:" + kDock + ",show_type_names:false,snap_to_grid:true,default_routing:\"Straight\"" + tail,
       "verwacht een woord van Routing"},
      {"(dock:" + kDock + ",show_type_names:false,snap_to_grid:true,default_routing:straight" + tail,
       "onbekende variant \"straight\" van Routing"},
      {"(dock:" + kDock + ",show_type_names:0,snap_to_grid:true,default_routing:Straight" + tail,
       "verwacht true of false"},
      {"(" + kHead + ",templates:None)", "verwacht een lijst"},
      {"(" + kHead + ",export_dir:\"/tmp\")", "verwacht None of Some(...)"},
      {"(" + kHead + ",export_dir:Some(1))", "verwacht een tekst"},
      {with_template("(kind:Node,name:\"n\",rect:(min:(x:0,y:0),max:(x:1,y:1)),parent:0)", ""),
       "verwacht None of Some(...)"},
      {with_template("(kind:Node,name:\"n\",rect:(min:(x:0,y:0),max:(x:1,y:1)),parent:Some(-1))", ""),
       "verwacht een geheel getal"},
      {with_template("(kind:Node,name:n,rect:(min:(x:0,y:0),max:(x:1,y:1)))", ""), "verwacht een tekst"},
      {with_template("(kind:Node,name:\"n\",rect:(min:(x:\"0\",y:0),max:(x:1,y:1)))", ""), "verwacht een getal"},
      // enumeration names
      {with_template("(kind:BusinessRole,name:\"n\",rect:(min:(x:0,y:0),max:(x:1,y:1)))", ""),
       "onbekende variant \"BusinessRole\" van ElementType, verwacht een van \"Resource\""},
      {with_template("(kind:\"Node\",name:\"n\",rect:(min:(x:0,y:0),max:(x:1,y:1)))", ""),
       "verwacht een woord van ElementType"},
      {with_template(kElement, "(kind:Access,source:0,target:1,nesting:false,routing:Manual,bendpoints:[])"), ""},
      {with_template(kElement, "(kind:Association(),source:0,target:1,nesting:false,routing:Manual,bendpoints:[])"),
       "directed"},
      {with_template(kElement, "(kind:Association(directed:true,directed:false),source:0,target:1,nesting:false,"
                               "routing:Manual,bendpoints:[])"),
       "directed"},
      {with_template(kElement, "(kind:Access(Lezen),source:0,target:1,nesting:false,routing:Manual,bendpoints:[])"),
       "onbekende variant \"Lezen\" van AccessKind"},
      {with_template(kElement, "(kind:Serving,source:0,target:1,nesting:false,routing:Manual,bendpoints:[],"
                               "routing:Straight)"),
       "veld \"routing\" komt twee keer voor in TemplateRelationship"},
      // the text itself
      {"", "waarde verwacht"},
      {"(" + kHead + ",naam:\"\xff\"" + tail, "ongeldige UTF-8"},
      {"(" + kHead + ",extra:" + std::string(129, '[') + std::string(129, ']') + tail, "te diep genest"},
  };
  for (const Case& c : cases) {
    auto result = settings_from_text(c.text);
    // Stops at the first text that is accepted, because the checks after it need an error to look
    // at.
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_TRUE(result.error().starts_with("ongeldige instellingen: ")) << result.error();
    // The fragment may stand anywhere in the message. An empty one is found at position 0, so such
    // a case checks only the refusal and the common opening words.
    EXPECT_NE(result.error().find(c.error_part), std::string::npos) << c.text << "\n -> " << result.error();
  }
}

// The merge by name: this run's addition, replacement and deletion win; what it left alone
// follows the store (replaced, deleted or added there); this run's order first, the store's
// own names after it.
TEST(MergeUserTemplates, ThisRunsChangesOnTopOfTheStoredList) {
  const auto t = [](const char* name, const char* description) { return Template::make(name, description); };
  // The list both sides started from; what this run and the store changed is judged against it.
  const std::vector<Template> synced = {t("Gelaten", "1"), t("Vervangen", "1"), t("Weg", "1"), t("Daar vervangen", "1"),
                                        t("Daar weg", "1")};
  // Against synced, this run added "Nieuw" in front, changed "Vervangen" from 1 to 2 and dropped
  // "Weg".
  const std::vector<Template> current = {t("Nieuw", "1"), t("Gelaten", "1"), t("Vervangen", "2"),
                                         t("Daar vervangen", "1"), t("Daar weg", "1")};
  // Against synced, the store added "Daar nieuw", changed "Weg" and "Daar vervangen" to 3 and
  // dropped "Daar weg".
  const std::vector<Template> stored = {t("Daar nieuw", "1"), t("Gelaten", "1"), t("Vervangen", "1"), t("Weg", "3"),
                                        t("Daar vervangen", "3")};
  // "Weg" stays away although the store changed it, since this run deleted it. "Daar weg" goes
  // although current still has it, since this run left it alone. "Daar vervangen" takes the
  // store's 3 but keeps its place from current, and "Daar nieuw" comes last although the store has
  // it first.
  const std::vector<Template> expected = {t("Nieuw", "1"), t("Gelaten", "1"), t("Vervangen", "2"),
                                          t("Daar vervangen", "3"), t("Daar nieuw", "1")};
  EXPECT_EQ(merge_user_templates(synced, current, stored), expected);
  // Without changes on either side the merge must give back the same list in the same order.
  EXPECT_EQ(merge_user_templates(current, current, current), current);
  // With nothing synced and nothing stored, every template counts as an addition of this run, so
  // none may be taken for one the store deleted.
  EXPECT_EQ(merge_user_templates({}, current, {}), current);
}

}  // namespace
}  // namespace korvane
