#include "exchange/export_all.hpp"

#include <gtest/gtest.h>

#include "exchange/view_export.hpp"
#include "export_fixture.hpp"
#include "model/deep_documents.hpp"
#include "model/folders.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;
using testing::TempFolder;

// Views added to one document, each with one node unless asked empty.
class Views {
 public:
  std::size_t view(std::string name, std::optional<RecordId> folder = std::nullopt, Notation notation = Notation::ArchiMate,
                   bool empty = false) {
    Diagram diagram(std::move(name));
    diagram.folder = folder;
    diagram.notation = notation;
    if (!empty) {
      const RecordId element = f.element(ElementType::Role, "Rol");
      Node node;
      node.element = element;
      node.rect = Rect{{0, 0}, {140, 60}};
      diagram.nodes.push_back(node);
    }
    f.document.diagrams.push_back(std::move(diagram));
    return f.document.diagrams.size() - 1;
  }
  RecordId folder(std::string name, std::optional<RecordId> parent = std::nullopt) {
    return add_folder(f.document, std::move(name), parent);
  }

  ViewFixture f;

  Views() { f.document.diagrams.clear(); }
};

std::vector<std::string> targets_of(const ExportAllRun& run) {
  std::vector<std::string> out;
  for (const auto& target : run.targets()) out.push_back(target ? target->generic_string() : "-");
  return out;
}

TEST(ExportAll, FileNamesAndFoldersOfTheViews) {
  Views v;
  const RecordId domein = v.folder("Domein");
  const RecordId klanten = v.folder("Klanten", domein);
  const RecordId in_uit = v.folder("In / Uit");
  const RecordId anders = v.folder("anders");
  v.view("Proces");
  v.view("Proces");
  v.view("proces");          // differs in case only
  v.view("Proces.");         // and in a trailing dot
  v.view("Proces ");         // and a trailing blank
  v.view("Proces", anders);  // another folder: no number
  v.view("Proces", klanten);
  v.view("Overzicht", in_uit);
  v.view("RACI", std::nullopt, Notation::Raci);  // refused: no name used
  v.view("Proces (2)");      // taken by the second view above
  v.view("A/B: C?");
  v.view(" ...");
  const ExportAllRun run(v.f.document, "/doel", ExportFormat::Png);
  EXPECT_EQ(targets_of(run), (std::vector<std::string>{
                                 "Proces.png",
                                 "Proces (2).png",
                                 "proces (3).png",
                                 "Proces (4).png",
                                 "Proces (5).png",
                                 "anders/Proces.png",
                                 "Domein/Klanten/Proces.png",
                                 "In - Uit/Overzicht.png",
                                 "-",
                                 "Proces (2) (2).png",
                                 "A-B- C-.png",
                                 "view.png",
                             }));
}

TEST(ExportAll, FolderWalkStopsAtCyclesAndMissingFolders) {
  Views v;
  const RecordId a = v.folder("a");
  const RecordId b = v.folder("b", a);
  find_folder_mut(v.f.document, a)->parent = b;  // a cycle
  v.view("in cyclus", b);
  v.view("in niets", RecordId::from_words(77, 77));
  const ExportAllRun run(v.f.document, "/doel", ExportFormat::Svg);
  EXPECT_EQ(targets_of(run), (std::vector<std::string>{"a/b/in cyclus.svg", "in niets.svg"}));
}

TEST(ExportAll, WritesTheTreeCountsAndReports) {
  TempFolder folder;
  Views v;
  const RecordId klanten = v.folder("Klanten", v.folder("Domein"));
  v.view("Proces", klanten);
  v.view("Proces", klanten);
  v.view("Leeg", v.folder("Lege map"), Notation::ArchiMate, true);
  v.view("Matrix", std::nullopt, Notation::Raci);
  v.view("Bestaat al");
  TempFolder::write(folder.path() / "Bestaat al.svg", "oud");

  ExportAllRun run(v.f.document, folder.path(), ExportFormat::Svg);
  EXPECT_EQ(run.total(), 5u);
  EXPECT_EQ(run.progress_text(), "Views exporteren als SVG-afbeelding: 0 van 5…");
  run.step();
  EXPECT_EQ(run.handled(), 1u);
  EXPECT_EQ(run.progress_text(), "Views exporteren als SVG-afbeelding: 1 van 5…");
  EXPECT_FALSE(run.done());
  run.run();
  EXPECT_TRUE(run.done());
  run.step();  // nothing more
  EXPECT_EQ(run.handled(), 5u);

  EXPECT_EQ(run.exported(), 3u);
  EXPECT_EQ(run.skipped(), 2u);
  EXPECT_TRUE(run.failures().empty());
  EXPECT_EQ(run.summary_text(), "3 views geëxporteerd naar " + folder.path().string() +
                                    "; 2 overgeslagen (leeg of niet als SVG-afbeelding)");
  EXPECT_EQ(TempFolder::read(folder.path() / "Domein" / "Klanten" / "Proces.svg").substr(0, 5), "<svg ");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Domein" / "Klanten" / "Proces (2).svg"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Lege map"));  // no folder for an empty view
  EXPECT_EQ(TempFolder::read(folder.path() / "Bestaat al.svg").substr(0, 5), "<svg ");  // replaced, not numbered
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Bestaat al (2).svg"));

  // Once more into the same folder: the same names again, replaced.
  ExportAllRun again(v.f.document, folder.path(), ExportFormat::Svg);
  again.run();
  EXPECT_EQ(again.exported(), 3u);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Domein" / "Klanten" / "Proces (3).svg"));
}

TEST(ExportAll, FailuresAreCountedAndTheRunGoesOn) {
  TempFolder folder;
  Views v;
  v.view("Eerste", v.folder("Geblokt"));
  v.view("Tweede", v.folder("Ook geblokt"));
  v.view("Enige");
  TempFolder::write(folder.path() / "Geblokt", "een bestand waar een map moet komen");
  TempFolder::write(folder.path() / "Ook geblokt", "idem");
  ExportAllRun run(v.f.document, folder.path(), ExportFormat::Html);
  run.run();
  EXPECT_EQ(run.exported(), 1u);
  ASSERT_EQ(run.failures().size(), 2u);
  EXPECT_EQ(run.failures()[0].rfind("Eerste: ", 0), 0u) << run.failures()[0];
  EXPECT_EQ(run.summary_text(), "1 view geëxporteerd naar " + folder.path().string() + "; 2 mislukt, o.a. " +
                                    run.failures()[0]);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Enige.html"));
}

// Names longer than a file system takes are cut (names that share their first 250 bytes still
// get a file each), in folder names too; every file is written.
TEST(ExportAll, LongNamesAreCutAndStillTellApart) {
  TempFolder folder;
  Views v;
  const std::string shared(250, 'x');
  std::string two_byte;
  for (int i = 0; i < 300; ++i) two_byte += "\xC3\xA9";  // é
  const RecordId deep = v.folder(std::string(300, 'm'));
  v.view(shared + "een");
  v.view(shared + "twee");
  v.view(two_byte, deep);
  ExportAllRun run(v.f.document, folder.path(), ExportFormat::Svg);
  const std::string cut(200, 'x');
  std::string two_byte_cut;
  for (int i = 0; i < 100; ++i) two_byte_cut += "\xC3\xA9";
  EXPECT_EQ(targets_of(run), (std::vector<std::string>{cut + ".svg", cut + " (2).svg",
                                                       std::string(200, 'm') + "/" + two_byte_cut + ".svg"}));
  run.run();
  EXPECT_TRUE(run.failures().empty()) << run.failures().front();
  EXPECT_EQ(run.exported(), 3u);
  for (const auto& target : run.targets()) EXPECT_TRUE(std::filesystem::exists(folder.path() / *target)) << *target;
}

// Links planted in the chosen folder, to a file and to a folder outside it, make those views
// fail with a message; nothing is written outside the chosen folder, and the other views are.
TEST(ExportAll, PlantedLinksAreNeverWrittenThrough) {
  TempFolder root;
  const std::filesystem::path outside = root.path() / "buiten";
  const std::filesystem::path chosen = root.path() / "export";
  TempFolder::write(outside / "slachtoffer.txt", "van mij");
  std::filesystem::create_directories(outside / "map");
  std::filesystem::create_directories(chosen);
  std::filesystem::create_symlink("../buiten/slachtoffer.txt", chosen / "Gewoon.svg");
  std::filesystem::create_symlink(outside / "map", chosen / "a-b");
  Views v;
  v.view("Gewoon");
  v.view("CON", v.folder("a/b"));
  v.view("Anders");
  ExportAllRun run(v.f.document, chosen, ExportFormat::Svg);
  EXPECT_EQ(targets_of(run), (std::vector<std::string>{"Gewoon.svg", "a-b/_CON.svg", "Anders.svg"}));
  run.run();
  EXPECT_EQ(run.failures(), (std::vector<std::string>{"Gewoon: het doel is een symbolische koppeling",
                                                      "CON: de map a-b is een symbolische koppeling"}));
  EXPECT_EQ(run.exported(), 1u);
  EXPECT_EQ(TempFolder::read(outside / "slachtoffer.txt"), "van mij");
  EXPECT_TRUE(std::filesystem::is_empty(outside / "map"));
  EXPECT_TRUE(std::filesystem::is_symlink(chosen / "Gewoon.svg"));
  EXPECT_EQ(TempFolder::read(chosen / "Anders.svg").substr(0, 5), "<svg ");
}

// Pictures drawn on the helper threads are exactly those drawn alone on one thread, each in its
// own file; the views are handled one by one in document order, with skips and failures
// counted where they stand.
TEST(ExportAll, PicturesDrawnSideBySideAreThoseDrawnAlone) {
  for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg}) {
    TempFolder folder;
    Views v;
    for (int i = 0; i < 9; ++i) {
      const std::size_t index = v.view("View " + std::to_string(i));
      Diagram& view = v.f.document.diagrams[index];
      for (int k = 0; k < i; ++k) {  // each view a picture of its own
        Node node;
        node.element = v.f.element(ElementType::BusinessActor, "Actor " + std::to_string(i) + "." + std::to_string(k));
        node.rect = Rect{{float(k * 160), float(i * 20)}, {float(k * 160 + 140), float(i * 20 + 60)}};
        view.nodes.push_back(node);
      }
    }
    v.view("Matrix", std::nullopt, Notation::Raci);
    v.view("Leeg", std::nullopt, Notation::ArchiMate, true);
    v.view("Geblokt", v.folder("Bezet"));
    v.view("Laatste");
    TempFolder::write(folder.path() / "Bezet", "een bestand waar een map moet komen");
    ExportAllRun run(v.f.document, folder.path(), format);
    for (std::size_t handled = 1; handled <= 6; ++handled) {
      run.step();
      EXPECT_EQ(run.handled(), handled);
    }
    run.run();
    EXPECT_EQ(run.exported(), 10u);
    EXPECT_EQ(run.skipped(), 2u);
    ASSERT_EQ(run.failures().size(), 1u);
    EXPECT_EQ(run.failures()[0].rfind("Geblokt: ", 0), 0u) << run.failures()[0];
    for (std::size_t i = 0; i < run.targets().size(); ++i) {
      if (!run.targets()[i] || i == 9 || i == 10 || i == 11) continue;  // the RACI, empty and blocked views
      const Result<std::string> alone = render_view_export(v.f.document, i, format);
      ASSERT_TRUE(alone.ok()) << alone.error();
      EXPECT_TRUE(TempFolder::read(folder.path() / *run.targets()[i]) == *alone) << *run.targets()[i];
    }
  }
}

TEST(ExportAll, RunKeepsItsOwnCopyOfTheDocument) {
  TempFolder folder;
  Views v;
  v.view("Eén");
  ExportAllRun run(v.f.document, folder.path(), ExportFormat::Svg);
  v.f.document.diagrams.clear();  // the document changes while the run goes on
  run.run();
  EXPECT_EQ(run.exported(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Eén.svg"));
}

// A view in the deepest of a million folders, each in the one before: its file would lie on a
// path longer than the system opens, so it fails alone with a message and no folder of it is
// made (a million nested folders would take minutes to make and leave a tree no tool can
// remove); the views higher up are written.
TEST(ExportAll, AViewDeeperThanAPathReachesFailsAlone) {
  TempFolder folder;
  testing::FolderChainViews where;
  const Document document = testing::folder_chain_document(1'000'000, &where);
  ExportAllRun run(document, folder.path(), ExportFormat::Svg);
  ASSERT_TRUE(run.targets()[where.deepest].has_value());
  EXPECT_TRUE(run.targets()[where.deepest]->empty());
  run.run();
  EXPECT_EQ(run.exported(), 2u);
  EXPECT_EQ(run.failures(), (std::vector<std::string>{std::string("Diep: ") + kExportPathTooLong}));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Map 0" / "Ondiep.svg"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Map 0" / "Map 1"));
}

// The longest path the system opens is 4095 bytes: a view whose file path has exactly that many
// is written, one whose path has a byte more fails.
TEST(ExportAll, APathOfTheLongestLengthIsWrittenOneByteMoreFails) {
  TempFolder folder;
  Views v;
  // Folders of 100-byte names, then a last folder whose name (shorter than the 200 bytes a
  // name keeps) makes the path of "v.svg" in it 4095 bytes long, and one a byte longer.
  std::size_t left = 4095 - folder.path().native().size() - 1 - std::string("v.svg").size();
  std::optional<RecordId> parent;
  while (left > 200) {
    parent = v.folder(std::string(100, 'a'), parent);
    left -= 101;
  }
  const std::size_t last = left - 1;  // and its separator
  v.view("v", v.folder(std::string(last, 'b'), parent));
  v.view("v", v.folder(std::string(last + 1, 'c'), parent));
  ExportAllRun run(v.f.document, folder.path(), ExportFormat::Svg);
  run.run();
  ASSERT_FALSE(run.targets()[0]->empty());
  EXPECT_EQ((folder.path() / *run.targets()[0]).native().size(), 4095u);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / *run.targets()[0]));
  EXPECT_EQ(run.exported(), 1u);
  EXPECT_EQ(run.failures(), (std::vector<std::string>{std::string("v: ") + kExportPathTooLong}));
}

}  // namespace
}  // namespace korvane
