/*
 * Turns one view of a document into the bytes of a chosen format through render_view_export, and
 * checks those bytes, the refusals and the write to disk. The documents come from ViewFixture or
 * small_archimate_view, and the view under test is index 0. Expected bytes come from a signature,
 * from the writer behind the format called directly, or from a golden file. Where the format
 * itself must hold, the bytes go into a TempFolder and through xmllint, pdfinfo, pdffonts or
 * identify, so those commands have to be on the machine.
 */
#include "exchange/view_export.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>

#include "exchange/ameff_writer.hpp"
#include "exchange/bpmn_xml.hpp"
#include "exchange/html_page.hpp"
#include "exchange/svg_render.hpp"
#include "exchange/view_svg.hpp"
#include "export_fixture.hpp"
#include "notations/erd_sql.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

using export_test::golden;
using export_test::run_command;
using export_test::small_archimate_view;
using paint_test::ViewFixture;
using testing::TempFolder;

// The order is that of the rows in the table of refusals below. If kNotationCount grows without an
// entry here, the array still compiles and its last place silently holds the enum's zero value.
constexpr std::array<Notation, kNotationCount> kNotations = {Notation::ArchiMate, Notation::Bpmn, Notation::Erd,
                                                             Notation::Organigram, Notation::Dmn, Notation::Raci};

// Pins the whole grid of notation against format, so that opening or closing a format for one
// notation shows up as one wrong cell.
TEST(ViewExport, FormatsAllowedPerNotation) {
  // Rows: notations in order; columns: formats in the table's order; "" allowed.
  const char* const raci = kRaciExportRefusal;
  const char* const sql = kSqlExportRefusal;
  const char* const bpmn = kBpmnExportRefusal;
  // A column is picked by the numeric value of the ExportFormat, not by the position in
  // EXPORT_FORMATS, so a new format needs its cell at that index in each row. SQL is index 6 and
  // BPMN index 7: only the ERD row has "" at 6 and only the BPMN row has "" at 7.
  const std::array<std::array<const char*, 8>, kNotationCount> expected = {{
      {"", "", "", "", "", "", sql, bpmn},          // ArchiMate
      {"", "", "", "", "", "", sql, ""},            // BPMN
      {"", "", "", "", "", "", "", bpmn},           // ERD
      {"", "", "", "", "", "", sql, bpmn},          // organigram
      {"", "", "", "", "", "", sql, bpmn},          // DMN
      {raci, raci, raci, raci, raci, raci, raci, raci},  // RACI, also for pictures
  }};
  for (std::size_t n = 0; n < kNotations.size(); ++n) {
    Diagram view("V");
    view.notation = kNotations[n];
    for (const ExportFormatInfo& format : EXPORT_FORMATS) {
      // An allowed format gives no refusal at all; value_or turns that into "", which lets one
      // comparison cover both outcomes.
      const std::optional<std::string> refusal = check_export_format(format.format, view);
      EXPECT_EQ(refusal.value_or(""), expected[n][static_cast<std::size_t>(format.format)])
          << "notation " << n << ", " << format.name;
    }
  }
}

TEST(ViewExport, EveryPictureFormatOfEveryNotationButRaci) {
  for (Notation notation : kNotations) {
    ViewFixture f(notation);
    // One node is enough to get past the check for an empty view, which would otherwise answer
    // with kEmptyView.
    f.node(ElementType::ApplicationComponent, "Eén", Rect{{0, 0}, {140, 60}});
    for (ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Svg, ExportFormat::Pdf,
                                ExportFormat::Html}) {
      const Result<std::string> bytes = render_view_export(f.document, 0, format);
      // RACI has to fail with its own refusal for each of the five formats; the continue keeps the
      // dereference below away from a failed result.
      if (notation == Notation::Raci) {
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.error(), kRaciExportRefusal);
        continue;
      }
      ASSERT_TRUE(bytes) << bytes.error();
      // A view into bytes, not a copy, so it may not outlive this turn of the loop.
      const std::string_view start = *bytes;
      switch (format) {
        // The first byte of a PNG is not a letter, so the comparison starts at offset 1.
        case ExportFormat::Png: EXPECT_EQ(start.substr(1, 3), "PNG"); break;
        case ExportFormat::Jpg: EXPECT_EQ(start.substr(0, 3), "\xFF\xD8\xFF"); break;
        case ExportFormat::Svg: EXPECT_EQ(start.substr(0, 5), "<svg "); break;
        case ExportFormat::Pdf: EXPECT_EQ(start.substr(0, 5), "%PDF-"); break;
        default: EXPECT_EQ(start.substr(0, 15), "<!doctype html>"); break;
      }
    }
  }
}

TEST(ViewExport, ExchangeFormatOfOneView) {
  const ViewFixture f = small_archimate_view();
  const Result<std::string> xml = render_view_export(f.document, 0, ExportFormat::Ameff);
  ASSERT_TRUE(xml) << xml.error();
  // Equality with the writer's own output shows that the dispatch adds and loses nothing; the
  // checks after it look at the content itself.
  EXPECT_EQ(*xml, write_ameff_view(f.document, 0));
  EXPECT_NE(xml->find("Klant &amp; &lt;partner&gt;"), std::string::npos);
  TempFolder folder;
  TempFolder::write(folder.path() / "view.xml", *xml);
  // Starts at a failing value, so a status that was never filled in cannot pass for success.
  int status = -1;
  run_command("xmllint --noout " + (folder.path() / "view.xml").string(), &status);
  EXPECT_EQ(status, 0);
}

TEST(ViewExport, SqlOfAnErdViewAndBpmnXmlOfABpmnView) {
  ViewFixture erd(Notation::Erd);
  // An ERD view without tables writes no empty file, nor one of a database header alone.
  EXPECT_EQ(render_view_export(erd.document, 0, ExportFormat::Sql).error(), kEmptyView);
  const RecordId database = erd.node(ElementType::DataObject, "Winkel", Rect{{0, 0}, {400, 300}});
  EXPECT_EQ(render_view_export(erd.document, 0, ExportFormat::Sql).error(), kEmptyView);
  // The table counts for the database because its node lies inside the database's node and a
  // Realization runs from table to database. With the flags given here, its column comes out both
  // as NOT NULL and as the primary key.
  const RecordId table = erd.node(ElementType::Artifact, "klant", Rect{{20, 40}, {200, 140}}, database);
  erd.relationship(RelationshipType::Realization, table, database);
  erd.element_of(table).columns.push_back(Column{"id", "INTEGER", true, false, false, std::nullopt});
  const Result<std::string> sql = render_view_export(erd.document, 0, ExportFormat::Sql);
  ASSERT_TRUE(sql) << sql.error();
  EXPECT_EQ(*sql, view_sql(erd.document, erd.view()));
  // The comparison with view_sql would still hold if both sides changed together; this literal
  // fixes the text.
  EXPECT_EQ(*sql, "-- Database: Winkel\n\nCREATE TABLE klant (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n");

  ViewFixture bpmn(Notation::Bpmn);
  bpmn.node(ElementType::Process, "Bestelling & levering", Rect{{0, 0}, {140, 60}});
  // Relies on the element added last being the process of the line above, so no other node may be
  // added in between.
  bpmn.node_of(bpmn.document.model.elements.back().id).bpmn = BpmnShape::Task;
  const Result<std::string> xml = render_view_export(bpmn.document, 0, ExportFormat::Bpmn);
  ASSERT_TRUE(xml) << xml.error();
  EXPECT_EQ(*xml, *write_bpmn_xml(bpmn.document, 0));
  EXPECT_NE(xml->find("Bestelling &amp; levering"), std::string::npos);
}

TEST(ViewExport, ErrorsOfTheDispatch) {
  ViewFixture f;
  // The fixture holds one view, at index 0, so index 1 is the first that does not exist.
  EXPECT_EQ(render_view_export(f.document, 1, ExportFormat::Png).error(), kNoSuchView);
  for (ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Svg, ExportFormat::Pdf,
                              ExportFormat::Html}) {
    EXPECT_EQ(render_view_export(f.document, 0, format).error(), kEmptyView);
  }
  // The view is still empty here, yet the refusal of the format is what comes back: the format is
  // judged before the content.
  EXPECT_EQ(render_view_export(f.document, 0, ExportFormat::Sql).error(), kSqlExportRefusal);
  EXPECT_EQ(render_view_export(f.document, 0, ExportFormat::Bpmn).error(), kBpmnExportRefusal);
  // A view far too large for a raster is refused before its pixels exist; its SVG is fine.
  f.node(ElementType::Goal, "ver", Rect{{0, 0}, {60, 40}});
  // Together the two goals span x from 0 to 40060, so the width alone puts the picture over the
  // limit while only two small boxes are drawn.
  f.node(ElementType::Goal, "weg", Rect{{40000, 0}, {40060, 40}});
  EXPECT_EQ(render_view_export(f.document, 0, ExportFormat::Png).error(), kImageTooLarge);
  EXPECT_EQ(render_view_export(f.document, 0, ExportFormat::Jpg).error(), kImageTooLarge);
  EXPECT_TRUE(render_view_export(f.document, 0, ExportFormat::Svg).ok());
}

// One view gives a PDF page of 600 by 300 points and rasters of 1200 by 600 pixels, so the rasters
// hold two pixels for each point. A change of that scale or of the margin round the view shows
// here.
TEST(ViewExport, PicturesOfTheSmallViewHaveItsSize) {
  const ViewFixture f = small_archimate_view();
  TempFolder folder;
  for (ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Pdf}) {
    const auto file = folder.path() / ("view." + std::string(export_format_info(format).extension));
    TempFolder::write(file, *render_view_export(f.document, 0, format));
    if (format == ExportFormat::Pdf) {
      EXPECT_NE(run_command("pdfinfo " + file.string()).find("Page size:       600 x 300 pts"), std::string::npos);
      // A font is listed only when the PDF holds its labels as text; labels drawn as outlines
      // would leave the name out.
      EXPECT_NE(run_command("pdffonts " + file.string()).find("DejaVuSans"), std::string::npos);
    } else {
      EXPECT_EQ(run_command("identify -format '%w %h' " + file.string()), "1200 600");
    }
  }
}

TEST(HtmlPage, SmallViewMatchesTheGoldenFileAndIsWellFormed) {
  const ViewFixture f = small_archimate_view();
  const std::string html = *render_view_export(f.document, 0, ExportFormat::Html);
  // The searches below repeat parts of the golden file on purpose: they still hold the escaping
  // and the empty cells when that file is replaced.
  EXPECT_EQ(html, golden("small_view.html", html));
  EXPECT_NE(html.find("<title>Overzicht &lt;1&gt; – Model &quot;A&quot; &amp; co</title>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>Klant &amp; &lt;partner&gt;</td><td>Business Actor</td><td>Koopt &quot;veel&quot;</td>"
                      "</tr>"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td>Kanalen</td><td>Grouping</td><td></td></tr>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>Orderbeheer 'oud'</td><td>Serving</td><td>Klant &amp; &lt;partner&gt;</td><td></td>"
                      "</tr>"),
            std::string::npos);
  EXPECT_NE(html.find("<figure><svg style=\"max-width:100%;height:auto\" xmlns="), std::string::npos);
  // Apart from its doctype line the page is well-formed XML.
  TempFolder folder;
  // Cuts up to and including the first line break, because XML does not accept the lowercase
  // doctype. The page must therefore keep its doctype alone on the first line.
  TempFolder::write(folder.path() / "body.xml", html.substr(html.find('\n') + 1));
  int status = -1;
  const std::string complaints = run_command("xmllint --noout " + (folder.path() / "body.xml").string() + " 2>&1",
                                             &status);
  EXPECT_EQ(status, 0) << complaints;
  EXPECT_EQ(complaints, "");
}

TEST(HtmlPage, MissingRecordsLeaveRowsAndCellsOut) {
  ViewFixture f;
  f.document.model.name = std::string("naam\x01met\x0b" "stuurtekens");
  const RecordId a = f.node(ElementType::Node, "A", Rect{{0, 0}, {100, 50}});
  const RecordId b = f.node(ElementType::Device, "B", Rect{{200, 0}, {300, 50}});
  // Two nodes without a connection: the table of relationships then has its header row and nothing
  // else.
  EXPECT_NE(render_html_page(f.document, f.view(), "<svg x/>").find(
                "<table><tr><th>Van</th><th>Relatie</th><th>Naar</th><th>Naam</th></tr></table>"),
            std::string::npos);
  f.connect(RelationshipType::Association, a, b);
  f.document.model.relationships.back().name = "koppeling";
  // The target element is gone, its node and a connection whose relationship is gone stay.
  erase_if(f.document.model.elements, [&](const Element& e) { return e.id == b; });
  f.view().connections.push_back(Connection{RecordId::from_words(9, 9), Routing::Straight, {}});
  const std::string html = render_html_page(f.document, f.view(), "<svg x/>");
  EXPECT_NE(html.find("<tr><td>A</td><td>Association</td><td></td><td>koppeling</td></tr></table>"), std::string::npos)
      << html;
  // The closing tag of the table directly after A's row is what proves that B has no row.
  EXPECT_NE(html.find("<tr><td>A</td><td>Node</td><td></td></tr></table>"), std::string::npos);
  EXPECT_NE(html.find("<p>Model: naammetstuurtekens</p>"), std::string::npos);
}

TEST(ViewExport, WritingRefusesWhatIsNoRegularFile) {
  TempFolder folder;
  const auto pipe = folder.path() / "pijp.png";
  // Opening a pipe for writing waits until somebody reads from it, so the target's kind must be
  // known before it is opened; otherwise this test would hang instead of fail.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const Status to_pipe = write_export_file(pipe, "x");
  ASSERT_FALSE(to_pipe);
  EXPECT_EQ(to_pipe.error(), "het doel is geen gewoon bestand");
  struct stat info;
  ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
  // The refused pipe must still be a pipe, not replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(write_export_file(folder.path(), "x").error(), "het pad is een map");
  const auto file = folder.path() / "view.svg";
  // An existing regular file is the case that is allowed: its old content is replaced in full.
  TempFolder::write(file, "oud");
  ASSERT_TRUE(write_export_file(file, "nieuw"));
  EXPECT_EQ(TempFolder::read(file), "nieuw");
}

}  // namespace
}  // namespace korvane
