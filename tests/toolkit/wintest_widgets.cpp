// Widgets: creating, setting and reading back, and the events a user's
// clicks, double clicks and changes produce.
#include "wintest_fixture.h"

#include <functional>

#include "toolkit/gtk_access.h"

using namespace tk;

class Widgets : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    open_window(63, 0, 0, 640, 480, "Dialog");
    ASSERT_TRUE(eventually([] { return GTK_WIDGET_MAPPED(gtk_window_of(63)); }));
    tk::test::take_events();  // the size event of its first showing
  }
};

TEST_F(Widgets, CommonPropertiesAndNeutralValues) {
  int b = button(65, 10, 20, 100, 25, "Done");
  EXPECT_EQ(b, 65);
  EXPECT_EQ(widget_kind(65), WidgetKind::Button);
  EXPECT_EQ(widget_window(65), 63);
  EXPECT_EQ(text(65), "Done");
  set_text(65, "Finish");
  EXPECT_EQ(text(65), "Finish");
  resize_widget(65, 30, kKeep, kKeep, 40);
  EXPECT_EQ(widget_x(65), 30);
  EXPECT_EQ(widget_y(65), 20);
  EXPECT_EQ(widget_width(65), 100);
  EXPECT_EQ(widget_height(65), 40);
  set_widget_data(65, 42);
  EXPECT_EQ(widget_data(65), 42);
  set_tooltip(65, "Press me");
  EXPECT_EQ(tooltip(65), "Press me");
  hide_widget(65, true);
  EXPECT_TRUE(widget_hidden(65));
  disable_widget(65, true);
  EXPECT_TRUE(widget_disabled(65));
  set_colour(65, ColourRole::Back, 200 + 256 * 200 + 65536 * 200);
  EXPECT_EQ(colour(65, ColourRole::Back), 200 + 256 * 200 + 65536 * 200);
  EXPECT_EQ(colour(65, ColourRole::Front), -1);

  // A new widget under a taken number replaces the old one.
  EXPECT_EQ(label(65, 0, 0, 50, 20, "now a label"), 65);
  EXPECT_EQ(widget_kind(65), WidgetKind::Label);
  EXPECT_EQ(widget_data(65), 0);

  free_widget(65);
  EXPECT_FALSE(widget_exists(65));
  for (int missing : {65, 999, -1}) {
    set_text(missing, "x");
    set_state(missing, 1);
    EXPECT_EQ(text(missing), "");
    EXPECT_EQ(state(missing), 0);
    EXPECT_EQ(widget_x(missing), 0);
    EXPECT_EQ(widget_data(missing), 0);
    EXPECT_EQ(item_count(missing), 0);
    EXPECT_EQ(item_text(missing, 0), "");
    EXPECT_EQ(add_item(missing, -1, "x"), -1);
    EXPECT_EQ(widget_window(missing), -1);
    EXPECT_EQ(colour(missing, ColourRole::Back), -1);
    EXPECT_EQ(canvas_image(missing), nullptr);
  }
}

TEST_F(Widgets, ButtonsAndCheckBoxesReportClicks) {
  int b = button(kAny, 10, 10, 80, 25, "OK");
  int c = check_box(kAny, 10, 40, 200, 25, "Advanced scripting mode");
  int t = image_button(kAny, 10, 70, 24, 24, -1, kImageButtonToggle);
  tk::test::take_events();
  tk::test::click(b);
  EXPECT_EQ(subtypes_of(b), std::vector<int>{kLeftClick});
  tk::test::click(c);
  EXPECT_EQ(subtypes_of(c), std::vector<int>{kLeftClick});
  EXPECT_EQ(state(c), 1);
  tk::test::click(t);
  EXPECT_EQ(subtypes_of(t), std::vector<int>{kLeftClick});
  EXPECT_EQ(state(t), 1);
  // The program's own changes raise nothing.
  set_state(c, 0);
  set_state(t, 0);
  EXPECT_TRUE(tk::test::take_events().empty());
  EXPECT_EQ(state(c), 0);
  EXPECT_EQ(state(t), 0);
}

TEST_F(Widgets, OptionGroupsEndAtAnyOtherWidget) {
  int a1 = option(kAny, 10, 60, 380, 25, "Keep the original image size");
  int a2 = option(kAny, 10, 90, 380, 25, "Resize all frames");
  label(kAny, 10, 130, 380, 25, "Place");
  int b1 = option(kAny, 10, 160, 380, 25, "Left-top");
  int b2 = option(kAny, 10, 190, 380, 25, "Center");
  int b3 = option(kAny, 10, 220, 380, 25, "Stretch");
  set_state(a2, 1);
  set_state(b3, 1);
  EXPECT_EQ(state(a1), 0);
  EXPECT_EQ(state(a2), 1);
  EXPECT_EQ(state(b3), 1);
  tk::test::take_events();
  tk::test::click(b1);
  EXPECT_EQ(subtypes_of(b1), std::vector<int>{kLeftClick});
  EXPECT_EQ(state(b1), 1);
  EXPECT_EQ(state(b3), 0);
  EXPECT_EQ(state(b2), 0);
  EXPECT_EQ(state(a2), 1);  // the other group keeps its choice
}

TEST_F(Widgets, ImageViewReportsClicksOnRelease) {
  imaging::create_image(91, 150, 100);
  int v = image_view(kAny, 10, 10, 150, 100, 91);
  EXPECT_EQ(widget_image(v), 91);
  EXPECT_NE(gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v))), nullptr);
  struct Case {
    int button;
    bool twice;
    std::vector<int> subtypes;
  } cases[] = {
      {1, false, {kLeftClick}},
      {1, true, {kLeftClick, kLeftDoubleClick}},
      {3, false, {kRightClick}},
      {3, true, {kRightClick, kRightDoubleClick}},
  };
  for (const Case& c : cases) {
    tk::test::take_events();
    if (c.twice)
      tk::test::double_click_at(v, 20, 20, c.button);
    else
      tk::test::click_at(v, 20, 20, c.button);
    EXPECT_EQ(subtypes_of(v), c.subtypes) << "button " << c.button << (c.twice ? " twice" : "");
  }
  // A press alone is not a click yet. These go through the X server, and GDK
  // passes a button on only into the window it last saw the pointer enter:
  // the window manager shows the window first, with the pointer's crossing.
  ASSERT_TRUE(tk::test::settle(63));
  // The view draws on the window it lies in, at its own place there.
  GtkWidget* view = gtk_widget_of(v);
  const int x = view->allocation.x + 5, y = view->allocation.y + 5;
  gdk_test_simulate_button(view->window, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
  process_pending();  // a round trip: the press has been handled
  EXPECT_TRUE(subtypes_of(v).empty());
  gdk_test_simulate_button(view->window, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
  ASSERT_TRUE(eventually([] { return pending_event_count() > 0; }));
  EXPECT_EQ(subtypes_of(v), std::vector<int>{kLeftClick});

  set_image(v, 12345);  // no such picture: shows nothing
  EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v))), nullptr);
}

TEST_F(Widgets, RealDoubleClickThroughTheXServer) {
  ASSERT_TRUE(release_real_input());
  imaging::create_image(91, 150, 100);
  int v = image_view(kAny, 10, 10, 150, 100, 91);
  ASSERT_TRUE(eventually([&] { return GTK_WIDGET_MAPPED(gtk_widget_of(v)); }));
  activate_window(63);
  ASSERT_TRUE(eventually([] { return gtk_window_is_active(GTK_WINDOW(gtk_window_of(63))); }));
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_of(v)->window, &ox, &oy);
  ox += gtk_widget_of(v)->allocation.x;
  oy += gtk_widget_of(v)->allocation.y;
  tk::test::take_events();
  // The X server's own pointer, as a user's mouse.
  tk::test::take_real_pointer();
  std::string cmd = "xdotool mousemove " + std::to_string(ox + 30) + " " + std::to_string(oy + 30) +
                    " click --repeat 2 --delay 50 1";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::vector<int> got;
  eventually([&] {
    for (int s : subtypes_of(v)) got.push_back(s);
    return got.size() >= 2;
  });
  EXPECT_EQ(got, (std::vector<int>{kLeftClick, kLeftDoubleClick}));
}

TEST_F(Widgets, LabelsAlignAndColour) {
  int l = label(kAny, 10, 165, 150, 20, "sprite_2", kLabelCentre);
  EXPECT_EQ(text(l), "sprite_2");
  EXPECT_FLOAT_EQ(GTK_MISC(gtk_widget_of(l))->xalign, 0.5f);
  set_colour(l, ColourRole::Back, 200 + 256 * 200 + 65536 * 200);
  EXPECT_EQ(colour(l, ColourRole::Back), 200 + 256 * 200 + 65536 * 200);
  load_font(122, "Arial", 11, kFontBold);
  set_font(l, 122);
  EXPECT_EQ(widget_font(l), 122);
  PangoFontDescription* d = gtk_widget_get_style(gtk_widget_of(l))->font_desc;
  EXPECT_EQ(pango_font_description_get_weight(d), PANGO_WEIGHT_BOLD);
  EXPECT_EQ(pango_font_description_get_size(d), 11 * PANGO_SCALE);
  set_font(l, 4444);  // no such font: back to the default
  EXPECT_EQ(widget_font(l), -1);
}

// Labels of one font and background share one GTK style: a style for each
// of thousands of labels made GTK's bookkeeping of styles grow with the
// square of their number.
TEST_F(Widgets, LabelsOfOneFontShareTheirStyle) {
  load_font(122, "Arial", 11, kFontBold);
  int labels[3];
  for (int i = 0; i < 3; ++i) {
    labels[i] = label(kAny, 10, 10 + 30 * i, 150, 20, "sprite_" + std::to_string(i));
    set_font(labels[i], 122);
    set_colour(labels[i], ColourRole::Back, 200 + 256 * 200 + 65536 * 200);
  }
  process_pending();
  GtkStyle* shared = gtk_widget_get_style(gtk_widget_of(labels[0]));
  EXPECT_EQ(pango_font_description_get_weight(shared->font_desc), PANGO_WEIGHT_BOLD);
  for (int l : labels) EXPECT_EQ(gtk_widget_get_style(gtk_widget_of(l)), shared);

  // A family name comes from the project file, so it may hold anything the
  // style's own text gives a meaning to.
  int font = 123;
  for (const char* family : {"Odd\"Family\\Name", "Two\nLines } style \"x\" { font_name = \"Serif\" }", "Tab\there"}) {
    SCOPED_TRACE(family);
    load_font(font, family, 11, kFontItalic);
    const int l = label(kAny, 10, 100, 150, 20, "sprite");
    set_font(l, font++);
    process_pending();
    const PangoFontDescription* got = gtk_widget_get_style(gtk_widget_of(l))->font_desc;
    EXPECT_STREQ(pango_font_description_get_family(got), family);
    EXPECT_EQ(pango_font_description_get_style(got), PANGO_STYLE_ITALIC);
  }
}

// Pictures and labels have no window to be filled with their background:
// they paint it themselves, in their own colour where they have one, around
// the picture and the text, as the screen shows.
TEST_F(Widgets, PicturesAndLabelsShowTheirBackground) {
  const int red = 255, grey = 200 + 256 * 200 + 65536 * 200;
  const int picture = imaging::create_image(kAny, 10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* px = imaging::image_ptr(picture)->at(x, y);
      px[0] = 0, px[1] = 0, px[2] = 255, px[3] = 255;
    }
  const int view = image_view(kAny, 10, 10, 50, 50, picture, kImageViewSunken);
  set_colour(view, ColourRole::Back, red);
  const int l = label(kAny, 100, 10, 150, 20, "x", kLabelCentre);
  set_colour(l, ColourRole::Back, grey);
  ASSERT_TRUE(tk::test::settle(63));
  struct Case {
    int widget, x, y, rgb;  // a point of the widget and its colour
  } cases[] = {{view, 5, 5, 0x0000ff}, {view, 40, 40, 0xff0000}, {l, 2, 10, 0xc8c8c8}, {l, 147, 2, 0xc8c8c8}};
  for (const Case& c : cases) {
    GtkWidget* w = gtk_widget_of(c.widget);
    int ox = 0, oy = 0;
    gdk_window_get_origin(w->window, &ox, &oy);
    int shown = -1;
    eventually([&] {
      GdkPixbuf* p = gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr,
                                                  ox + w->allocation.x + c.x, oy + w->allocation.y + c.y,
                                                  0, 0, 1, 1);
      if (!p) return false;
      const guchar* px = gdk_pixbuf_get_pixels(p);
      shown = px[0] << 16 | px[1] << 8 | px[2];
      g_object_unref(p);
      return shown == c.rgb;
    });
    EXPECT_EQ(shown, c.rgb) << "widget " << c.widget << " at " << c.x << ", " << c.y;
  }
}

// A label's text is drawn smaller while a neighbour covers the end of the
// label, and whole at its own size again once the neighbour goes, whichever
// way the neighbour comes and goes, and after the label was laid out.
TEST_F(Widgets, LabelsFollowTheNeighboursThatCoverThem) {
  const int l = label(kAny, 10, 10, 400, 25, "A text that wants a fair part of the room");
  // Labels elsewhere in the window are not in the way.
  label(kAny, 10, 200, 400, 25, "Another text, below");
  process_pending();
  GtkWidget* gtk_label = gtk_widget_of(l);
  int whole = 0;
  pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(gtk_label)), &whole, nullptr);
  const int base_size = pango_font_description_get_size(gtk_label->style->font_desc);
  const int over = 10 + whole * 3 / 4, away = 500;
  int neighbour = -1;
  const struct {
    const char* step;
    std::function<void()> act;
    bool covered;
  } steps[] = {
      {"placed over it", [&] { neighbour = button(kAny, over, 5, 60, 30, "B"); }, true},
      {"moved away", [&] { resize_widget(neighbour, away, kKeep, kKeep, kKeep); }, false},
      {"moved back", [&] { resize_widget(neighbour, over, kKeep, kKeep, kKeep); }, true},
      {"moved below", [&] { resize_widget(neighbour, kKeep, 100, kKeep, kKeep); }, false},
      {"moved up again", [&] { resize_widget(neighbour, kKeep, 5, kKeep, kKeep); }, true},
      {"hidden", [&] { hide_widget(neighbour, true); }, false},
      {"shown", [&] { hide_widget(neighbour, false); }, true},
      {"freed", [&] { free_widget(neighbour); }, false},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(tk::test::describe_clipped_texts(63), "") << s.step;
    const int size = pango_font_description_get_size(gtk_label->style->font_desc);
    if (s.covered)
      EXPECT_LT(size, base_size) << s.step;
    else
      EXPECT_EQ(size, base_size) << s.step;
  }
}

// Buttons, check boxes, options and labels show every row of their text, from
// the top of a capital's accent to the foot of a descender or an underscore,
// at the desktop font and the heights windows give them, with the keyboard
// and without: on the screen, each row of the text's ink within its line
// differs from the widget without the text. And at the font's own size, not
// a smaller one that fits.
TEST_F(Widgets, TextsShowEveryRowOfTheirInk) {
  const struct {
    const char* kind;
    int (*make)();
    bool takes_keys;
  } cases[] = {
      {"button", [] { return button(kAny, 10, 10, 100, 25, ""); }, true},
      {"check box", [] { return check_box(kAny, 10, 10, 150, 25, ""); }, true},
      {"option", [] { return option(kAny, 10, 10, 150, 25, ""); }, true},
      {"label", [] { return label(kAny, 10, 10, 150, 20, "", kLabelCentre); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const int w = c.make();
    const int next = button(kAny, 10, 200, 100, 25, "Next");
    // A button makes a new label for each text.
    auto shown = [&] {
      GtkWidget* g = gtk_widget_of(w);
      return GTK_IS_LABEL(g) ? g : gtk_bin_get_child(GTK_BIN(g));
    };
    // Each shot is taken once the widget shows something other than before.
    GreyShot last;
    auto shot_of = [&](const char* text) {
      set_text(w, text);
      GreyShot now;
      EXPECT_TRUE(eventually([&] { return grey_shot(w, &now) && now != last; }));
      last = now;
      return now;
    };
    for (bool keys : {false, true}) {
      if (keys && !c.takes_keys) continue;
      SCOPED_TRACE(keys ? "with the keyboard" : "without the keyboard");
      tk::test::focus(keys ? w : next);
      const GreyShot without = shot_of("");
      for (const char* text : {"Change...", "object_2", "\u00c5gypt"}) {
        SCOPED_TRACE(text);
        const GreyShot with = shot_of(text);
        EXPECT_EQ(tk::test::describe_clipped_texts(63), "");
        PangoRectangle ink, line;
        pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(shown())), &ink, &line);
        // Where the text is in the widget; only its own columns count, as the
        // focus line around a check box's text follows the text's width.
        int left = 0, top = 0;
        gtk_label_get_layout_offsets(GTK_LABEL(shown()), &left, &top);
        left -= gtk_widget_of(w)->allocation.x;
        top -= gtk_widget_of(w)->allocation.y;
        auto differs = [&](int row) {
          if (row < 0 || row >= int(with[0].size())) return false;
          const int from = std::max(0, left + ink.x), to = std::min(int(with.size()), left + ink.x + ink.width);
          for (int x = from; x < to; ++x)
            if (with[size_t(x)][size_t(row)] != without[size_t(x)][size_t(row)]) return true;
          return false;
        };
        for (int y = std::max(ink.y, line.y); y < std::min(ink.y + ink.height, line.y + line.height); ++y)
          EXPECT_TRUE(differs(top + y)) << "row " << y << " of the text, " << top + y << " of the widget";
        EXPECT_EQ(pango_font_description_get_size(shown()->style->font_desc),
                  pango_font_description_get_size(gtk_widget_get_default_style()->font_desc));
      }
    }
    free_widget(w);
    free_widget(next);
  }
}

// A text taller than its widget's room is drawn smaller until it fits, as one
// too wide is; one that even the smallest legible size leaves too tall is
// named.
TEST_F(Widgets, TextsFitTheirHeight) {
  const int large = load_font(kAny, "Sans", 24);
  const struct {
    bool is_label;
    int height, font;
    bool cut;
  } cases[] = {{false, 25, large, false}, {false, 21, -1, false}, {false, 12, -1, true},
               {true, 20, large, false},  {true, 12, -1, false},  {true, 4, -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.is_label ? "label " : "button ") + std::to_string(c.height) +
                 (c.font == large ? " large font" : ""));
    const int w = c.is_label ? label(kAny, 10, 10, 200, c.height, "object_2 jgp")
                             : button(kAny, 10, 10, 200, c.height, "object_2 jgp");
    set_font(w, c.font);
    const auto cut = tk::test::clipped_texts(63);
    if (c.cut) {
      ASSERT_EQ(cut.size(), 1u);
      EXPECT_TRUE(cut[0].in_height);
    } else {
      EXPECT_EQ(tk::test::describe_clipped_texts(63), "");
    }
    free_widget(w);
  }
}

TEST_F(Widgets, DigitsOnlyInputDropsEverythingButDigits) {
  int in = input(kAny, 10, 10, 100, 25, "", kInputDigits);
  tk::test::take_events();
  tk::test::type_text(in, "12ab3");
  EXPECT_EQ(text(in), "123");
  EXPECT_FALSE(subtypes_of(in).empty());
  tk::test::paste_text(in, "x4-5 ");
  EXPECT_EQ(text(in), "12345");
  tk::test::type_text(in, "abc");
  EXPECT_EQ(text(in), "12345");

  // Real key presses into the focused input.
  tk::test::focus(in);
  ASSERT_TRUE(widget_focused(in));
  gtk_editable_set_position(GTK_EDITABLE(gtk_widget_of(in)), -1);  // focus selects all
  tk::test::press_key(63, 'A');
  tk::test::press_key(63, '7');
  EXPECT_EQ(text(in), "123457");

  // A plain input keeps everything.
  int plain = input(kAny, 10, 40, 100, 25, "");
  tk::test::type_text(plain, "a1-b");
  EXPECT_EQ(text(plain), "a1-b");
  tk::test::paste_text(plain, " x");
  EXPECT_EQ(text(plain), "a1-b x");
}

TEST_F(Widgets, InputEventsForChangesAndFocus) {
  int a = input(kAny, 10, 10, 100, 25, "start");
  int b = input(kAny, 10, 40, 100, 25, "");
  EXPECT_EQ(text(a), "start");
  tk::test::take_events();
  set_text(a, "quiet");  // the program's own change raises nothing
  EXPECT_TRUE(subtypes_of(a).empty());
  tk::test::type_text(a, "!");
  EXPECT_EQ(text(a), "quiet!");
  EXPECT_EQ(subtypes_of(a), std::vector<int>{kChange});

  tk::test::focus(a);
  tk::test::take_events();
  tk::test::focus(b);
  std::vector<Event> events = tk::test::take_events();
  auto has = [&](int widget, int subtype) {
    return std::any_of(events.begin(), events.end(),
                       [&](const Event& e) { return e.object == widget && e.subtype == subtype; });
  };
  EXPECT_TRUE(has(a, kLostFocus));
  EXPECT_TRUE(has(b, kFocus));
}

TEST_F(Widgets, ReadOnlyInputsAndTextAreas) {
  int ro = input(kAny, 10, 10, 100, 25, "fixed", kInputReadOnly | kInputBorderless);
  tk::test::type_text(ro, "more");
  EXPECT_EQ(text(ro), "fixed");
  set_colour(ro, ColourRole::Back, 255);
  EXPECT_EQ(colour(ro, ColourRole::Back), 255);

  int area = text_area(13, 10, 40, 380, 200);
  set_text(13, "line one");
  set_text(13, text(13) + "\r\nline two");
  EXPECT_EQ(text(area), "line one\r\nline two");
  tk::test::take_events();
  tk::test::type_text(area, "!");
  EXPECT_EQ(text(area), "line one\r\nline two!");
  EXPECT_EQ(subtypes_of(area), std::vector<int>{kChange});

  int shown = text_area(kAny, 10, 250, 380, 100, kTextReadOnly);
  set_text(shown, "comments");
  tk::test::type_text(shown, "typed");
  EXPECT_EQ(text(shown), "comments");
}

TEST_F(Widgets, SliderHoldsAValueInItsRange) {
  int s = slider(kAny, 120, 440, 500, 25, 0, 510);
  set_state(s, 255);
  EXPECT_EQ(state(s), 255);
  EXPECT_TRUE(tk::test::take_events().empty());
  tk::test::move_slider(s, 300);
  EXPECT_EQ(state(s), 300);
  EXPECT_EQ(subtypes_of(s), std::vector<int>{kChange});
  set_state(s, 9999);
  EXPECT_EQ(state(s), 510);
  set_state(s, -5);
  EXPECT_EQ(state(s), 0);
}

TEST_F(Widgets, ScrollAreasAndContainersHoldTheWidgetsCreatedInside) {
  int area = scroll_area(83, 0, 0, 300, 200, 640, 480, 16);
  int inside = button(kAny, 10, 10, 50, 25, "in");
  close_container();
  int outside = button(kAny, 400, 10, 50, 25, "out");
  EXPECT_EQ(area, 83);
  EXPECT_EQ(scroll_inner_width(83), 640);
  EXPECT_EQ(scroll_inner_height(83), 480);
  set_scroll_inner_size(83, 780, 190);
  EXPECT_EQ(scroll_inner_width(83), 780);
  EXPECT_EQ(scroll_inner_height(83), 190);
  EXPECT_EQ(gtk_widget_get_parent(gtk_widget_of(inside)), gtk_bin_get_child(GTK_BIN(gtk_widget_of(83))));
  EXPECT_NE(gtk_widget_get_parent(gtk_widget_of(outside)), gtk_widget_get_parent(gtk_widget_of(inside)));
  set_scroll_inner_size(83, 300, 2000);
  ASSERT_TRUE(tk::test::settle(63));
  set_scroll_position(83, 0, 100);
  EXPECT_EQ(scroll_y(83), 100);
  GtkAdjustment* v = gtk_layout_get_vadjustment(GTK_LAYOUT(gtk_bin_get_child(GTK_BIN(gtk_widget_of(83)))));
  EXPECT_EQ(v->step_increment, 16);

  // Later widgets go into a scroll area again through use_container.
  use_container(83);
  int card = image_view(kAny, 10, 60, 150, 100, -1);
  close_container();
  EXPECT_EQ(gtk_widget_get_parent(gtk_widget_of(card)), gtk_widget_get_parent(gtk_widget_of(inside)));

  int frame = container(kAny, 10, 130, 100, 280, kContainerRaised);
  int tile = input(kAny, 5, 5, 50, 25, "16", kInputDigits);
  close_container();
  EXPECT_EQ(gtk_frame_get_shadow_type(GTK_FRAME(gtk_widget_of(frame))), GTK_SHADOW_OUT);
  // Freeing a container frees what it holds.
  free_widget(frame);
  EXPECT_FALSE(widget_exists(tile));
  free_widget(83);
  EXPECT_FALSE(widget_exists(inside));
  EXPECT_FALSE(widget_exists(card));
  EXPECT_TRUE(widget_exists(outside));
}

// An area's children as GTK holds them: each where the toolkit placed or
// moved it, in the order placed, after freeing from the middle and adding
// more, and the one placed last is the one a click on an overlap reaches.
TEST_F(Widgets, AreasKeepEveryChildInPlaceAndInOrder) {
  imaging::create_image(91, 40, 30);
  scroll_area(83, 0, 0, 600, 400, 600, 4000, 1);
  std::vector<int> placed;
  for (int i = 0; i < 300; ++i)
    placed.push_back(i % 2 ? label(kAny, 10 * (i % 7), 12 * i, 40, 12, std::to_string(i))
                           : image_view(kAny, 10 * (i % 7), 12 * i, 40, 30, 91));
  for (size_t i = 1; i < placed.size(); i += 3) free_widget(placed[i]);
  std::erase_if(placed, [](int w) { return !widget_exists(w); });
  for (size_t i = 0; i < placed.size(); i += 5) resize_widget(placed[i], 300, kKeep, kKeep, kKeep);
  placed.push_back(image_view(kAny, 500, 0, 40, 30, 91));
  // Placed last, over the one before it: it takes the click.
  const int top = image_view(kAny, 510, 10, 40, 30, 91);
  placed.push_back(top);
  close_container();
  ASSERT_TRUE(tk::test::settle(63));

  GtkWidget* area = gtk_bin_get_child(GTK_BIN(gtk_widget_of(83)));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  std::vector<GtkWidget*> order;
  for (GList* c = children; c; c = c->next) order.push_back(GTK_WIDGET(c->data));
  g_list_free(children);
  ASSERT_EQ(order.size(), placed.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    const int w = placed[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(order[i], gtk_widget_of(w));
    const GtkAllocation& a = gtk_widget_of(w)->allocation;
    EXPECT_EQ(a.x, widget_x(w));
    EXPECT_EQ(a.y, widget_y(w));
    EXPECT_EQ(a.width, widget_width(w));
    EXPECT_EQ(a.height, widget_height(w));
    int x = -1, y = -1;
    gtk_container_child_get(GTK_CONTAINER(area), gtk_widget_of(w), "x", &x, "y", &y, nullptr);
    EXPECT_EQ(x, widget_x(w));
    EXPECT_EQ(y, widget_y(w));
  }
  tk::test::take_events();
  tk::test::click_at(top, 5, 5);
  EXPECT_EQ(subtypes_of(top), std::vector<int>{kLeftClick});
  // Set through GTK, the place shows the same way.
  gtk_container_child_set(GTK_CONTAINER(area), gtk_widget_of(top), "x", 20, nullptr);
  ASSERT_TRUE(tk::test::settle(63));
  EXPECT_EQ(gtk_widget_of(top)->allocation.x, 20);
}

// A picture changed in place and set again shows its new pixels.
TEST_F(Widgets, SettingAChangedPictureAgainShowsItsNewPixels) {
  const int picture = imaging::create_image(imaging::kAnyImage, 4, 3);
  const int v = image_view(kAny, 10, 10, 4, 3, picture);
  GdkPixbuf* before = gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v)));
  set_image(v, picture);  // unchanged: the same pixbuf stays
  EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v))), before);
  imaging::image_ptr(picture)->at(3, 2)[0] = 0xab;
  set_image(v, picture);
  GdkPixbuf* after = gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v)));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_pixels(after)[2 * gdk_pixbuf_get_rowstride(after) + 3 * 4], 0xab);
  // Another size under the same number.
  imaging::create_image(picture, 5, 3);
  set_image(v, picture);
  EXPECT_EQ(gdk_pixbuf_get_width(gtk_image_get_pixbuf(GTK_IMAGE(gtk_widget_of(v)))), 5);
}

TEST_F(Widgets, ClosingAWindowFreesItsWidgets) {
  int b = button(kAny, 0, 0, 10, 10, "x");
  int p = panel(kAny, 0, 30, 200, 200);
  add_tab(p, "one");
  int in_tab = label(kAny, 0, 0, 50, 20, "deep");
  close_container();
  close_window(63);
  for (int n : {b, p, in_tab}) EXPECT_FALSE(widget_exists(n));
}
