// The widget table, placing, and the operations every kind of widget shares.
#include "toolkit/widgets.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

#include "toolkit/gtk_access.h"
#include "toolkit/internal.h"

namespace tk {
namespace detail {

std::map<int, std::unique_ptr<WidgetRec>> widgets;
LastCreated last_created;

namespace {
unsigned long next_serial = 1;
int next_widget = kFirstDynamicNumber;
}

WidgetRec::~WidgetRec() {
  unindex_widget(*this);
  if (store) g_object_unref(store);
}

WidgetRec* find_widget(int number) {
  auto it = widgets.find(number);
  return it == widgets.end() ? nullptr : it->second.get();
}

WidgetRec* find_widget(int number, WidgetKind kind) {
  WidgetRec* rec = find_widget(number);
  return rec && rec->kind == kind ? rec : nullptr;
}

// ---- where widgets sit ----
// Each area's widgets by bands of rows, so that finding the widgets beside one
// costs in proportion to its neighbours, not to every widget of the program.
namespace {

constexpr int kBand = 64;
// A widget over more bands than this is kept apart and met by every search.
constexpr long long kMostBands = 64;

struct AreaIndex {
  std::unordered_map<long long, std::vector<WidgetRec*>> bands;
  std::vector<WidgetRec*> tall;
};

// Never destroyed: records may outlive it at exit otherwise.
std::unordered_map<GtkWidget*, AreaIndex>& area_index() {
  static auto* index = new std::unordered_map<GtkWidget*, AreaIndex>;
  return *index;
}

long long band_of(long long y) { return y >= 0 ? y / kBand : -((-y + kBand - 1) / kBand); }

// The bands a spot covers (one at least, for a widget of no height).
std::pair<long long, long long> bands_of(const Spot& s) {
  return {band_of(s.y), band_of(s.y + std::max(1LL, (long long)s.h) - 1)};
}

void drop(std::vector<WidgetRec*>& list, const WidgetRec* rec) {
  auto it = std::find(list.begin(), list.end(), rec);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
}

}  // namespace

Spot spot_of(const WidgetRec& rec) { return Spot{rec.parent_area, rec.x, rec.y, rec.w, rec.h}; }

bool same_spot(const Spot& a, const Spot& b) {
  return a.area == b.area && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool overlap_in_rows(const Spot& a, const Spot& b) { return a.y < b.y + b.h && b.y < a.y + a.h; }

void index_widget(WidgetRec& rec) {
  if (rec.indexed || !rec.parent_area) return;
  rec.indexed = true;
  rec.indexed_at = spot_of(rec);
  AreaIndex& area = area_index()[rec.parent_area];
  auto [first, last] = bands_of(rec.indexed_at);
  if (last - first >= kMostBands) {
    area.tall.push_back(&rec);
    return;
  }
  for (long long b = first; b <= last; ++b) area.bands[b].push_back(&rec);
}

void unindex_widget(WidgetRec& rec) {
  if (!rec.indexed) return;
  rec.indexed = false;
  auto found = area_index().find(rec.indexed_at.area);
  if (found == area_index().end()) return;
  AreaIndex& area = found->second;
  auto [first, last] = bands_of(rec.indexed_at);
  if (last - first >= kMostBands) {
    drop(area.tall, &rec);
  } else {
    for (long long b = first; b <= last; ++b) {
      auto band = area.bands.find(b);
      if (band == area.bands.end()) continue;
      drop(band->second, &rec);
      if (band->second.empty()) area.bands.erase(band);
    }
  }
  if (area.bands.empty() && area.tall.empty()) area_index().erase(found);
}

void for_each_in_rows(const Spot& at, const std::function<void(const WidgetRec&)>& visit) {
  auto found = area_index().find(at.area);
  if (found == area_index().end()) return;
  const AreaIndex& area = found->second;
  for (const WidgetRec* rec : area.tall) visit(*rec);
  auto [first, last] = bands_of(at);
  if (last - first >= kMostBands) {
    // A tall spot: every widget of the area, each once.
    for (const auto& [b, list] : area.bands)
      for (const WidgetRec* rec : list)
        if (b == bands_of(rec->indexed_at).first) visit(*rec);
    return;
  }
  for (long long b = first; b <= last; ++b) {
    auto band = area.bands.find(b);
    if (band == area.bands.end()) continue;
    // A widget over several bands is met once, in the first band both share.
    for (const WidgetRec* rec : band->second)
      if (b == std::max(first, bands_of(rec->indexed_at).first)) visit(*rec);
  }
}

GtkWidget* current_area(int* window) {
  while (!places.empty()) {
    Place& p = places.back();
    WindowRec* w = find_window(p.window);
    if (!w) {
      places.pop_back();
      continue;
    }
    if (p.widget < 0) {
      *window = p.window;
      return w->area;
    }
    WidgetRec* rec = find_widget(p.widget);
    if (!rec || rec->serial != p.serial) {
      places.pop_back();
      continue;
    }
    *window = p.window;
    if (rec->kind == WidgetKind::Panel) {
      if (p.tab >= 0 && p.tab < int(rec->pages.size())) return rec->pages[size_t(p.tab)];
      return nullptr;  // a panel with no tab yet takes no widgets
    }
    return rec->area;
  }
  return nullptr;
}

namespace {

void on_destroy(GtkWidget* outer, gpointer data) {
  auto it = widgets.find(GPOINTER_TO_INT(data));
  if (it != widgets.end() && it->second->outer == outer) widgets.erase(it);
}

}  // namespace

WidgetRec* add_widget(int number, WidgetKind kind, GtkWidget* outer, GtkWidget* main, int x, int y,
                      int w, int h, unsigned flags) {
  int window = -1;
  GtkWidget* area = current_area(&window);
  if (!area) {
    g_object_ref_sink(outer);
    gtk_widget_destroy(outer);
    g_object_unref(outer);
    return nullptr;
  }
  if (number == kAny) number = allocate_number(widgets, next_widget);
  free_widget(number);
  // Freeing may have removed the place we were going to use.
  area = current_area(&window);
  if (!area) {
    g_object_ref_sink(outer);
    gtk_widget_destroy(outer);
    g_object_unref(outer);
    return nullptr;
  }
  auto rec = std::make_unique<WidgetRec>();
  rec->number = number;
  rec->serial = next_serial++;
  rec->kind = kind;
  rec->window = window;
  rec->outer = outer;
  rec->main = main;
  rec->parent_area = area;
  rec->flags = flags;
  rec->x = x;
  rec->y = y;
  rec->w = w;
  rec->h = h;
  WidgetRec* r = rec.get();
  widgets[number] = std::move(rec);
  gtk_widget_set_size_request(outer, std::max(0, w), std::max(0, h));
  area_put(area, outer, x, y);
  g_signal_connect(outer, "destroy", G_CALLBACK(on_destroy), GINT_TO_POINTER(number));
  gtk_widget_show_all(outer);
  if (shows_text(kind)) keep_label_whole(outer, number);
  index_widget(*r);
  refit_labels(r, spot_of(*r), spot_of(*r));
  last_created = LastCreated{area, number};
  return r;
}

GdkPixbuf* make_pixbuf(const imaging::Image& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  const size_t bytes = size_t(image.width) * size_t(image.height) * 4;
  if (image.pixels.size() < bytes) return nullptr;
  // Copied once into a block of our own: gdk_pixbuf_new clears its block
  // first, which for the pictures of a full browser doubled the cost.
  auto* copy = static_cast<guchar*>(g_try_malloc(bytes));
  if (!copy) return nullptr;
  std::copy_n(image.at(0, 0), bytes, copy);
  return gdk_pixbuf_new_from_data(copy, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                  image.width * 4, [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
}

bool pixbuf_shows(GdkPixbuf* pb, const imaging::Image& image) {
  if (!pb || gdk_pixbuf_get_width(pb) != image.width || gdk_pixbuf_get_height(pb) != image.height ||
      gdk_pixbuf_get_n_channels(pb) != 4 || !gdk_pixbuf_get_has_alpha(pb) ||
      gdk_pixbuf_get_bits_per_sample(pb) != 8 || image.width <= 0 ||
      image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
    return false;
  const size_t row = size_t(image.width) * 4;
  const int stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* pixels = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < image.height; ++y)
    if (std::memcmp(pixels + size_t(y) * size_t(stride), image.at(0, y), row) != 0) return false;
  return true;
}

GdkColor gdk_colour(int colour) {
  GdkColor c;
  c.pixel = 0;
  c.red = guint16((colour & 0xff) * 257);
  c.green = guint16(((colour >> 8) & 0xff) * 257);
  c.blue = guint16(((colour >> 16) & 0xff) * 257);
  return c;
}

}  // namespace detail

using namespace detail;

WidgetKind widget_kind(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->kind : WidgetKind::NoWidget;
}

bool widget_exists(int widget) { return find_widget(widget) != nullptr; }

int widget_window(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->window : -1;
}

void free_widget(int widget) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  const Spot was = spot_of(*rec);
  gtk_widget_destroy(rec->outer);  // the destroy handler drops the records
  // The texts it covered get their room back.
  refit_labels(nullptr, was, was);
}

void resize_widget(int widget, int x, int y, int width, int height) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  // Timers keep widgets where they are many times a second: that costs nothing.
  auto same = [](int asked, int now) { return asked == kKeep || asked == now; };
  if (same(x, rec->x) && same(y, rec->y) && same(width, rec->w) && same(height, rec->h)) return;
  const Spot was = spot_of(*rec);
  unindex_widget(*rec);
  if (x != kKeep) rec->x = x;
  if (y != kKeep) rec->y = y;
  if (width != kKeep) rec->w = width;
  if (height != kKeep) rec->h = height;
  index_widget(*rec);
  // A widget put back where it was is left alone: moving one queues a resize.
  if (rec->x != was.x || rec->y != was.y) area_move(rec->parent_area, rec->outer, rec->x, rec->y);
  if (rec->w != was.w || rec->h != was.h)
    gtk_widget_set_size_request(rec->outer, std::max(0, rec->w), std::max(0, rec->h));
  if (rec->kind == WidgetKind::Canvas) resize_canvas_image(*rec);
  refit_labels(rec, was, spot_of(*rec));
}

int widget_x(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->x : 0;
}
int widget_y(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->y : 0;
}
int widget_width(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->w : 0;
}
int widget_height(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->h : 0;
}

void hide_widget(int widget, bool hidden) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  rec->hidden = hidden;
  if (hidden)
    gtk_widget_hide(rec->outer);
  else
    gtk_widget_show(rec->outer);
  refit_labels(rec, spot_of(*rec), spot_of(*rec));
}

bool widget_hidden(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec && rec->hidden;
}

void disable_widget(int widget, bool disabled) {
  if (WidgetRec* rec = find_widget(widget)) gtk_widget_set_sensitive(rec->outer, !disabled);
}

bool widget_disabled(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec && !GTK_WIDGET_SENSITIVE(rec->outer);
}

void focus_widget(int widget) {
  if (WidgetRec* rec = find_widget(widget)) gtk_widget_grab_focus(rec->main);
}

bool widget_focused(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec && gtk_widget_is_focus(rec->main);
}

void set_widget_data(int widget, int data) {
  if (WidgetRec* rec = find_widget(widget)) rec->data = data;
}

int widget_data(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->data : 0;
}

void set_tooltip(int widget, const std::string& text) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  rec->tooltip = text;
  gtk_widget_set_tooltip_text(rec->outer, text.c_str());
}

std::string tooltip(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->tooltip : "";
}

namespace {

// The label inside a button-like widget, nullptr when it has none.
GtkWidget* child_label(GtkWidget* w) {
  if (!GTK_IS_BIN(w)) return nullptr;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
  return child && GTK_IS_LABEL(child) ? child : nullptr;
}

void colour_widget(GtkWidget* w, ColourRole role, int colour, bool text_kind) {
  GdkColor c = gdk_colour(colour);
  GdkColor* cp = colour < 0 ? nullptr : &c;
  for (GtkStateType s : {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT,
                         GTK_STATE_SELECTED, GTK_STATE_INSENSITIVE}) {
    if (role == ColourRole::Front) {
      if (s == GTK_STATE_SELECTED) continue;
      if (text_kind)
        gtk_widget_modify_text(w, s, cp);
      else
        gtk_widget_modify_fg(w, s, cp);
    } else {
      if (text_kind) {
        if (s == GTK_STATE_SELECTED) continue;
        gtk_widget_modify_base(w, s, cp);
      } else if (s == GTK_STATE_NORMAL || s == GTK_STATE_INSENSITIVE) {
        gtk_widget_modify_bg(w, s, cp);
      }
    }
  }
}

}  // namespace

void set_colour(int widget, ColourRole role, int colour) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  (role == ColourRole::Front ? rec->front : rec->back) = colour;
  switch (rec->kind) {
    case WidgetKind::Input:
    case WidgetKind::TextArea:
    case WidgetKind::ListView:
      colour_widget(rec->main, role, colour, true);
      break;
    // These paint their background in the colour of their record.
    case WidgetKind::Label:
      if (role == ColourRole::Back)
        gtk_widget_queue_draw(rec->main);
      else
        colour_widget(rec->main, role, colour, false);
      break;
    case WidgetKind::ImageView:
      if (role == ColourRole::Back) gtk_widget_queue_draw(rec->main);
      break;
    case WidgetKind::ScrollArea:
    case WidgetKind::Container:
      colour_widget(role == ColourRole::Back ? rec->area : rec->main, role, colour, false);
      break;
    default:
      if (GtkWidget* l = child_label(rec->main); l && role == ColourRole::Front)
        colour_widget(l, role, colour, false);
      else
        colour_widget(rec->main, role, colour, false);
  }
}

int colour(int widget, ColourRole role) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return -1;
  return role == ColourRole::Front ? rec->front : rec->back;
}

// ---- texts shown whole ----
// A text wider or taller than the room its widget gives it is drawn at a
// smaller size of the same font, and condensed where that is not enough, so
// that the user reads all of it; below the smallest size it would stop being
// legible, so it stays there.
namespace {

// 6.5 points: 8.7 pixels at the usual 96 dots an inch (pixels for a font sized in pixels).
constexpr int kSmallestSize = 13 * PANGO_SCALE / 2;
// The font a widget's text is meant to have (its own, or none for the default).
constexpr const char* kWholeTextFont = "quillop-whole-text-font";

GtkWidget* first_label(GtkWidget* w) {
  if (GTK_IS_LABEL(w)) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(w));
  for (GList* c = children; c && !found; c = c->next) found = first_label(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// The width of the widget's rectangle up to the first widget beside it that
// starts inside it and so covers the rest.
int uncovered_width(const WidgetRec& rec) {
  int width = rec.w;
  for_each_in_rows(spot_of(rec), [&](const WidgetRec& other) {
    if (&other != &rec && !other.hidden && other.x > rec.x && other.x < rec.x + width &&
        overlap_in_rows(spot_of(other), spot_of(rec)))
      width = other.x - rec.x;
  });
  return width;
}

// The last fitting of a label: what it was asked and what it gave. A widget
// moved without any change to its text or room is laid out again, and
// measuring the text is what costs.
constexpr const char* kLastFit = "quillop-last-fit";
struct LastFit {
  std::string text;
  int room = 0, room_height = 0;
  PangoFontDescription* base = nullptr;
  PangoFontDescription* font = nullptr;
  ~LastFit() {
    pango_font_description_free(base);
    pango_font_description_free(font);
  }
};

// data: the widget's number, or -1 for a part of a widget (a list header).
void fit_label(GtkWidget* outer, GtkAllocation*, gpointer data) {
  GtkWidget* label = first_label(outer);
  if (!label || outer->allocation.width <= 1) return;
  auto* own = static_cast<PangoFontDescription*>(g_object_get_data(G_OBJECT(outer), kWholeTextFont));
  int width = outer->allocation.width;
  if (WidgetRec* rec = find_widget(GPOINTER_TO_INT(data)); rec && rec->outer == outer)
    width = std::min(width, uncovered_width(*rec));
  // What the widget draws beside its text, from the sizes it asks for itself.
  int beside = outer->requisition.width - label->requisition.width;
  int room = width - beside - 2 * GTK_MISC(label)->xpad;
  // GTK draws a child only inside the place its parent gives it.
  const int room_height = label->allocation.height - 2 * GTK_MISC(label)->ypad;
  const char* text = gtk_label_get_text(GTK_LABEL(label));
  const PangoFontDescription* base = own ? own : gtk_widget_get_default_style()->font_desc;
  auto* last = static_cast<LastFit*>(g_object_get_data(G_OBJECT(label), kLastFit));
  if (last && last->room == room && last->room_height == room_height && last->text == text &&
      pango_font_description_equal(last->base, base) &&
      pango_font_description_equal(last->font, label->style->font_desc))
    return;
  PangoFontDescription* want = fitted_font(label, text, base, room, std::max(1, room_height));
  // Setting the font lays the widget out again, which lands here with nothing to change.
  if (!pango_font_description_equal(want, label->style->font_desc)) gtk_widget_modify_font(label, want);
  auto* fit = new LastFit{text, room, room_height, pango_font_description_copy(base), want};
  g_object_set_data_full(G_OBJECT(label), kLastFit, fit, [](gpointer p) { delete static_cast<LastFit*>(p); });
}

GtkRequisition text_size(GtkWidget* w, const char* text, const PangoFontDescription* desc) {
  PangoLayout* layout = gtk_widget_create_pango_layout(w, text);
  pango_layout_set_font_description(layout, desc);
  GtkRequisition size{};
  pango_layout_get_pixel_size(layout, &size.width, &size.height);
  g_object_unref(layout);
  return size;
}

}  // namespace

namespace detail {

int text_width(GtkWidget* w, const char* text, const PangoFontDescription* desc) {
  return text_size(w, text, desc).width;
}

bool shows_text(WidgetKind kind) {
  return kind == WidgetKind::Label || kind == WidgetKind::Button || kind == WidgetKind::CheckBox ||
         kind == WidgetKind::Option;
}

PangoFontDescription* fitted_font(GtkWidget* w, const char* text, const PangoFontDescription* base,
                                  int room, int room_height) {
  PangoFontDescription* desc = pango_font_description_copy(base);
  const int size = pango_font_description_get_size(base);
  auto fits = [&](const GtkRequisition& need) {
    return need.width <= room && (room_height <= 0 || need.height <= room_height);
  };
  if (room <= 0 || size <= kSmallestSize || fits(text_size(w, text, desc))) return desc;
  auto set_size = [&](int s) {
    if (pango_font_description_get_size_is_absolute(base))
      pango_font_description_set_absolute_size(desc, s);
    else
      pango_font_description_set_size(desc, s);
  };
  // Smaller first; only where that is not enough, the family's condensed face too.
  for (PangoStretch stretch : {pango_font_description_get_stretch(base), PANGO_STRETCH_CONDENSED}) {
    pango_font_description_set_stretch(desc, stretch);
    set_size(size);
    // Sizes grow about in step with the font size: start from that guess, then step down.
    constexpr int kStep = PANGO_SCALE / 4;
    const GtkRequisition need = text_size(w, text, desc);
    int guess = int(gint64(size) * room / std::max(1, need.width));
    if (room_height > 0) guess = std::min(guess, int(gint64(size) * room_height / std::max(1, need.height)));
    int s = std::clamp(guess / kStep * kStep, kSmallestSize, size);
    for (;; s -= kStep) {
      set_size(std::max(s, kSmallestSize));
      if (fits(text_size(w, text, desc))) return desc;
      if (s <= kSmallestSize) break;
    }
  }
  return desc;
}

void keep_label_whole(GtkWidget* outer, int widget) {
  g_signal_connect_after(outer, "size-allocate", G_CALLBACK(fit_label), GINT_TO_POINTER(widget));
}

void refit_labels(const WidgetRec* moved, const Spot& before, const Spot& after) {
  // The texts whose rectangle the widget starts inside, where it was and where it is.
  const Spot* spots[] = {&before, &after};
  for (int i = 0; i < (same_spot(before, after) ? 1 : 2); ++i) {
    const Spot* at = spots[i];
    for_each_in_rows(*at, [&](const WidgetRec& text) {
      if (&text != moved && shows_text(text.kind) && text.x < at->x && at->x < text.x + text.w &&
          overlap_in_rows(spot_of(text), *at))
        gtk_widget_queue_resize(text.outer);
    });
  }
}

}  // namespace detail

// ---- fonts ----
namespace {
struct FontRec {
  PangoFontDescription* desc = nullptr;
  // Labels take the font from a style of GTK's resource files that matches
  // them by name, so that the labels of one font share a style. A font set
  // on each label (gtk_widget_modify_font) makes GTK keep a style for each
  // and register it with the theme's, a list searched and trimmed whenever
  // a label is made or freed: thousands of labels (the resource browser's)
  // took time growing with the square of their number.
  std::string label_style;  // its name; made when first used
  ~FontRec() {
    if (desc) pango_font_description_free(desc);
  }
};
std::map<int, std::unique_ptr<FontRec>> fonts;
int next_font = kFirstDynamicNumber;

PangoFontDescription* font_desc(int font) {
  auto it = fonts.find(font);
  return it == fonts.end() ? nullptr : it->second->desc;
}

// The widget name that gives a label the font; nullptr for the default font.
const char* label_style_name(int font) {
  auto it = fonts.find(font);
  if (it == fonts.end()) return nullptr;
  FontRec& f = *it->second;
  if (f.label_style.empty()) {
    // Each loading its own name: a number loaded again names another font.
    static int made = 0;
    f.label_style = "quillop-label-font-" + std::to_string(++made);
    gchar* described = pango_font_description_to_string(f.desc);
    std::string quoted;
    for (const char* c = described; *c; ++c) {
      if (*c == '"' || *c == '\\') quoted += '\\';
      quoted += *c;
    }
    g_free(described);
    const std::string rc = "style \"" + f.label_style + "\" { font_name = \"" + quoted + "\" }\n" +
                           "widget \"*." + f.label_style + "\" style \"" + f.label_style + "\"\n";
    gtk_rc_parse_string(rc.c_str());
  }
  return f.label_style.c_str();
}

void font_on(GtkWidget* w, PangoFontDescription* desc) {
  gtk_widget_modify_font(w, desc);
  if (GtkWidget* l = child_label(w)) gtk_widget_modify_font(l, desc);
  // A button with a picture and a text keeps its label deeper down.
  if (GTK_IS_COMBO_BOX(w) || GTK_IS_BUTTON(w)) {
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(w))) gtk_widget_modify_font(child, desc);
  }
}
}  // namespace

namespace detail {
void apply_font(WidgetRec& rec) {
  PangoFontDescription* desc = font_desc(rec.font);
  if (shows_text(rec.kind))
    g_object_set_data_full(G_OBJECT(rec.outer), kWholeTextFont,
                           desc ? pango_font_description_copy(desc) : nullptr,
                           GDestroyNotify(pango_font_description_free));
  if (rec.kind == WidgetKind::Panel) {
    for (GtkWidget* l : rec.tab_labels) gtk_widget_modify_font(l, desc);
    return;
  }
  if (rec.kind == WidgetKind::ScrollArea || rec.kind == WidgetKind::Container) return;
  if (rec.kind == WidgetKind::Label) {
    gtk_widget_set_name(rec.main, label_style_name(rec.font));
    return;
  }
  font_on(rec.main, desc);
}
}  // namespace detail

int load_font(int number, const std::string& family, int size_points, unsigned style) {
  if (number == kAny) number = allocate_number(fonts, next_font);
  if (number < 0 || size_points <= 0 || size_points > 1000) return -1;
  auto f = std::make_unique<FontRec>();
  f->desc = pango_font_description_new();
  pango_font_description_set_family(f->desc, family.c_str());
  pango_font_description_set_size(f->desc, size_points * PANGO_SCALE);
  pango_font_description_set_weight(f->desc,
                                    style & kFontBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(f->desc,
                                   style & kFontItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  fonts[number] = std::move(f);
  return number;
}

void free_font(int font) { fonts.erase(font); }
bool font_exists(int font) { return fonts.count(font) != 0; }

void set_font(int widget, int font) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  rec->font = font_exists(font) ? font : -1;
  apply_font(*rec);
}

int widget_font(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->font : -1;
}

// ---- places ----
void use_container(int container) {
  WidgetRec* rec = find_widget(container);
  if (!rec || !(rec->kind == WidgetKind::ScrollArea || rec->kind == WidgetKind::Container ||
                rec->kind == WidgetKind::Panel))
    return;
  places.push_back(Place{rec->window, container, rec->serial,
                         rec->kind == WidgetKind::Panel ? int(rec->pages.size()) - 1 : -1});
}

void use_tab(int panel, int tab) {
  WidgetRec* rec = find_widget(panel, WidgetKind::Panel);
  if (!rec || tab < 0 || tab >= int(rec->pages.size())) return;
  places.push_back(Place{rec->window, panel, rec->serial, tab});
}

void close_container() {
  if (places.size() > 1) places.pop_back();
}

// ---- foreign widgets ----
int adopt_widget(int number, GtkWidget* widget, int x, int y, int width, int height) {
  if (!widget) return -1;
  WidgetRec* rec = add_widget(number, WidgetKind::Foreign, widget, widget, x, y, width, height);
  return rec ? rec->number : -1;
}

GtkWidget* gtk_widget_of(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->main : nullptr;
}

GdkPixbuf* pixbuf_of_image(int image) {
  imaging::Image* img = imaging::image_ptr(image);
  return img ? make_pixbuf(*img) : nullptr;
}

}  // namespace tk
