#pragma once
// The export of one view in one of the formats of EXPORT_FORMATS: which notation may be
// exported in which format, and the bytes of the file. The pictures (PNG, JPG, SVG, PDF,
// HTML) all come from the view's SVG; the exchange format, SQL and BPMN 2.0 XML each have a
// writer of their own behind one function (view_export_formats.hpp).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/export_format.hpp"
#include "model/document.hpp"
#include "text/result.hpp"

namespace korvane {

class TextLayout;

inline constexpr const char* kRaciExportRefusal = "Een RACI-view exporteer je als CSV via Repository → RACI-matrix…";
inline constexpr const char* kSqlExportRefusal = "SQL kan alleen vanuit een ERD-view.";
inline constexpr const char* kBpmnExportRefusal = "BPMN 2.0 XML kan alleen vanuit een BPMN-view.";
inline constexpr const char* kNoSuchView = "deze view bestaat niet";
inline constexpr const char* kEmptyView = "de view is leeg";

// None when the view's notation allows the format, else the refusal: a RACI view refuses every
// format, SQL needs an ERD view and BPMN 2.0 XML a BPMN view.
std::optional<std::string> check_export_format(ExportFormat format, const Diagram& view);

// The file's bytes for the view at `view` (an index into `document.diagrams`) in `format`, or
// the Dutch reason why not: kNoSuchView, a refusal of check_export_format, kEmptyView (a
// picture of a view without content, or the SQL of an ERD view without databases and tables),
// or the error of a writer.
Result<std::string> render_view_export(const Document& document, std::size_t view, ExportFormat format);

// A view's export in two halves: what needs the document (the view's SVG, the text formats and
// the HTML page), made by prepare_view_export on the caller's thread, and what needs only the
// SVG (the pixels and their encoding, or the PDF), made by finish_view_export on any thread.
// The labels of the SVG are laid out by `layout` as render_view_svg does: a thread other than
// the frame loop's that prepares an export passes a layout of its own.
struct PreparedViewExport {
  // The file's bytes or the refusal when `rest` is none; otherwise the view's SVG text.
  Result<std::string> bytes;
  // The format the SVG is still to be turned into (Png, Jpg or Pdf).
  std::optional<ExportFormat> rest;
};
PreparedViewExport prepare_view_export(const Document& document, std::size_t view, ExportFormat format,
                                       TextLayout* layout = nullptr);
// The bytes or the refusal of a prepared export; reads no document and shares nothing with
// another thread's call.
Result<std::string> finish_view_export(PreparedViewExport prepared);

// Writes an export's bytes as the whole file at `path` (created or replaced, atomically). The
// folder is followed as given; a link at the file's name (kTargetIsALink) and a path that names
// something other than a regular file (a device, a folder, a pipe) are refused and left alone.
// The error is a Dutch description without a prefix.
Status write_export_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace korvane
