// input_to_screen: sends input through the X server as hands do (XTest
// pointer moves, buttons, keys) and times, on the server's clock, from the
// input until regions of the screen show what the input should change.
//
//   input_to_screen [--timeout SECONDS] [--shot FILE.png] [--keep PREFIX] MARK... INPUT...
//   input_to_screen floor X,Y
//   input_to_screen shot FILE.png [X,Y,WxH]
//
// INPUT is move:X,Y, click:BUTTON, double:BUTTON or key:KEYS (xdotool-like
// names joined by '+', such as ctrl+s); they are sent in order, and the time
// starts once the last has reached the server. With no INPUT the marks are
// only waited for, timed from now. MARK is NAME@X,Y,WxH:COND with
// COND one of
//   differ      a pixel differs from the previous mark's look (or the input's)
//   all=RRGGBB  every pixel has that colour
//   any=RRGGBB  some pixel has it
//   none=RRGGBB no pixel has it
//   varied      not every pixel has the same colour (a picture, not a fill)
// Marks with the same name must all hold at once; names are met in the order
// given, each after the one before. One line "NAME MILLISECONDS" is printed
// per name. When a name is not met within the timeout the screen goes to the
// --shot file and the exit code is 1. With --keep the screen as each name is
// met goes to PREFIX-NAME.png, to see that the marks catch what they mean.
//
// "floor" times the measuring itself: a trivial window of this tool's own at
// X,Y, in a process of its own that holds the keyboard, turns to the change
// colour on a key; the time until that shows is what any step costs at least.
//
// The screen is looked at again after every damage the server reports, so
// no look waits on a guessed interval, and the time of a look that shows the
// change is the server's time of a request sent just after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* dpy;
Window root, stamp_window;
Atom stamp_atom;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Check {
  std::string name;
  Rect rect;
  enum Kind { kDiffer, kAll, kAny, kNone, kVaried } kind = kDiffer;
  uint32_t colour = 0;
  std::vector<uint32_t> before;  // the region at the previous mark, for Differ
};

struct Input {
  enum Kind { kMove, kClick, kDouble, kKey } kind = kMove;
  int x = 0, y = 0, button = 0;
  std::vector<KeyCode> keys;
};

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "input_to_screen: %s\n", why.c_str());
  std::exit(2);
}

bool parse_rect(const char* text, Rect* r) {
  return std::sscanf(text, "%d,%d,%dx%d", &r->x, &r->y, &r->w, &r->h) == 4 && r->w > 0 && r->h > 0;
}

// The region's pixels as 0xRRGGBB, row by row.
std::vector<uint32_t> look(const Rect& r) {
  XImage* image = XGetImage(dpy, root, r.x, r.y, r.w, r.h, AllPlanes, ZPixmap);
  if (!image) die("cannot read the screen region");
  std::vector<uint32_t> pixels(size_t(r.w) * r.h);
  const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                     image->green_mask == 0xff00 && image->blue_mask == 0xff;
  for (int y = 0; y < r.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
    for (int x = 0; x < r.w; ++x) {
      uint32_t p;
      if (plain) {
        p = row[x] & 0xffffff;
      } else {
        unsigned long v = XGetPixel(image, x, y);
        auto part = [v](unsigned long mask) {
          int shift = 0;
          while (mask && !(mask & 1)) mask >>= 1, ++shift;
          return uint32_t(mask ? ((v >> shift) & mask) * 255 / mask : 0);
        };
        p = part(image->red_mask) << 16 | part(image->green_mask) << 8 | part(image->blue_mask);
      }
      pixels[size_t(y) * r.w + x] = p;
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool holds(const Check& c, const std::vector<uint32_t>& pixels) {
  switch (c.kind) {
    case Check::kDiffer: return pixels != c.before;
    case Check::kAll:
      for (uint32_t p : pixels)
        if (p != c.colour) return false;
      return true;
    case Check::kAny:
      for (uint32_t p : pixels)
        if (p == c.colour) return true;
      return false;
    case Check::kNone:
      for (uint32_t p : pixels)
        if (p == c.colour) return false;
      return true;
    case Check::kVaried:
      for (uint32_t p : pixels)
        if (p != pixels[0]) return true;
      return false;
  }
  return false;
}

// The server's time now: the time stamp of a property change on our own
// window, which the server makes after every request sent before it.
Time server_time() {
  XChangeProperty(dpy, stamp_window, stamp_atom, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  XWindowEvent(dpy, stamp_window, PropertyChangeMask, &e);
  return e.xproperty.time;
}

void write_png(const std::string& path, const Rect& r, const std::vector<uint32_t>& pixels) {
  std::vector<unsigned char> raw;
  raw.reserve(size_t(r.h) * (r.w * 3 + 1));
  for (int y = 0; y < r.h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < r.w; ++x) {
      uint32_t p = pixels[size_t(y) * r.w + x];
      raw.push_back(p >> 16), raw.push_back(p >> 8 & 0xff), raw.push_back(p & 0xff);
    }
  }
  uLongf size = compressBound(raw.size());
  std::vector<unsigned char> packed(size);
  compress2(packed.data(), &size, raw.data(), raw.size(), Z_BEST_SPEED);
  packed.resize(size);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) die("cannot write " + path);
  auto put32 = [f](uint32_t v) {
    const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                 static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    std::fwrite(be, 1, 4, f);
  };
  auto chunk = [f, &put32](const char* kind, const std::vector<unsigned char>& data) {
    put32(uint32_t(data.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kind), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), data.size());
    std::fwrite(kind, 1, 4, f);
    std::fwrite(data.data(), 1, data.size(), f);
    put32(uint32_t(crc));
  };
  std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
  std::vector<unsigned char> header = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};
  for (int i = 0; i < 4; ++i) header[i] = r.w >> (24 - 8 * i), header[4 + i] = r.h >> (24 - 8 * i);
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  std::fclose(f);
}

Rect whole_screen() {
  return {0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))};
}

std::vector<KeyCode> parse_keys(const std::string& text) {
  std::vector<KeyCode> keys;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('+', start + 1);  // a lone "+" is the key itself
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    if (name == "alt") name = "Alt_L";
    if (name == "super") name = "Super_L";
    if (name == "+") name = "plus";
    KeySym sym = XStringToKeysym(name.c_str());
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) die("no key named '" + name + "'");
    keys.push_back(code);
    start = end + 1;
  }
  return keys;
}

void send(const Input& in) {
  switch (in.kind) {
    case Input::kMove: XTestFakeMotionEvent(dpy, -1, in.x, in.y, CurrentTime); break;
    case Input::kDouble:
      XTestFakeButtonEvent(dpy, in.button, True, CurrentTime);
      XTestFakeButtonEvent(dpy, in.button, False, CurrentTime);
      [[fallthrough]];
    case Input::kClick:
      XTestFakeButtonEvent(dpy, in.button, True, CurrentTime);
      XTestFakeButtonEvent(dpy, in.button, False, CurrentTime);
      break;
    case Input::kKey:
      for (KeyCode k : in.keys) XTestFakeKeyEvent(dpy, k, True, CurrentTime);
      for (auto k = in.keys.rbegin(); k != in.keys.rend(); ++k) XTestFakeKeyEvent(dpy, *k, False, CurrentTime);
      break;
  }
}

void open_display() {
  dpy = XOpenDisplay(nullptr);
  if (!dpy) die("cannot open the display");
  int ev, err, major, minor;
  if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) die("the server has no XTest");
  root = DefaultRootWindow(dpy);
  stamp_window = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy, stamp_window, PropertyChangeMask);
  stamp_atom = XInternAtom(dpy, "INPUT_TO_SCREEN_STAMP", False);
}

// Sends the inputs and reports when each mark is met; 0, or 1 on a timeout.
int time_marks(std::vector<Check>& checks, const std::vector<Input>& inputs, int timeout_ms,
               const std::string& shot, const std::string& keep) {
  int damage_event, damage_error;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) die("the server has no DAMAGE");
  Damage damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);

  for (Check& c : checks)
    if (c.kind == Check::kDiffer) c.before = look(c.rect);
  // A first mark that already holds would time nothing.
  bool already = !inputs.empty();
  for (const Check& c : checks)
    if (already && c.name == checks[0].name) already = holds(c, look(c.rect));
  if (already) die("'" + checks[0].name + "' holds before the input");
  for (const Input& in : inputs) send(in);
  const Time start = server_time();

  size_t first = 0;  // the first check of the mark looked for
  while (first < checks.size()) {
    size_t end = first;
    while (end < checks.size() && checks[end].name == checks[first].name) ++end;
    // Damage done from here on is reported, so a change after this look
    // wakes the next one.
    XDamageSubtract(dpy, damage, None, None);
    std::vector<std::vector<uint32_t>> seen;
    bool met = true;
    for (size_t i = first; i < end; ++i) {
      seen.push_back(look(checks[i].rect));
      met = met && holds(checks[i], seen.back());
    }
    if (met) {
      const Time now = server_time();
      std::printf("%s %lu\n", checks[first].name.c_str(), (unsigned long)(uint32_t(now - start)));
      std::fflush(stdout);
      // The next mark's "differ" counts from this look.
      for (size_t i = end; i < checks.size(); ++i)
        if (checks[i].kind == Check::kDiffer) checks[i].before = look(checks[i].rect);
      if (!keep.empty()) write_png(keep + "-" + checks[first].name + ".png", whole_screen(), look(whole_screen()));
      first = end;
      continue;
    }
    // Wait for the next damage report, or the end of the patience.
    bool damaged = false;
    while (!damaged) {
      while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == damage_event + XDamageNotify) damaged = true;
      }
      if (damaged) break;
      const Time now = server_time();
      const long left = timeout_ms - long(uint32_t(now - start));
      if (left <= 0) {
        std::fprintf(stderr, "input_to_screen: '%s' did not show within %d ms\n", checks[first].name.c_str(),
                     timeout_ms);
        if (!shot.empty()) write_png(shot, whole_screen(), look(whole_screen()));
        return 1;
      }
      // Events read in with the time stamp are in the queue, not on the socket.
      if (XQLength(dpy) > 0) continue;
      pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, int(left));
    }
  }
  XDamageDestroy(dpy, damage);
  return 0;
}

// The trivial window: its own connection, a 16 x 16 grey square that holds
// the keyboard and turns to the change colour on the first key press.
constexpr uint32_t kGrey = 0x808080, kChange = 0xff00ff;

void trivial_window(int x, int y, int ready_fd, int done_fd) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) _exit(2);
  XSetWindowAttributes a;
  a.override_redirect = True;
  a.background_pixel = kGrey;
  a.event_mask = KeyPressMask | ExposureMask;
  Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, 16, 16, 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  XMapRaised(d, w);
  XEvent e;
  XWindowEvent(d, w, ExposureMask, &e);
  // Another client's grab (an open menu) ends by itself; a few tries suffice.
  int tries = 0;
  while (XGrabKeyboard(d, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
    if (++tries == 200) _exit(3);
    usleep(5000);
  }
  XSync(d, False);
  char byte = 1;
  if (write(ready_fd, &byte, 1) != 1) _exit(2);
  XWindowEvent(d, w, KeyPressMask, &e);
  XSetWindowBackground(d, w, kChange);
  XClearWindow(d, w);
  XFlush(d);
  if (read(done_fd, &byte, 1) < 0) _exit(2);  // the parent closes it when it has seen the change
  XUngrabKeyboard(d, CurrentTime);
  XCloseDisplay(d);
  _exit(0);
}

int floor_time(int x, int y, int timeout_ms) {
  int ready[2], done[2];
  if (pipe(ready) || pipe(done)) die("no pipe");
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]), close(done[1]);
    trivial_window(x, y, ready[1], done[0]);
  }
  close(ready[1]), close(done[0]);
  char byte;
  if (read(ready[0], &byte, 1) != 1) die("the trivial window did not start");
  std::vector<Check> checks(1);
  checks[0].name = "floor";
  checks[0].rect = {x, y, 16, 16};
  checks[0].kind = Check::kAll;
  checks[0].colour = kChange;
  Input key;
  key.kind = Input::kKey;
  key.keys = parse_keys("space");
  int rc = time_marks(checks, {key}, timeout_ms, "", "");
  close(done[1]);
  int status;
  waitpid(child, &status, 0);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int timeout_ms = 60000;
  std::string shot, keep;
  while (args.size() >= 2 && (args[0] == "--timeout" || args[0] == "--shot" || args[0] == "--keep")) {
    if (args[0] == "--timeout") timeout_ms = int(std::atof(args[1].c_str()) * 1000);
    else (args[0] == "--shot" ? shot : keep) = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty())
    die("usage: input_to_screen [--timeout S] [--shot FILE] [--keep PREFIX] MARK... [INPUT...] | floor X,Y | shot FILE [X,Y,WxH]");
  open_display();

  if (args[0] == "shot") {
    Rect r = whole_screen();
    if (args.size() < 2 || (args.size() > 2 && !parse_rect(args[2].c_str(), &r))) die("shot FILE [X,Y,WxH]");
    write_png(args[1], r, look(r));
    return 0;
  }
  if (args[0] == "floor") {
    int x, y;
    if (args.size() != 2 || std::sscanf(args[1].c_str(), "%d,%d", &x, &y) != 2) die("floor X,Y");
    return floor_time(x, y, timeout_ms);
  }

  std::vector<Check> checks;
  std::vector<Input> inputs;
  for (const std::string& a : args) {
    size_t at = a.find('@');
    if (at != std::string::npos) {
      Check c;
      c.name = a.substr(0, at);
      size_t colon = a.find(':', at);
      if (colon == std::string::npos || !parse_rect(a.substr(at + 1, colon - at - 1).c_str(), &c.rect))
        die("bad mark '" + a + "'");
      std::string cond = a.substr(colon + 1);
      if (cond == "differ" || cond == "varied") {
        c.kind = cond == "differ" ? Check::kDiffer : Check::kVaried;
      } else if (cond.size() == 10 && cond[3] == '=') {
        std::string kind = cond.substr(0, 3);
        if (kind != "all" && kind != "any") die("bad condition '" + cond + "'");
        c.kind = kind == "all" ? Check::kAll : Check::kAny;
        c.colour = uint32_t(std::strtoul(cond.c_str() + 4, nullptr, 16));
      } else if (cond.size() == 11 && cond.compare(0, 5, "none=") == 0) {
        c.kind = Check::kNone;
        c.colour = uint32_t(std::strtoul(cond.c_str() + 5, nullptr, 16));
      } else {
        die("bad condition '" + cond + "'");
      }
      // A name's checks are looked at together: keep them next to each other.
      auto same = checks.end();
      for (auto i = checks.begin(); i != checks.end(); ++i)
        if (i->name == c.name) same = i + 1;
      checks.insert(same, c);
      continue;
    }
    size_t colon = a.find(':');
    std::string kind = a.substr(0, colon), value = colon == std::string::npos ? "" : a.substr(colon + 1);
    Input in;
    if (kind == "move" && std::sscanf(value.c_str(), "%d,%d", &in.x, &in.y) == 2) {
      in.kind = Input::kMove;
    } else if ((kind == "click" || kind == "double") && (in.button = std::atoi(value.c_str())) > 0) {
      in.kind = kind == "click" ? Input::kClick : Input::kDouble;
    } else if (kind == "key" && !value.empty()) {
      in.kind = Input::kKey;
      in.keys = parse_keys(value);
    } else {
      die("bad input '" + a + "'");
    }
    inputs.push_back(in);
  }
  if (checks.empty()) die("needs at least one mark");
  return time_marks(checks, inputs, timeout_ms, shot, keep);
}
