/*
 * Turns one view of a document into the bytes of an export file and writes such bytes to disk.
 * Preparation checks the index and the notation, then either gets finished bytes from a format's
 * own writer or renders the view's SVG. An empty `rest` marks the result as final, be it bytes or
 * a refusal; a set one tells the second half which conversion the SVG still needs. Writing to disk
 * is a separate step that takes only a path and bytes.
 */
#include "exchange/view_export.hpp"

#include "exchange/html_page.hpp"
#include "exchange/svg_render.hpp"
#include "exchange/view_export_formats.hpp"
#include "exchange/view_svg.hpp"
#include "persist/atomic_file.hpp"

namespace korvane {

std::optional<std::string> check_export_format(ExportFormat format, const Diagram& view) {
  // Tested first, so a RACI view asked for SQL gets the RACI refusal and not the SQL one.
  if (view.notation == Notation::Raci) return std::string(kRaciExportRefusal);
  if (format == ExportFormat::Sql && view.notation != Notation::Erd) return std::string(kSqlExportRefusal);
  if (format == ExportFormat::Bpmn && view.notation != Notation::Bpmn) return std::string(kBpmnExportRefusal);
  return std::nullopt;
}

PreparedViewExport prepare_view_export(const Document& document, std::size_t view, ExportFormat format,
                                       TextLayout* layout) {
  if (view >= document.diagrams.size()) return {Error{kNoSuchView}, std::nullopt};
  const Diagram& diagram = document.diagrams[view];
  if (std::optional<std::string> refusal = check_export_format(format, diagram)) {
    return {Error{std::move(*refusal)}, std::nullopt};
  }
  // These formats return before any SVG is made, so the size and kEmptyView checks below do not
  // apply to them.
  switch (format) {
    case ExportFormat::Ameff:
      return {ameff_view_export(document, view), std::nullopt};
    case ExportFormat::Sql:
      return {sql_view_export(document, view), std::nullopt};
    case ExportFormat::Bpmn:
      return {bpmn_view_export(document, view), std::nullopt};
    default:
      break;
  }
  if (format == ExportFormat::Png || format == ExportFormat::Jpg) {
    // A view too large for a raster is refused before its picture is made.
    const std::optional<SvgSize> size = view_svg_size(document, view);
    // At 2 pixels per unit a view of 15000 by 15000 becomes 30000 by 30000: each side fits, but
    // its 3.6 billion bytes exceed kMaxRasterBytes. Without a size the decision falls to the
    // rendering below.
    if (size && !raster_fits(size->width, size->height)) return {Error{kImageTooLarge}, std::nullopt};
  }
  std::optional<std::string> svg = render_view_svg(document, view, layout);
  if (!svg) return {Error{kEmptyView}, std::nullopt};
  switch (format) {
    case ExportFormat::Png:
    case ExportFormat::Jpg:
    case ExportFormat::Pdf:
      return {std::move(*svg), format};
    case ExportFormat::Html:
      return {render_html_page(document, diagram, *svg), std::nullopt};
    default:
      return {std::move(*svg), std::nullopt};
  }
}

Result<std::string> finish_view_export(PreparedViewExport prepared) {
  // Past this line `rest` is Png, Jpg or Pdf, the only values preparation stores, which is why the
  // last line can take anything but Png as JPG.
  if (!prepared.rest || !prepared.bytes) return std::move(prepared.bytes);
  const std::string& svg = *prepared.bytes;
  if (*prepared.rest == ExportFormat::Pdf) return svg_to_pdf(svg);
  Result<PixelImage> image = rasterize_svg(svg);
  if (!image) return Error{image.error()};
  return *prepared.rest == ExportFormat::Png ? encode_png(*image) : encode_jpeg(*image);
}

Result<std::string> render_view_export(const Document& document, std::size_t view, ExportFormat format) {
  return finish_view_export(prepare_view_export(document, view, format));
}

Status write_export_file(const std::filesystem::path& path, std::string_view bytes) {
  // An empty path or one ending in a separator stops here, before a folder is opened.
  if (!path.has_filename()) return Error{"geen bestandsnaam"};
  // The folder is the user's choice and is followed as it is; the file itself is made there
  // without following a link.
  Result<FolderHandle> opened = FolderHandle::open(path.parent_path(), FolderHandle::Missing::Refused);
  if (!opened) return Error{opened.error()};
  return write_new_or_regular_file(*opened, path.filename().native(), bytes);
}

}  // namespace korvane
