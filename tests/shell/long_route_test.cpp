// A connection with a million bendpoints, as a model file can hold it: opening the file shows it
// on the canvas, a click on it selects it (and the selected route is drawn thicker, with its
// handles), and the view is exported as SVG, PNG and PDF. The toolkit keeps scratch for every
// point of one polyline on the stack; drawn whole, a route this long overflows it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "shell/export_commands.hpp"
#include "shell/file_commands.hpp"
#include "support/view_export_end.hpp"
#include "view_session.hpp"

namespace korvane {
namespace {

constexpr std::size_t kBends = 1'000'000;

// Bendpoint i of a route that runs to and fro over a field of 25 by 25 grid points from
// (1000, 1000): row by row, then back up the rows, again and again. On the file's grid, so that
// the file keeps the route as it is; far enough out that its SVG path data exceeds 10 MB.
Point bend(std::size_t i) {
  constexpr std::size_t side = 25;
  const std::size_t row_step = i / side, pass = row_step / side;
  std::size_t row = row_step % side, column = i % side;
  if (row % 2 == 1) column = side - 1 - column;
  if (pass % 2 == 1) row = side - 1 - row;
  return {1000.0f + 20.0f * static_cast<float>(column), 1000.0f + 20.0f * static_cast<float>(row)};
}

class LongRoute : public testing::ViewSession {
 protected:
  void SetUp() override {
    Document document = new_document();
    Model& model = document.model;
    const RecordId component = add_element(model, ElementType::ApplicationComponent, "Webwinkel");
    const RecordId process = add_element(model, ElementType::Process, "Bestelling plaatsen");
    Result<RecordId> serving = add_relationship(model, RelationshipType::Serving, component, process);
    ASSERT_TRUE(serving.ok());
    relationship = *serving;
    Diagram& view = document.diagrams.front();
    view.nodes.push_back(Node{component, Rect{{100, 100}, {240, 160}}, {}, {}, {}, {}});
    view.nodes.push_back(Node{process, Rect{{100, 500}, {240, 560}}, {}, {}, {}, {}});
    Connection connection{relationship, Routing::Manual, {}};
    connection.bendpoints.reserve(kBends);
    for (std::size_t i = 0; i < kBends; ++i) connection.bendpoints.push_back(bend(i));
    view.connections.push_back(std::move(connection));
    path = folder.path() / "lange route.plessdoc";
    ASSERT_TRUE(write_file_atomically(path, model_file_text(document)).ok());
  }

  RecordId relationship;
};

TEST_F(LongRoute, IsShownPickedAndExported) {
  ASSERT_TRUE(open_document_file(state(), path)) << state().canvas.status.value_or("");
  driver.frames(3);
  ASSERT_EQ(state().document.diagrams.front().connections.front().bendpoints.size(), kBends);
  EXPECT_FALSE(state().canvas.scratch.list.empty());

  // A click on the middle of a segment of the route's first row, away from both nodes.
  const Vec2 on_route = centred(Point{1010, 1000});
  driver.click_at(ImVec2(on_route.x, on_route.y));
  ASSERT_TRUE(state().canvas.selection.has_value());
  EXPECT_TRUE(state().canvas.selection->is_connection(relationship));
  driver.frames(1);  // drawn selected: thicker, with a handle on every bendpoint

  for (const auto& [format, magic] : {std::pair{ExportFormat::Svg, std::string("<svg")},
                                      std::pair{ExportFormat::Png, std::string("\x89PNG")},
                                      std::pair{ExportFormat::Pdf, std::string("%PDF")}}) {
    const std::filesystem::path target = folder.path() / ("route." + std::string(export_format_info(format).extension));
    write_export(state(), format, target);
    testing::run_view_export_to_end(state());
    EXPECT_EQ(state().canvas.status, "View geëxporteerd naar " + target.string());
    EXPECT_EQ(testing::TempFolder::read(target).substr(0, magic.size()), magic) << target;
  }
}

}  // namespace
}  // namespace korvane
