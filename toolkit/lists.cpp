// Widgets holding items: drop-down lists, lists with columns, tabbed panels.
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/internal.h"

namespace tk {

using namespace detail;

namespace {

// Drop-down store: picture, text, data.
constexpr int kDropPicture = 0, kDropText = 1, kDropData = 2;
// List store: check, picture, data, then one text per column.
constexpr int kListCheck = 0, kListPicture = 1, kListData = 2, kListFirstText = 3;
// The list store is made with this many text columns up front, so append_list_column adds nothing
// beyond it and add_item drops extra texts.
constexpr int kMaxListColumns = 16;

// A full-size pixbuf of the image under that number, or nullptr when there is none; the caller
// releases it.
GdkPixbuf* picture(int image) {
  imaging::Image* img = imaging::image_ptr(image);
  return img ? make_pixbuf(*img) : nullptr;
}

// A drop-down row shows its picture as an icon: a larger picture (a sprite's
// frame) is scaled down into kDropIconSide x kDropIconSide, keeping its shape,
// so that the row's text stays in view. Each icon pixel is the mean of the
// pixels it covers, colours weighted by their alpha; made straight from the
// image, as a long drop-down makes hundreds.
constexpr int kDropIconSide = 16;
// Example: a 64x32 image gives longer 64, iw 16 and ih 8, so each icon pixel averages a 4x4 block.
// A 1000x1 image gives 16x1, since the max(1, ...) keeps each side at least one pixel.
GdkPixbuf* icon(int image) {
  const imaging::Image* img = imaging::image_ptr(image);
  if (!img) return nullptr;
  const int w = img->width, h = img->height;
  if (w <= kDropIconSide && h <= kDropIconSide) return make_pixbuf(*img);
  const int longer = std::max(w, h);
  const int iw = std::max(1, w * kDropIconSide / longer), ih = std::max(1, h * kDropIconSide / longer);
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, iw, ih);
  if (!pb) return nullptr;
  const int stride = gdk_pixbuf_get_rowstride(pb);
  guchar* out = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < ih; ++y) {
    // Row bounds use 64-bit products so y * h cannot overflow. y1 is at least y0 + 1, so every
    // icon row covers at least one source row.
    const int y0 = int(int64_t(y) * h / ih), y1 = std::max(y0 + 1, int(int64_t(y + 1) * h / ih));
    for (int x = 0; x < iw; ++x) {
      const int x0 = int(int64_t(x) * w / iw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / iw));
      uint64_t r = 0, g = 0, b = 0, a = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (const uint8_t* p = img->at(x0, sy); p < img->at(x1 - 1, sy) + 4; p += 4) {
          r += uint64_t(p[0]) * p[3], g += uint64_t(p[1]) * p[3], b += uint64_t(p[2]) * p[3], a += p[3];
        }
      guchar* o = out + size_t(y) * size_t(stride) + size_t(x) * 4;
      // When every covered pixel is fully transparent, a is 0 and the colour comes out black with
      // alpha 0, with no division by zero.
      const double per_alpha = a ? 1.0 / double(a) : 0.0;
      o[0] = guchar(double(r) * per_alpha + 0.5);
      o[1] = guchar(double(g) * per_alpha + 0.5);
      o[2] = guchar(double(b) * per_alpha + 0.5);
      // Alpha is the plain mean over the block: a 4x4 block of 8 opaque and 8 clear pixels gives
      // 2040 / 16 = 127.5, rounded to 128.
      o[3] = guchar(double(a) / double(uint64_t(x1 - x0) * uint64_t(y1 - y0)) + 0.5);
    }
  }
  return pb;
}

// False for a negative item or one past the last row; `it` is only valid when true.
bool nth_row(WidgetRec& rec, int item, GtkTreeIter* it) {
  return item >= 0 &&
         gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(rec.store), it, nullptr, item);
}

int row_count(WidgetRec& rec) {
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(rec.store), nullptr);
}

// The user data is the widget number, so an event for a freed widget carries only its number.
void on_changed(gpointer, gpointer data) { push_widget_event(GPOINTER_TO_INT(data), kChange); }
void on_switch_page(GtkNotebook*, gpointer, guint, gpointer data) {
  push_widget_event(GPOINTER_TO_INT(data), kChange);
}

// Each newline starts the next column: "a\nb" gives {"a", "b"}, an empty text gives one empty
// column and a trailing newline adds an empty one.
std::vector<std::string> split_columns(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// ---- lists: clicks on press, double clicks, check boxes ----
gboolean on_list_press(GtkWidget*, GdkEventButton* e, gpointer data) {
  // Returning FALSE for the left button lets GTK still select the row.
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::ListView);
  if (!rec) return FALSE;
  if (e->button == 3) {
    if (e->type == GDK_BUTTON_PRESS) push_widget_event(rec->number, kRightClick);
    if (e->type == GDK_2BUTTON_PRESS) push_widget_event(rec->number, kRightDoubleClick);
    return TRUE;  // a right click leaves the selection alone
  }
  // Marks the double click so that the release after it pushes no single left click as well.
  if (e->button == 1 && e->type == GDK_2BUTTON_PRESS) {
    rec->double_press[1] = true;
    push_widget_event(rec->number, kLeftDoubleClick);
  }
  return FALSE;
}

// Left clicks are pushed on release, and the mark is cleared on every left release, whether or not
// it was set.
gboolean on_list_release(GtkWidget*, GdkEventButton* e, gpointer data) {
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::ListView);
  if (!rec || e->button != 1) return FALSE;
  if (!rec->double_press[1]) push_widget_event(rec->number, kLeftClick);
  rec->double_press[1] = false;
  return FALSE;
}

// `path` is the row's path string from the renderer. The stored box is flipped here, since the
// renderer does not change the model itself.
void on_list_toggled(GtkCellRendererToggle*, gchar* path, gpointer data) {
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::ListView);
  if (!rec) return;
  GtkTreeIter it;
  if (!gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(rec->store), &it, path)) return;
  gboolean on = FALSE;
  gtk_tree_model_get(GTK_TREE_MODEL(rec->store), &it, kListCheck, &on, -1);
  gtk_list_store_set(rec->store, &it, kListCheck, !on, -1);
  push_widget_event(rec->number, kChange);
}

// rec.main of a list is the GtkTreeView inside its scrolled window.
GtkTreeView* tree(WidgetRec& rec) { return GTK_TREE_VIEW(rec.main); }

// The open list keeps GTK's padding of a text cell between its rows. The
// closed box, about as tall as a line of the desktop font at the sizes
// windows give it, has none: the foot of the text would fall outside it.
constexpr guint kOpenRowTextPad = 2;

// The widget showing the chosen item, when `layout` is it.
GtkWidget* closed_box(GtkCellLayout* layout, gpointer data) {
  // nullptr also when the number no longer names a drop-down.
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::DropDown);
  GtkWidget* shown = rec ? gtk_bin_get_child(GTK_BIN(rec->main)) : nullptr;
  return shown && static_cast<gpointer>(layout) == shown ? shown : nullptr;
}

// How the closed box of a drop-down shows an item: its text at a size that
// fits in width and height (*font, nullptr for the widget's own) and its
// picture (false when even the smallest size leaves the text no room beside
// it). The open list is as wide as its items and shows them as they are.
bool closed_box_fit(GtkCellLayout* layout, GtkTreeModel* model, GtkTreeIter* it, gpointer data,
                    PangoFontDescription** font) {
  *font = nullptr;
  GtkWidget* shown = closed_box(layout, data);
  // Rows of the open list, and a box not yet given a width, keep their picture and the widget's
  // font.
  if (!shown || shown->allocation.width <= 1) return true;
  WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::DropDown);
  gchar* text = nullptr;
  GdkPixbuf* pb = nullptr;
  gtk_tree_model_get(model, it, kDropText, &text, kDropPicture, &pb, -1);
  // Each cell keeps its padding on both sides.
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(rec->main));
  int room = shown->allocation.width, picture = 0;
  for (GList* c = cells; c; c = c->next) {
    auto* cell = GTK_CELL_RENDERER(c->data);
    room -= 2 * int(cell->xpad);
    if (GTK_IS_CELL_RENDERER_PIXBUF(cell) && pb) picture = gdk_pixbuf_get_width(pb) + 2 * int(cell->xpad);
  }
  g_list_free(cells);
  if (pb) g_object_unref(pb);
  const int room_height = shown->allocation.height;
  const char* t = text ? text : "";
  const PangoFontDescription* own = shown->style->font_desc;
  WidgetRec::ItemFits& fits = rec->item_fits;
  // The cache holds only for one room, height and widget font; any change empties it.
  if (fits.room != room || fits.room_height != room_height || !fits.font ||
      !pango_font_description_equal(fits.font.get(), own)) {
    fits.by_item.clear();
    fits.room = room;
    fits.room_height = room_height;
    fits.font.reset(pango_font_description_copy(own), pango_font_description_free);
  }
  // Keyed by picture width and text, such as "20:Red", so rows with the same text and picture
  // width share one entry.
  auto [found, added] = fits.by_item.try_emplace(std::to_string(picture) + ":" + t);
  auto& [fitted, with_picture] = found->second;
  if (added) {
    // The text is first fitted beside the picture; if even the fitted size is too wide, the
    // picture is dropped and the text is fitted to the whole room.
    PangoFontDescription* want = fitted_font(shown, t, own, room - picture, room_height);
    with_picture = text_width(shown, t, want) <= room - picture;
    if (!with_picture) {
      pango_font_description_free(want);
      want = fitted_font(shown, t, own, room, room_height);
    }
    // A fit equal to the widget's font is stored as an empty `fitted`, so the cell keeps the
    // widget's own.
    if (pango_font_description_equal(want, own))
      pango_font_description_free(want);
    else
      fitted.reset(want, pango_font_description_free);
  }
  g_free(text);
  // A copy for the caller, who frees it; the cache keeps its own.
  if (fitted) *font = pango_font_description_copy(fitted.get());
  return with_picture;
}

void fit_drop_text(GtkCellLayout* layout, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* it,
                   gpointer data) {
  PangoFontDescription* font = nullptr;
  closed_box_fit(layout, model, it, data, &font);
  // Text in the closed box gets no vertical padding, and rows of the open list get
  // kOpenRowTextPad.
  g_object_set(cell, "font-desc", font, "ypad", closed_box(layout, data) ? 0 : kOpenRowTextPad, nullptr);
  if (font) pango_font_description_free(font);
}

void fit_drop_picture(GtkCellLayout* layout, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* it,
                      gpointer data) {
  PangoFontDescription* font = nullptr;
  // Calls the same fit as the text, and the cache answers it, so the picture shows exactly when
  // the text was fitted beside it.
  g_object_set(cell, "visible", closed_box_fit(layout, model, it, data, &font), nullptr);
  if (font) pango_font_description_free(font);
}

void append_list_column(WidgetRec& rec, int position, const std::string& title, int width) {
  // Lists start at columns 0, so the text column is kListFirstText + columns. Once kMaxListColumns
  // columns exist, further calls do nothing.
  if (rec.columns >= kMaxListColumns) return;
  int text_column = kListFirstText + rec.columns;
  GtkTreeViewColumn* col = gtk_tree_view_column_new();
  gtk_tree_view_column_set_title(col, title.c_str());
  // A header label of our own, so that its text can be fitted to the column.
  GtkWidget* header_label = gtk_label_new(title.c_str());
  gtk_widget_show(header_label);
  gtk_tree_view_column_set_widget(col, header_label);
  gtk_tree_view_column_set_sizing(col, GTK_TREE_VIEW_COLUMN_FIXED);
  // Fixed sizing, with a width of at least 1 even for 0 or a negative width.
  gtk_tree_view_column_set_fixed_width(col, std::max(1, width));
  gtk_tree_view_column_set_resizable(col, TRUE);
  const bool checks = rec.flags & kListCheckBoxes;
  // Only the first column gets the check box column and the picture renderer, matching the single
  // picture per row in the store.
  if (rec.columns == 0) {
    if (checks) {
      // The box has a column of its own: in a shared column GTK toggles it on
      // a click anywhere in the row, so selecting a row would flip its box.
      GtkTreeViewColumn* box = gtk_tree_view_column_new();
      GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
      gtk_tree_view_column_pack_start(box, toggle, FALSE);
      gtk_tree_view_column_add_attribute(box, toggle, "active", kListCheck);
      g_signal_connect(toggle, "toggled", G_CALLBACK(on_list_toggled), GINT_TO_POINTER(rec.number));
      gtk_tree_view_insert_column(tree(rec), box, 0);
    }
    GtkCellRenderer* pic = gtk_cell_renderer_pixbuf_new();
    gtk_tree_view_column_pack_start(col, pic, FALSE);
    gtk_tree_view_column_add_attribute(col, pic, "pixbuf", kListPicture);
  }
  GtkCellRenderer* txt = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(col, txt, TRUE);
  gtk_tree_view_column_add_attribute(col, txt, "text", text_column);
  ++rec.columns;
  // With check boxes the box column sits at 0, so a given position moves one right; -1 still
  // appends at the end.
  gtk_tree_view_insert_column(tree(rec), col, position >= 0 && checks ? position + 1 : position);
  // The header button is found as the label's ancestor; when the view has not made it, the fitting
  // is skipped.
  if (GtkWidget* header = gtk_widget_get_ancestor(header_label, GTK_TYPE_BUTTON)) keep_label_whole(header);
}

// ---- panels ----
GtkNotebook* notebook(WidgetRec& rec) { return GTK_NOTEBOOK(rec.main); }

// pages, tab_labels and tab_texts are kept parallel to the notebook's pages, so any of them gives
// the count.
int page_count(WidgetRec& rec) { return int(rec.pages.size()); }

// Notebook size minus page size: measured once GTK has laid the panel out.
void panel_margins(WidgetRec& rec, int* dw, int* dh) {
  // Measures only once the notebook is realized and both it and the first page have real sizes,
  // then keeps the result in page_dw and page_dh for later calls.
  if (!rec.pages.empty()) {
    GtkAllocation nb = rec.main->allocation, pg = rec.pages[0]->allocation;
    if (GTK_WIDGET_REALIZED(rec.main) && nb.width > 1 && pg.width > 1 && pg.height > 1) {
      rec.page_dw = nb.width - pg.width;
      rec.page_dh = nb.height - pg.height;
    }
  }
  if (rec.page_dw >= 0) {
    *dw = rec.page_dw;
    *dh = rec.page_dh;
    return;
  }
  // Until measured, estimates from the border, the style's thickness and the tallest tab label:
  // border 0, thickness 2 and a 20-high tab give dw 4 and dh 4 + 20 + 4 + 6 = 34.
  GtkStyle* style = rec.main->style;
  int border = int(gtk_container_get_border_width(GTK_CONTAINER(rec.main)));
  int tab_h = 0;
  for (GtkWidget* l : rec.tab_labels) {
    GtkRequisition r;
    gtk_widget_size_request(l, &r);
    tab_h = std::max(tab_h, r.height);
  }
  *dw = 2 * (border + style->xthickness);
  *dh = 2 * (border + style->ythickness) + tab_h + 2 * style->ythickness + 6;
}

// A long drop-down pops up a scrolled list instead of a menu: GTK makes a
// menu item for each row of a menu as the row is added, which made a window
// with long drop-downs slow to open. So a new drop-down is filled as a list,
// and a short one takes its menu once the rows added in one go are all in.
constexpr int kLongDropDown = 100;
// Widget name that the rc style below matches to make a combo box pop up as a list.
constexpr char kLongDropDownName[] = "quillop-long-drop-down";

void fit_popup_to_length(WidgetRec& rec, int rows) {
  // The rc style is parsed once, on the first call.
  static const bool styled = [] {
    gtk_rc_parse_string("style \"quillop-long-drop-down\" { GtkComboBox::appears-as-list = 1 }\n"
                        "widget \"*.quillop-long-drop-down\" style \"quillop-long-drop-down\"");
    return true;
  }();
  (void)styled;
  // While a decision waits for the first rows, nothing changes here; the idle callback decides by
  // the final count.
  if (rec.popup_due) return;
  const bool is_long = rows > kLongDropDown;
  // Sets the name only when the row count crosses kLongDropDown, and clears it back with nullptr
  // for a short one.
  if (is_long != (std::string(gtk_widget_get_name(rec.main)) == kLongDropDownName))
    gtk_widget_set_name(rec.main, is_long ? kLongDropDownName : nullptr);
}

// Before GTK lays the window out, which runs at a lower priority.
void fit_popup_when_filled(WidgetRec& rec) {
  // Starts as a long drop-down, so the rows added before the idle runs make no menu items.
  fit_popup_to_length(rec, kLongDropDown + 1);
  rec.popup_due = true;
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        // Found again by number and checked for popup_due, since the widget may be freed before
        // the idle runs.
        if (WidgetRec* rec = find_widget(GPOINTER_TO_INT(data), WidgetKind::DropDown); rec && rec->popup_due) {
          rec->popup_due = false;
          fit_popup_to_length(*rec, row_count(*rec));
        }
        return FALSE;
      },
      GINT_TO_POINTER(rec.number), nullptr);
}

// A drop-down that leaves its rows unmeasured when asked for its size. GTK's
// own measures every row, and the shown one again after each, on every size
// request, for a natural size that is never used, as every widget is given
// its size. Its parts are still asked, for their allocation needs them.
void request_part(GtkWidget* part, gpointer) {
  // Each part is still asked for its size, and its answer is dropped.
  GtkRequisition unused;
  gtk_widget_size_request(part, &unused);
}

void size_without_rows(GtkWidget* combo, GtkRequisition* requisition) {
  gtk_container_forall(GTK_CONTAINER(combo), request_part, nullptr);
  // Requests nothing, for the box is given its size from the widget's own x, y, w and h.
  requisition->width = requisition->height = 0;
}

GType drop_down_type() {
  // Registered once, with GtkComboBox's own class and instance sizes, only size_request replaced.
  static const GType type = [] {
    GTypeQuery base;
    g_type_query(GTK_TYPE_COMBO_BOX, &base);
    return g_type_register_static_simple(
        GTK_TYPE_COMBO_BOX, "QuillopDropDown", base.class_size,
        [](gpointer klass, gpointer) { GTK_WIDGET_CLASS(klass)->size_request = size_without_rows; },
        base.instance_size, nullptr, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

int drop_down(int number, int x, int y, int width, int height, unsigned flags) {
  GtkListStore* store = gtk_list_store_new(3, GDK_TYPE_PIXBUF, G_TYPE_STRING, G_TYPE_INT);
  // Built from drop_down_type so that its size request skips measuring the rows.
  GtkWidget* combo = GTK_WIDGET(g_object_new(drop_down_type(), "model", store, nullptr));
  GtkCellRenderer* pic = nullptr;
  if (flags & kDropDownImages) {
    pic = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), pic, FALSE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), pic, "pixbuf", kDropPicture);
  }
  GtkCellRenderer* txt = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), txt, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), txt, "text", kDropText);
  WidgetRec* rec = add_widget(number, WidgetKind::DropDown, combo, combo, x, y, width, height, flags);
  // When add_widget gives no record, the store is released and -1 returned.
  if (!rec) {
    g_object_unref(store);
    return -1;
  }
  rec->store = store;
  gpointer data = GINT_TO_POINTER(rec->number);
  // The data functions are set only after add_widget, as they carry rec->number, the number the
  // widget ends up with.
  gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), txt, fit_drop_text, data, nullptr);
  if (pic) gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), pic, fit_drop_picture, data, nullptr);
  g_signal_connect(combo, "changed", G_CALLBACK(on_changed), data);
  fit_popup_when_filled(*rec);
  return rec->number;
}

int list_view(int number, int x, int y, int width, int height, const std::string& title,
              int column_width, unsigned flags) {
  // The store always has all kMaxListColumns text columns, so adding a column later only adds a
  // view column.
  GType types[kListFirstText + kMaxListColumns];
  types[kListCheck] = G_TYPE_BOOLEAN;
  types[kListPicture] = GDK_TYPE_PIXBUF;
  types[kListData] = G_TYPE_INT;
  for (int i = 0; i < kMaxListColumns; ++i) types[kListFirstText + i] = G_TYPE_STRING;
  GtkListStore* store = gtk_list_store_newv(kListFirstText + kMaxListColumns, types);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), !(flags & kListNoHeaders));
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), GTK_SELECTION_SINGLE);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  WidgetRec* rec = add_widget(number, WidgetKind::ListView, scroll, view, x, y, width, height, flags);
  if (!rec) {
    g_object_unref(store);
    return -1;
  }
  rec->store = store;
  // Reset from the default 1, so append_list_column makes the first column with its picture and
  // check box.
  rec->columns = 0;
  append_list_column(*rec, -1, title, column_width);
  gpointer data = GINT_TO_POINTER(rec->number);
  // Selection changes push kChange, and clicks are reported by on_list_press and on_list_release.
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), "changed",
                   G_CALLBACK(on_changed), data);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_list_press), data);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_list_release), data);
  return rec->number;
}

void add_column(int list, int position, const std::string& title, int width) {
  if (WidgetRec* rec = find_widget(list, WidgetKind::ListView))
    append_list_column(*rec, position, title, width);
}

// 0 for any number that is not a list.
int column_count(int list) {
  WidgetRec* rec = find_widget(list, WidgetKind::ListView);
  return rec ? rec->columns : 0;
}

int panel(int number, int x, int y, int width, int height) {
  GtkWidget* nb = gtk_notebook_new();
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(nb), TRUE);
  WidgetRec* rec = add_widget(number, WidgetKind::Panel, nb, nb, x, y, width, height);
  if (!rec) return -1;
  // Connected after GTK's own handler, so the event is pushed once the page has switched.
  g_signal_connect_after(nb, "switch-page", G_CALLBACK(on_switch_page), GINT_TO_POINTER(rec->number));
  // New widgets go into the panel from here on; tab stays -1 until add_tab gives one.
  places.push_back(Place{rec->window, rec->number, rec->serial, -1});
  return rec->number;
}

int add_tab(int panel, const std::string& text, int image) {
  WidgetRec* rec = find_widget(panel, WidgetKind::Panel);
  if (!rec) return -1;
  GtkWidget* page = area_new();
  GtkWidget* box = gtk_hbox_new(FALSE, 4);
  // With no image under that number, the tab shows only its label.
  if (GdkPixbuf* pb = picture(image)) {
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(pb), FALSE, FALSE, 0);
    g_object_unref(pb);
  }
  GtkWidget* l = gtk_label_new(text.c_str());
  gtk_box_pack_start(GTK_BOX(box), l, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_widget_show(page);
  rec->pages.push_back(page);
  rec->tab_labels.push_back(l);
  rec->tab_texts.push_back(text);
  {
    // Appending a page can raise switch-page, which pushes nothing while quiet.
    Quiet quiet;
    gtk_notebook_append_page(notebook(*rec), page, box);
  }
  apply_font(*rec);
  // Tabs are always appended, so the new one is the last.
  int tab = page_count(*rec) - 1;
  // Widgets created next go into the new tab: replace the panel's place, or add one.
  if (!places.empty() && places.back().widget == panel && places.back().serial == rec->serial)
    places.back().tab = tab;
  else
    places.push_back(Place{rec->window, panel, rec->serial, tab});
  return tab;
}

int panel_page_width(int panel) {
  WidgetRec* rec = find_widget(panel, WidgetKind::Panel);
  if (!rec) return 0;
  int dw = 0, dh = 0;
  panel_margins(*rec, &dw, &dh);
  // Never below 0, even when the margins exceed the panel's size.
  return std::max(0, rec->w - dw);
}

int panel_page_height(int panel) {
  WidgetRec* rec = find_widget(panel, WidgetKind::Panel);
  if (!rec) return 0;
  int dw = 0, dh = 0;
  panel_margins(*rec, &dw, &dh);
  return std::max(0, rec->h - dh);
}

int add_item(int widget, int position, const std::string& text, int image) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return -1;
  // Panels take a tab instead, and `position` is ignored for them.
  if (rec->kind == WidgetKind::Panel) return add_tab(widget, text, image);
  if (rec->kind != WidgetKind::DropDown && rec->kind != WidgetKind::ListView) return -1;
  int count = row_count(*rec);
  // An out-of-range position appends: with 3 rows, position 7 or -1 gives 3, which is also
  // returned.
  if (position < 0 || position > count) position = count;
  Quiet quiet;
  GtkTreeIter it;
  // Drop-down rows get the small icon and list rows the full-size picture.
  GdkPixbuf* pb = rec->kind == WidgetKind::DropDown ? icon(image) : picture(image);
  // The row arrives whole: a drop-down looks for the menu item of every
  // changed row among all of its items.
  if (rec->kind == WidgetKind::DropDown) {
    // Decides the popup kind for the count after this row, before the row goes in.
    fit_popup_to_length(*rec, count + 1);
    gtk_list_store_insert_with_values(rec->store, &it, position, kDropPicture, pb, kDropText, text.c_str(),
                                      kDropData, 0, -1);
  } else {
    const auto cols = split_columns(text);
    // Texts past kMaxListColumns are dropped, and columns the text leaves out stay empty.
    const int texts = int(std::min(cols.size(), size_t(kMaxListColumns)));
    std::vector<gint> columns{kListCheck, kListPicture, kListData};
    std::vector<GValue> values(size_t(3 + texts));  // zeroed, as G_VALUE_INIT
    g_value_init(&values[0], G_TYPE_BOOLEAN);
    g_value_init(&values[1], GDK_TYPE_PIXBUF);
    g_value_set_object(&values[1], pb);
    g_value_init(&values[2], G_TYPE_INT);
    for (int c = 0; c < texts; ++c) {
      columns.push_back(kListFirstText + c);
      g_value_init(&values[size_t(3 + c)], G_TYPE_STRING);
      g_value_set_string(&values[size_t(3 + c)], cols[size_t(c)].c_str());
    }
    gtk_list_store_insert_with_valuesv(rec->store, &it, position, columns.data(), values.data(), gint(columns.size()));
    // The store has taken its own copies of the values, so each one is released here.
    for (GValue& v : values) g_value_unset(&v);
  }
  if (pb) g_object_unref(pb);
  return position;
}

void remove_item(int widget, int item) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  Quiet quiet;
  if (rec->kind == WidgetKind::Panel) {
    // An out-of-range tab is ignored; the three vectors are shortened in step with the notebook.
    if (item < 0 || item >= page_count(*rec)) return;
    gtk_notebook_remove_page(notebook(*rec), item);
    rec->pages.erase(rec->pages.begin() + item);
    rec->tab_labels.erase(rec->tab_labels.begin() + item);
    rec->tab_texts.erase(rec->tab_texts.begin() + item);
    return;
  }
  GtkTreeIter it;
  // An invalid item removes nothing, but a drop-down still has its popup kind checked against the
  // count.
  if (rec->store && nth_row(*rec, item, &it)) gtk_list_store_remove(rec->store, &it);
  if (rec->kind == WidgetKind::DropDown) fit_popup_to_length(*rec, row_count(*rec));
}

void clear_items(int widget) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  if (rec->kind == WidgetKind::Panel) {
    while (page_count(*rec) > 0) remove_item(widget, page_count(*rec) - 1);
    return;
  }
  Quiet quiet;
  if (rec->store) gtk_list_store_clear(rec->store);
  // An emptied drop-down goes back to a menu.
  if (rec->kind == WidgetKind::DropDown) fit_popup_to_length(*rec, 0);
}

int item_count(int widget) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return 0;
  if (rec->kind == WidgetKind::Panel) return page_count(*rec);
  // Widgets of other kinds have no store and count 0.
  return rec->store ? row_count(*rec) : 0;
}

std::string item_text(int widget, int item, int column) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return "";
  if (rec->kind == WidgetKind::Panel)
    return item >= 0 && item < page_count(*rec) ? rec->tab_texts[size_t(item)] : "";
  GtkTreeIter it;
  if (!rec->store || !nth_row(*rec, item, &it)) return "";
  // Drop-downs have only column 0 and lists kMaxListColumns text columns; anything else gives "",
  // and model_column is used only after that check.
  int model_column = rec->kind == WidgetKind::DropDown ? kDropText : kListFirstText + column;
  if (column < 0 || (rec->kind == WidgetKind::DropDown && column > 0) ||
      (rec->kind == WidgetKind::ListView && column >= kMaxListColumns))
    return "";
  gchar* t = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(rec->store), &it, model_column, &t, -1);
  std::string out = t ? t : "";
  g_free(t);
  return out;
}

void set_item_text(int widget, int item, const std::string& text, int column) {
  WidgetRec* rec = find_widget(widget);
  if (!rec) return;
  if (rec->kind == WidgetKind::Panel) {
    if (item < 0 || item >= page_count(*rec)) return;
    // The kept text and the shown label are changed together, so item_text reads back the new one.
    rec->tab_texts[size_t(item)] = text;
    gtk_label_set_text(GTK_LABEL(rec->tab_labels[size_t(item)]), text.c_str());
    return;
  }
  GtkTreeIter it;
  if (!rec->store || !nth_row(*rec, item, &it) || column < 0) return;
  Quiet quiet;
  // An unknown column, or any column but 0 of a drop-down, changes nothing.
  if (rec->kind == WidgetKind::DropDown && column == 0)
    gtk_list_store_set(rec->store, &it, kDropText, text.c_str(), -1);
  else if (rec->kind == WidgetKind::ListView && column < kMaxListColumns)
    gtk_list_store_set(rec->store, &it, kListFirstText + column, text.c_str(), -1);
}

void set_item_data(int widget, int item, int data) {
  WidgetRec* rec = find_widget(widget);
  GtkTreeIter it;
  if (!rec || !rec->store || !nth_row(*rec, item, &it)) return;
  // Panels have no store, so nothing happens for them.
  gtk_list_store_set(rec->store, &it, rec->kind == WidgetKind::DropDown ? kDropData : kListData,
                     data, -1);
}

int item_data(int widget, int item) {
  WidgetRec* rec = find_widget(widget);
  GtkTreeIter it;
  if (!rec || !rec->store || !nth_row(*rec, item, &it)) return 0;
  gint data = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(rec->store), &it,
                     rec->kind == WidgetKind::DropDown ? kDropData : kListData, &data, -1);
  return data;
}

void set_item_state(int widget, int item, int state) {
  WidgetRec* rec = find_widget(widget, WidgetKind::ListView);
  GtkTreeIter it;
  if (!rec || !nth_row(*rec, item, &it)) return;
  // Any nonzero state checks the box. Unlike a click, no kChange is pushed.
  gtk_list_store_set(rec->store, &it, kListCheck, state != 0, -1);
}

int item_state(int widget, int item) {
  WidgetRec* rec = find_widget(widget, WidgetKind::ListView);
  GtkTreeIter it;
  if (!rec || !nth_row(*rec, item, &it)) return 0;
  gboolean on = FALSE;
  gtk_tree_model_get(GTK_TREE_MODEL(rec->store), &it, kListCheck, &on, -1);
  return on ? 1 : 0;
}

namespace detail {

int item_widget_state(WidgetRec& rec) {
  switch (rec.kind) {
    case WidgetKind::DropDown:
      // -1 when no item is chosen.
      return gtk_combo_box_get_active(GTK_COMBO_BOX(rec.main));
    case WidgetKind::Panel:
      // -1 for a panel without tabs.
      return page_count(rec) ? gtk_notebook_get_current_page(notebook(rec)) : -1;
    case WidgetKind::ListView: {
      GtkTreeIter it;
      if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tree(rec)), nullptr, &it))
        return -1;
      GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(rec.store), &it);
      // A flat list, so the path's first index is the row.
      int row = gtk_tree_path_get_indices(path)[0];
      gtk_tree_path_free(path);
      return row;
    }
    default:
      return -1;
  }
}

void set_item_widget_state(WidgetRec& rec, int state) {
  switch (rec.kind) {
    case WidgetKind::DropDown:
      // An out-of-range state clears the choice.
      gtk_combo_box_set_active(GTK_COMBO_BOX(rec.main), state >= 0 && state < row_count(rec) ? state : -1);
      break;
    case WidgetKind::Panel:
      // An out-of-range tab is ignored, so a panel always keeps a current tab.
      if (state >= 0 && state < page_count(rec)) gtk_notebook_set_current_page(notebook(rec), state);
      break;
    case WidgetKind::ListView: {
      GtkTreeSelection* sel = gtk_tree_view_get_selection(tree(rec));
      GtkTreeIter it;
      // Moves the cursor as well as the selection, so the keyboard goes on from the chosen row; an
      // invalid state selects nothing.
      if (nth_row(rec, state, &it)) {
        gtk_tree_selection_select_iter(sel, &it);
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(rec.store), &it);
        gtk_tree_view_set_cursor(tree(rec), path, nullptr, FALSE);
        gtk_tree_path_free(path);
      } else {
        gtk_tree_selection_unselect_all(sel);
      }
      break;
    }
    default:
      break;
  }
}

std::string item_widget_text(WidgetRec& rec) {
  int selected = item_widget_state(rec);
  // The chosen item's first column, or "" when nothing is chosen.
  return selected < 0 ? "" : item_text(rec.number, selected);
}

void set_item_widget_text(WidgetRec& rec, const std::string& text) {
  if (rec.kind == WidgetKind::Panel) {
    // For a panel, renames the current tab instead of choosing one.
    int tab = item_widget_state(rec);
    if (tab >= 0) set_item_text(rec.number, tab, text);
    return;
  }
  if (rec.kind != WidgetKind::DropDown) return;
  int found = -1;
  // Chooses the first item whose text matches exactly; with no match, found stays -1 and the
  // choice is cleared. Lists are left unchanged.
  for (int i = 0, n = row_count(rec); i < n && found < 0; ++i)
    if (item_text(rec.number, i) == text) found = i;
  set_item_widget_state(rec, found);
}

}  // namespace detail
}  // namespace tk
