#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/view_export_run.hpp"
#include "platform/gtk_file_dialogs.hpp"
#include "platform/png_image.hpp"
#include "platform/storage_folder.hpp"
#include "platform/window_host.hpp"
#include "resources/embedded.hpp"
#include "shell/app.hpp"

int main(int argc, char** argv) {
  korvane::prepare_file_dialogs();
  // A model file named on the command line is read while the window is made.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto reading = korvane::start_reading_argument_file(arguments);

  korvane::WindowOptions options;
  options.title = "Korvane";
  options.app_id = "korvane";
  options.width = 1200;
  options.height = 800;
  options.icon = korvane::decode_png_rgba(korvane::resources::window_icon_png());
  if (!options.icon) {
    std::fprintf(stderr, "Korvane: het venstericoon (windows/icoon.png) is ongeldig.\n");
    return 1;
  }

  // Settings kept under the program's former title move to where the store now lives; this
  // runs before the store is opened.
  korvane::migrate_storage_folder();
  options.storage_folder = korvane::storage_folder(korvane::kStorageName);

  const int status = korvane::run_window(options, [&](korvane::KvStore* store) -> std::unique_ptr<korvane::WindowClient> {
    return korvane::create_app(store, arguments, reading ? &*reading : nullptr);
  });
  // The window was closed while the model file was still being read, or while a view was
  // being exported (which then writes nothing, or ends the file it is writing): the settings
  // are saved, and the reading or exporting thread must not see the program's static objects go.
  korvane::end_view_export_writes();
  if (korvane::start_up_file_being_read() || korvane::view_export_threads_running() > 0) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
