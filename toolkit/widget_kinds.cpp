// Buttons, pictures, labels, text inputs, check boxes, options, sliders,
// scroll areas and containers.
#include <cmath>
#include <cstring>

#include "toolkit/internal.h"

namespace tk {

using namespace detail;

namespace {

void on_clicked(GtkWidget*, gpointer data) { push_widget_event(GPOINTER_TO_INT(data), kLeftClick); }
void on_changed(gpointer, gpointer data) { push_widget_event(GPOINTER_TO_INT(data), kChange); }
gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
  push_widget_event(GPOINTER_TO_INT(data), kFocus);
  return FALSE;
}
gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
  push_widget_event(GPOINTER_TO_INT(data), kLostFocus);
  return FALSE;
}

void connect_focus(GtkWidget* w, int number) {
  g_signal_connect(w, "focus-in-event", G_CALLBACK(on_focus_in), GINT_TO_POINTER(number));
  g_signal_connect(w, "focus-out-event", G_CALLBACK(on_focus_out), GINT_TO_POINTER(number));
}

int clicked_widget(WidgetRec* rec) {
  if (!rec) return -1;
  g_signal_connect(rec->main, "clicked", G_CALLBACK(on_clicked), GINT_TO_POINTER(rec->number));
  return rec->number;
}

void show_image(WidgetRec& rec, int image) {
  rec.image = image;
  GtkWidget* img = rec.kind == WidgetKind::ImageView ? rec.main : gtk_button_get_image(GTK_BUTTON(rec.main));
  if (!img) return;
  imaging::Image* source = imaging::image_ptr(image);
  // The same picture again, as when the resource browser is laid out anew,
  // is left as it is: comparing costs less than making and showing a copy.
  if (source && gtk_image_get_storage_type(GTK_IMAGE(img)) == GTK_IMAGE_PIXBUF &&
      pixbuf_shows(gtk_image_get_pixbuf(GTK_IMAGE(img)), *source))
    return;
  GdkPixbuf* pb = source ? make_pixbuf(*source) : nullptr;
  if (pb) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(img), pb);
    g_object_unref(pb);
  } else {
    gtk_image_clear(GTK_IMAGE(img));
  }
}

// Pictures and labels have no window of their own: each child window of an
// area makes GDK walk all its siblings whenever one of them is placed, so a
// browser of N cards cost N squared. They paint their own background, as a
// window of their own did, and the area they lie on takes the presses and
// hands them to the picture under the pointer.
// A background colour of their own is kept in their record and painted from
// there: given to each of thousands of widgets through its GTK style, it
// made GTK keep a style for each and register it with the theme's, in a list
// searched and trimmed with every widget made and freed.
gboolean on_windowless_expose(GtkWidget* w, GdkEventExpose* e, gpointer data) {
  const WidgetRec* rec = find_widget(GPOINTER_TO_INT(data));
  if (!rec || rec->back < 0) {
    gdk_draw_rectangle(e->window, w->style->bg_gc[GTK_WIDGET_STATE(w)], TRUE, e->area.x, e->area.y,
                       e->area.width, e->area.height);
    return FALSE;  // the picture or text follows
  }
  cairo_t* cr = gdk_cairo_create(e->window);
  const int c = rec->back;
  cairo_set_source_rgb(cr, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0);
  gdk_cairo_rectangle(cr, &e->area);
  cairo_fill(cr);
  cairo_destroy(cr);
  return FALSE;
}

constexpr const char* kViewOf = "quillop-view-of";
constexpr const char* kTakesViewClicks = "quillop-takes-view-clicks";

// The picture a press went to, by number and serial (the number may be
// reused by the time of the release).
struct Pressed {
  int number = -1;
  decltype(WidgetRec::serial) serial = 0;
};
// Per button: the view of the last press and of the one before it.
Pressed last_press[4], earlier_press[4];

bool same(const Pressed& a, const Pressed& b) { return a.number >= 0 && a.number == b.number && a.serial == b.serial; }

// The image view whose picture is under (x, y) of the area's own window,
// when the topmost of the area's shown widgets there is one.
WidgetRec* view_at(GtkWidget* area, int x, int y) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  WidgetRec* found = nullptr;
  for (GList* c = g_list_last(children); c; c = c->prev) {
    GtkWidget* child = GTK_WIDGET(c->data);
    const GtkAllocation& a = child->allocation;
    if (!GTK_WIDGET_VISIBLE(child) || x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height)
      continue;
    WidgetRec* rec = find_widget(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(child), kViewOf)), WidgetKind::ImageView);
    if (rec && rec->outer == child) {
      const GtkAllocation& p = rec->main->allocation;  // inside any frame
      if (x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) found = rec;
    }
    break;
  }
  g_list_free(children);
  return found && gtk_widget_is_sensitive(found->main) ? found : nullptr;
}

// Picture clicks count on release; the press only tells a double press,
// which needs both presses on the same picture.
gboolean on_area_press(GtkWidget* area, GdkEventButton* e, gpointer) {
  if (e->window != GTK_LAYOUT(area)->bin_window || e->button > 3) return FALSE;
  WidgetRec* rec = view_at(area, int(e->x), int(e->y));
  const Pressed here = rec ? Pressed{rec->number, rec->serial} : Pressed{};
  if (e->type == GDK_BUTTON_PRESS) {
    earlier_press[e->button] = last_press[e->button];
    last_press[e->button] = here;
    if (rec) rec->double_press[e->button] = false;
  } else if (e->type == GDK_2BUTTON_PRESS && rec && same(here, last_press[e->button]) &&
             same(here, earlier_press[e->button])) {
    rec->double_press[e->button] = true;
  }
  return rec != nullptr;
}

// The release goes to the picture the press went to, wherever the pointer is now.
gboolean on_area_release(GtkWidget* area, GdkEventButton* e, gpointer) {
  if (e->window != GTK_LAYOUT(area)->bin_window || (e->button != 1 && e->button != 3)) return FALSE;
  const Pressed pressed = last_press[e->button];
  WidgetRec* rec = find_widget(pressed.number, WidgetKind::ImageView);
  if (!rec || rec->serial != pressed.serial) return FALSE;
  bool twice = rec->double_press[e->button];
  rec->double_press[e->button] = false;
  int subtype = e->button == 1 ? (twice ? kLeftDoubleClick : kLeftClick)
                               : (twice ? kRightDoubleClick : kRightClick);
  push_widget_event(rec->number, subtype);
  return TRUE;
}

void take_view_clicks(GtkWidget* area) {
  if (g_object_get_data(G_OBJECT(area), kTakesViewClicks)) return;
  g_object_set_data(G_OBJECT(area), kTakesViewClicks, GINT_TO_POINTER(1));
  constexpr int kMask = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK;
  gtk_widget_add_events(area, kMask);
  if (GdkWindow* bin = GTK_LAYOUT(area)->bin_window)
    gdk_window_set_events(bin, GdkEventMask(gdk_window_get_events(bin) | kMask));
  g_signal_connect(area, "button-press-event", G_CALLBACK(on_area_press), nullptr);
  g_signal_connect(area, "button-release-event", G_CALLBACK(on_area_release), nullptr);
}

// Digits-only inputs keep the digits of what is typed or pasted.
void on_insert_digits(GtkEditable* editable, gchar* text, gint length, gint* position,
                      gpointer data) {
  if (quiet_depth > 0) return;
  std::string in(text, length < 0 ? std::strlen(text) : size_t(length));
  std::string digits;
  for (char c : in)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() == in.size()) return;
  g_signal_handlers_block_by_func(editable, gpointer(on_insert_digits), data);
  if (!digits.empty()) gtk_editable_insert_text(editable, digits.c_str(), gint(digits.size()), position);
  g_signal_handlers_unblock_by_func(editable, gpointer(on_insert_digits), data);
  g_signal_stop_emission_by_name(editable, "insert-text");
}

// GtkLayout resets its scroll steps on every allocation.
void on_scroll_allocate(GtkWidget* layout, GtkAllocation*, gpointer data) {
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::ScrollArea);
  if (!rec) return;
  for (GtkAdjustment* a : {gtk_layout_get_hadjustment(GTK_LAYOUT(layout)),
                           gtk_layout_get_vadjustment(GTK_LAYOUT(layout))})
    if (a) a->step_increment = rec->step;
}

GtkTextBuffer* buffer_of(WidgetRec& rec) {
  return gtk_text_view_get_buffer(GTK_TEXT_VIEW(rec.main));
}

}  // namespace

namespace {
// A button is about as tall as a line of the desktop font with GTK's frame and
// focus line around it, at the sizes windows give it: the room GTK keeps free
// above and below the text besides would cut off its foot.
GtkWidget* text_button(const std::string& text) {
  static const bool styled = [] {
    gtk_rc_parse_string("style \"quillop-text-button\" { GtkButton::inner-border = {1, 1, 0, 0} }\n"
                        "widget \"*.quillop-text-button\" style \"quillop-text-button\"");
    return true;
  }();
  (void)styled;
  GtkWidget* b = gtk_button_new_with_label(text.c_str());
  gtk_widget_set_name(b, "quillop-text-button");
  return b;
}
}  // namespace

int button(int number, int x, int y, int width, int height, const std::string& text) {
  GtkWidget* b = text_button(text);
  return clicked_widget(add_widget(number, WidgetKind::Button, b, b, x, y, width, height));
}

int image_button(int number, int x, int y, int width, int height, int image, unsigned flags) {
  GtkWidget* b = flags & kImageButtonToggle ? gtk_toggle_button_new() : gtk_button_new();
  // Image buttons make toolbars: a click leaves the keyboard with the field
  // or canvas the person works in. Tab still reaches them.
  gtk_button_set_focus_on_click(GTK_BUTTON(b), FALSE);
  gtk_button_set_image(GTK_BUTTON(b), gtk_image_new());
  // Show the picture even where the desktop hides button images.
  g_object_set(gtk_widget_get_settings(b), "gtk-button-images", TRUE, nullptr);
  WidgetRec* rec = add_widget(number, WidgetKind::ImageButton, b, b, x, y, width, height, flags);
  if (!rec) return -1;
  show_image(*rec, image);
  return clicked_widget(rec);
}

int image_view(int number, int x, int y, int width, int height, int image, unsigned flags) {
  GtkWidget* img = gtk_image_new();
  gtk_misc_set_alignment(GTK_MISC(img), 0, 0);
  GtkWidget* outer = img;
  if (flags & kImageViewSunken) {
    outer = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(outer), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(outer), img);
  }
  WidgetRec* rec = add_widget(number, WidgetKind::ImageView, outer, img, x, y, width, height, flags);
  if (!rec) return -1;
  show_image(*rec, image);
  g_signal_connect(img, "expose-event", G_CALLBACK(on_windowless_expose), GINT_TO_POINTER(rec->number));
  g_object_set_data(G_OBJECT(outer), kViewOf, GINT_TO_POINTER(rec->number));
  take_view_clicks(rec->parent_area);
  return rec->number;
}

void set_image(int widget, int image) {
  WidgetRec* rec = find_widget(widget);
  if (rec && (rec->kind == WidgetKind::ImageView || rec->kind == WidgetKind::ImageButton))
    show_image(*rec, image);
}

int widget_image(int widget) {
  WidgetRec* rec = find_widget(widget);
  return rec ? rec->image : -1;
}

int label(int number, int x, int y, int width, int height, const std::string& text,
          unsigned flags) {
  GtkWidget* l = gtk_label_new(text.c_str());
  gtk_misc_set_alignment(GTK_MISC(l), flags & kLabelCentre ? 0.5f : flags & kLabelRight ? 1.0f : 0.0f,
                         0);
  gtk_label_set_justify(GTK_LABEL(l), flags & kLabelCentre  ? GTK_JUSTIFY_CENTER
                                      : flags & kLabelRight ? GTK_JUSTIFY_RIGHT
                                                            : GTK_JUSTIFY_LEFT);
  WidgetRec* rec = add_widget(number, WidgetKind::Label, l, l, x, y, width, height, flags);
  if (!rec) return -1;
  g_signal_connect(l, "expose-event", G_CALLBACK(on_windowless_expose), GINT_TO_POINTER(rec->number));
  return rec->number;
}

namespace {
// Return in a one-line input clicks its window's default button, if any.
void on_input_return(GtkEntry*, gpointer data) {
  WidgetRec* rec = detail::find_widget(GPOINTER_TO_INT(data));
  WindowRec* w = rec ? find_window(rec->window) : nullptr;
  WidgetRec* ok = w ? detail::find_widget(w->default_button) : nullptr;
  if (ok && ok->window == w->number && GTK_IS_BUTTON(ok->main) && gtk_widget_is_sensitive(ok->main))
    gtk_button_clicked(GTK_BUTTON(ok->main));
}
}  // namespace

int input(int number, int x, int y, int width, int height, const std::string& text,
          unsigned flags) {
  GtkWidget* e = gtk_entry_new();
  {
    Quiet quiet;
    gtk_entry_set_text(GTK_ENTRY(e), text.c_str());
  }
  if (flags & kInputReadOnly) gtk_editable_set_editable(GTK_EDITABLE(e), FALSE);
  if (flags & kInputBorderless) gtk_entry_set_has_frame(GTK_ENTRY(e), FALSE);
  WidgetRec* rec = add_widget(number, WidgetKind::Input, e, e, x, y, width, height, flags);
  if (!rec) return -1;
  gpointer data = GINT_TO_POINTER(rec->number);
  if (flags & kInputDigits) g_signal_connect(e, "insert-text", G_CALLBACK(on_insert_digits), data);
  g_signal_connect(e, "changed", G_CALLBACK(on_changed), data);
  g_signal_connect(e, "activate", G_CALLBACK(on_input_return), data);
  connect_focus(e, rec->number);
  return rec->number;
}

int text_area(int number, int x, int y, int width, int height, unsigned flags) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  GtkWidget* view = gtk_text_view_new();
  if (flags & kTextReadOnly) gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  WidgetRec* rec = add_widget(number, WidgetKind::TextArea, scroll, view, x, y, width, height, flags);
  if (!rec) return -1;
  g_signal_connect(buffer_of(*rec), "changed", G_CALLBACK(on_changed), GINT_TO_POINTER(rec->number));
  connect_focus(view, rec->number);
  return rec->number;
}

int check_box(int number, int x, int y, int width, int height, const std::string& text) {
  GtkWidget* c = gtk_check_button_new_with_label(text.c_str());
  return clicked_widget(add_widget(number, WidgetKind::CheckBox, c, c, x, y, width, height));
}

int option(int number, int x, int y, int width, int height, const std::string& text) {
  // Join the group of the option created just before in the same place.
  int window = -1;
  GtkWidget* area = current_area(&window);
  GSList* group = nullptr;
  if (WidgetRec* prev = find_widget(last_created.widget, WidgetKind::Option);
      prev && area && last_created.area == area)
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(prev->main));
  GtkWidget* o = gtk_radio_button_new_with_label(group, text.c_str());
  return clicked_widget(add_widget(number, WidgetKind::Option, o, o, x, y, width, height));
}

int slider(int number, int x, int y, int width, int height, int minimum, int maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  GtkWidget* s = gtk_hscale_new_with_range(minimum, maximum == minimum ? minimum + 1 : maximum, 1);
  gtk_scale_set_draw_value(GTK_SCALE(s), FALSE);
  gtk_range_set_increments(GTK_RANGE(s), 1, std::max(1, (maximum - minimum) / 10));
  WidgetRec* rec = add_widget(number, WidgetKind::Slider, s, s, x, y, width, height);
  if (!rec) return -1;
  g_signal_connect(s, "value-changed", G_CALLBACK(on_changed), GINT_TO_POINTER(rec->number));
  return rec->number;
}

int scroll_area(int number, int x, int y, int width, int height, int inner_width,
                int inner_height, int scroll_step, unsigned flags) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll),
                                      flags & kScrollEtched   ? GTK_SHADOW_ETCHED_IN
                                      : flags & kScrollRaised ? GTK_SHADOW_OUT
                                                              : GTK_SHADOW_NONE);
  GtkWidget* layout = area_new();
  gtk_container_add(GTK_CONTAINER(scroll), layout);
  WidgetRec* rec = add_widget(number, WidgetKind::ScrollArea, scroll, scroll, x, y, width, height, flags);
  if (!rec) return -1;
  rec->area = layout;
  rec->step = std::max(1, scroll_step);
  set_scroll_inner_size(rec->number, inner_width, inner_height);
  g_signal_connect_after(layout, "size-allocate", G_CALLBACK(on_scroll_allocate),
                         GINT_TO_POINTER(rec->number));
  use_container(rec->number);
  return rec->number;
}

void set_scroll_inner_size(int scroll_area, int inner_width, int inner_height) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  if (!rec) return;
  rec->inner_w = std::max(0, inner_width);
  rec->inner_h = std::max(0, inner_height);
  gtk_layout_set_size(GTK_LAYOUT(rec->area), guint(rec->inner_w), guint(rec->inner_h));
}

int scroll_inner_width(int scroll_area) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  return rec ? rec->inner_w : 0;
}

int scroll_inner_height(int scroll_area) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  return rec ? rec->inner_h : 0;
}

int scroll_x(int scroll_area) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  GtkAdjustment* a = rec ? gtk_layout_get_hadjustment(GTK_LAYOUT(rec->area)) : nullptr;
  return a ? int(std::lround(gtk_adjustment_get_value(a))) : 0;
}

int scroll_y(int scroll_area) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  GtkAdjustment* a = rec ? gtk_layout_get_vadjustment(GTK_LAYOUT(rec->area)) : nullptr;
  return a ? int(std::lround(gtk_adjustment_get_value(a))) : 0;
}

void set_scroll_position(int scroll_area, int x, int y) {
  WidgetRec* rec = find_widget(scroll_area, WidgetKind::ScrollArea);
  if (!rec) return;
  if (GtkAdjustment* a = gtk_layout_get_hadjustment(GTK_LAYOUT(rec->area))) gtk_adjustment_set_value(a, x);
  if (GtkAdjustment* a = gtk_layout_get_vadjustment(GTK_LAYOUT(rec->area))) gtk_adjustment_set_value(a, y);
}

int container(int number, int x, int y, int width, int height, unsigned flags) {
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), flags & kContainerFlat     ? GTK_SHADOW_NONE
                                              : flags & kContainerRaised ? GTK_SHADOW_OUT
                                                                         : GTK_SHADOW_ETCHED_IN);
  GtkWidget* layout = area_new();
  gtk_container_add(GTK_CONTAINER(frame), layout);
  WidgetRec* rec = add_widget(number, WidgetKind::Container, frame, frame, x, y, width, height, flags);
  if (!rec) return -1;
  rec->area = layout;
  use_container(rec->number);
  return rec->number;
}

void set_text(int widget, const std::string& text) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  Quiet quiet;
  switch (rec->kind) {
    case WidgetKind::Button:
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
      gtk_button_set_label(GTK_BUTTON(rec->main), text.c_str());
      apply_font(*rec);
      if (rec->front >= 0) set_colour(widget, ColourRole::Front, rec->front);
      break;
    case WidgetKind::Label:
      // The same text again would only lay the label out anew.
      if (text != gtk_label_get_text(GTK_LABEL(rec->main))) gtk_label_set_text(GTK_LABEL(rec->main), text.c_str());
      break;
    case WidgetKind::Input:
      gtk_entry_set_text(GTK_ENTRY(rec->main), text.c_str());
      // GTK leaves the caret at the start; where the user is typing, what
      // comes next goes after the text.
      if (gtk_widget_has_focus(rec->main)) gtk_editable_set_position(GTK_EDITABLE(rec->main), -1);
      break;
    case WidgetKind::TextArea:
      gtk_text_buffer_set_text(buffer_of(*rec), text.data(), gint(text.size()));
      break;
    case WidgetKind::DropDown:
    case WidgetKind::ListView:
    case WidgetKind::Panel:
      set_item_widget_text(*rec, text);
      break;
    default:
      break;
  }
}

std::string text(int widget) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return "";
  const char* t = nullptr;
  switch (rec->kind) {
    case WidgetKind::Button:
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
      t = gtk_button_get_label(GTK_BUTTON(rec->main));
      break;
    case WidgetKind::Label:
      t = gtk_label_get_text(GTK_LABEL(rec->main));
      break;
    case WidgetKind::Input:
      t = gtk_entry_get_text(GTK_ENTRY(rec->main));
      break;
    case WidgetKind::TextArea: {
      GtkTextIter a, b;
      gtk_text_buffer_get_bounds(buffer_of(*rec), &a, &b);
      gchar* all = gtk_text_buffer_get_text(buffer_of(*rec), &a, &b, TRUE);
      std::string out = all ? all : "";
      g_free(all);
      return out;
    }
    case WidgetKind::DropDown:
    case WidgetKind::ListView:
    case WidgetKind::Panel:
      return item_widget_text(*rec);
    default:
      break;
  }
  return t ? t : "";
}

void set_state(int widget, int state) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  Quiet quiet;
  switch (rec->kind) {
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(rec->main), state != 0);
      break;
    case WidgetKind::ImageButton:
      if (GTK_IS_TOGGLE_BUTTON(rec->main))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(rec->main), state != 0);
      break;
    case WidgetKind::Slider:
      gtk_range_set_value(GTK_RANGE(rec->main), state);
      break;
    case WidgetKind::DropDown:
    case WidgetKind::ListView:
    case WidgetKind::Panel:
      set_item_widget_state(*rec, state);
      break;
    default:
      break;
  }
}

int state(int widget) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return 0;
  switch (rec->kind) {
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
      return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(rec->main)) ? 1 : 0;
    case WidgetKind::ImageButton:
      return GTK_IS_TOGGLE_BUTTON(rec->main) &&
                     gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(rec->main))
                 ? 1
                 : 0;
    case WidgetKind::Slider:
      return int(std::lround(gtk_range_get_value(GTK_RANGE(rec->main))));
    case WidgetKind::DropDown:
    case WidgetKind::ListView:
    case WidgetKind::Panel:
      return item_widget_state(*rec);
    default:
      return 0;
  }
}

}  // namespace tk
