// Drop-down lists, lists with columns and tabbed panels.
#include "wintest_fixture.h"

#include "toolkit/gtk_access.h"

using namespace tk;

class Lists : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    open_window(63, 0, 0, 800, 600, "Object properties");
    ASSERT_TRUE(eventually([] { return GTK_WIDGET_MAPPED(gtk_window_of(63)); }));
    tk::test::take_events();  // the size event of its first showing
  }
};

TEST_F(Lists, DropDownSelectsByExactTextOrNothing) {
  imaging::create_image(162, 16, 16);
  int d = drop_down(kAny, 10, 155, 100, 25, kDropDownImages);
  for (const char* t : {"", "spr_a", "spr_b", "Spr_b"}) add_item(d, -1, t, 162);
  EXPECT_EQ(item_count(d), 4);
  EXPECT_EQ(state(d), -1);
  EXPECT_EQ(text(d), "");

  set_text(d, "spr_b");
  EXPECT_EQ(state(d), 2);
  EXPECT_EQ(text(d), "spr_b");
  set_text(d, "spr_");  // no exact item: nothing selected
  EXPECT_EQ(state(d), -1);
  EXPECT_EQ(text(d), "");
  set_text(d, "");
  EXPECT_EQ(state(d), 0);
  set_state(d, 3);
  EXPECT_EQ(text(d), "Spr_b");
  set_state(d, 99);
  EXPECT_EQ(state(d), -1);
  EXPECT_TRUE(tk::test::take_events().empty());  // none of that was the user

  tk::test::choose_item(d, 1);
  EXPECT_EQ(subtypes_of(d), std::vector<int>{kChange});
  EXPECT_EQ(text(d), "spr_a");

  add_item(d, 0, "first");
  EXPECT_EQ(item_text(d, 0), "first");
  set_item_data(d, 0, 7);
  EXPECT_EQ(item_data(d, 0), 7);
  remove_item(d, 0);
  EXPECT_EQ(item_text(d, 0), "");
  clear_items(d);
  EXPECT_EQ(item_count(d), 0);
  EXPECT_EQ(text(d), "");
}

// A long drop-down pops up another kind of list and does as a short one:
// its items, choosing by program, by hand and by keys, and its closed box
// showing each item whole or naming it as cut.
TEST_F(Lists, LongDropDownsDoAsShortOnes) {
  imaging::create_image(162, 16, 16);
  const std::string too_long(300, 'w');
  for (int rows : {3, 150}) {
    SCOPED_TRACE(rows);
    const int d = drop_down(kAny, 10, 155, 100, 25, kDropDownImages);
    for (int i = 0; i < rows; ++i) add_item(d, -1, "item " + std::to_string(i), 162);
    add_item(d, 1, too_long);
    EXPECT_EQ(item_count(d), rows + 1);
    set_state(d, 2);
    EXPECT_EQ(text(d), "item 1");
    const auto cut = tk::test::clipped_texts(63);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, too_long);
    EXPECT_EQ(state(d), 2);
    EXPECT_TRUE(tk::test::take_events().empty());

    tk::test::focus(d);
    tk::test::take_events();
    tk::test::press_key(63, kKeyDown);
    EXPECT_EQ(text(d), "item 2");
    tk::test::press_key(63, kKeyHome);
    EXPECT_EQ(text(d), "item 0");
    tk::test::press_key(63, kKeyEnd);
    EXPECT_EQ(state(d), rows);
    EXPECT_EQ(subtypes_of(d), (std::vector<int>{kChange, kChange, kChange}));
    tk::test::choose_item(d, rows - 1);
    EXPECT_EQ(subtypes_of(d), std::vector<int>{kChange});
    EXPECT_EQ(text(d), "item " + std::to_string(rows - 2));

    while (item_count(d) > 2) remove_item(d, 2);
    EXPECT_EQ(text(d), "");
    set_state(d, 1);
    EXPECT_EQ(text(d), too_long);
    clear_items(d);
    EXPECT_EQ(item_count(d), 0);
    free_widget(d);
  }
}

// A picture larger than an icon is shown in small, each icon pixel the mean
// of those it covers with colours weighted by alpha; the closed box shows
// the chosen item's icon and text on the screen; a drop-down filled in one
// go pops up a menu when short and a list when long.
TEST_F(Lists, DropDownIconsTextAndPopupKind) {
  imaging::Image picture(64, 32);  // left half red, right half clear blue
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) imaging::set_pixel(picture, x, y, x < 32 ? imaging::rgba(255, 0, 0) : imaging::rgba(0, 0, 255, 0));
  imaging::Image mixed(8, 32);  // opaque white beside clear black, pixel by pixel
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 8; ++x) imaging::set_pixel(mixed, x, y, (x + y) % 2 ? imaging::rgba(255, 255, 255) : 0);
  const int red = imaging::adopt_image(imaging::kAnyImage, std::move(picture));
  const int grey = imaging::adopt_image(imaging::kAnyImage, std::move(mixed));

  auto icon_pixel = [](int d, int item, int x, int y) {
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(gtk_widget_of(d)));
    GtkTreeIter it;
    GdkPixbuf* pb = nullptr;
    if (gtk_tree_model_iter_nth_child(model, &it, nullptr, item)) gtk_tree_model_get(model, &it, 0, &pb, -1);
    if (!pb) return std::string("none");
    const guchar* p = gdk_pixbuf_get_pixels(pb) + y * gdk_pixbuf_get_rowstride(pb) + x * 4;
    std::string out = std::to_string(gdk_pixbuf_get_width(pb)) + "x" + std::to_string(gdk_pixbuf_get_height(pb));
    for (int i = 0; i < 4; ++i) out += " " + std::to_string(p[i]);
    g_object_unref(pb);
    return out;
  };
  for (int rows : {3, 150}) {
    SCOPED_TRACE(rows);
    const int d = drop_down(kAny, 10, 155, 200, 25, kDropDownImages);
    add_item(d, -1, "Red", red);
    add_item(d, -1, "Grey", grey);
    for (int i = 2; i < rows; ++i) add_item(d, -1, "item " + std::to_string(i));
    EXPECT_EQ(icon_pixel(d, 0, 3, 3), "16x8 255 0 0 255");
    EXPECT_EQ(icon_pixel(d, 0, 12, 3), "16x8 0 0 0 0");
    EXPECT_EQ(icon_pixel(d, 1, 1, 5), "4x16 255 255 255 128");

    set_state(d, 0);
    GtkWidget* box = gtk_widget_of(d);
    int icon_reds = 0, text_darks = 0;
    auto read_screen = [&] {
      tk::process_pending();
      const GtkAllocation a = box->allocation;
      GdkPixbuf* shown = gdk_pixbuf_get_from_drawable(nullptr, box->window, nullptr, a.x, a.y, 0, 0, a.width, a.height);
      if (!shown) return false;
      icon_reds = text_darks = 0;
      const int n = gdk_pixbuf_get_n_channels(shown), stride = gdk_pixbuf_get_rowstride(shown);
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width / 2; ++x) {
          const guchar* p = gdk_pixbuf_get_pixels(shown) + y * stride + x * n;
          icon_reds += p[0] == 255 && p[1] == 0 && p[2] == 0;
          text_darks += x > 30 && p[0] < 80 && p[1] < 80 && p[2] < 80;
        }
      g_object_unref(shown);
      return icon_reds >= 8 * 8 && text_darks > 0;
    };
    EXPECT_TRUE(eventually(read_screen)) << icon_reds << " red pixels, " << text_darks << " dark ones";

    gboolean listed = FALSE;
    gtk_widget_style_get(box, "appears-as-list", &listed, nullptr);
    EXPECT_EQ(bool(listed), rows > 100);
    free_widget(d);
  }
}

// The closed box shows its text whole in height as in width at the desktop
// font, in drop-downs of the shapes windows give them: on the screen, where
// "object_2" has its underscore "object 2" has a space, right after the choice
// and after Tab has moved the keyboard away.
TEST_F(Lists, ClosedBoxShowsTheFootOfItsText) {
  imaging::create_image(162, 16, 16);
  // Each shot is taken once the box shows something other than before.
  GreyShot last;
  auto shot_of = [&](int d, int item, bool tab_away) {
    tk::test::focus(d);
    tk::test::choose_item(d, item);
    if (tab_away) tk::test::press_key(63, kKeyTab);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_window_of(63)));
    EXPECT_EQ(focus && gtk_widget_is_ancestor(focus, gtk_widget_of(d)), !tab_away);
    GreyShot now;
    EXPECT_TRUE(eventually([&] { return grey_shot(d, &now) && now != last; }));
    last = now;
    return now;
  };
  const struct {
    int width;
    unsigned flags;
  } shapes[] = {{200, kDropDownImages}, {120, kDropDownImages}, {130, kDropDownImages}, {100, 0}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.width);
    const int d = drop_down(kAny, 10, 155, shape.width, 25, shape.flags);
    const int next = button(kAny, 10, 200, 100, 25, "Next");
    add_item(d, -1, "object_2", 162);
    add_item(d, -1, "object 2", 162);
    EXPECT_EQ(tk::test::describe_clipped_texts(63), "");
    for (bool tab_away : {false, true}) {
      SCOPED_TRACE(tab_away ? "after Tab" : "after the choice");
      const GreyShot underscore = shot_of(d, 0, tab_away), space = shot_of(d, 1, tab_away);
      // "object" is alike in both: the first column that differs clearly is
      // the underscore's, darker there than the space.
      auto clearly_darker = [](int a, int b) { return a < b - 64; };
      size_t x = 0;
      int darker = 0, lighter = 0;
      for (; x < underscore.size() && darker + lighter == 0; ++x)
        for (size_t y = 0; y < underscore[x].size(); ++y) {
          darker += clearly_darker(underscore[x][y], space[x][y]);
          lighter += clearly_darker(space[x][y], underscore[x][y]);
        }
      EXPECT_GT(darker, 0) << "at column " << x - 1;
      EXPECT_EQ(lighter, 0) << "at column " << x - 1;
    }
    free_widget(d);
    free_widget(next);
  }
}

// A text taller than the closed box is drawn smaller until it fits, as one too
// wide is; one that even the smallest legible size leaves too tall is named.
TEST_F(Lists, ClosedBoxFitsTheHeightOfItsText) {
  const int large = load_font(kAny, "Sans", 24);
  const struct {
    int height, font;
    bool cut;
  } cases[] = {{25, -1, false}, {25, large, false}, {21, -1, false}, {12, -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + (c.font == large ? " large font" : ""));
    const int d = drop_down(kAny, 10, 155, 200, c.height);
    add_item(d, -1, "object_2 jgp");
    set_font(d, c.font);
    set_state(d, 0);
    const auto cut = tk::test::clipped_texts(63);
    if (c.cut) {
      ASSERT_EQ(cut.size(), 1u);
      EXPECT_TRUE(cut[0].in_height);
    } else {
      EXPECT_EQ(tk::test::describe_clipped_texts(63), "");
    }
    free_widget(d);
  }
}

TEST_F(Lists, ListWithColumnsRowsAndSelection) {
  imaging::create_image(105, 16, 16);
  int l = list_view(66, 120, 45, 200, 400, "Event", 90);
  add_column(66, 1, "Parameter", 80);
  EXPECT_EQ(column_count(66), 2);
  EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(gtk_widget_of(l)), 1)),
               "Parameter");
  EXPECT_EQ(gtk_tree_view_column_get_fixed_width(gtk_tree_view_get_column(GTK_TREE_VIEW(gtk_widget_of(l)), 0)),
            90);
  add_item(l, -1, "Creation\n", 105);
  add_item(l, -1, "Collision\nobj_wall", 105);
  add_item(l, -1, "Draw");
  EXPECT_EQ(item_count(l), 3);
  EXPECT_EQ(item_text(l, 1, 0), "Collision");
  EXPECT_EQ(item_text(l, 1, 1), "obj_wall");
  EXPECT_EQ(item_text(l, 2, 1), "");
  set_item_text(l, 2, "x", 1);
  EXPECT_EQ(item_text(l, 2, 1), "x");
  set_item_data(l, 1, 41);
  EXPECT_EQ(item_data(l, 1), 41);
  EXPECT_EQ(state(l), -1);
  set_state(l, 2);
  EXPECT_EQ(state(l), 2);
  EXPECT_EQ(text(l), "Draw");
  set_state(l, -1);
  EXPECT_EQ(state(l), -1);
  EXPECT_TRUE(tk::test::take_events().empty());

  tk::test::choose_item(l, 1);
  EXPECT_EQ(state(l), 1);
  EXPECT_EQ(subtypes_of(l), (std::vector<int>{kChange, kLeftClick}));
  tk::test::double_click_item(l, 1);
  EXPECT_EQ(subtypes_of(l), (std::vector<int>{kLeftClick, kLeftDoubleClick}));
  tk::test::right_click(l);
  EXPECT_EQ(subtypes_of(l), std::vector<int>{kRightClick});
  EXPECT_EQ(state(l), 1);  // a right click keeps the selection
  remove_item(l, 0);
  EXPECT_EQ(item_text(l, 0), "Collision");
  clear_items(l);
  EXPECT_EQ(item_count(l), 0);
  EXPECT_EQ(state(l), -1);
}

TEST_F(Lists, ListWithCheckBoxes) {
  int l = list_view(kAny, 10, 10, 180, 420, "Extensions", 170, kListCheckBoxes | kListNoHeaders);
  add_item(l, -1, "physics");
  add_item(l, -1, "sound");
  EXPECT_FALSE(gtk_tree_view_get_headers_visible(GTK_TREE_VIEW(gtk_widget_of(l))));
  set_item_state(l, 1, 1);
  EXPECT_EQ(item_state(l, 0), 0);
  EXPECT_EQ(item_state(l, 1), 1);
  tk::test::take_events();
  tk::test::toggle_item_check(l, 0);
  EXPECT_EQ(item_state(l, 0), 1);
  EXPECT_EQ(subtypes_of(l), std::vector<int>{kChange});
  EXPECT_EQ(item_state(l, 5), 0);

  // Choosing a row with the mouse selects it and leaves its box alone.
  tk::test::choose_item(l, 1);
  EXPECT_EQ(state(l), 1);
  EXPECT_EQ(item_state(l, 1), 1);
}

TEST_F(Lists, PanelTabsHoldTheirWidgetsUntilClosed) {
  imaging::create_image(147, 16, 16);
  load_font(81, "Arial", 11);
  int p = panel(14, 5, 45, 790, 500);
  set_font(14, 81);
  add_tab(14, " Sprites ", 147);
  int in_sprites = scroll_area(83, 0, 0, 100, 100, 640, 480, 16);
  close_container();
  add_tab(14, " Game ");
  int in_game = check_box(135, 20, 250, 200, 30, "Advanced scripting mode");
  close_container();
  int after = button(kAny, 10, 10, 25, 25, "after");
  EXPECT_EQ(p, 14);
  EXPECT_EQ(item_count(14), 2);
  EXPECT_EQ(item_text(14, 0), " Sprites ");
  EXPECT_EQ(item_text(14, 1), " Game ");
  GtkNotebook* nb = GTK_NOTEBOOK(gtk_widget_of(14));
  EXPECT_EQ(gtk_widget_get_parent(gtk_widget_of(in_sprites)), gtk_notebook_get_nth_page(nb, 0));
  EXPECT_EQ(gtk_widget_get_parent(gtk_widget_of(in_game)), gtk_notebook_get_nth_page(nb, 1));
  EXPECT_NE(gtk_widget_get_parent(gtk_widget_of(after)), gtk_notebook_get_nth_page(nb, 1));

  EXPECT_EQ(state(14), 0);
  set_state(14, 1);
  EXPECT_EQ(state(14), 1);
  EXPECT_EQ(text(14), " Game ");
  EXPECT_TRUE(tk::test::take_events().empty());
  tk::test::choose_item(14, 0);
  EXPECT_EQ(subtypes_of(14), std::vector<int>{kChange});

  // The page area follows the panel's size, before and after GTK lays it out.
  int w0 = panel_page_width(14), h0 = panel_page_height(14);
  EXPECT_GT(w0, 700);
  EXPECT_LT(w0, 790);
  EXPECT_GT(h0, 400);
  EXPECT_LT(h0, 500);
  ASSERT_TRUE(tk::test::settle(63));
  int w1 = panel_page_width(14), h1 = panel_page_height(14);
  GtkWidget* page = gtk_notebook_get_nth_page(nb, 0);
  EXPECT_EQ(w1, page->allocation.width);
  EXPECT_EQ(h1, page->allocation.height);
  resize_widget(14, kKeep, kKeep, 600, 300);
  EXPECT_EQ(panel_page_width(14), w1 - 190);
  EXPECT_EQ(panel_page_height(14), h1 - 200);

  // Widgets created later go into a chosen tab.
  use_tab(14, 0);
  int card = image_view(kAny, 10, 60, 150, 100, -1);
  close_container();
  EXPECT_EQ(gtk_widget_get_parent(gtk_widget_of(card)), gtk_notebook_get_nth_page(nb, 0));
}

