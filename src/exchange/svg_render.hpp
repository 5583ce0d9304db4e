#pragma once
// The SVG text of a view turned into pixels (for PNG and JPG) or into a PDF page, by librsvg
// on cairo. The reader's font database holds exactly one face, the embedded DejaVu Sans the
// canvas measures its labels with, so every text of the SVG is drawn with that face whatever
// its font-family says, and an export looks the same on every machine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "paint/colour.hpp"
#include "text/result.hpp"

struct _cairo_surface;
struct _RsvgHandle;

namespace korvane {

// Pixels per view unit of a raster export.
inline constexpr double kRasterScale = 2.0;
// JPEG quality of a JPG export.
inline constexpr int kJpegQuality = 92;
// The largest raster the renderer draws: each side at most this many pixels, and the pixels
// (4 bytes each) within a 32-bit byte count.
inline constexpr int kMaxRasterSide = 32767;
inline constexpr double kMaxRasterBytes = 2147483647.0;

// The error of a raster whose size the renderer cannot draw.
inline constexpr const char* kImageTooLarge = "afbeelding te groot";

// Whether the renderer draws a picture of this size in view units at kRasterScale (each side
// rounded to whole units, at least 1).
bool raster_fits(double width, double height);

// A parsed SVG document and its size in view units.
class SvgTree {
 public:
  double width() const { return width_; }
  double height() const { return height_; }
  _RsvgHandle* handle() const { return handle_.get(); }

 private:
  friend Result<SvgTree> parse_svg_tree(std::string_view svg);
  struct Release {
    void operator()(_RsvgHandle* handle) const;
  };
  std::unique_ptr<_RsvgHandle, Release> handle_;
  double width_ = 0.0;
  double height_ = 0.0;
};

// The SVG parsed, or "SVG lezen mislukt: {}" with the reader's message.
Result<SvgTree> parse_svg_tree(std::string_view svg);

// A drawn picture: premultiplied 32-bit pixels in the renderer's own layout.
class PixelImage {
 public:
  int width() const;
  int height() const;
  // Straight (un-premultiplied) colour of one pixel; the caller keeps x and y in range.
  Rgba pixel(int x, int y) const;
  _cairo_surface* surface() const { return surface_.get(); }

 private:
  friend Result<PixelImage> rasterize_svg(std::string_view svg);
  struct Release {
    void operator()(_cairo_surface* surface) const;
  };
  std::unique_ptr<_cairo_surface, Release> surface_;
};

// The SVG drawn at kRasterScale pixels per unit into a transparent image of twice its size
// (each side rounded to whole units, at least 1). An image beyond the renderer's limit is
// refused with kImageTooLarge before its pixels are allocated.
Result<PixelImage> rasterize_svg(std::string_view svg);

// An 8-bit RGBA PNG of the image, or "PNG maken mislukt: {}".
Result<std::string> encode_png(const PixelImage& image);

// An 8-bit RGB JPEG at kJpegQuality (the alpha byte dropped; export images are opaque), or
// "JPG maken mislukt: {}".
Result<std::string> encode_jpeg(const PixelImage& image);

// One PDF page of the SVG's size (one unit is one point), text kept as text with its font
// embedded, or "PDF maken mislukt: {}".
Result<std::string> svg_to_pdf(std::string_view svg);

}  // namespace korvane
