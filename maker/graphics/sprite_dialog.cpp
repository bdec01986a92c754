/*
 * Runs a modal dialog for one sprite record, using its own event loop until Done or Delete ends
 * it. Widgets show the record's name, origin, collision shape and collision values. Most edits
 * write straight into the record or into globals. build_preview copies every frame of the sprite
 * into g_sprite_preview_image and sizes the canvas to the zoomed frame. Timer ticks step through
 * those copies, storing a Preview snapshot and asking for a repaint only when the snapshot
 * changes; the canvas painter then draws from that snapshot. Done checks the typed name and
 * renames the frames and objects that refer to the sprite.
 */
#include "maker/graphics/sprite_dialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/draw.h"
#include "maker/common/browser_refresh.h"
#include "maker/common/window_numbers.h"
#include "maker/graphics/frame_commands.h"
#include "maker/graphics/frame_editor.h"
#include "maker/graphics/strip_import.h"
#include "maker/project/confirm.h"
#include "maker/project/owned_images.h"
#include "maker/project/project_file.h"
#include "maker/project/records.h"
#include "maker/project/save_project.h"
#include "toolkit/files.h"
#include "toolkit/toolkit.h"

namespace {

// Done has a fixed widget number rather than one handed out by tk::kAny, so handle compares the
// event's object with this constant directly.
constexpr int kDoneButton = 65;
// Size of the dialog window; the Done and Delete buttons sit 35 pixels above its bottom edge.
constexpr int W = 800, H = 600;

// The collision inputs: label, y of the input and the record's field.
struct CollisionInput {
  const char* label;
  int y;
  // A member pointer, so one loop fills each input from the record (in run and
  // show_imported_values), and handle writes the value back with s.*field.
  int Sprite::*field;
  // Passed to tk::input; only the radius input gets tk::kInputDigits.
  unsigned flags;
};
// Entry k goes with widget collision_[k]; each label is drawn 5 pixels below its input's y.
constexpr CollisionInput kCollisionInputs[] = {
    {"Radius", 230, &Sprite::collision_radius, tk::kInputDigits},
    {"Left", 290, &Sprite::collision_left, 0},
    {"Right", 320, &Sprite::collision_right, 0},
    {"Top", 350, &Sprite::collision_top, 0},
    {"Bottom", 380, &Sprite::collision_bottom, 0},
};
constexpr int kCollisionInputCount = int(std::size(kCollisionInputs));

// The integer that parse_typed_integer reads from the widget's current text.
int number_in(int input) { return parse_typed_integer(tk::text(input)); }

// A coordinate of the zoomed picture kept just outside the canvas, so that
// numbers from a damaged project neither overflow nor change what is drawn.
int on_canvas(long long v, int size) { return int(std::clamp(v, -2LL, (long long)size + 2)); }

// Frees each preview copy made by build_preview and empties the list; build_preview calls it
// before every rebuild and run calls it on exit, so copies do not pile up across rebuilds.
void free_preview_images() {
  for (int image : g_sprite_preview_image) free_owned_image(image);
  g_sprite_preview_image.clear();
}

// What a tick shows: the preview as built (counted), the frame's picture,
// the zoom and the values drawn over it.
enum { kBox = 1, kCircle = 2 };
// Compared with the defaulted operator== on each tick; built rises with every build_preview, so a
// rebuild counts as a change even when the picture number and all values come out the same.
struct Preview {
  int built = 0, picture = -1, zoom = 1;
  int origin_x = 0, origin_y = 0;
  bool collision = false;
  int shape = 0;
  int collision_left = 0, collision_right = 0, collision_top = 0, collision_bottom = 0, collision_radius = 0;
  bool operator==(const Preview&) const = default;
};

class SpriteDialog {
 public:
  SpriteDialog(int index, const std::string& name) : index_(index), name_(name) {}
  // Clears the painter so the canvas no longer calls paint_preview through the captured this once
  // the dialog is destroyed.
  ~SpriteDialog() { tk::set_canvas_painter(canvas_, nullptr); }
  SpriteDialog(const SpriteDialog&) = delete;
  SpriteDialog& operator=(const SpriteDialog&) = delete;

  void run() {
    const Sprite& s = sprite();
    // The main window stays disabled until the event loop ends, which keeps the dialog modal.
    tk::disable_window(kMainWindow, true);
    tk::open_window(kDialogWindow, 0, 0, W, H, "Sprite properties - " + s.name, tk::kWindowCentred);
    tk::button(kDoneButton, W - 75, H - 35, 65, 25, " Done ");
    remove_ = tk::button(tk::kAny, 10, H - 35, 65, 25, "Delete");
    name_input_ = tk::input(tk::kAny, 10, 10, 100, 25, s.name);
    load_ = tk::button(tk::kAny, 10, 40, 100, 25, "Load...");
    save_ = tk::button(tk::kAny, 10, 70, 100, 25, "Save as PNG...");
    edit_ = tk::button(tk::kAny, 10, 100, 100, 25, "Edit");
    size_label_ = tk::label(tk::kAny, 10, 135, 100, 25, "");
    // The canvas made next sits in this scroll area up to tk::close_container; both start empty,
    // and build_preview sets their size to the zoomed frame.
    area_ = tk::scroll_area(tk::kAny, 120, 10, 550, 400, 40, 40, 32);
    canvas_ = tk::canvas(tk::kAny, 0, 0, 0, 0);
    // The toolkit asks for one region x, y, w, h at a time; paint_preview draws it from the drawn_
    // snapshot, not from the live record.
    tk::set_canvas_painter(canvas_, [this](imaging::Image& image, int x, int y, int w, int h) {
      paint_preview(image, x, y, w, h);
    });
    tk::close_container();
    show_collision_ = tk::check_box(tk::kAny, 125, 420, 150, 25, "Show collision shape");
    tk::set_state(show_collision_, g_sprite_show_collision);
    tk::label(tk::kAny, 530, 425, 110, 25, "Preview speed");
    speed_ = tk::input(tk::kAny, 610, 420, 50, 25, std::to_string(g_sprite_preview_speed), tk::kInputDigits);
    tk::label(tk::kAny, 120, 455, 35, 25, "Zoom");
    // Range 1 to 64, the same bounds that zoom() and handle clamp the stored zoom to.
    zoom_ = tk::slider(tk::kAny, 165, 450, 515, 25, 1, 64);
    tk::set_state(zoom_, g_sprite_preview_zoom);
    tk::label(tk::kAny, 680, 15, 55, 25, "Origin X");
    origin_x_ = tk::input(tk::kAny, 730, 10, 50, 25, std::to_string(s.origin_x));
    tk::label(tk::kAny, 680, 45, 55, 25, "Origin Y");
    origin_y_ = tk::input(tk::kAny, 730, 40, 50, 25, std::to_string(s.origin_y));
    centre_ = tk::button(tk::kAny, 680, 70, 100, 25, "Center");
    tk::label(tk::kAny, 680, 145, 100, 25, "Collision shape");
    shape_ = tk::drop_down(tk::kAny, 680, 170, 100, 25);
    tk::add_item(shape_, -1, "Circle");
    tk::add_item(shape_, -1, "Box");
    // Selects the item whose text is the record's shape; tick maps "Box" and "Circle", and any
    // other text draws no shape.
    tk::set_text(shape_, s.collision_shape);
    tk::label(tk::kAny, 680, 205, 50, 25, "Circle:");
    tk::label(tk::kAny, 680, 265, 50, 25, "Box:");
    for (int k = 0; k < kCollisionInputCount; ++k) {
      const CollisionInput& c = kCollisionInputs[k];
      tk::label(tk::kAny, 680, c.y + 5, 50, 25, c.label);
      collision_[k] = tk::input(tk::kAny, 730, c.y, 50, 25, std::to_string(s.*c.field), c.flags);
    }
    // The timer starts before the first build; tick does nothing until the sprite has a thumbnail.
    start_timer();
    build_preview();

    // Events of other windows are skipped; timer events step the preview, and widget events go to
    // handle, which returns true to end the dialog.
    for (bool done = false; !done;) {
      const tk::Event e = tk::wait_event();
      if (e.window != kDialogWindow) continue;
      if (e.type == tk::kEventTimer) tick();
      if (e.type == tk::kEventWidget) done = handle(e);
    }
    // The copies are freed before the main window is enabled again and the dialog window is
    // closed.
    free_preview_images();
    tk::disable_window(kMainWindow, false);
    tk::close_window(kDialogWindow);
  }

 private:
  Sprite& sprite() { return g_sprites[index_]; }

  // Removes any running timer first, so a new speed replaces the old interval instead of adding a
  // second timer. Example: speed 30 gives floor(1000 / 30) = 33 ms, and 1000 gives 1 ms. Speed
  // 1001 gives 0 and no timer, as does any speed of 0 or below.
  void start_timer() {
    tk::remove_timer(kDialogWindow, kSpritePreviewTimer);
    // Over 1000 frames a second the interval is below a millisecond: no timer.
    const int speed = g_sprite_preview_speed;
    const int interval = speed > 0 ? int(std::floor(1000.0 / speed)) : 0;
    if (interval >= 1) tk::add_timer(kDialogWindow, kSpritePreviewTimer, interval);
  }

  // The zoom the preview is drawn at: the chosen one while the zoomed frame
  // fits on a canvas, else the highest that does.
  int zoom() const {
    // Clamped in case the global holds a value outside the slider's range. Example: a 100 x 100
    // frame at zoom 64 asks for 6400 x 6400, then steps down one zoom at a time until
    // tk::canvas_fits accepts it; it stops at 1 whatever the answer.
    int z = std::clamp(g_sprite_preview_zoom, 1, 64);
    while (z > 1 && !tk::canvas_fits(frame_w_ * z, frame_h_ * z)) --z;
    return z;
  }

  void build_preview() {
    free_preview_images();
    // shown_ starts again at the first copy.
    preview_count_ = shown_ = 0;
    frame_w_ = frame_h_ = 0;
    tk::set_text(size_label_, "");
    // Every frame of this sprite, in g_frames order, gets a copy; frame_w_, frame_h_ and the size
    // label end up holding the last such frame's size. With no frames they stay 0, the label stays
    // empty and the canvas is 0 x 0.
    for (const Frame& f : g_frames) {
      if (f.sprite_name != sprite().name) continue;
      frame_w_ = imaging::image_width(f.image);
      frame_h_ = imaging::image_height(f.image);
      tk::set_text(size_label_, "Size: " + std::to_string(frame_w_) + " x " + std::to_string(frame_h_));
      g_sprite_preview_image.append(imaging::copy_image(f.image, imaging::kAnyImage));
      ++preview_count_;
    }
    // A new build number makes the next tick's snapshot differ from drawn_, so the canvas is
    // repainted.
    ++built_;
    const int z = zoom();
    // The canvas and the scroll area both take the zoomed size; for example, a 32 x 24 frame at
    // zoom 3 gives 96 x 72.
    tk::resize_widget(canvas_, 0, 0, frame_w_ * z, frame_h_ * z);
    tk::set_scroll_inner_size(area_, frame_w_ * z, frame_h_ * z);
  }

  // A tick draws nothing when the frame and the values shown are those of
  // the last one; else the canvas paints the part in sight (paint_preview).
  void tick() {
    const Sprite& s = sprite();
    // Nothing is drawn, and shown_ does not advance, while the sprite has no thumbnail or the
    // canvas is gone.
    if (s.thumbnail_image == -1 || !tk::widget_exists(canvas_)) return;
    const std::string shape = tk::text(shape_);
    // picture is -1 when shown_ is past the copies, as happens with no frames; a shape text other
    // than Box or Circle gives 0, which draw_collision skips.
    Preview now{built_, shown_ < g_sprite_preview_image.count() ? g_sprite_preview_image[shown_] : -1, zoom(),
                s.origin_x, s.origin_y, g_sprite_show_collision == 1, shape == "Box" ? kBox : shape == "Circle" ? kCircle : 0,
                s.collision_left, s.collision_right, s.collision_top, s.collision_bottom, s.collision_radius};
    // Repainting only on a change keeps an unchanged single-frame preview from being redrawn on
    // every tick.
    if (!(now == drawn_)) {
      drawn_ = now;
      tk::invalidate_canvas(canvas_);
    }
    // Wraps the frame index: with 3 copies, shown_ runs 0, 1, 2, 0. With none, preview_count_ - 1
    // is -1, so shown_ goes back to 0 on every tick.
    if (++shown_ > preview_count_ - 1) shown_ = 0;
  }

  void paint_preview(imaging::Image& target, int x, int y, int w, int h) {
    const Preview& p = drawn_;
    // z is the zoom stored with the snapshot, so painting matches what the tick compared; cw and
    // ch are the size of the whole target.
    const int z = p.zoom, cw = target.width, ch = target.height;
    imaging::Canvas canvas(target);
    // Everything below is clipped to the region asked for, while coordinates stay those of the
    // whole canvas.
    canvas.set_clip(x, y, w, h);
    // Beyond the backdrop the frame lies over nothing, whatever was shown before.
    canvas.set_colour(0);
    canvas.box(0, 0, cw, ch);
    canvas.draw_image(kCheckerboardPicture, 0, 0);
    canvas.set_mode(imaging::Mode::Alpha);
    // When there is no image for the number, as for -1, only the backdrop and the lines are drawn.
    if (const imaging::Image* picture = imaging::image_ptr(p.picture))
      canvas.draw_image_scaled(*picture, 0, 0, picture->width * z, picture->height * z);
    // Copy mode for the origin lines: a one-pixel black cross at origin times zoom; for example,
    // origin 8 at zoom 4 gives x = 32.
    canvas.set_mode(imaging::Mode::Copy);
    canvas.set_colour(imaging::rgba(0, 0, 0));
    canvas.box(on_canvas((long long)p.origin_x * z, cw), 0, 1, ch);
    canvas.box(0, on_canvas((long long)p.origin_y * z, ch), cw, 1);
    if (p.collision) draw_collision(canvas, p, z, cw, ch);
  }

  void draw_collision(imaging::Canvas& canvas, const Preview& s, int z, int cw, int ch) {
    // Collision shapes are blended over the frame in translucent green (alpha 130).
    canvas.set_mode(imaging::Mode::Alpha);
    canvas.set_colour(imaging::rgba(0, 255, 0, 130));
    if (s.shape == kBox) {
      // Each box edge is scaled by the zoom and clamped by on_canvas, so a damaged value lands
      // just outside the canvas.
      const int x1 = on_canvas((long long)s.collision_left * z, cw);
      const int x2 = on_canvas((long long)s.collision_right * z, cw);
      const int y1 = on_canvas((long long)s.collision_top * z, ch);
      const int y2 = on_canvas((long long)s.collision_bottom * z, ch);
      canvas.box(x1, y1, x2 - x1, y2 - y1);
    } else if (s.shape == kCircle) {
      // Beyond the canvas's half-perimeter the circle covers all of it.
      const long long radius = std::min((long long)s.collision_radius * z, (long long)cw + ch + 2);
      // The centre is half the frame size, divided before zooming: a 15-pixel-wide frame at zoom 4
      // gives 7 * 4 = 28. It uses the current frame_w_ and frame_h_, not values from the snapshot.
      canvas.circle(frame_w_ / 2 * z, frame_h_ / 2 * z, int(radius));
    }
  }

  // True when the dialog ends.
  bool handle(const tk::Event& e) {
    Sprite& s = sprite();
    const int w = e.object;
    // Inputs and the drop-down act only on kChange events; buttons, the check box and the slider
    // act on any widget event.
    const bool changed = e.subtype == tk::kChange;
    if (w == show_collision_) {
      g_sprite_show_collision = tk::state(show_collision_);
    } else if (w == zoom_) {
      // Rebuilding resizes the canvas and the scroll area for the new zoom.
      g_sprite_preview_zoom = std::clamp(tk::state(zoom_), 1, 64);
      build_preview();
    } else if (w == speed_ && changed) {
      // A speed of 0 or below, or text that does not read as a positive number, leaves the old
      // speed and timer in place.
      if (const int speed = number_in(speed_); speed > 0) {
        g_sprite_preview_speed = speed;
        start_timer();
      }
    } else if (w == origin_x_ && changed) {
      // Only values up to the frame width are stored; a larger typed value stays in the input
      // while the record keeps its old origin.
      if (const int v = number_in(origin_x_); v <= frame_w_) s.origin_x = v;
    } else if (w == origin_y_ && changed) {
      if (const int v = number_in(origin_y_); v <= frame_h_) s.origin_y = v;
    } else if (w == centre_) {
      // Acts only when there is a frame to centre on. The record takes the numbers read back from
      // the inputs; for example, a 33 x 20 frame gives 16 and 10.
      if (frame_w_ > 0 && frame_h_ > 0) {
        tk::set_text(origin_x_, std::to_string(frame_w_ / 2));
        tk::set_text(origin_y_, std::to_string(frame_h_ / 2));
        s.origin_x = number_in(origin_x_);
        s.origin_y = number_in(origin_y_);
      }
    } else if (w == shape_ && changed) {
      s.collision_shape = tk::text(shape_);
    } else if (w == edit_) {
      // The frames may change in the editor, so afterwards the canvas and scroll area are emptied
      // and the copies are rebuilt from g_frames.
      open_sprite_frame_editor(std::string(s.name));
      tk::resize_widget(canvas_, 0, 0, 0, 0);
      tk::set_scroll_inner_size(area_, 0, 0);
      build_preview();
    } else if (w == load_) {
      import_image_strip(index_);
      // The inputs are refreshed from the record before the preview is rebuilt from the imported
      // frames.
      show_imported_values();
      build_preview();
    } else if (w == save_) {
      save_sprite_png_strip(kDialogWindow, std::string(s.name), 0);
    } else if (w == remove_) {
      // Declining keeps the dialog open.
      if (!confirm_yes_no("Confirm", "Do you really want to delete this sprite?")) return false;
      // Deletes by the name the dialog was opened with; returning true ends the loop, so sprite()
      // is not used again afterwards.
      delete_sprite(name_);
      return true;
    } else if (w == kDoneButton) {
      // The dialog ends only if store_name accepts the typed name.
      return store_name();
    } else if (changed) {
      // Any other changed widget is matched against the collision inputs, and its number is
      // written to the record field with the same index.
      for (int k = 0; k < kCollisionInputCount; ++k)
        if (w == collision_[k]) s.*kCollisionInputs[k].field = number_in(collision_[k]);
    }
    return false;
  }

  // The import resets the origin as well as the collision values.
  void show_imported_values() {
    const Sprite& s = sprite();
    for (int k = 0; k < kCollisionInputCount; ++k)
      tk::set_text(collision_[k], std::to_string(s.*kCollisionInputs[k].field));
    tk::set_text(origin_x_, std::to_string(s.origin_x));
    tk::set_text(origin_y_, std::to_string(s.origin_y));
  }

  // Checks the typed name in order (present, a plain file name, short enough, unused) and returns
  // false after the first failure, with its error shown. On success it renames the sprite and
  // everything that refers to it by name.
  bool store_name() {
    // The project is marked modified before any check, so a rejected name still leaves the mark
    // set.
    set_project_modified(1);
    const std::string typed = tk::text(name_input_);
    if (typed.empty()) {
      show_error("The sprite name is missing");
      return false;
    }
    // The name starts the file names of the frame pictures on save.
    if (!plain_file_name(typed)) {
      show_error("A sprite name cannot contain \"/\" or a line break nor be \".\" or \"..\".");
      return false;
    }
    // Room for the longest counter the frame commands make (from an int).
    static const std::string longest_counter = std::to_string(std::numeric_limits<int>::min());
    // The longest frame file name this sprite could get must still fit; where int has 32 bits, the
    // counter is -2147483648, which is 11 characters.
    if (frame_file_name(typed, longest_counter).size() > tk::kLongestFileName) {
      show_error("The sprite name is too long");
      return false;
    }
    if (!sprite_name_is_free(typed, index_)) {
      show_error("The sprite name '" + typed + "' already exists");
      return false;
    }
    // old is copied because sprite().name is overwritten last.
    const std::string old = sprite().name;
    // Looked up under the old name, before the frames are renamed below; objects using the sprite
    // take this image, and also its size when the image exists.
    const int first_frame = sprite_first_frame_image(old);
    for (GameObject& o : g_objects) {
      if (o.sprite_name != old) continue;
      o.sprite_image = first_frame;
      if (imaging::image_exists(o.sprite_image)) {
        o.image_width = imaging::image_width(o.sprite_image);
        o.image_height = imaging::image_height(o.sprite_image);
      }
      o.sprite_name = typed;
    }
    for (Frame& f : g_frames)
      if (f.sprite_name == old) f.sprite_name = typed;
    sprite().name = typed;
    return true;
  }

  const int index_;
  const std::string name_;
  // Build number -1 never matches a snapshot, since built_ is at least 1 after the first
  // build_preview, so the first tick always paints.
  Preview drawn_{-1};
  // Counts the calls to build_preview; each snapshot carries it.
  int built_ = 0;
  // Size of the last matching frame, the number of copies, and the index of the copy the next tick
  // shows.
  int frame_w_ = 0, frame_h_ = 0, preview_count_ = 0, shown_ = 0;
  // Widget numbers, -1 until run creates the widgets.
  int remove_ = -1, name_input_ = -1, load_ = -1, save_ = -1, edit_ = -1, size_label_ = -1;
  int area_ = -1, canvas_ = -1, show_collision_ = -1, speed_ = -1, zoom_ = -1;
  int origin_x_ = -1, origin_y_ = -1, centre_ = -1, shape_ = -1;
  int collision_[kCollisionInputCount] = {};
};

}  // namespace

void edit_sprite(const std::string& opened_name) {
  // A copy: the caller's text may live in a list this dialog changes.
  const std::string name = opened_name;
  int index = -1;
  // The first record with the name is edited; with none, no dialog opens, but the browser is still
  // refreshed.
  for (int i = 0; i < g_sprites.count() && index < 0; ++i)
    if (g_sprites[i].name == name) index = i;
  if (index >= 0) SpriteDialog(index, name).run();
  refresh_resource_browser();
}
