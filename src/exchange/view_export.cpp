#include "exchange/view_export.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "exchange/html_page.hpp"
#include "exchange/svg_render.hpp"
#include "exchange/view_export_formats.hpp"
#include "exchange/view_svg.hpp"
#include "persist/atomic_file.hpp"

namespace korvane {

std::optional<std::string> check_export_format(ExportFormat format, const Diagram& view) {
  if (view.notation == Notation::Raci) return std::string(kRaciExportRefusal);
  if (format == ExportFormat::Sql && view.notation != Notation::Erd) return std::string(kSqlExportRefusal);
  if (format == ExportFormat::Bpmn && view.notation != Notation::Bpmn) return std::string(kBpmnExportRefusal);
  return std::nullopt;
}

Result<std::string> render_view_export(const Document& document, std::size_t view, ExportFormat format) {
  if (view >= document.diagrams.size()) return Error{kNoSuchView};
  const Diagram& diagram = document.diagrams[view];
  if (std::optional<std::string> refusal = check_export_format(format, diagram)) return Error{std::move(*refusal)};
  switch (format) {
    case ExportFormat::Ameff:
      return ameff_view_export(document, view);
    case ExportFormat::Sql:
      return sql_view_export(document, view);
    case ExportFormat::Bpmn:
      return bpmn_view_export(document, view);
    default:
      break;
  }
  if (format == ExportFormat::Png || format == ExportFormat::Jpg) {
    // A view too large for a raster is refused before its picture is made.
    const std::optional<SvgSize> size = view_svg_size(document, view);
    if (size && !raster_fits(size->width, size->height)) return Error{kImageTooLarge};
  }
  std::optional<std::string> svg = render_view_svg(document, view);
  if (!svg) return Error{kEmptyView};
  switch (format) {
    case ExportFormat::Png:
    case ExportFormat::Jpg: {
      Result<PixelImage> image = rasterize_svg(*svg);
      if (!image) return Error{image.error()};
      return format == ExportFormat::Png ? encode_png(*image) : encode_jpeg(*image);
    }
    case ExportFormat::Pdf:
      return svg_to_pdf(*svg);
    case ExportFormat::Html:
      return render_html_page(document, diagram, *svg);
    default:
      return std::move(*svg);
  }
}

Status write_export_file(const std::filesystem::path& path, std::string_view bytes) {
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return Error{describe_file_error(EISDIR)};
    if (!S_ISREG(existing.st_mode)) return Error{"het doel is geen gewoon bestand"};
  }
  return write_file_atomically(path, bytes);
}

}  // namespace korvane
