/*
 * Turns SVG text into pixels and pixels into PNG or JPEG bytes, or draws the SVG straight into a
 * PDF. Both drawing paths first parse the text into a tree, under a font scope that lasts until
 * the drawing is over, and share one render step. The pixels live in a cairo surface over mapped
 * memory that is released with the surface, so one raster can be encoded more than once without
 * drawing again. The C libraries report trouble through error objects, status codes or long jumps,
 * which become error texts here.
 */
#include "exchange/svg_render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <jpeglib.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exchange/svg_fonts.hpp"

namespace korvane {

namespace {

// Takes ownership of `error` and frees it, so the text is copied out first. A null error or one
// without a message gives the fallback text.
std::string take_message(GError* error) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : "onbekende fout";
  if (error != nullptr) g_error_free(error);
  return message;
}

// Cairo delivers the PDF in pieces through this callback; `closure` is the string that collects
// them and must outlive the surface.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Renders the whole tree into `cr`, whose transform maps view units onto the target.
Status render_tree(const SvgTree& tree, cairo_t* cr) {
  // The viewport is the tree's own size in view units, so scaling to the target is left wholly to
  // the transform of `cr`.
  const RsvgRectangle viewport{0.0, 0.0, tree.width(), tree.height()};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(tree.handle(), cr, &viewport, &error)) {
    return Error{"SVG lezen mislukt: " + take_message(error)};
  }
  return {};
}

// libjpeg reports errors through a callback that must not return.
struct JpegErrors {
  // Must stay the first member: jpeg_failed gets only a pointer to the manager and casts it back
  // to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats the message while the library's state is still intact, then jumps to the setjmp in
// compress_jpeg, which must still be on the stack.
void jpeg_failed(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Compresses 32-bit pixels whose colour bytes lie in `layout` order. Only plain values live
// in this frame, so the jump back on an error skips no destructor.
bool compress_jpeg(const unsigned char* pixels, int width, int height, int stride, J_COLOR_SPACE layout,
                   unsigned char** out, unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_failed;
  errors.message[0] = '\0';
  // The jump point is set before the first library call that can fail. A direct call of setjmp
  // gives 0 and goes on; a jump from jpeg_failed arrives here with 1.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    // The text is copied to the caller's buffer because `errors` ends with this frame; that buffer
    // must hold JMSG_LENGTH_MAX characters.
    std::strncpy(message, errors.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = layout;
  // The defaults are derived from in_color_space, so that field has to be set before this call,
  // and the quality after it, or the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCbCr);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop. Rows are
  // found through `stride`, since a row in memory may be longer than its pixels.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Reaches the callbacks twice: as libpng's output pointer for the bytes and as its error pointer
// for the message.
struct PngWrite {
  std::string* bytes;
  std::string* message;
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
  write->bytes->append(reinterpret_cast<const char*>(data), length);
}

// The bytes are already in the string, so there is nothing to flush.
void png_flush(png_structp) {}

// Must not return to libpng. It stores the text first and then jumps to the setjmp in
// write_png_rgba.
void png_failed(png_structp png, png_const_charp message) {
  auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
  *write->message = message != nullptr ? message : "onbekende fout";
  png_longjmp(png, 1);
}

// Drops warnings; with a null handler libpng would print them to stderr.
void png_warned(png_structp, png_const_charp) {}

// Un-premultiplies one row of native-endian ARGB words into RGBA bytes.
void rgba_row(const unsigned char* source, int width, unsigned char* row) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t argb = 0;
    // Copying the four bytes as one word lets the shifts below work the same on either byte order,
    // and asks no alignment of `source`.
    std::memcpy(&argb, source + static_cast<std::ptrdiff_t>(x) * 4, 4);
    const std::uint32_t a = argb >> 24;
    unsigned char* out = row + static_cast<std::ptrdiff_t>(x) * 4;
    for (int k = 0; k < 3; ++k) {
      // k = 0, 1, 2 shifts by 16, 8, 0 and so picks red, green, blue, the byte order PNG wants.
      const std::uint32_t c = (argb >> (16 - 8 * k)) & 255;
      // Undoes the multiplication by alpha, with a / 2 added to round to nearest: c = 64 at a =
      // 128 gives (16320 + 64) / 128 = 128. Opaque pixels skip the division, alpha 0 would divide
      // by zero, and the minimum keeps a colour larger than its alpha from wrapping past 255.
      out[k] = a == 255 ? static_cast<unsigned char>(c)
               : a == 0 ? 0
                        : static_cast<unsigned char>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    }
    out[3] = static_cast<unsigned char>(a);
  }
}

// An 8-bit RGBA PNG of premultiplied ARGB pixels. The row buffer is made before the jump
// point, so a jump back on an error skips no constructor or destructor.
bool write_png_rgba(const unsigned char* pixels, int width, int height, int stride, std::string& bytes,
                    std::string& message) {
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  PngWrite write{&bytes, &message};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, png_failed, png_warned);
  if (png == nullptr) {
    message = "geen geheugen";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Both failures share one cleanup. When the info struct could not be made, no callback has set a
  // message, hence the fallback text below.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    if (message.empty()) message = "geen geheugen";
    return false;
  }
  png_set_write_fn(png, &write, png_append, png_flush);
  // Diagrams are mostly flat colour: the fastest compression without row filters gives
  // files smaller than the defaults do, in a third of the time.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // One buffer serves all rows, since libpng is done with the row data when png_write_row
    // returns.
    rgba_row(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Cairo tells user data apart by the address of the key, so its content does not matter.
const cairo_user_data_key_t kPixelMapping{};

struct PixelMapping {
  void* address;
  std::size_t size;
};

// Runs when cairo drops the surface's user data. Address and size must be those of the mmap call,
// because munmap needs both.
void unmap_pixels(void* data) {
  auto* mapping = static_cast<PixelMapping*>(data);
  ::munmap(mapping->address, mapping->size);
  delete mapping;
}

// A cleared (transparent) image whose pixels are mapped straight from the system, in large
// pages where it offers them: a raster of tens of megabytes otherwise spends much of its time
// in first touches of small pages. Null when the memory cannot be had.
cairo_surface_t* transparent_surface(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Cairo answers -1 for a width it cannot handle; without this check the cast below would turn
  // that into a huge size.
  if (stride <= 0) return nullptr;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // Anonymous mappings start out zeroed, which in ARGB32 is fully transparent, so no clearing pass
  // is needed.
  void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  ::madvise(address, size, MADV_HUGEPAGE);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), CAIRO_FORMAT_ARGB32, width, height, stride);
  auto* mapping = new PixelMapping{address, size};
  // From a successful set_user_data on, the surface owns the mapping. On failure it does not, so
  // the surface is destroyed first and the memory it points at is unmapped by hand.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kPixelMapping, mapping, unmap_pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    unmap_pixels(mapping);
    return nullptr;
  }
  return surface;
}

}  // namespace

// Must compute the same pixel sizes as rasterize_svg, which relies on it before casting them to
// int. A side of 0.4 rounds to 0 and is raised to 1 before scaling; the last test counts four
// bytes per pixel. The arithmetic is in double, so large sizes do not overflow.
bool raster_fits(double width, double height) {
  if (!std::isfinite(width) || !std::isfinite(height)) return false;
  const double pixels_wide = std::max(1.0, std::round(width)) * kRasterScale;
  const double pixels_high = std::max(1.0, std::round(height)) * kRasterScale;
  return pixels_wide <= kMaxRasterSide && pixels_high <= kMaxRasterSide &&
         pixels_wide * pixels_high * 4.0 <= kMaxRasterBytes;
}

void SvgTree::Release::operator()(_RsvgHandle* handle) const { g_object_unref(handle); }

Result<SvgTree> parse_svg_tree(std::string_view svg) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), static_cast<gsize>(svg.size()), &error);
  if (handle == nullptr) return Error{"SVG lezen mislukt: " + take_message(error)};
  SvgTree tree;
  // The tree owns the handle from here on, so the error returns below release it.
  tree.handle_.reset(handle);
  // Set before the size is asked for, because lengths in physical units depend on it: at 96 dpi,
  // 1in is 96 pixels.
  rsvg_handle_set_dpi(handle, 96.0);
  double width = 0.0, height = 0.0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    return Error{"SVG lezen mislukt: de afbeelding heeft geen breedte en hoogte"};
  }
  // Zero passes this check; raster_fits and rasterize_svg raise such a side to one pixel.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0 || height < 0.0) {
    return Error{"SVG lezen mislukt: ongeldige breedte of hoogte"};
  }
  tree.width_ = width;
  tree.height_ = height;
  return tree;
}

// Dropping the last reference also runs unmap_pixels, so pointers into the pixel data end with the
// image.
void PixelImage::Release::operator()(_cairo_surface* surface) const { cairo_surface_destroy(surface); }

int PixelImage::width() const { return cairo_image_surface_get_width(surface_.get()); }
int PixelImage::height() const { return cairo_image_surface_get_height(surface_.get()); }

// Gives the straight (not premultiplied) colour, with the same rounding as rgba_row. The
// coordinates must lie inside the image, as they go straight into the address.
Rgba PixelImage::pixel(int x, int y) const {
  cairo_surface_flush(surface_.get());
  const unsigned char* row =
      cairo_image_surface_get_data(surface_.get()) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
  std::uint32_t argb = 0;
  std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, 4);  // native-endian ARGB
  const auto a = static_cast<std::uint8_t>(argb >> 24);
  auto straight = [a](std::uint32_t c) -> std::uint8_t {
    if (a == 0) return 0;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
  };
  return {straight((argb >> 16) & 255), straight((argb >> 8) & 255), straight(argb & 255), a};
}

Result<PixelImage> rasterize_svg(std::string_view svg) {
  // Declared first so that it is destroyed last: the font setup has to hold through parsing and
  // drawing.
  ExportFontScope fonts;
  Result<SvgTree> tree = parse_svg_tree(svg);
  if (!tree) return Error{tree.error()};
  // Checked before the memory is asked for, so an oversized view costs no mapping.
  if (!raster_fits(tree->width(), tree->height())) return Error{kImageTooLarge};
  const double pixels_wide = std::max(1.0, std::round(tree->width())) * kRasterScale;
  const double pixels_high = std::max(1.0, std::round(tree->height())) * kRasterScale;
  cairo_surface_t* surface = transparent_surface(static_cast<int>(pixels_wide), static_cast<int>(pixels_high));
  if (surface == nullptr) return Error{kImageTooLarge};
  PixelImage image;
  image.surface_.reset(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return Error{kImageTooLarge};
  cairo_t* cr = cairo_create(surface);
  // Lets render_tree draw in view units while the surface counts pixels.
  cairo_scale(cr, kRasterScale, kRasterScale);
  Status drawn = render_tree(*tree, cr);
  // The context goes before the result is looked at, so the error path leaks nothing; the surface
  // already belongs to `image`.
  cairo_destroy(cr);
  if (!drawn) return Error{drawn.error()};
  cairo_surface_flush(surface);
  return image;
}

// Flushes first, since cairo may hold back drawing until the pixel data is about to be read
// directly.
Result<std::string> encode_png(const PixelImage& image) {
  cairo_surface_t* surface = image.surface();
  cairo_surface_flush(surface);
  std::string bytes;
  std::string message;
  if (!write_png_rgba(cairo_image_surface_get_data(surface), image.width(), image.height(),
                      cairo_image_surface_get_stride(surface), bytes, message)) {
    return Error{"PNG maken mislukt: " + message};
  }
  return bytes;
}

Result<std::string> encode_jpeg(const PixelImage& image) {
  cairo_surface_t* surface = image.surface();
  cairo_surface_flush(surface);
  // Cairo keeps each pixel as one native-endian 32-bit ARGB word.
  const J_COLOR_SPACE layout = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool done = compress_jpeg(cairo_image_surface_get_data(surface), image.width(), image.height(),
                                  cairo_image_surface_get_stride(surface), layout, &out, &size, message);
  std::string bytes;
  if (done && out != nullptr) bytes.assign(reinterpret_cast<const char*>(out), size);
  // jpeg_mem_dest was given a null buffer, so the library allocated one with malloc and leaves it
  // to the caller; the bytes have been copied by now.
  std::free(out);
  if (!done) return Error{std::string("JPG maken mislukt: ") + message};
  return bytes;
}

// Draws without a scale, so one view unit becomes one PDF point: a view 800 wide gives a page 800
// points wide. No raster limit applies here.
Result<std::string> svg_to_pdf(std::string_view svg) {
  ExportFontScope fonts;
  Result<SvgTree> tree = parse_svg_tree(svg);
  if (!tree) return Error{tree.error()};
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &bytes, tree->width(), tree->height());
  // Content that cannot stay vector is rasterised at 1.5 pixels per point.
  cairo_surface_set_fallback_resolution(surface, 72.0 * 1.5, 72.0 * 1.5);
  cairo_t* cr = cairo_create(surface);
  Status drawn = render_tree(*tree, cr);
  cairo_destroy(cr);
  // Finishing writes the remaining PDF data through append_to_string, so `bytes` is complete only
  // after it. The status is read afterwards to include errors from that last part, and before the
  // surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // A drawing error is reported ahead of the surface status; both returns come after the cleanup.
  if (!drawn) return Error{drawn.error()};
  if (status != CAIRO_STATUS_SUCCESS) return Error{std::string("PDF maken mislukt: ") + cairo_status_to_string(status)};
  return bytes;
}

}  // namespace korvane
