// Writes a model whose one view makes every frame slow, in sight when the view opens: the input of
// measuring the real program idle (bench/idle_cpu.sh). Two nodes and a connection with a manual
// route of COUNT bends, which runs to and fro over a field of 25 by 25 grid points beside the
// nodes, row by row and back up the rows, again and again, as in tests/shell/long_route_test.cpp.
// (A large grid of nodes: write_grid_model.)
// usage: write_route_model PATH COUNT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"

namespace {

using namespace korvane;

Point bend(std::size_t i) {
  constexpr std::size_t side = 25;
  const std::size_t row_step = i / side, pass = row_step / side;
  std::size_t row = row_step % side, column = i % side;
  if (row % 2 == 1) column = side - 1 - column;
  if (pass % 2 == 1) row = side - 1 - row;
  return {400.0f + 20.0f * static_cast<float>(column), 100.0f + 20.0f * static_cast<float>(row)};
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc != 3 || count <= 0 || count > 10'000'000) {
    std::fprintf(stderr, "gebruik: write_route_model PAD AANTAL\n");
    return 2;
  }
  Document document = new_document();
  Model& model = document.model;
  Diagram& view = document.diagrams.front();
  const RecordId component = add_element(model, ElementType::ApplicationComponent, "Webwinkel");
  const RecordId process = add_element(model, ElementType::Process, "Bestelling plaatsen");
  Result<RecordId> serving = add_relationship(model, RelationshipType::Serving, component, process);
  if (!serving.ok()) {
    std::fprintf(stderr, "geen relatie\n");
    return 1;
  }
  view.nodes.push_back(Node{component, Rect{{100, 100}, {240, 160}}, {}, {}, {}, {}});
  view.nodes.push_back(Node{process, Rect{{100, 400}, {240, 460}}, {}, {}, {}, {}});
  Connection connection{*serving, Routing::Manual, {}};
  connection.bendpoints.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) connection.bendpoints.push_back(bend(i));
  view.connections.push_back(std::move(connection));
  if (Status status = save_model_file(argv[1], document); !status) {
    std::fprintf(stderr, "%s\n", status.error().c_str());
    return 1;
  }
  return 0;
}
