#pragma once
// The export formats and their table: display name and file extension of each, in the order
// the menus list them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

enum class ExportFormat : std::uint8_t { Png, Jpg, Svg, Pdf, Html, Ameff, Sql, Bpmn };

struct ExportFormatInfo {
  ExportFormat format;
  std::string_view name;       // display name
  std::string_view extension;  // without the dot
};

inline constexpr std::array<ExportFormatInfo, 8> EXPORT_FORMATS = {{
    {ExportFormat::Png, "PNG-afbeelding", "png"},
    {ExportFormat::Jpg, "JPG-afbeelding", "jpg"},
    {ExportFormat::Svg, "SVG-afbeelding", "svg"},
    {ExportFormat::Pdf, "PDF-document", "pdf"},
    {ExportFormat::Html, "HTML-pagina", "html"},
    {ExportFormat::Ameff, "ArchiMate Exchange (AMEFF)", "xml"},
    {ExportFormat::Sql, "SQL (ERD)", "sql"},
    {ExportFormat::Bpmn, "BPMN 2.0 XML", "bpmn"},
}};

inline constexpr const ExportFormatInfo& export_format_info(ExportFormat format) {
  return EXPORT_FORMATS[static_cast<std::size_t>(format)];
}

}  // namespace korvane
