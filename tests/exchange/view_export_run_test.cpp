#include "exchange/view_export_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "bpmn_fixtures.hpp"
#include "exchange/view_export.hpp"
#include "export_fixture.hpp"
#include "model/document_ops.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

using export_test::small_archimate_view;
using paint_test::ViewFixture;
using testing::TempFolder;

Status run_to_end(ViewExportRun& run, const Document& document) {
  run.start(document);
  while (!run.wait(std::chrono::seconds(10))) {
  }
  EXPECT_EQ(run.stage(), ViewExportRun::Stage::Ended);
  return run.outcome();
}

// A PDF's bytes without the moment cairo stamps into it (to the second), which is all that may
// differ between two exports of one view.
std::string timeless(std::string bytes) {
  static const std::regex stamp(R"(/CreationDate \(D:[0-9]+Z\))");
  return std::regex_replace(bytes, stamp, "/CreationDate ()");
}

Document erd_document() {
  ViewFixture erd(Notation::Erd);
  const RecordId database = erd.node(ElementType::DataObject, "Winkel", Rect{{0, 0}, {400, 300}});
  const RecordId table = erd.node(ElementType::Artifact, "klant", Rect{{20, 40}, {200, 140}}, database);
  erd.relationship(RelationshipType::Realization, table, database);
  erd.element_of(table).columns.push_back(Column{"id", "INTEGER", true, false, false, std::nullopt});
  return erd.document;
}

// What the thread writes is, byte for byte (a PDF's moment of making aside), what the export
// of the view gives on the frame loop's thread (the labels laid out there by the layout the
// canvas shares, here by one of the thread's own): every format, on views of labels that wrap,
// escape and nest.
TEST(ViewExportRun, WritesWhatTheExportOfTheViewGives) {
  ViewFixture archimate = small_archimate_view();
  archimate.node(ElementType::Process, "Een naam die over meer regels loopt dan het vak breed is, met é en ß",
                 Rect{{100, 320}, {220, 420}});
  const struct {
    Document document;
    std::vector<ExportFormat> formats;
  } cases[] = {
      {archimate.document,
       {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Svg, ExportFormat::Pdf, ExportFormat::Html,
        ExportFormat::Ameff}},
      {erd_document(), {ExportFormat::Sql, ExportFormat::Svg}},
      {testing::generated_bpmn_model(11, 1), {ExportFormat::Bpmn, ExportFormat::Pdf, ExportFormat::Png, ExportFormat::Html}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    for (std::size_t view = 0; view < c.document.diagrams.size(); ++view) {
      for (const ExportFormat format : c.formats) {
        const std::string extension(export_format_info(format).extension);
        SCOPED_TRACE(c.document.diagrams[view].name + " " + extension);
        const Result<std::string> expected = render_view_export(c.document, view, format);
        ASSERT_TRUE(expected) << expected.error();
        const std::filesystem::path path = folder.path() / ("view." + extension);
        ViewExportRun run(c.document.diagrams[view].id, format, path);
        const Status outcome = run_to_end(run, c.document);
        ASSERT_TRUE(outcome) << outcome.error();
        EXPECT_TRUE(timeless(TempFolder::read(path)) == timeless(*expected));
      }
    }
  }
}

TEST(ViewExportRun, FailuresWriteNothing) {
  ViewFixture f = small_archimate_view();
  TempFolder folder;
  TempFolder::write(folder.path() / "bestand", "x");
  const RecordId view = f.view().id;
  const struct {
    const char* what;
    RecordId view;
    ExportFormat format;
    std::filesystem::path path;
    std::string error;
  } cases[] = {
      {"a view no longer there", RecordId::from_words(77, 77), ExportFormat::Svg, folder.path() / "weg.svg", kNoSuchView},
      {"a refused format", view, ExportFormat::Sql, folder.path() / "view.sql", kSqlExportRefusal},
      {"a folder that is a file", view, ExportFormat::Pdf, folder.path() / "bestand" / "view.pdf",
       write_export_file(folder.path() / "bestand" / "view.pdf", "x").error()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewExportRun run(c.view, c.format, c.path);
    EXPECT_EQ(run.progress_text(), "View exporteren als " + std::string(export_format_info(c.format).name) +
                                       ": voorbereiden…");
    const Status outcome = run_to_end(run, f.document);
    EXPECT_EQ(outcome.error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
  f.view().nodes.clear();
  f.view().connections.clear();
  f.view().notes.clear();
  ViewExportRun empty(view, ExportFormat::Png, folder.path() / "leeg.png");
  EXPECT_EQ(run_to_end(empty, f.document).error(), kEmptyView);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "leeg.png"));
}

// The copy is made when the work starts: what changes in the document afterwards is not in the
// file. A run let go before its work ends leaves the file as it was, or (when the thread was
// already writing) whole; its thread ends by itself.
TEST(ViewExportRun, WorksOnACopyAndMayBeLetGo) {
  TempFolder folder;
  ViewFixture f = small_archimate_view();
  const Result<std::string> before = render_view_export(f.document, 0, ExportFormat::Svg);
  ViewExportRun run(f.view().id, ExportFormat::Svg, folder.path() / "view.svg");
  run.start(f.document);
  f.view().name = "Anders";
  f.view().nodes.clear();
  while (!run.wait(std::chrono::seconds(10))) {
  }
  ASSERT_TRUE(run.outcome());
  EXPECT_TRUE(TempFolder::read(folder.path() / "view.svg") == *before);

  Document large = testing::generated_bpmn_model(5, 1, 1500, 2000);
  const std::filesystem::path path = folder.path() / "groot.pdf";
  std::optional<ViewExportRun> let_go(std::in_place, large.diagrams[0].id, ExportFormat::Pdf, path);
  let_go->start(large);
  EXPECT_TRUE(let_go->started());
  EXPECT_GE(view_export_threads_running(), 1u);
  let_go.reset();
  for (int i = 0; i < 6000 && view_export_threads_running() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(view_export_threads_running(), 0u);
  if (std::filesystem::exists(path)) {
    EXPECT_TRUE(timeless(TempFolder::read(path)) == timeless(*render_view_export(large, 0, ExportFormat::Pdf)));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            std::filesystem::exists(path) ? 2 : 1);
}

// A program about to end while a thread still makes a picture: after end_view_export_writes
// the thread writes no file (in a child process, since that holds until the process ends).
TEST(ViewExportRunDeathTest, NothingIsWrittenOnceTheWritesEnded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  const std::filesystem::path path = folder.path() / "groot.pdf";
  EXPECT_EXIT(
      {
        const Document large = testing::generated_bpmn_model(5, 1, 1500, 2000);
        ViewExportRun run(large.diagrams[0].id, ExportFormat::Pdf, path);
        run.start(large);
        end_view_export_writes();
        while (!run.wait(std::chrono::seconds(10))) {
        }
        std::_Exit(run.outcome() && !std::filesystem::exists(path) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace korvane
