#include "exchange/svg_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "resources/embedded.hpp"

namespace korvane {

namespace {

// The embedded face as a file that only this process sees: the font library opens fonts by
// path. The descriptor stays open for the life of the process.
std::string embedded_font_file() {
  const auto ttf = resources::dejavu_sans_ttf();
  const int fd = ::memfd_create("korvane-dejavu-sans", MFD_CLOEXEC);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < ttf.size()) {
    const ssize_t n = ::write(fd, ttf.data() + done, ttf.size() - done);
    if (n <= 0) {
      ::close(fd);
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// A font map whose only font is the embedded face; null when it cannot be made.
PangoFontMap* make_export_font_map() {
  static const std::string file = embedded_font_file();  // one file for every thread's map
  if (file.empty()) return nullptr;
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return nullptr;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
    FcConfigDestroy(config);
    return nullptr;
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (map == nullptr) {
    FcConfigDestroy(config);
    return nullptr;
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  FcConfigDestroy(config);  // the map holds its own reference
  return map;
}

// A font map is not to be shared between threads: each thread that draws an export has one of
// its own, made at its first export and kept until the thread ends.
class ThreadFontMap {
 public:
  ThreadFontMap() : map_(make_export_font_map()) {}
  ~ThreadFontMap() {
    if (map_ != nullptr) g_object_unref(map_);
  }
  ThreadFontMap(const ThreadFontMap&) = delete;
  ThreadFontMap& operator=(const ThreadFontMap&) = delete;
  PangoFontMap* get() const { return map_; }

 private:
  PangoFontMap* map_;
};

PangoFontMap* export_font_map() {
  thread_local const ThreadFontMap map;
  return map.get();
}

}  // namespace

ExportFontScope::ExportFontScope() {
  PangoFontMap* map = export_font_map();
  if (map == nullptr) return;
  PangoFontMap* previous = pango_cairo_font_map_get_default();
  g_object_ref(previous);
  previous_ = previous;
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
}

ExportFontScope::~ExportFontScope() {
  if (previous_ == nullptr) return;
  auto* previous = static_cast<PangoFontMap*>(previous_);
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(previous));
  g_object_unref(previous);
}

}  // namespace korvane
