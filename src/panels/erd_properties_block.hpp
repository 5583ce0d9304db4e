#pragma once
// The ERD blocks of the element properties, shown while the current view is an ERD view: for
// a table (an Artifact) the database it belongs to and the row that links it to one, the
// column editor with "+ Kolom" and "SQL kopiëren"; for a database (a Data Object) its tables
// with "SQL kopiëren" and "SQL opslaan…"; and the three cardinality presets of an ERD
// relation. Fields and boxes edit the columns in place; the row buttons, the foreign-key
// choices and "+ Kolom" are carried out after the rows are drawn; the clipboard and the file
// are left to the frame (the context's requests).
#include "model/document.hpp"
#include "panels/properties_context.hpp"

namespace korvane {

// Step 5's ERD block for the element: in an ERD view the table block of an Artifact, the
// database block of a Data Object, nothing for other elements or views. The view need not
// show the element. Widget ids lie under the element's id.
//
// Table block: where the table belongs ("In database {}" when its node in the current view is
// nested in a node whose element exists, then the shortcut row "Hoort bij database
// (realization)" showing the Realization the view nests it through, if any), "Kolommen" with
// a framed group per column (name, type with its menu, PK /
// Verplicht / Uniek, "FK naar", ↑ ↓ Verwijderen), then "+ Kolom" and "SQL kopiëren". A refused
// foreign-key relation becomes the status message.
//
// Database block: "Tabellen ({})", one clickable line per table (selecting the table's node
// when the current view shows it), "SQL kopiëren" and "SQL opslaan…".
void erd_block(PropertiesContext& context, const RecordId& element);

// "1 : N", "1 : 1", "N : M": each sets both ends. True when one was clicked.
bool erd_relation_buttons(Cardinality& cardinality);

}  // namespace korvane
