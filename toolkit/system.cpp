#include "toolkit/system.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <ctime>

#include "toolkit/internal.h"

namespace tk {

namespace {
bool instant = false;
long long paused = 0;
std::function<TimeOfDay()> clock_override;

gboolean wake(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return FALSE;
}

void new_session(gpointer) { setsid(); }

// A window that the window manager never puts up holds the program no longer.
constexpr guint kMostWaitForShowingMs = 5000;

// Asks the X server itself: GDK counts a window as shown once it has asked
// for it. Events that came before the answer are handled first, so that
// whoever waits for the window's map event has seen it too.
bool on_screen(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (!gdk) return false;
  XWindowAttributes attributes;
  gdk_error_trap_push();
  const Status known =
      XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &attributes);
  gdk_error_trap_pop();
  if (!known || attributes.map_state != IsViewable) return false;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return true;
}

// Runs GTK's loop until the window is on screen (or gone, or hidden, or the
// window manager has not put it up in time); true when it is on screen.
bool wait_until_on_screen(int window) {
  bool given_up = false;
  const guint timer = g_timeout_add(kMostWaitForShowingMs, wake, &given_up);
  bool shown = false;
  for (detail::WindowRec* w; !given_up && (w = detail::find_window(window)) &&
                             gtk_widget_get_visible(w->window) && !(shown = on_screen(w->window));)
    gtk_main_iteration_do(TRUE);
  if (!given_up) g_source_remove(timer);
  return shown;
}
}  // namespace

void pause(int ms) {
  if (ms <= 0) return;
  paused += ms;
  if (instant) return;
  // GLib counts a timeout from when its loop last read the clock, which may
  // be a while before this call: the end is taken from the clock now.
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  for (gint64 left; (left = end - g_get_monotonic_time()) > 0;) {
    bool done = false;
    g_timeout_add(guint((left + 999) / 1000), wake, &done);
    while (!done) gtk_main_iteration_do(TRUE);
  }
}

void pause_shown(int window, int ms) {
  if (ms <= 0) return;
  if (!instant) wait_until_on_screen(window);
  pause(ms);
}

void wait_until_drawn(int window) {
  if (!wait_until_on_screen(window)) return;
  // The expose events of the showing came before the X server's answer
  // that it is viewable and have been handled: what they asked to draw is
  // drawn now, and the round trip sees it done on the server.
  GtkWidget* gw = detail::find_window(window)->window;
  gdk_window_process_updates(gtk_widget_get_window(gw), TRUE);
  gdk_display_sync(gtk_widget_get_display(gw));
}

void set_instant_pause(bool on) { instant = on; }
long long total_paused_ms() { return paused; }

TimeOfDay time_of_day() {
  if (clock_override) return clock_override();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

void set_clock(std::function<TimeOfDay()> clock) { clock_override = std::move(clock); }

bool run_detached(const std::string& program, const std::string& argument) {
  if (program.empty()) return false;
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(argument.c_str()), nullptr};
  // Without DO_NOT_REAP_CHILD GLib reaps the child itself; the new session
  // keeps it alive when this program ends.
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, new_session, nullptr, nullptr,
                       nullptr);
}

bool show_file(const std::string& path, std::string& why) {
  gchar* here = g_get_current_dir();
  gchar* absolute = g_path_is_absolute(path.c_str()) ? g_strdup(path.c_str())
                                                     : g_build_filename(here, path.c_str(), nullptr);
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(absolute, nullptr, &error);
  const bool shown = uri && gtk_show_uri(nullptr, uri, GDK_CURRENT_TIME, &error);
  if (!shown) why = error ? error->message : "";
  if (error) g_error_free(error);
  g_free(uri);
  g_free(absolute);
  g_free(here);
  return shown;
}

}  // namespace tk
