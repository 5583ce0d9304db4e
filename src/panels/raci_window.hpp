#pragma once
// The content of the window "RACI-matrix": the search and the column filters, the legend, the
// matrix of the shown rows and columns, the row for new actors, roles and processes, and the
// export button. The fields and boxes edit the dialog state; everything else is reported.
#include <optional>

#include "model/records.hpp"
#include "model/types.hpp"
#include "notations/raci_matrix.hpp"
#include "notations/raci_model.hpp"
#include "notations/raci_window_state.hpp"

namespace korvane {

struct RaciWindowOutput {
  std::optional<RaciCellChange> cell;
  std::optional<RecordId> clicked;  // a name label
  std::optional<ElementType> add;   // "+ Actor", "+ Rol", "+ Proces"
  bool export_csv = false;          // "Exporteer CSV…"

  friend bool operator==(const RaciWindowOutput&, const RaciWindowOutput&) = default;
};

// Draws the body for one frame: `matrix` holds the rows and columns to show (made from the
// dialog's filters before drawing).
void raci_window(RaciDialog& dialog, const RaciWindowMatrix& matrix, const Model& model, RaciWindowOutput& output);

// The text of the empty matrix.
inline constexpr const char* kRaciWindowEmptyText =
    "Voeg hieronder een actor, rol of proces toe, of maak ze in een view: de matrix toont alle Business Actors en "
    "Roles en alle Processes en Functions uit de repository.";

}  // namespace korvane
