/*
 * Checks the Dutch impact report as exact text: the CSV and HTML exports and the small functions
 * that format their parts. The golden tests share one fixture, which builds a model, traces the
 * core element in both directions and hands the resulting sections to an export together with the
 * model. Names, owners and costs come from that model, so a section row whose element is absent
 * still counts among the elements but gets no line of its own.
 */
#include "analysis/impact_report.hpp"

#include <gtest/gtest.h>

#include "model_builder.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

// A core system with four elements downstream: one serves-relationship away, one reached over
// an Association from its target side, one that is gone, one reached two ways; upstream only
// the other end of the Association.
struct ReportFixture {
  ReportFixture() {
    ImpactOptions options = default_impact_options();
    // Association takes part only when switched on, and the fixture needs it for the klant row in
    // both sections.
    for (auto& pair : options.kinds) pair.second = true;
    // These values exercise the formatting: markup characters, a blank owner, a separator with
    // quotes, a leading equals sign, an unset level and cost, and a cost of 0.1 next to 1500.
    core = b.element("Kern & <Systeem>", ElementType::ApplicationComponent, Criticality::High, "  ", 1234.5);
    portal = b.element("Portaal; \"web\"", ElementType::ApplicationInterface, Criticality::Extreme, "Team Web", 1500);
    klant = b.element("=Klant", ElementType::BusinessActor, std::nullopt, "Verkoop");
    proces = b.element("Orderproces", ElementType::Process, Criticality::None, "Verkoop", 0.1);
    const RecordId gone = b.missing();
    b.relate(RelationshipType::Serving, core, portal);
    b.relate(RelationshipType::association(false), klant, core);
    b.relate(RelationshipType::Serving, core, gone);
    b.relate(RelationshipType::Serving, core, proces);
    // The second relationship to the same element adds no row; it raises the row's number of ways
    // to 2.
    b.relate(RelationshipType::Realization, core, proces);
    sections = impact_sections(b.model, core, options, std::nullopt);
  }
  ModelBuilder b;
  RecordId core, portal, klant, proces;
  ImpactSections sections;
};

// The downstream count of 4 includes the missing element, though three rows follow. The cost is
// 1500 + 0.1, and the 1 without cost is klant alone, so the missing element is not counted there.
// Summary amounts are grouped with a euro sign, row amounts are plain (1500 and 0,1). A field with
// the separator is quoted with its quotes doubled, and the apostrophe before =Klant keeps a
// spreadsheet from reading a formula.
TEST(ImpactReport, GoldenCsv) {
  ReportFixture f;
  EXPECT_EQ(export_impact_csv(f.b.model, f.core, f.sections),
            "Impactanalyse;Kern & <Systeem>\n"
            "Downstream (geraakt);hoogste kriticiteit extreem;4 elementen;kosten € 1.500,10;1 zonder kosten\n"
            "Upstream (nodig);hoogste kriticiteit onbekend;1 elementen;kosten € 0;1 zonder kosten\n"
            "\n"
            "Richting;Stap;Naam;Type;Laag;Relatie;Kriticiteit;Eigenaar;Kosten;Paden\n"
            "Downstream (geraakt);1;\"Portaal; \"\"web\"\"\";Application Interface;Application;Serving →;extreem;"
            "Team Web;1500;1\n"
            "Downstream (geraakt);1;'=Klant;Business Actor;Business;← Association;;Verkoop;;1\n"
            "Downstream (geraakt);1;Orderproces;Process;Common;Serving →;geen;Verkoop;0,1;2\n"
            "Upstream (nodig);1;'=Klant;Business Actor;Business;← Association;;Verkoop;;1\n");
}

// The number of ways appears only behind a name reached more than once, as for Orderproces. The
// owner list puts Verkoop (2) before Team Web (1), by count, and leaves the missing element out.
// The core's blank owner is printed as it stands, which explains the run of spaces after eigenaar.
TEST(ImpactReport, GoldenHtml) {
  ReportFixture f;
  EXPECT_EQ(
      export_impact_html(f.b.model, f.core, f.sections),
      "<!doctype html>\n"
      "<html lang=\"nl\"><head><meta charset=\"utf-8\"><title>Impactanalyse – Kern &amp; &lt;Systeem&gt;</title>\n"
      "<style>\n"
      "body { font-family: -apple-system, \"Helvetica Neue\", Arial, sans-serif; margin: 2rem; color: #222; }\n"
      "main { display: flex; gap: 2rem; flex-wrap: wrap; } section { flex: 1; min-width: 420px; }\n"
      "table { border-collapse: collapse; } th, td { text-align: left; padding: 3px 8px; border-bottom: 1px solid "
      "#ddd; }\n"
      "th { background: #f4f4f4; }\n"
      ".k1 { color: #777; } .k2 { color: #2a8a2a; } .k3 { color: #b08a00; } .k4 { color: #d06a00; } .k5 { color: "
      "#c02020; font-weight: bold; }\n"
      "</style></head><body>\n"
      "<h1>Impactanalyse: Kern &amp; &lt;Systeem&gt;</h1>\n"
      "<p>Application Component (Application) · kriticiteit hoog · eigenaar    · kosten € 1.234,50</p>\n"
      "<main><section><h2>Downstream (geraakt)</h2><p>Hoogste kriticiteit: <b>extreem</b> · 4 elementen · kosten "
      "€ 1.500,10 (1 zonder bedrag)</p><p>Eigenaren: Verkoop (2), Team Web (1)</p>"
      "<table><tr><th>Stap</th><th>Naam</th><th>Type</th><th>Laag</th><th>Relatie</th><th>Kriticiteit</th>"
      "<th>Eigenaar</th><th>Kosten</th></tr>"
      "<tr><td>1</td><td>Portaal; \"web\"</td><td>Application Interface</td><td>Application</td>"
      "<td>Serving →</td><td class=\"k5\">extreem</td><td>Team Web</td><td>€ 1.500</td></tr>"
      "<tr><td>1</td><td>=Klant</td><td>Business Actor</td><td>Business</td><td>← Association</td>"
      "<td class=\"k0\"></td><td>Verkoop</td><td></td></tr>"
      "<tr><td>1</td><td>Orderproces <small>(2 paden)</small></td><td>Process</td><td>Common</td>"
      "<td>Serving →</td><td class=\"k1\">geen</td><td>Verkoop</td><td>€ 0,10</td></tr>"
      "</table></section>"
      "<section><h2>Upstream (nodig)</h2><p>Hoogste kriticiteit: <b>onbekend</b> · 1 elementen · kosten € 0 "
      "(1 zonder bedrag)</p><p>Eigenaren: Verkoop (1)</p>"
      "<table><tr><th>Stap</th><th>Naam</th><th>Type</th><th>Laag</th><th>Relatie</th><th>Kriticiteit</th>"
      "<th>Eigenaar</th><th>Kosten</th></tr>"
      "<tr><td>1</td><td>=Klant</td><td>Business Actor</td><td>Business</td><td>← Association</td>"
      "<td class=\"k0\"></td><td>Verkoop</td><td></td></tr></table></section></main>\n"
      "</body></html>\n");
  EXPECT_EQ(export_impact_html(f.b.model, f.b.missing(), f.sections), "");
}

TEST(ImpactReport, RelationTextAndHelpers) {
  ModelBuilder b;
  const RecordId a = b.element("A"), c = b.element("C");
  // In the rows below the second field is the element reached and the fourth the one it was
  // reached from; the arrow depends on how these two lie on the relationship, here from a to c.
  const RecordId assoc = b.relate(RelationshipType::association(true), a, c);
  // Reached from the target side: the left arrow; from the source side: the right one.
  EXPECT_EQ(relation_text(b.model, ImpactRow{{}, a, 1, c, assoc, 1, DependencyKind::Association}), "← Association");
  EXPECT_EQ(relation_text(b.model, ImpactRow{{}, c, 1, a, assoc, 1, DependencyKind::Association}), "Association →");
  EXPECT_EQ(relation_text(b.model, ImpactRow{{}, c, 1, a, b.missing(), 1, DependencyKind::Association}), "");
  const RecordId access = b.relate(RelationshipType::access(AccessKind::Write), a, c);
  EXPECT_EQ(relation_text(b.model, ImpactRow{{}, c, 1, a, access, 1, DependencyKind::AccessWrite}), "Access →");

  EXPECT_EQ(impact_csv_field("a;b"), "\"a;b\"");
  EXPECT_EQ(impact_csv_field("x\ry"), "\"x\ry\"");
  EXPECT_EQ(impact_csv_field("@x"), "'@x");
  // Quotes stay as they are, so the result suits text between tags but not a quoted attribute
  // value.
  EXPECT_EQ(escape_html_text("a & <b> \"c\" 'd'"), "a &amp; &lt;b&gt; \"c\" 'd'");

  const std::vector<std::pair<std::string, std::size_t>> owners{{"Team <A>", 3}, {"", 1}};
  EXPECT_EQ(owner_list_text(owners), (std::vector<std::string>{"Team <A> (3)", "geen eigenaar (1)"}));
  EXPECT_EQ(owner_list_html(owners), (std::vector<std::string>{"Team &lt;A&gt; (3)", "(geen eigenaar) (1)"}));

  EXPECT_EQ(criticality_word(std::nullopt), "onbekend");
  EXPECT_EQ(criticality_word(Criticality::Extreme), "extreem");
  // Unset is 0 and a level is one more than its place in the order, from None at 1 to Extreme at
  // 5, matching the classes k0 to k5 in the HTML.
  EXPECT_EQ(criticality_class_index(std::nullopt), 0);
  EXPECT_EQ(criticality_class_index(Criticality::None), 1);
  EXPECT_EQ(criticality_class_index(Criticality::Extreme), 5);
}

// For an id without an element the CSV keeps its shape with an empty name, whereas the HTML export
// gives an empty text. In the HTML an element's unset owner and cost read onbekend, while the
// totals of an empty section stay at € 0.
TEST(ImpactReport, EmptySectionsAndMissingElement) {
  ModelBuilder b;
  const RecordId lonely = b.element("Alleen");
  const ImpactSections sections = impact_sections(b.model, lonely, default_impact_options(), std::nullopt);
  EXPECT_EQ(export_impact_csv(b.model, b.missing(), sections),
            "Impactanalyse;\n"
            "Downstream (geraakt);hoogste kriticiteit onbekend;0 elementen;kosten € 0;0 zonder kosten\n"
            "Upstream (nodig);hoogste kriticiteit onbekend;0 elementen;kosten € 0;0 zonder kosten\n"
            "\n"
            "Richting;Stap;Naam;Type;Laag;Relatie;Kriticiteit;Eigenaar;Kosten;Paden\n");
  // A section without rows: its block with an empty owner paragraph and only the header row.
  const std::string html = export_impact_html(b.model, lonely, sections);
  EXPECT_NE(html.find("· eigenaar onbekend · kosten onbekend</p>"), std::string::npos);
  EXPECT_NE(html.find("<section><h2>Upstream (nodig)</h2><p>Hoogste kriticiteit: <b>onbekend</b> · 0 elementen · "
                      "kosten € 0 (0 zonder bedrag)</p><p>Eigenaren: </p><table><tr><th>Stap</th><th>Naam</th>"
                      "<th>Type</th><th>Laag</th><th>Relatie</th><th>Kriticiteit</th><th>Eigenaar</th>"
                      "<th>Kosten</th></tr></table></section></main>"),
            std::string::npos);
}

}  // namespace
}  // namespace korvane
