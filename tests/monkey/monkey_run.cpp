#include "monkey/monkey_run.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <mutex>
#include <set>
#include <span>
#include <vector>

#include "model/record_id.hpp"
#include "monkey/monkey_checks.hpp"
#include "monkey/monkey_files.hpp"
#include "monkey/monkey_model.hpp"
#include "panels/item_log.hpp"
#include "panels/palette_items.hpp"
#include "panels/property_fields.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "platform/layout_settling.hpp"
#include "shell/app.hpp"
#include "shell/file_commands.hpp"
#include "support/headless_ui.hpp"
#include "support/paced_loop.hpp"
#include "support/raw_events.hpp"

namespace korvane::testing {

// ---- The seed and step of the run, for a process ended by a signal ----

namespace {

volatile std::sig_atomic_t g_abort_seed_high = 0;
volatile std::sig_atomic_t g_abort_seed_low = 0;
volatile std::sig_atomic_t g_abort_step = 0;
// What the step was delivering, NUL-terminated.
char g_abort_action[512] = "";
bool g_abort_handler_installed = false;

// Decimal digits of `n` into `out` (at least one); async-signal-safe.
std::size_t decimal(std::uint64_t n, char* out) {
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

void on_fatal_signal(int signal) {
  char line[128];
  std::size_t at = 0;
  const auto put = [&](const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(line + at, text, n);
    at += n;
  };
  put("\nmonkey: seed ");
  const std::uint64_t seed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(g_abort_seed_high)) << 32) |
                             static_cast<std::uint32_t>(g_abort_seed_low);
  at += decimal(seed, line + at);
  put(", step ");
  at += decimal(static_cast<std::uint64_t>(g_abort_step), line + at);
  put(" ended the process: ");
  (void)!write(STDERR_FILENO, line, at);
  at = 0;
  (void)!write(STDERR_FILENO, g_abort_action, std::strlen(g_abort_action));
  put("\n");
  (void)!write(STDERR_FILENO, line, at);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void report_step_on_abort(std::uint64_t seed, int step) {
  if (!g_abort_handler_installed) {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, on_fatal_signal);
    g_abort_handler_installed = true;
  }
  g_abort_seed_high = static_cast<std::sig_atomic_t>(static_cast<std::uint32_t>(seed >> 32));
  g_abort_seed_low = static_cast<std::sig_atomic_t>(static_cast<std::uint32_t>(seed));
  g_abort_step = step;
  g_abort_action[0] = '\0';
}

void report_action_on_abort(std::string_view action) {
  const std::size_t n = std::min(action.size(), sizeof g_abort_action - 1);
  std::memcpy(g_abort_action, action.data(), n);
  g_abort_action[n] = '\0';
}

namespace {

// ---- Ids from the seed ----

std::mutex g_ids_mutex;
std::uint64_t g_ids_state = 0;

bool seeded_bytes(void* buffer, std::size_t size) {
  const std::lock_guard<std::mutex> lock(g_ids_mutex);
  auto* out = static_cast<unsigned char*>(buffer);
  for (std::size_t i = 0; i < size; i += 8) {
    // splitmix64
    std::uint64_t z = (g_ids_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::memcpy(out + i, &z, std::min<std::size_t>(8, size - i));
  }
  return true;
}
// The same source under another name: ids drawn ahead from the one before are thrown away.
bool seeded_bytes_anew(void* buffer, std::size_t size) { return seeded_bytes(buffer, size); }

void seed_ids(std::uint64_t seed) {
  static bool flip = false;
  static bool hash_keyed = false;
  if (!hash_keyed) {
    // The process's key of the id hash, drawn before any session, the same in every process.
    set_random_source(&seeded_bytes);
    (void)RecordIdHash{}(RecordId{});
    hash_keyed = true;
  }
  {
    const std::lock_guard<std::mutex> lock(g_ids_mutex);
    g_ids_state = seed * 0x2545F4914F6CDD1Dull + 1;
  }
  flip = !flip;
  set_random_source(flip ? &seeded_bytes_anew : &seeded_bytes);
}

// ---- Small helpers ----

constexpr float kFrameSeconds = 1.0f / 60.0f;

Vec2 vec(ImVec2 p) { return Vec2{p.x, p.y}; }

struct Area {
  Vec2 min, max;
  bool usable() const { return max.x - min.x >= 2.0f && max.y - min.y >= 2.0f; }
};

// Texts people type: short and long, non-Latin scripts, emoji, numbers and amounts, markup.
const std::vector<std::string>& typed_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t = {
        "Klant", "Bestelling", "x", "ab", "Een heel lange naam voor de bestelling die niet in het veld past",
        "Ελληνικά", "Русский текст", "中文名称", "日本語のテキスト", "עברית", "العربية", "😀🎉👍", "👩‍💻 bouwt",
        "é", "Ünïcödé ß", "1234.56", "-0", "1e308", "€ 1.000,00", "12,5", "\"'<>&;", "DROP TABLE klant;",
        " spaties ", "a\tb", "Regel\nregel", "../../", "R", "A", "c", "i", "geen", "hoog", "< 18", "-",
    };
    std::string very_long;
    for (int i = 0; i < 60; ++i) very_long += "lange tekst " + std::to_string(i) + " ";
    t.push_back(very_long);
    return t;
  }();
  return texts;
}

constexpr std::array<int, 25> kLetterKeys = {
    GLFW_KEY_Z, GLFW_KEY_Z, GLFW_KEY_Z, GLFW_KEY_Y, GLFW_KEY_S, GLFW_KEY_N, GLFW_KEY_O, GLFW_KEY_J, GLFW_KEY_F, GLFW_KEY_D,
    GLFW_KEY_A, GLFW_KEY_C, GLFW_KEY_X, GLFW_KEY_V, GLFW_KEY_H, GLFW_KEY_W, GLFW_KEY_Q, GLFW_KEY_E,
    GLFW_KEY_G, GLFW_KEY_P, GLFW_KEY_L, GLFW_KEY_B, GLFW_KEY_T, GLFW_KEY_R, GLFW_KEY_I};
constexpr std::array<int, 24> kOtherKeys = {
    GLFW_KEY_F2,   GLFW_KEY_ENTER,    GLFW_KEY_ESCAPE,    GLFW_KEY_DELETE, GLFW_KEY_BACKSPACE, GLFW_KEY_TAB,
    GLFW_KEY_LEFT, GLFW_KEY_RIGHT,    GLFW_KEY_UP,        GLFW_KEY_DOWN,   GLFW_KEY_HOME,      GLFW_KEY_END,
    GLFW_KEY_PAGE_UP, GLFW_KEY_PAGE_DOWN, GLFW_KEY_SPACE, GLFW_KEY_KP_ENTER, GLFW_KEY_INSERT,  GLFW_KEY_F1,
    GLFW_KEY_F3,   GLFW_KEY_F5,       GLFW_KEY_F10,       GLFW_KEY_EQUAL,  GLFW_KEY_MINUS,     GLFW_KEY_0};

std::string key_name(int key) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + (key - GLFW_KEY_A)));
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, static_cast<char>('0' + (key - GLFW_KEY_0)));
  switch (key) {
    case GLFW_KEY_F1: return "F1";
    case GLFW_KEY_F2: return "F2";
    case GLFW_KEY_F3: return "F3";
    case GLFW_KEY_F5: return "F5";
    case GLFW_KEY_F10: return "F10";
    case GLFW_KEY_ENTER: return "Enter";
    case GLFW_KEY_KP_ENTER: return "KeypadEnter";
    case GLFW_KEY_ESCAPE: return "Escape";
    case GLFW_KEY_DELETE: return "Delete";
    case GLFW_KEY_BACKSPACE: return "Backspace";
    case GLFW_KEY_TAB: return "Tab";
    case GLFW_KEY_LEFT: return "Left";
    case GLFW_KEY_RIGHT: return "Right";
    case GLFW_KEY_UP: return "Up";
    case GLFW_KEY_DOWN: return "Down";
    case GLFW_KEY_HOME: return "Home";
    case GLFW_KEY_END: return "End";
    case GLFW_KEY_PAGE_UP: return "PageUp";
    case GLFW_KEY_PAGE_DOWN: return "PageDown";
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_INSERT: return "Insert";
    case GLFW_KEY_EQUAL: return "=";
    case GLFW_KEY_MINUS: return "-";
    default: return "key " + std::to_string(key);
  }
}

// The labels of the palette's entries that place something, and of those that draw connections.
struct PaletteLabels {
  std::set<std::string, std::less<>> placing, connecting;
};
const PaletteLabels& palette_labels() {
  static const PaletteLabels labels = [] {
    PaletteLabels l;
    for (std::size_t n = 0; n < kNotationCount; ++n) {
      for (const PaletteSection& section : palette_sections(static_cast<Notation>(n))) {
        for (const PaletteItem& item : section.items) {
          (is_placing_item(item) ? l.placing : l.connecting).insert(palette_item_label(item));
        }
      }
    }
    return l;
  }();
  return labels;
}

}  // namespace

// ---- One run of the program ----

struct MonkeyRun::Session {
  Session(const KvStore& kept, std::span<const std::string> arguments, MonkeyRun& run)
      : app(create_app(&ui.store(), arguments, kept)), loop(ui, *app, [this](UiFrame& frame) { draw(frame); }) {
    set_item_log(&log);
    loop.take_input_from(stream, toolkit);
    ui.dialogs().set_answering([&run](const DialogRequest& request, FakeFileDialogs& dialogs) {
      ++run.coverage_.dialogs;
      static const char* const kKinds[] = {"open dialog", "save dialog", "folder dialog"};
      ++run.coverage_.windows[kKinds[static_cast<int>(request.kind)]];
      run.files_->answer(request, dialogs, run.random_);
    });
    ui.dialogs().set_replace_answering([&run](const std::filesystem::path&) { return MonkeyFiles::answer_replace(run.random_); });
    // The user let go of every key and button in the native dialog.
    ui.dialogs().set_after_dialog([this] { stream.resync_held(HeldInput{}); });
  }
  ~Session() { set_item_log(nullptr); }

  static std::unique_ptr<App> create_app(KvStore* store, std::span<const std::string> arguments, const KvStore& kept) {
    *store = kept;
    return korvane::create_app(store, arguments);
  }

  void draw(UiFrame& frame) {
    log.clear();
    // The window closes after the frame that takes the close request, unless that frame cancels.
    if (frame.input.close_requested()) ui.viewport().user_requests_close();
    app->update(frame);
    closed = ui.viewport().closing();
  }
  // Frames as the run loop draws them until it would wait, or the window closed; false when
  // it still draws after `limit` frames.
  bool settle(int limit) {
    for (int i = 0; i < limit && !closed && !loop.waiting(); ++i) loop.pass();
    return closed || loop.waiting();
  }

  HeadlessUi ui{ImVec2(1200, 800)};
  ImGuiInput toolkit;
  InputStream stream{ui.input(), toolkit};
  std::unique_ptr<App> app;
  std::vector<ShownItem> log;
  PacedLoop loop;
  // The window closed after the last frame: the program ends.
  bool closed = false;
};

MonkeyRun::MonkeyRun(std::uint64_t seed, const std::filesystem::path& samples) : seed_(seed), random_(seed) {
  seed_ids(seed);
  const Document start = MonkeyModel().make(seed % 3 == 2);
  files_ = std::make_unique<MonkeyFiles>(seed, samples, start);
  start_session(true);
}

MonkeyRun::~MonkeyRun() {
  session_.reset();
  forget_widget_texts();
}

void MonkeyRun::start_session(bool with_argument) {
  KvStore kept;
  std::optional<std::filesystem::path> reopen;
  if (session_) {
    kept = session_->ui.store();
    reopen = session_->app->state().current_path;
    session_.reset();
    // A new process: the program's memory of the last context's widgets goes with it.
    forget_widget_texts();
  }
  std::vector<std::string> arguments;
  if (with_argument) arguments.push_back((reopen ? *reopen : files_->folder() / "start.plessdoc").string());
  session_ = std::make_unique<Session>(kept, arguments, *this);
  session_->settle(600);
}

// ---- The steps ----

class MonkeyRun::Actions {
 public:
  explicit Actions(MonkeyRun& run) : run_(run), s_(*run.session_) { take_items(); }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(run_.random_); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(run_.random_); }
  bool chance(int in) { return pick(0, in - 1) == 0; }
  template <class T>
  const T& any(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
  }

  // ---- Where things are ----
  Vec2 point_in(const Area& a, float inset = 0.15f) {
    const float w = a.max.x - a.min.x, h = a.max.y - a.min.y;
    return Vec2{a.min.x + w * uniform(inset, 1.0f - inset), a.min.y + h * uniform(inset, 1.0f - inset)};
  }
  static Area display() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return Area{{0, 0}, {size.x, size.y}};
  }
  Vec2 anywhere() { return point_in(display(), 0.0f); }
  static Area area_of(const ImGuiWindow* w) { return Area{vec(w->Pos), Vec2{w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}}; }

  // The windows drawn in the last frame (panes, menus, popups, dialogs), the front one last.
  static std::vector<const ImGuiWindow*> windows() {
    std::vector<const ImGuiWindow*> out;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* w : g.Windows) {
      if (!w->WasActive || w->Hidden || (w->Flags & ImGuiWindowFlags_Tooltip) != 0) continue;
      if (area_of(w).usable()) out.push_back(w);
    }
    return out;
  }
  // The popup on top (a menu, a context menu, a combo's list, a modal window), if one is shown.
  static std::optional<Area> top_popup() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.OpenPopupStack.empty()) return std::nullopt;
    const ImGuiWindow* w = g.OpenPopupStack.back().Window;
    if (w == nullptr || !w->WasActive || !area_of(w).usable()) return std::nullopt;
    return area_of(w);
  }
  std::optional<Area> canvas() const {
    const ScreenRect& r = state().canvas.canvas_rect;
    Area a{r.min, r.max};
    return a.usable() && std::isfinite(a.min.x) ? std::optional(a) : std::nullopt;
  }
  AppState& state() const { return s_.app->state(); }
  static bool field_holds_keyboard() { return ImGui::GetIO().WantTextInput; }

  // The widgets of the last frame, grouped by the window they lie in (so that a pane with many
  // widgets, the palette, is not chosen more often than one with few).
  void take_items() {
    groups_.clear();
    const Area screen = display();
    std::vector<std::pair<ImGuiID, std::vector<ShownItem>>> by_window;
    for (ShownItem item : s_.log) {
      // Only the part its window shows can be pointed at.
      item.min = ImVec2(std::max(item.min.x, item.clip_min.x), std::max(item.min.y, item.clip_min.y));
      item.max = ImVec2(std::min(item.max.x, item.clip_max.x), std::min(item.max.y, item.clip_max.y));
      const bool on_screen = item.max.x > screen.min.x && item.min.x < screen.max.x && item.max.y > screen.min.y &&
                             item.min.y < screen.max.y && item.max.x - item.min.x >= 1 && item.max.y - item.min.y >= 1;
      if (!on_screen) continue;
      auto group = std::find_if(by_window.begin(), by_window.end(), [&](const auto& g) { return g.first == item.window; });
      if (group == by_window.end()) {
        by_window.push_back({item.window, {}});
        group = by_window.end() - 1;
      }
      group->second.push_back(item);
    }
    // The widgets of the popup or modal window on top: what the user looks at.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* top = g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
    if (top != nullptr && top->RootWindow != nullptr) top = top->RootWindow;
    const ImGuiWindow* menu_bar = ImGui::FindWindowByName("menubalk");
    top_group_.reset();
    menu_bar_group_.reset();
    for (auto& group : by_window) {
      if (top != nullptr && group.first == top->ID) top_group_ = groups_.size();
      if (menu_bar != nullptr && group.first == menu_bar->ID) menu_bar_group_ = groups_.size();
      groups_.push_back(std::move(group.second));
    }
  }
  const ShownItem* any_item() {
    if (groups_.empty()) return nullptr;
    if (top_group_ && pick(0, 9) < 7) return &any(groups_[*top_group_]);
    return &any(any(groups_));
  }

  // Somewhere worth pointing at: a widget of the last frame, the popup on top, a window, the
  // canvas, anywhere.
  Vec2 somewhere(std::string& what) {
    const int roll = pick(0, 9);
    if (roll < 4) {
      if (const ShownItem* item = any_item()) {
        what = "'" + item->label.substr(0, 40) + "'";
        return point_in(Area{vec(item->min), vec(item->max)}, 0.2f);
      }
    }
    if (roll < 6) {
      if (const std::optional<Area> popup = top_popup()) {
        what = "the popup";
        return point_in(*popup, 0.05f);
      }
    }
    if (roll < 8) {
      const std::vector<const ImGuiWindow*> all = windows();
      if (!all.empty()) {
        const ImGuiWindow* w = pick(0, 2) == 0 ? all.back() : any(all);
        what = "window '" + std::string(w->Name).substr(0, 30) + "'";
        return point_in(area_of(w), 0.02f);
      }
    }
    if (const std::optional<Area> c = canvas()) {
      what = "the canvas";
      return point_in(*c, 0.02f);
    }
    what = "the window";
    return anywhere();
  }

  // A node, note or view reference of the current view on the screen (not for a RACI view,
  // whose grid is a widget of its own).
  struct Shown {
    Area rect;
    std::string what;
  };
  std::optional<Shown> shown_on_canvas(bool nodes_only = false) {
    const Diagram* view = current_diagram(state());
    if (view == nullptr || view->notation == Notation::Raci || !canvas()) return std::nullopt;
    const ViewTransform t = state().canvas.view_transform();
    const auto screen = [&](const Rect& r) {
      const Vec2 a = t.to_screen(r.min), b = t.to_screen(r.max);
      return Area{Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, Vec2{std::max(a.x, b.x), std::max(a.y, b.y)}};
    };
    const int roll = nodes_only ? 0 : pick(0, 9);
    if (roll < 8 && !view->nodes.empty()) {
      const Node& n = view->nodes[static_cast<std::size_t>(pick(0, static_cast<int>(view->nodes.size()) - 1))];
      const Element* e = state().document.model.element(n.element);
      return Shown{screen(n.rect), "node '" + (e ? e->name.substr(0, 30) : std::string("?")) + "'"};
    }
    if (roll == 8 && !view->notes.empty()) {
      return Shown{screen(view->notes[static_cast<std::size_t>(pick(0, static_cast<int>(view->notes.size()) - 1))].rect),
                   "a note"};
    }
    if (!view->view_refs.empty() && !nodes_only) {
      return Shown{screen(view->view_refs[static_cast<std::size_t>(pick(0, static_cast<int>(view->view_refs.size()) - 1))].rect),
                   "a view reference"};
    }
    return std::nullopt;
  }
  // A point of a shown item: its middle, inside it, a corner (a resize handle), an edge.
  Vec2 point_of(const Area& a, std::string& where) {
    switch (pick(0, 5)) {
      case 0: where = "corner"; return Vec2{pick(0, 1) ? a.max.x - 1 : a.min.x + 1, pick(0, 1) ? a.max.y - 1 : a.min.y + 1};
      case 1: where = "edge"; return Vec2{(a.min.x + a.max.x) / 2, pick(0, 1) ? a.max.y : a.min.y};
      case 2: where = "middle"; return Vec2{(a.min.x + a.max.x) / 2, (a.min.y + a.max.y) / 2};
      default: where = "inside"; return point_in(a, 0.1f);
    }
  }

  // ---- Input ----
  double now() const { return s_.ui.time(); }

  // The events all at once (a burst while a frame was drawn), or a few at a time; then the frames
  // until the loop would wait. False once the window closed.
  bool deliver(Burst& b, const std::string& what) {
    if (!push(b, what)) return false;
    // The frames after the input are quick again: a caret blinking through frames slower than
    // its blink would have the loop draw on for as long as they last.
    ImGui::GetIO().DeltaTime = kFrameSeconds;
    settled_ = s_.settle(600) && settled_;
    return !s_.closed;
  }
  // The same without waiting for the loop to rest (a pointer button is held): one frame.
  bool push(Burst& b, const std::string& what) {
    if (s_.closed) return false;
    report_action_on_abort(what);
    if (slow_frame_seconds_ > 0.0f) ImGui::GetIO().DeltaTime = slow_frame_seconds_;
    if (at_once_) {
      for (RawInput& e : b.events) s_.stream.push(std::move(e));
    } else {
      for (RawInput& e : b.events) {
        s_.stream.push(std::move(e));
        const int frames = pick(0, 2);
        for (int i = 0; i < frames && !s_.closed; ++i) s_.loop.pass();
      }
    }
    b.events.clear();
    if (!s_.closed) s_.loop.pass();
    return !s_.closed;
  }
  bool settled() const { return settled_; }
  // The frames that take the step's input last `seconds` each (0: as long as usual).
  void slow_frames(float seconds) {
    slow_frame_seconds_ = seconds;
    ImGui::GetIO().DeltaTime = seconds > 0.0f ? seconds : kFrameSeconds;
  }
  void choose_delivery() { at_once_ = pick(0, 9) < 6; }
  bool at_once() const { return at_once_; }

  std::vector<int> modifiers_for_click() {
    const int roll = pick(0, 19);
    if (roll == 0) return {GLFW_KEY_LEFT_SHIFT};
    if (roll == 1) return {GLFW_KEY_LEFT_CONTROL};
    if (roll == 2) return {GLFW_KEY_LEFT_ALT};
    return {};
  }
  std::vector<int> modifiers_for_key(bool letter) {
    const int roll = pick(0, 99);
    if (letter) {
      if (roll < 55) return {GLFW_KEY_LEFT_CONTROL};
      if (roll < 70) return {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT};
      if (roll < 78) return {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_ALT};
      if (roll < 80) return {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_ALT, GLFW_KEY_LEFT_SHIFT};
      if (roll < 85) return {GLFW_KEY_LEFT_ALT};
      return {};
    }
    if (roll < 70) return {};
    if (roll < 80) return {GLFW_KEY_LEFT_SHIFT};
    if (roll < 92) return {GLFW_KEY_LEFT_CONTROL};
    if (roll < 96) return {GLFW_KEY_LEFT_ALT};
    return {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT};
  }
  static std::string held_text(const std::vector<int>& held) {
    std::string t;
    for (int m : held) {
      t += m == GLFW_KEY_LEFT_CONTROL ? "Ctrl+" : m == GLFW_KEY_LEFT_SHIFT ? "Shift+" : m == GLFW_KEY_LEFT_ALT ? "Alt+" : "";
    }
    return t;
  }
  static void hold(Burst& b, const std::vector<int>& held) {
    for (int m : held) b.press(m);
  }
  static void let_go(Burst& b, const std::vector<int>& held) {
    for (auto m = held.rbegin(); m != held.rend(); ++m) b.release(*m);
  }

  void click(Burst& b, Vec2 at, int button, int count, const std::vector<int>& held) {
    b.move(at);
    hold(b, held);
    for (int i = 0; i < count; ++i) b.button(true, now(), button).button(false, now(), button);
    let_go(b, held);
  }
  // A press, the pointer moved over some frames (as a hand moves it; now and then a flick within
  // one frame), a release; delivered.
  bool drag(Vec2 from, Vec2 to, const std::vector<int>& held, const std::string& what) {
    Burst b;
    b.move(from);
    hold(b, held);
    b.button(true, now());
    if (!push(b, what)) return false;
    const bool flick = chance(8);
    const int moves = pick(1, 6);
    for (int i = 1; i <= moves; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(moves);
      b.move(Vec2{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
      if (!flick) {
        for (RawInput& e : b.events) s_.stream.push(std::move(e));
        b.events.clear();
        const int frames = pick(1, 3);
        for (int k = 0; k < frames && !s_.closed; ++k) s_.loop.pass();
      }
    }
    if (chance(5)) b.move(Vec2{to.x + uniform(-3, 3), to.y + uniform(-3, 3)});
    b.button(false, now());
    let_go(b, held);
    return deliver(b, what);
  }
  std::string click_kind(int& button, int& count) {
    const int roll = pick(0, 99);
    button = 0;
    count = 1;
    if (roll < 74) return "click";
    if (roll < 86) {
      count = 2;
      return "double click";
    }
    if (roll < 97) {
      button = 1;
      return "right click";
    }
    button = 2;
    return "middle click";
  }
  // The pointer wanders between the events of a burst of keys.
  void wander(Burst& b) {
    if (!chance(4)) return;
    std::vector<RawInput> mixed;
    for (RawInput& e : b.events) {
      mixed.push_back(std::move(e));
      if (chance(3)) mixed.push_back(RawPointerMove{ScreenPoint{uniform(0, display().max.x), uniform(0, display().max.y)}});
    }
    b.events = std::move(mixed);
  }

  // ---- The actions; each delivers its input and says what it did ----
  std::string click_item() {
    const ShownItem* item = any_item();
    if (item == nullptr) return click_point();
    Burst b;
    int button = 0, count = 1;
    const std::string kind = click_kind(button, count);
    const std::vector<int> held = modifiers_for_click();
    click(b, point_in(Area{vec(item->min), vec(item->max)}, 0.2f), button, count, held);
    std::string what = held_text(held) + kind + " on '" + item->label.substr(0, 60) + "'";
    deliver(b, what);
    return what;
  }
  std::string click_point() {
    std::string where;
    const Vec2 at = somewhere(where);
    Burst b;
    int button = 0, count = 1;
    const std::string kind = click_kind(button, count);
    const std::vector<int> held = modifiers_for_click();
    click(b, at, button, count, held);
    const std::string what = held_text(held) + kind + " on " + where;
    deliver(b, what);
    return what;
  }
  std::string on_canvas() {
    const std::optional<Shown> shown = shown_on_canvas();
    if (!shown) return click_point();
    std::string where;
    const Vec2 at = point_of(shown->rect, where);
    const std::vector<int> held = modifiers_for_click();
    Burst b;
    std::string what;
    if (chance(3)) {
      std::string target;
      Vec2 to;
      const std::optional<Shown> other = shown_on_canvas();
      if (other && chance(2)) {
        std::string other_where;
        to = point_of(other->rect, other_where);
        target = other->what;
      } else {
        to = Vec2{at.x + uniform(-300, 300), at.y + uniform(-200, 200)};
        target = "a point";
      }
      what = held_text(held) + "drag of " + shown->what + " (" + where + ") to " + target;
      drag(at, to, held, what);
      return what;
    } else {
      int button = 0, count = 1;
      const std::string kind = click_kind(button, count);
      click(b, at, button, count, held);
      what = held_text(held) + kind + " on " + shown->what + " (" + where + ")";
    }
    deliver(b, what);
    return what;
  }
  std::string drag_anything() {
    std::string from_what, to_what;
    const Vec2 from = somewhere(from_what);
    const Vec2 to = chance(4) ? anywhere() : somewhere(to_what);
    const std::vector<int> held = modifiers_for_click();
    const std::string what =
        held_text(held) + "drag from " + from_what + " to " + (to_what.empty() ? "anywhere" : to_what);
    drag(from, to, held, what);
    return what;
  }

  // A key with modifiers, once, a few times or held down.
  std::string press(Burst& b, int k, const std::vector<int>& held) {
    hold(b, held);
    std::string what = held_text(held) + key_name(k);
    if (chance(10)) {
      b.press(k);
      const int repeats = pick(1, 8);
      for (int i = 0; i < repeats; ++i) b.repeat(k);
      b.release(k);
      what += " held";
    } else {
      const int taps = chance(6) ? pick(2, 4) : 1;
      for (int i = 0; i < taps; ++i) b.tap(k);
      if (taps > 1) what += " x" + std::to_string(taps);
    }
    let_go(b, held);
    return what;
  }
  // The keys of a text field: its own undo and redo, selection, clipboard, caret, and leaving it.
  std::string editing_key(Burst& b) {
    using Chord = std::pair<std::vector<int>, int>;
    static const std::vector<Chord> kChords = {
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_Z}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_Z},
        {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_Z}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_Y},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_A}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_C},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_X}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_V},
        {{}, GLFW_KEY_BACKSPACE}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_BACKSPACE}, {{}, GLFW_KEY_DELETE},
        {{}, GLFW_KEY_LEFT}, {{GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_LEFT}, {{}, GLFW_KEY_RIGHT},
        {{GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_HOME}, {{}, GLFW_KEY_HOME}, {{}, GLFW_KEY_END},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_LEFT}, {{}, GLFW_KEY_UP}, {{}, GLFW_KEY_DOWN},
        {{}, GLFW_KEY_ENTER}, {{}, GLFW_KEY_ESCAPE}, {{}, GLFW_KEY_TAB}, {{GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_TAB},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_S}, {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N},
    };
    const Chord& chord = any(kChords);
    return press(b, chord.second, chord.first);
  }
  std::string key() {
    Burst b;
    std::string what;
    if (field_holds_keyboard() && chance(2)) {
      what = editing_key(b);
    } else {
      const bool letter = chance(2);
      const int k = letter ? kLetterKeys[static_cast<std::size_t>(pick(0, static_cast<int>(kLetterKeys.size()) - 1))]
                           : kOtherKeys[static_cast<std::size_t>(pick(0, static_cast<int>(kOtherKeys.size()) - 1))];
      what = press(b, k, modifiers_for_key(letter));
    }
    wander(b);
    deliver(b, what);
    return what;
  }
  std::string type() {
    Burst b;
    std::string what = "typing";
    if (chance(8)) {
      b.chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_A);
      what = "Ctrl+A, typing";
    }
    const std::string& text = any(typed_texts());
    b.type(text);
    what += " '" + text.substr(0, 30) + "'";
    if (chance(5)) {
      b.tap(GLFW_KEY_ENTER);
      what += ", Enter";
    }
    wander(b);
    deliver(b, what);
    return what;
  }
  // What a user does in a text field that holds the keyboard: a few edits (typing, selecting all,
  // undoing and redoing in the field, Backspace, the caret), and then leaves it (Enter, Escape,
  // Tab, a click elsewhere) or not; then perhaps undoes and redoes, in the field or the program.
  std::string edit_text(std::string what) {
    Burst b;
    const int edits = pick(1, 4);
    for (int i = 0; i < edits; ++i) {
      // An undo first, now and then: the field as it opened, undone.
      switch (i == 0 && chance(4) ? 4 : pick(0, 9)) {
        case 0: case 1: case 2: {
          const std::string& text = any(typed_texts());
          b.type(text);
          what += ", '" + text.substr(0, 30) + "'";
          break;
        }
        case 3:
          b.chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_A);
          what += ", Ctrl+A";
          break;
        case 4: case 5:
          b.chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_Z);
          what += ", Ctrl+Z";
          break;
        case 6:
          b.chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_Z);
          what += ", Ctrl+Shift+Z";
          break;
        default:
          what += ", " + editing_key(b);
          break;
      }
    }
    const int leave = pick(0, 9);
    if (leave < 3) {
      b.tap(GLFW_KEY_ENTER);
      what += ", Enter";
    } else if (leave < 4) {
      b.tap(GLFW_KEY_ESCAPE);
      what += ", Escape";
    } else if (leave < 5) {
      b.tap(GLFW_KEY_TAB);
      what += ", Tab";
    }
    wander(b);
    if (!deliver(b, what)) return what;
    if (leave >= 5 && leave < 7) {
      std::string where;
      click(b, somewhere(where), 0, 1, {});
      what += ", click on " + where;
      if (!deliver(b, what)) return what;
    }
    if (chance(3)) {
      const int undos = pick(1, 3);
      for (int i = 0; i < undos; ++i) b.chord(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_Z);
      what += ", Ctrl+Z x" + std::to_string(undos);
      if (chance(2)) {
        b.chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_Z);
        what += ", Ctrl+Shift+Z";
      }
      deliver(b, what);
    }
    return what;
  }
  // A node's name edited on the canvas: selected, F2 or a double click, then edited.
  std::string rename_node() {
    const std::optional<Shown> node = shown_on_canvas(true);
    if (!node) return click_item_and_edit();
    Burst b;
    const Vec2 at = point_in(node->rect, 0.3f);
    std::string what = "rename " + node->what;
    if (chance(2)) {
      click(b, at, 0, 1, {});
      b.tap(GLFW_KEY_F2);
      what += " by F2";
    } else {
      click(b, at, 0, 2, {});
      what += " by a double click";
    }
    if (!deliver(b, what)) return what;
    if (!field_holds_keyboard()) return what + " (no editor)";
    return edit_text(what);
  }
  // A widget clicked, and edited when it is a text field.
  std::string click_item_and_edit() {
    const ShownItem* item = any_item();
    if (item == nullptr) return click_point();
    Burst b;
    click(b, point_in(Area{vec(item->min), vec(item->max)}, 0.2f), 0, 1, {});
    std::string what = "edit '" + item->label.substr(0, 40) + "'";
    if (!deliver(b, what)) return what;
    if (!field_holds_keyboard()) return what + " (no field)";
    return edit_text(what);
  }
  // A widget of the last frame whose label is in `labels`.
  const ShownItem* item_labelled(const std::set<std::string, std::less<>>& labels) {
    std::vector<const ShownItem*> found;
    for (const auto& group : groups_) {
      for (const ShownItem& item : group) {
        if (labels.contains(item.label)) found.push_back(&item);
      }
    }
    return found.empty() ? nullptr : any(found);
  }
  // A point of the canvas: an empty one as likely as one on a node (to nest in it).
  std::optional<Vec2> canvas_point(std::string& what) {
    if (chance(3)) {
      if (const std::optional<Shown> node = shown_on_canvas(true)) {
        what = node->what;
        return point_in(node->rect, 0.25f);
      }
    }
    const std::optional<Area> area = canvas();
    if (!area) return std::nullopt;
    what = "the canvas";
    return point_in(*area, 0.05f);
  }
  // A palette entry that places something, then one to three clicks on the canvas, each naming
  // what it placed or not.
  std::string place_from_palette() {
    const ShownItem* entry = item_labelled(palette_labels().placing);
    if (entry == nullptr) return click_item();
    Burst b;
    const bool bulk = chance(5);
    click(b, point_in(Area{vec(entry->min), vec(entry->max)}, 0.2f), 0, bulk ? 2 : 1, {});
    std::string what = "place '" + entry->label + "'" + (bulk ? " in bulk" : "");
    if (!deliver(b, what)) return what;
    const int places = pick(1, 3);
    for (int i = 0; i < places; ++i) {
      std::string where;
      const std::optional<Vec2> at = canvas_point(where);
      if (!at) break;
      click(b, *at, 0, 1, chance(8) ? std::vector<int>{GLFW_KEY_LEFT_SHIFT} : std::vector<int>{});
      what += ", click on " + where;
      if (!deliver(b, what)) return what;
      if (!field_holds_keyboard()) continue;
      if (chance(2)) {
        what = edit_text(what);
        if (s_.closed) return what;
      }
    }
    return what;
  }
  // A palette entry that draws connections, then a drag from a node to another (or the same).
  std::string connect_nodes() {
    const ShownItem* entry = item_labelled(palette_labels().connecting);
    if (entry == nullptr) return on_canvas();
    Burst b;
    click(b, point_in(Area{vec(entry->min), vec(entry->max)}, 0.2f), 0, 1, {});
    std::string what = "connect with '" + entry->label + "'";
    if (!deliver(b, what)) return what;
    const std::optional<Shown> from = shown_on_canvas(true);
    const std::optional<Shown> to = shown_on_canvas(true);
    if (!from || !to) return what;
    what += " from " + from->what + " to " + to->what;
    if (!drag(point_in(from->rect, 0.3f), point_in(to->rect, 0.3f), {}, what)) return what;
    // The choice of a relationship, when one is offered.
    if (const std::optional<Area> popup = top_popup(); popup && chance(3) != 0) {
      click(b, point_in(*popup, 0.1f), 0, 1, {});
      what += ", a click in the popup";
      deliver(b, what);
    }
    return what;
  }

  // A click in the popup on top, and in the one that opens from it (a submenu), up to `depth`.
  std::string click_in_popups(std::string what, int depth) {
    for (int i = 0; i < depth && !s_.closed; ++i) {
      take_items();
      if (!top_group_) break;
      const ShownItem& item = any(groups_[*top_group_]);
      Burst b;
      // A submenu opens on hover; the pointer rests on it first.
      b.move(point_in(Area{vec(item.min), vec(item.max)}, 0.2f));
      if (!deliver(b, what)) break;
      if (!top_popup()) break;
      click(b, point_in(Area{vec(item.min), vec(item.max)}, 0.2f), 0, 1, {});
      what += ", '" + item.label.substr(0, 40) + "'";
      if (!deliver(b, what)) break;
    }
    return what;
  }
  // A menu of the menu bar opened and a command of it chosen, through its submenus.
  std::string menu_command() {
    if (!menu_bar_group_) return click_item();
    const ShownItem& menu = any(groups_[*menu_bar_group_]);
    Burst b;
    click(b, point_in(Area{vec(menu.min), vec(menu.max)}, 0.2f), 0, 1, {});
    std::string what = "menu '" + menu.label + "'";
    if (!deliver(b, what)) return what;
    return click_in_popups(what, 3);
  }
  // A right click on a widget or on the canvas, and a command of the menu it opens.
  std::string context_menu() {
    Burst b;
    std::string what;
    const std::optional<Shown> shown = chance(2) ? shown_on_canvas() : std::nullopt;
    if (shown) {
      click(b, point_in(shown->rect, 0.3f), 1, 1, {});
      what = "context menu of " + shown->what;
    } else if (const ShownItem* item = any_item()) {
      click(b, point_in(Area{vec(item->min), vec(item->max)}, 0.2f), 1, 1, {});
      what = "context menu of '" + item->label.substr(0, 40) + "'";
    } else {
      return click_point();
    }
    if (!deliver(b, what)) return what;
    if (!top_popup()) return what + " (none)";
    // The canvas's context menus log no widgets: a point of the popup then.
    take_items();
    if (!top_group_) {
      click(b, point_in(*top_popup(), 0.1f), 0, 1, {});
      what += ", a click in it";
      deliver(b, what);
      return what;
    }
    return click_in_popups(what, 2);
  }

  // A window that asks or shows something over the rest: answered or closed, as a user soon does.
  std::optional<std::string> leave_modal_window() {
    if (ImGui::GetTopMostPopupModal() == nullptr) return std::nullopt;
    Burst b;
    if (chance(2)) {
      b.tap(GLFW_KEY_ESCAPE);
      const std::string what = "Escape over a modal window";
      deliver(b, what);
      return what;
    }
    static const std::set<std::string, std::less<>> kAnswers = {
        "Sluiten", "Annuleren", "OK", "Niet opslaan", "Opslaan", "Maken", "Bewaren", "Vervangen", "Overschrijven"};
    const ShownItem* answer = item_labelled(kAnswers);
    if (answer == nullptr) return std::nullopt;
    click(b, point_in(Area{vec(answer->min), vec(answer->max)}, 0.2f), 0, 1, {});
    const std::string what = "answer '" + answer->label + "'";
    deliver(b, what);
    return what;
  }

  std::string wheel() {
    std::string what;
    const Vec2 at = (chance(2) && canvas()) ? point_in(*canvas(), 0.05f) : somewhere(what);
    if (what.empty()) what = "the canvas";
    std::vector<int> held;
    if (chance(4)) held = {GLFW_KEY_LEFT_CONTROL};
    else if (chance(8)) held = {GLFW_KEY_LEFT_SHIFT};
    Burst b;
    b.move(at);
    hold(b, held);
    static const float kTurns[] = {-3, -1, -0.5f, 0.5f, 1, 3};
    const float dy = kTurns[pick(0, 5)];
    const float dx = chance(5) ? kTurns[pick(0, 5)] : 0.0f;
    const int times = pick(1, 3);
    for (int i = 0; i < times; ++i) b.wheel(dx, dy);
    let_go(b, held);
    what = held_text(held) + "wheel over " + what;
    deliver(b, what);
    return what;
  }
  // A widget its pane has scrolled out of sight (below or above what the pane shows): the wheel
  // turned over the pane until it comes into sight, then it is clicked.
  std::string scroll_to_hidden_item() {
    // The windows that scroll: a widget beyond the part one of them shows was scrolled away.
    std::vector<ImRect> scrolling;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      if (w->WasActive && !w->Hidden && w->ScrollMax.y > 0.0f && w->InnerClipRect.GetHeight() >= 20.0f) {
        scrolling.push_back(w->InnerClipRect);
      }
    }
    // Behind a modal window (the toolkit's, or the program's over its backdrop) no pane takes
    // the wheel: only the windows drawn over the backdrop are reachable.
    const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    if (modal != nullptr && modal->RootWindow != nullptr) modal = modal->RootWindow;
    std::vector<ImGuiID> over_backdrop;
    bool behind_backdrop = false;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      if (!w->WasActive || w->Hidden) continue;
      if (std::string_view(w->Name).starts_with("##modal-achtergrond")) {
        behind_backdrop = true;
        over_backdrop.clear();
      } else if (behind_backdrop) {
        over_backdrop.push_back(w->RootWindow != nullptr ? w->RootWindow->ID : w->ID);
      }
    }
    std::vector<const ShownItem*> hidden;
    for (const ShownItem& item : s_.log) {
      const ImRect clip(item.clip_min, item.clip_max);
      const bool scrolls = std::any_of(scrolling.begin(), scrolling.end(), [&](const ImRect& r) {
        return std::abs(r.Min.x - clip.Min.x) <= 1.0f && std::abs(r.Min.y - clip.Min.y) <= 1.0f &&
               std::abs(r.Max.x - clip.Max.x) <= 1.0f && std::abs(r.Max.y - clip.Max.y) <= 1.0f;
      });
      const bool reachable = (modal == nullptr || item.window == modal->ID) &&
                             (!behind_backdrop || std::find(over_backdrop.begin(), over_backdrop.end(), item.window) !=
                                                      over_backdrop.end());
      const float shown = std::min(item.max.y, clip.Max.y) - std::max(item.min.y, clip.Min.y);
      if (scrolls && reachable && shown < 0.5f * (item.max.y - item.min.y)) hidden.push_back(&item);
    }
    if (hidden.empty()) return wheel();
    return scroll_to_and_click(*any(hidden));
  }
  // The wheel turned over the pane of `target` (a copy: the log changes) until it is in sight,
  // then a click on it.
  std::string scroll_to_and_click(const ShownItem target) {
    const std::string what = "scroll to '" + target.label.substr(0, 40) + "'";
    const ImRect clip(target.clip_min, target.clip_max);
    // The pointer comes to rest over the pane itself, not over a list inside it that scrolls on
    // its own (and a wheel turned in the frame the pointer leaves a widget that takes the wheel,
    // the canvas, is that widget's).
    bool over_pane = false;
    for (int attempt = 0; attempt < 8 && !over_pane; ++attempt) {
      Burst rest;
      rest.move(point_in(Area{vec(clip.Min), vec(clip.Max)}, 0.05f));
      if (!deliver(rest, what)) return what;
      const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
      over_pane = hovered != nullptr && std::abs(hovered->InnerClipRect.Min.y - clip.Min.y) <= 1.0f &&
                  std::abs(hovered->InnerClipRect.Max.y - clip.Max.y) <= 1.0f;
    }
    if (!over_pane) return what + " (the pane is covered)";
    float last_y = target.min.y;
    int stuck = 0;
    for (int turn = 0; turn < 40 && !s_.closed; ++turn) {
      // The same widget: of its label, in the same pane, the one nearest to where it was.
      const ShownItem* now_at = nullptr;
      for (const ShownItem& item : s_.log) {
        if (item.window != target.window || item.label != target.label || item.clip_min.x != target.clip_min.x ||
            item.clip_max.x != target.clip_max.x || item.min.x != target.min.x) {
          continue;
        }
        if (now_at == nullptr || std::abs(item.min.y - last_y) < std::abs(now_at->min.y - last_y)) now_at = &item;
      }
      if (now_at == nullptr) return what + " (gone)";
      stuck = turn > 0 && now_at->min.y == last_y ? stuck + 1 : 0;
      if (stuck == 3) return what + " (the pane does not scroll)";
      last_y = now_at->min.y;
      // In sight once at least half of it shows: it is clicked there.
      const float top = std::max(now_at->min.y, now_at->clip_min.y), bottom = std::min(now_at->max.y, now_at->clip_max.y);
      if (bottom - top >= 0.5f * (now_at->max.y - now_at->min.y)) {
        Burst b;
        click(b, point_in(Area{Vec2{now_at->min.x, top}, Vec2{now_at->max.x, bottom}}, 0.2f), 0, 1, {});
        deliver(b, what);
        return what;
      }
      Burst b;
      b.wheel(0.0f, now_at->max.y > now_at->clip_max.y ? -1.0f : 1.0f);
      if (!deliver(b, what)) return what;
    }
    return what + " (not reached)";
  }
  // A node of the view clicked, then a widget of the Properties pane (the pane of its
  // "Impactanalyse…" button), scrolled into sight when needed, clicked and, a field, edited.
  std::string node_then_properties() {
    const std::optional<Shown> shown = shown_on_canvas(true);
    if (!shown) return click_item();
    Burst b;
    click(b, point_in(shown->rect, 0.3f), 0, 1, {});
    std::string what = "click on " + shown->what;
    if (!deliver(b, what)) return what;
    const ShownItem* anchor = nullptr;
    for (const ShownItem& item : s_.log) {
      if (item.label == "Impactanalyse\u2026") anchor = &item;
    }
    if (anchor == nullptr) return what + " (no properties)";
    std::vector<const ShownItem*> pane;
    for (const ShownItem& item : s_.log) {
      if (item.window == anchor->window && item.clip_min.x == anchor->clip_min.x && item.clip_max.x == anchor->clip_max.x &&
          item.clip_min.y == anchor->clip_min.y && item.max.y - item.min.y >= 1.0f) {
        pane.push_back(&item);
      }
    }
    if (pane.empty()) return what;
    what += ", " + scroll_to_and_click(*any(pane));
    if (s_.closed || !field_holds_keyboard()) return what;
    return edit_text(what);
  }
  std::string hover() {
    std::string what;
    Burst b;
    b.move(somewhere(what));
    what = "pointer to " + what;
    deliver(b, what);
    return what;
  }
  std::string event(RawInput raw, std::string what) {
    Burst b;
    b.event(std::move(raw));
    deliver(b, what);
    return what;
  }

 private:
  MonkeyRun& run_;
  Session& s_;
  std::vector<std::vector<ShownItem>> groups_;
  std::optional<std::size_t> top_group_;
  std::optional<std::size_t> menu_bar_group_;
  bool at_once_ = true;
  bool settled_ = true;
  float slow_frame_seconds_ = 0.0f;
};

MonkeyStep MonkeyRun::step() {
  ++steps_;
  report_step_on_abort(seed_, steps_);
  MonkeyStep out;
  out.number = steps_;
  Session& s = *session_;
  Actions act(*this);
  act.choose_delivery();

  ImGuiIO& io = ImGui::GetIO();
  const bool slow_frames = act.chance(10);
  if (slow_frames) act.slow_frames(act.uniform(0.08f, 0.6f));

  std::string what;
  bool restart = false;
  const int roll = act.pick(0, 999);
  std::optional<std::string> left;
  if (act.chance(6) && (left = act.leave_modal_window())) {
    what = *left;
  } else if (roll < 200) {
    what = act.click_item();
  } else if (roll < 260) {
    what = act.click_point();
  } else if (roll < 290) {
    what = act.context_menu();
  } else if (roll < 360) {
    what = act.on_canvas();
  } else if (roll < 420) {
    what = act.place_from_palette();
  } else if (roll < 445) {
    what = act.connect_nodes();
  } else if (roll < 470) {
    what = act.chance(3) ? act.drag_anything() : act.menu_command();
  } else if (roll < 590) {
    what = act.key();
  } else if (roll < 650) {
    what = act.type();
  } else if (roll < 750) {
    what = act.rename_node();
  } else if (roll < 850) {
    what = act.chance(3) ? act.node_then_properties() : act.click_item_and_edit();
  } else if (roll < 885) {
    what = act.chance(2) ? act.scroll_to_hidden_item() : act.wheel();
  } else if (roll < 900) {
    what = act.hover();
  } else if (roll < 930) {
    // Time passes: the next timers, or long enough for the settings save.
    if (act.chance(3)) {
      s.ui.pass_time(act.uniform(5.0f, 35.0f));
      what = act.event(RawPointerMove{ScreenPoint{act.anywhere().x, act.anywhere().y}}, "a long wait, then the pointer moves");
    } else {
      const int timers = act.pick(1, 4);
      for (int i = 0; i < timers && !s.closed; ++i) s.loop.wait_for_timer();
      what = "time passes (" + std::to_string(timers) + " timers)";
    }
  } else if (roll < 940) {
    act.event(RawFocus{false}, "");
    what = act.event(RawFocus{true}, "the window loses the focus and gets it back");
  } else if (roll < 943) {
    what = act.event(CloseRequested{}, "the window's close button");
  } else if (roll < 956) {
    std::vector<std::string> paths{files_->any_file(random_).string()};
    if (act.chance(4)) paths.push_back(files_->any_file(random_).string());
    const std::string first = paths.front();
    what = act.event(FilesDropped{std::move(paths)}, "files dropped: " + first);
  } else if (roll < 964) {
    const std::optional<std::filesystem::path>& path = s.app->state().current_path;
    if (path && path->string().starts_with(files_->folder().string())) {
      files_->change_on_disk(*path, random_);
      what = "the model file changes on disk";
    } else {
      what = act.hover();
    }
  } else if (roll < 970) {
    static const ImVec2 kSizes[] = {{1200, 800}, {1000, 700}, {1600, 1000}, {640, 480}, {1280, 1024}};
    io.DisplaySize = kSizes[act.pick(0, 4)];
    what = act.event(RawPointerMove{ScreenPoint{act.anywhere().x, act.anywhere().y}},
                     "the window gets the size " + std::to_string(static_cast<int>(io.DisplaySize.x)) + "x" +
                         std::to_string(static_cast<int>(io.DisplaySize.y)));
  } else if (roll < 973) {
    restart = true;
    what = "the program ends and starts again";
  } else {
    what = act.key();
  }
  if (!act.at_once()) what += " (slowly)";
  if (slow_frames) what += " (slow frames)";
  out.action = what;
  io.DeltaTime = kFrameSeconds;
  const bool settled = act.settled() && s.settle(600);

  if (!settled) {
    out.fault = "the run loop does not come to rest: it keeps drawing frames of cause '" +
                std::string(wake_cause_name(session_->loop.last_cause())) + "'" + busy_with();
  } else if (s.closed) {
    out.action += "; the window closed";
    session_->app->save(session_->ui.store());
    start_session(!act.chance(5));
    ++coverage_.restarts;
  } else if (restart) {
    session_->app->save(session_->ui.store());
    start_session(!act.chance(5));
    ++coverage_.restarts;
  } else {
    const int frames_before = session_->loop.frames_drawn();
    out.redraw = session_->loop.redraw_differs();
    if (session_->loop.frames_drawn() != frames_before) ++coverage_.redraws_compared;
    if (!out.redraw.empty()) ++redraw_faults_;
  }
  if (out.fault.empty()) out.fault = check_after_step();
  out.changed = note_coverage();
  return out;
}

bool MonkeyRun::note_coverage() {
  const AppState& state = session_->app->state();
  MonkeyCoverage& c = coverage_;
  std::string text = document_to_json(state.document);
  const bool changed = text != last_text_;
  if (changed) ++c.document_changes;
  last_text_ = std::move(text);
  if (ImGui::GetIO().WantTextInput) ++c.field_steps;
  if (const Diagram* view = current_diagram(state)) ++c.notation_steps[static_cast<std::size_t>(view->notation)];
  const auto open = [&](const char* name, bool is_open) {
    if (is_open) ++c.windows[name];
  };
  open("template picker", state.template_picker.has_value());
  open("save as template", state.save_template_dialog.has_value());
  open("impact", state.impact.has_value());
  open("RACI matrix", state.raci_dialog.has_value());
  open("decision table", state.decision_table.has_value());
  open("validation", state.validation_open);
  open("import report", !state.import_messages.empty());
  open("unsaved changes", state.pending_action.has_value());
  open("file changed on disk", state.overwrite_question.has_value());
  open("clean-up", state.cleanup.has_value());
  open("search", state.search.has_value());
  open("export of all views", state.export_run.has_value());
  return changed;
}

std::string MonkeyCoverage::text() const {
  std::string t = std::to_string(document_changes) + " document changes, " + std::to_string(field_steps) +
                  " steps in a text field, " + std::to_string(dialogs) + " native dialogs, " + std::to_string(restarts) +
                  " restarts, " + std::to_string(redraws_compared) + " redraws compared; views current:";
  static const char* const kNotations[] = {"ArchiMate", "BPMN", "ERD", "organigram", "DMN", "RACI"};
  for (std::size_t n = 0; n < notation_steps.size(); ++n) t += std::string(" ") + kNotations[n] + " " + std::to_string(notation_steps[n]);
  t += "; windows open:";
  for (const auto& [name, steps] : windows) t += " " + name + " " + std::to_string(steps);
  return t;
}

std::string MonkeyRun::busy_with() const {
  const AppState& state = session_->app->state();
  std::string busy;
  if (layout_settling()) {
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      if (!window->Active) continue;
      if (window->Appearing || window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
          window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0) {
        busy += ", the window '" + std::string(window->Name) + "' lays itself out (" +
                (window->Appearing ? "appearing " : "") + std::to_string(window->HiddenFramesCanSkipItems) + " " +
                std::to_string(window->HiddenFramesCannotSkipItems) + " " + std::to_string(window->AutoFitFramesX) + " " +
                std::to_string(window->AutoFitFramesY) + ")";
      }
    }
  }
  {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = 0; i < g.TabBars.GetMapSize(); ++i) {
      const ImGuiTabBar* bar = g.TabBars.TryGetMapData(i);
      if (bar != nullptr && bar->PrevFrameVisible == g.FrameCount && bar->ScrollingAnim != bar->ScrollingTarget)
        busy += ", a tab bar scrolls from " + std::to_string(bar->ScrollingAnim) + " to " + std::to_string(bar->ScrollingTarget);
    }
  }
  if (state.snapshot_countdown > 0) busy += ", the undo countdown at " + std::to_string(state.snapshot_countdown);
  if (session_->ui.input().pointer_down()) busy += ", a pointer button held";
  if (state.dragged_pane) busy += ", a pane's tab dragged";
  if (state.quit_confirmed) busy += ", the quit confirmed";
  if (state.export_run) busy += ", an export of all views under way";
  if (session_->app->reading_start_up_file()) busy += ", the start-up file being read";
  return busy;
}

std::string MonkeyRun::check_after_step() {
  const AppState& state = session_->app->state();
  if (std::string fault = document_fault(state.document); !fault.empty()) return fault;
  return bookkeeping_fault(state);
}

}  // namespace korvane::testing
