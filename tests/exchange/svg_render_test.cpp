/*
 * Checks the way from SVG text to pixels, to PNG and JPEG files and to a PDF page, mostly on one
 * small probe drawing. The encoded results are written to a temporary folder and read back with
 * ImageMagick and the pdfinfo, pdffonts and pdftotext commands, so another decoder than the code
 * under test judges them. Those programs must be installed for the file checks to pass. The last
 * test covers size limits and input that does not parse.
 */
#include "exchange/svg_render.hpp"

#include <gtest/gtest.h>

#include <string>

#include "export_fixture.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

using export_test::run_command;
using testing::TempFolder;

// 180 × 100 units: red on the left half, blue on the right, a label.
std::string probe_svg(std::string_view family = "DejaVu Sans") {
  // The coloured halves end at y=50, so the lower half holds only white and the label. At two
  // pixels a unit that is rows 100 to 199, the rows in which the text test counts dark pixels.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"180\" height=\"100\" viewBox=\"0 0 180 100\">"
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
         "<rect x=\"0\" y=\"0\" width=\"90\" height=\"50\" fill=\"#ff0000\"/>"
         "<rect x=\"90\" y=\"0\" width=\"90\" height=\"50\" fill=\"#0000ff\"/>"
         "<text x=\"10\" y=\"80\" font-family=\"" +
         std::string(family) + "\" font-size=\"20\" fill=\"#000000\">Klant</text></svg>\n";
}

// What ImageMagick reads from a file: "width height channels".
std::string identify(const std::filesystem::path& file) {
  return run_command("identify -format '%w %h %[channels]' '" + file.string() + "' 2>&1");
}

// One pixel as ImageMagick decodes it, "r,g,b".
std::string decoded_pixel(const std::filesystem::path& file, int x, int y) {
  const std::string txt = run_command("convert '" + file.string() + "' -crop 1x1+" + std::to_string(x) + "+" +
                                      std::to_string(y) + " -depth 8 -alpha off txt:- 2>&1");
  // The first line of ImageMagick's txt output is a header, so the search for the bracketed values
  // starts after the newline. Without a bracket the whole output is returned, which puts the
  // tool's error message in the failing expectation.
  const std::size_t open = txt.find('(', txt.find('\n'));
  const std::size_t close = txt.find(')', open);
  return open == std::string::npos ? txt : txt.substr(open + 1, close - open - 1);
}

int channel(const std::string& rgb, int k) {
  std::size_t at = 0;
  // Steps past k commas: in "255,0,7" with k=2 it goes from 0 to 4 to 6, and stoi then reads "7".
  // For a smaller k, stoi stops at the next comma.
  for (int i = 0; i < k; ++i) at = rgb.find(',', at) + 1;
  return std::stoi(rgb.substr(at));
}

TEST(SvgRender, RasterIsTwiceTheSizeAndKeepsChannelOrder) {
  Result<PixelImage> image = rasterize_svg(probe_svg());
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width(), 360);
  EXPECT_EQ(image->height(), 200);
  EXPECT_EQ(image->pixel(10, 10), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(image->pixel(350, 10), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(image->pixel(350, 190), kWhite);

  TempFolder folder;
  const auto png = folder.path() / "a.png";
  const auto jpg = folder.path() / "a.jpg";
  TempFolder::write(png, *encode_png(*image));
  TempFolder::write(jpg, *encode_jpeg(*image));
  EXPECT_EQ(identify(png), "360 200 srgba");
  EXPECT_EQ(identify(jpg), "360 200 srgb");
  EXPECT_EQ(decoded_pixel(png, 10, 10), "255,0,0");
  EXPECT_EQ(decoded_pixel(png, 350, 10), "0,0,255");
  // JPEG is lossy, so these are thresholds rather than exact values, and both samples lie well
  // away from the red and blue border at pixel column 180.
  const std::string red = decoded_pixel(jpg, 40, 40), blue = decoded_pixel(jpg, 320, 40);
  EXPECT_GT(channel(red, 0), 240) << red;
  EXPECT_LT(channel(red, 2), 15) << red;
  EXPECT_LT(channel(blue, 0), 15) << blue;
  EXPECT_GT(channel(blue, 2), 240) << blue;
  EXPECT_NE(run_command("identify -verbose '" + jpg.string() + "' | grep -i quality"), "");
  EXPECT_NE(run_command("identify -verbose '" + jpg.string() + "' | grep -i 'Quality: 92'"), "");
}

TEST(SvgRender, TextIsDrawnWithTheEmbeddedFaceWhateverItsFamily) {
  Result<PixelImage> dejavu = rasterize_svg(probe_svg());
  Result<PixelImage> unknown = rasterize_svg(probe_svg("Geen Bestaand Lettertype, serif"));
  ASSERT_TRUE(dejavu && unknown);
  int dark = 0, differ = 0;
  // Counting dark pixels as well as differences keeps two blank pictures from passing as equal.
  for (int y = 100; y < 200; ++y) {
    for (int x = 0; x < 360; ++x) {
      const Rgba a = dejavu->pixel(x, y), b = unknown->pixel(x, y);
      if (a.r < 128) ++dark;
      if (a != b) ++differ;
    }
  }
  EXPECT_GT(dark, 200);  // the label is drawn
  EXPECT_EQ(differ, 0);
}

TEST(SvgRender, PdfPageHasTheSvgSizeAndEmbedsTheFont) {
  Result<std::string> pdf = svg_to_pdf(probe_svg());
  ASSERT_TRUE(pdf) << pdf.error();
  TempFolder folder;
  const auto file = folder.path() / "a.pdf";
  TempFolder::write(file, *pdf);
  EXPECT_NE(run_command("pdfinfo '" + file.string() + "'").find("Page size:       180 x 100 pts"), std::string::npos);
  const std::string fonts = run_command("pdffonts '" + file.string() + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("yes yes"), std::string::npos) << fonts;  // embedded, subset
  EXPECT_NE(run_command("pdftotext '" + file.string() + "' -").find("Klant"), std::string::npos);
}

TEST(SvgRender, RefusalsAndReaderErrors) {
  auto sized = [](int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"/>";
  };
  // At two pixels a unit, 16384 units become 32768 pixels and are refused, while 16383 become
  // 32766 and pass. The 16000 square stays under that side length at 32000 pixels, so it is its
  // area that is refused: 32000 x 32000 x 4 bytes.
  EXPECT_EQ(rasterize_svg(sized(16384, 10)).error(), kImageTooLarge);  // 32768 pixels wide
  EXPECT_EQ(rasterize_svg(sized(16000, 16000)).error(), kImageTooLarge);  // 4 GB of pixels
  EXPECT_TRUE(rasterize_svg(sized(16383, 2)).ok());
  const Result<PixelImage> tiny = rasterize_svg(sized(0, 0));
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->width(), 2);  // at least one unit
  for (const char* bad : {"", "<svg", "geen svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>"}) {
    const Result<PixelImage> image = rasterize_svg(bad);
    ASSERT_FALSE(image) << bad;
    EXPECT_EQ(image.error().rfind("SVG lezen mislukt: ", 0), 0u) << image.error();
    EXPECT_EQ(svg_to_pdf(bad).error().rfind("SVG lezen mislukt: ", 0), 0u);
  }
}

}  // namespace
}  // namespace korvane
