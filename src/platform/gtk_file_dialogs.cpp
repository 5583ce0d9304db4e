#include "platform/gtk_file_dialogs.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// GTK, GDK's X11 part and GLFW's native access pull in Xlib, which defines macros such as
// `None`: keep them below the program's own headers and inside this file.
#include <GLFW/glfw3.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#endif

namespace korvane {

std::string case_insensitive_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (c >= 'a' && c <= 'z') {
      pattern += '[';
      pattern += c;
      pattern += static_cast<char>(c - 'a' + 'A');
      pattern += ']';
    } else if (c >= 'A' && c <= 'Z') {
      pattern += '[';
      pattern += static_cast<char>(c - 'A' + 'a');
      pattern += c;
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

namespace {

// What one call asks of the chooser.
struct ChooserSetup {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* default_title = "";
  const char* accept_label = "";
  const std::vector<FileFilter>* filters = nullptr;
  const std::optional<std::filesystem::path>* start_folder = nullptr;
  std::string title;
  std::string proposed_name;
  bool confirm_overwrite = false;
};

// The chooser's location field (a path typed and confirmed faster than its folder loads, as
// a script types) makes GTK 3.24 report two assertions of its own widgets; nothing of the
// program is involved and the dialog answers as it should, so only these two are kept off
// the terminal while a chooser runs. Every other message goes to GLib's default handler.
void quiet_chooser_assertions(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (message && (std::strstr(message, "WIDGET_REALIZED_FOR_EVENT") || std::strstr(message, "GTK_IS_TREE_MODEL")))
    return;
  g_log_default_handler(domain, level, message, nullptr);
}

// GTK is started once per process; a failed start is not retried.
bool gtk_started() {
  static const bool started = [] {
    // GTK would otherwise switch the whole process to the user's locale, and with it the
    // C library's number formatting.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return started;
}

void pump_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// The modifier keys and buttons held now, as the display server reports them.
HeldInput held_input_now() {
  HeldInput held;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* root = gdk_get_default_root_window();
  if (!pointer || !root) return held;
  GdkModifierType mask = static_cast<GdkModifierType>(0);
  gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
  held.modifiers.ctrl = (mask & GDK_CONTROL_MASK) != 0;
  held.modifiers.shift = (mask & GDK_SHIFT_MASK) != 0;
  held.modifiers.alt = (mask & GDK_MOD1_MASK) != 0;
  held.modifiers.super = (mask & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0;
  // Pointer button numbering of the program: 0 primary, 1 secondary, 2 middle.
  held.buttons[0] = (mask & GDK_BUTTON1_MASK) != 0;
  held.buttons[1] = (mask & GDK_BUTTON3_MASK) != 0;
  held.buttons[2] = (mask & GDK_BUTTON2_MASK) != 0;
  return held;
}

class GtkFileDialogs final : public FileDialogs {
 public:
  GtkFileDialogs(GLFWwindow* parent, AfterDialog after_dialog, ParentGone parent_gone)
      : parent_(parent), after_dialog_(std::move(after_dialog)), parent_gone_(std::move(parent_gone)) {}

  std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) override {
    ChooserSetup setup;
    setup.action = GTK_FILE_CHOOSER_ACTION_OPEN;
    setup.default_title = "Bestand openen";
    setup.accept_label = "_Openen";
    setup.filters = &request.filters;
    setup.start_folder = &request.start_folder;
    setup.title = request.title;
    return run(setup);
  }

  std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) override {
    ChooserSetup setup;
    setup.action = GTK_FILE_CHOOSER_ACTION_SAVE;
    setup.default_title = "Opslaan als";
    setup.accept_label = "_Opslaan";
    setup.filters = &request.filters;
    setup.start_folder = &request.start_folder;
    setup.title = request.title;
    setup.proposed_name = request.proposed_name;
    setup.confirm_overwrite = request.confirm_overwrite;
    return run(setup);
  }

  std::optional<std::filesystem::path> choose_folder(const ChooseFolderRequest& request) override {
    static const std::vector<FileFilter> no_filters;
    ChooserSetup setup;
    setup.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    setup.default_title = "Map kiezen";
    setup.accept_label = "_Kiezen";
    setup.filters = &no_filters;
    setup.start_folder = &request.start_folder;
    setup.title = request.title;
    return run(setup);
  }

  bool confirm_replace(const std::filesystem::path& path) override {
    failure_.reset();
    if (!gtk_started()) {
      failure_ = kGtkUnavailableMessage;
      return false;
    }
    const ReplaceQuestion question = replace_question(path);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                               "%s", question.text.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.detail.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Annuleren", GTK_RESPONSE_CANCEL, "_Vervangen", GTK_RESPONSE_ACCEPT,
                           nullptr);
    // As with the chooser's own question, Enter does not replace.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    bool replace = false;
    run_modal(dialog, [&replace](gint response) { replace = response == GTK_RESPONSE_ACCEPT; });
    return replace;
  }

  std::optional<std::string> failure() const override { return failure_; }

 private:
  std::optional<std::filesystem::path> run(const ChooserSetup& setup) {
    failure_.reset();
    if (!gtk_started()) {
      failure_ = kGtkUnavailableMessage;
      return std::nullopt;
    }
    const std::string title = setup.title.empty() ? setup.default_title : setup.title;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, setup.action, "_Annuleren",
                                                    GTK_RESPONSE_CANCEL, setup.accept_label,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    for (const FileFilter& entry : *setup.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, entry.name.c_str());
      for (const std::string& extension : entry.extensions)
        gtk_file_filter_add_pattern(filter, case_insensitive_pattern(extension).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter over
    }
    if (*setup.start_folder) {
      std::error_code error;
      if (std::filesystem::is_directory(**setup.start_folder, error))
        gtk_file_chooser_set_current_folder(chooser, (*setup.start_folder)->c_str());
    }
    if (setup.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, setup.confirm_overwrite ? TRUE : FALSE);
      if (!setup.proposed_name.empty()) gtk_file_chooser_set_current_name(chooser, setup.proposed_name.c_str());
    }
    const guint quiet = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, quiet_chooser_assertions, nullptr);
    std::optional<std::filesystem::path> chosen;
    run_modal(dialog, [&chosen, chooser](gint response) {
      if (response != GTK_RESPONSE_ACCEPT) return;
      if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
        chosen = std::filesystem::path(file);
        g_free(file);
      }
    });
    g_log_remove_handler("Gtk", quiet);
    return chosen;
  }

  // Shows `dialog` modal, centred and above the program's window; `answer` gets its response
  // while the dialog still stands. Then the dialog goes and the program is told what input is
  // held now.
  template <class Answer>
  void run_modal(GtkWidget* dialog, Answer answer) {
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GdkWindow* foreign_parent = keep_above_parent(dialog);
    // A dialog over a window that another client destroyed is cancelled: nobody waits for it.
    ParentWatch watch{GTK_DIALOG(dialog), &parent_gone_};
    const guint watching = parent_gone_ ? g_timeout_add(kParentCheckMilliseconds, check_parent, &watch) : 0;
    answer(gtk_dialog_run(GTK_DIALOG(dialog)));
    if (watching != 0 && !watch.gone) g_source_remove(watching);
    // Hidden first, and its pending events handled while every widget still stands: the
    // location field's completion popup and its folder loading otherwise get their last
    // events and callbacks after the dialog is gone (GTK then complains on the terminal).
    gtk_widget_hide(dialog);
    pump_gtk_events();
    gtk_widget_destroy(dialog);
    if (foreign_parent) g_object_unref(foreign_parent);
    pump_gtk_events();  // lets the dialog's window disappear before the program draws on
    if (after_dialog_) after_dialog_(held_input_now());
  }

  // Makes the dialog a transient window of the program's window, so that a window manager
  // keeps it above; returns the reference to release afterwards.
  GdkWindow* keep_above_parent(GtkWidget* dialog) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!parent_ || !display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    const ::Window parent_id = glfwGetX11Window(parent_);
    if (!parent_id) return nullptr;
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, parent_id);
    if (!foreign) return nullptr;
    gtk_widget_realize(dialog);
    if (GdkWindow* own = gtk_widget_get_window(dialog)) gdk_window_set_transient_for(own, foreign);
    return foreign;
#else
    (void)dialog;
    return nullptr;
#endif
  }

  static constexpr guint kParentCheckMilliseconds = 250;
  struct ParentWatch {
    GtkDialog* dialog;
    const ParentGone* gone_now;
    bool gone = false;
  };
  static gboolean check_parent(gpointer data) {
    auto* watch = static_cast<ParentWatch*>(data);
    if (!(*watch->gone_now)()) return G_SOURCE_CONTINUE;
    watch->gone = true;
    gtk_dialog_response(watch->dialog, GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_REMOVE;
  }

  GLFWwindow* parent_;
  AfterDialog after_dialog_;
  ParentGone parent_gone_;
  std::optional<std::string> failure_;
};

}  // namespace

void prepare_file_dialogs() {
  // The chooser keeps its own settings (last folder, column widths) through GSettings, whose
  // usual store is reached over the session bus. Without a bus (a terminal without a desktop
  // session, a virtual display) every write would print a warning and store nothing; then the
  // settings are kept in memory for the run. A store the user chose stays theirs.
  if (std::getenv("GSETTINGS_BACKEND") || std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", error)) return;
  }
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
}

std::unique_ptr<FileDialogs> make_gtk_file_dialogs(GLFWwindow* parent, AfterDialog after_dialog,
                                                   ParentGone parent_gone) {
  return std::make_unique<GtkFileDialogs>(parent, std::move(after_dialog), std::move(parent_gone));
}

}  // namespace korvane
