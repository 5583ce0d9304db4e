#pragma once
// The font database of the SVG reader while an export is drawn.

namespace korvane {

// While alive, the SVG reader of this thread finds exactly one font: the embedded DejaVu Sans.
// The thread's previous font setup is put back afterwards (the file dialogs draw with it). The
// font setup is the thread's own (Pango keeps its default per thread), so exports may be drawn
// on several threads at once.
// Should the embedded face not load, the system's fonts stay in use.
class ExportFontScope {
 public:
  ExportFontScope();
  ~ExportFontScope();
  ExportFontScope(const ExportFontScope&) = delete;
  ExportFontScope& operator=(const ExportFontScope&) = delete;

 private:
  void* previous_ = nullptr;
};

}  // namespace korvane
