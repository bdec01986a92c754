// The pixel rules of the colour effects, transforms and size changes, on
// small pictures with known results.
#include "maker/graphics/pixel_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using effects::Pixel;
using imaging::rgba;

namespace {

// A w x h picture whose pixel (x, y) is colour(x, y).
imaging::Image picture(int w, int h, const std::function<imaging::Colour(int, int)>& colour) {
  // Pixels are set one at a time through set_pixel, with x running fastest. Any picture here can
  // be given as a formula of (x, y), and the expected results reuse the same formula.
  imaging::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) imaging::set_pixel(image, x, y, colour(x, y));
  return image;
}
// Every pixel different and opaque: red = x, green = y.
imaging::Image numbered(int w, int h) {
  // Red carries x and green carries y, so each output pixel of a transform names the source pixel
  // it came from. Callers here keep both sides far below 256, so no two pixels share a colour.
  return picture(w, h, [](int x, int y) { return rgba(x, y, 7); });
}
// Wraps read_channels, which fills the caller's buffers, into a returned value so a transform can
// take a fresh split of a picture in one expression.
effects::Channels channels(const imaging::Image& image) {
  effects::Channels c;
  effects::read_channels(image, c);
  return c;
}
imaging::Colour at(const imaging::Image& image, int x, int y) { return imaging::get_pixel(image, x, y); }

// One row of the single-pixel table: the label printed on failure, the rule as a function of one
// Pixel, and the input with the Pixel expected back, alpha included.
struct PixelCase {
  const char* what;
  std::function<Pixel(Pixel)> rule;
  Pixel in, out;
};

}  // namespace

TEST(PixelRules, ReadingSplitsThePictureIntoChannelsRowByRow) {
  // The third column is fully transparent so the alpha channel has a pattern to check; blue is
  // constant and goes unchecked.
  imaging::Image image = picture(3, 2, [](int x, int y) { return rgba(x, y, 200, x == 2 ? 0 : 255); });
  effects::Channels c = channels(image);
  ASSERT_EQ(c.w, 3);
  ASSERT_EQ(c.h, 2);
  // Channels are laid out row after row at index y * w + x. Red repeats 0, 1, 2 for each row,
  // green steps once every three entries, and alpha is 0 at indices 2 and 5, the third column of
  // both rows.
  EXPECT_EQ(c.r, (std::vector<uint8_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(c.g, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(c.a, (std::vector<uint8_t>{255, 255, 0, 255, 255, 0}));
  // The same buffers read a smaller picture without keeping old bytes.
  effects::read_channels(imaging::Image(1, 1), c);
  // The buffers shrink to the new size rather than keeping six entries, and the 255 that sat at
  // alpha index 0 is replaced by the blank picture's 0.
  EXPECT_EQ(c.r.size(), 1u);
  EXPECT_EQ(c.a[0], 0);
}

TEST(PixelRules, RoundingAndTypedNumbers) {
  struct {
    float x;
    int rounded;
  } roundings[] = {{0.5f, 1}, {1.49f, 1}, {2.5f, 3}, {-0.5f, -1}, {-2.5f, -3}, {-2.4f, -2}, {0, 0},
                   {3e10f, 2147483647}, {-3e10f, -2147483647 - 1}};
  // Halves go away from zero in both directions (2.5 to 3, -2.5 to -3). Floats beyond int range
  // saturate at the int limits instead of overflowing.
  for (auto c : roundings) EXPECT_EQ(effects::round_nearest(c.x), c.rounded) << c.x;

  struct {
    const char* text;
    double number;
  } decimals[] = {{"64", 64}, {" 12.5", 12.5}, {"-0.25x", -0.25}, {".5", 0.5}, {"1.2.3", 1.2},
                  {"", 0}, {"x1", 0}};
  // Leading spaces are skipped and reading stops at the first character that cannot continue the
  // number, so "-0.25x" gives -0.25 and "1.2.3" gives 1.2. Text that does not start with a number,
  // such as "x1", gives 0.
  for (auto c : decimals) EXPECT_DOUBLE_EQ(effects::typed_decimal(c.text), c.number) << c.text;
}

TEST(PixelRules, LumaAndHue) {
  EXPECT_EQ(effects::luma(255, 255, 255), 255);
  // Pure primaries give 54, 182 and 18, which add to 254, yet white gives 255. So the weighted sum
  // is rounded once as a whole, not channel by channel.
  EXPECT_EQ(effects::luma(255, 0, 0), 54);
  EXPECT_EQ(effects::luma(0, 255, 0), 182);
  EXPECT_EQ(effects::luma(0, 0, 255), 18);
  EXPECT_EQ(effects::luma(0, 0, 0), 0);
  // Equal channels map to themselves, so a grey pixel keeps its level.
  EXPECT_EQ(effects::luma(54, 54, 54), 54);

  struct {
    int degrees;
    float r, g, b;
  } hues[] = {{0, 1, 0, 0}, {60, 1, 1, 0}, {120, 0, 1, 0}, {180, 0, 1, 1},
              {240, 0, 0, 1}, {300, 1, 0, 1}, {30, 1, 0.5f, 0}};
  // Each multiple of 60 degrees is a corner with channels of 0 or 1, and 30 degrees sits halfway
  // up the green ramp at 0.5, so within a sixth one channel moves linearly.
  for (auto c : hues) {
    effects::HueColour h = effects::hue_colour(c.degrees);
    EXPECT_FLOAT_EQ(h.r, c.r) << c.degrees;
    EXPECT_FLOAT_EQ(h.g, c.g) << c.degrees;
    EXPECT_FLOAT_EQ(h.b, c.b) << c.degrees;
  }
  // The last degree stays in the last sixth and inside 0..1.
  effects::HueColour last = effects::hue_colour(359);
  // By that linear ramp, 359 degrees leaves blue at 1/60, about 0.017, inside the bounds checked
  // here.
  EXPECT_EQ(last.r, 1);
  EXPECT_EQ(last.g, 0);
  EXPECT_GT(last.b, 0);
  EXPECT_LT(last.b, 0.1f);
}

TEST(PixelRules, ColourEffectsOnOnePixel) {
  using namespace effects;
  // Brightness and balance add and clamp: 250 + 10 stays at 255 and 50 - 100 at 0. Colorize
  // multiplies each channel by the hue colour, so 255 * 0.5 = 127.5 gives 128 and 3 * 0.5 = 1.5
  // gives 2. Posterize goes to the nearest multiple with halves up (125 to 150) but never past
  // 255. Every rule except make_opaque, opacity and erase_color leaves alpha as it was.
  const PixelCase cases[] = {
      {"grayscale red", grayscale, {255, 0, 0, 9}, {54, 54, 54, 9}},
      {"grayscale green", grayscale, {0, 255, 0, 255}, {182, 182, 182, 255}},
      {"grayscale white", grayscale, {255, 255, 255, 0}, {255, 255, 255, 0}},
      {"invert", invert, {0, 100, 255, 77}, {255, 155, 0, 77}},
      {"make opaque", make_opaque, {0, 0, 0, 0}, {0, 0, 0, 255}},
      {"brightness 0", [](Pixel p) { return brightness(p, 0); }, {0, 128, 255, 5}, {0, 128, 255, 5}},
      {"brightness 255", [](Pixel p) { return brightness(p, 255); }, {0, 128, 255, 5}, {255, 255, 255, 5}},
      {"brightness -255", [](Pixel p) { return brightness(p, -255); }, {0, 128, 255, 5}, {0, 0, 0, 5}},
      {"brightness 10", [](Pixel p) { return brightness(p, 10); }, {0, 250, 100, 255}, {10, 255, 110, 255}},
      {"balance", [](Pixel p) { return color_balance(p, 100, 0, -100); }, {200, 50, 50, 1}, {255, 50, 0, 1}},
      {"hue 0", [](Pixel p) { return colorize(p, hue_colour(0)); }, {200, 100, 50, 3}, {200, 0, 0, 3}},
      {"hue 60", [](Pixel p) { return colorize(p, hue_colour(60)); }, {200, 100, 50, 3}, {200, 100, 0, 3}},
      {"hue 120", [](Pixel p) { return colorize(p, hue_colour(120)); }, {200, 100, 50, 3}, {0, 100, 0, 3}},
      // Halves go to the even whole number.
      {"hue 30 255", [](Pixel p) { return colorize(p, hue_colour(30)); }, {255, 255, 9, 3}, {255, 128, 0, 3}},
      {"hue 30 1", [](Pixel p) { return colorize(p, hue_colour(30)); }, {1, 1, 0, 0}, {1, 0, 0, 0}},
      {"hue 30 3", [](Pixel p) { return colorize(p, hue_colour(30)); }, {3, 3, 0, 0}, {3, 2, 0, 0}},
      {"RBG", [](Pixel p) { return swap_channels(p, 0); }, {10, 20, 30, 40}, {10, 30, 20, 40}},
      {"GRB", [](Pixel p) { return swap_channels(p, 1); }, {10, 20, 30, 40}, {20, 10, 30, 40}},
      {"GBR", [](Pixel p) { return swap_channels(p, 2); }, {10, 20, 30, 40}, {20, 30, 10, 40}},
      {"BRG", [](Pixel p) { return swap_channels(p, 3); }, {10, 20, 30, 40}, {30, 10, 20, 40}},
      {"BGR", [](Pixel p) { return swap_channels(p, 4); }, {10, 20, 30, 40}, {30, 20, 10, 40}},
      {"opacity 50 of 255", [](Pixel p) { return opacity(p, 50); }, {1, 2, 3, 255}, {1, 2, 3, 128}},
      {"opacity 50 of 3", [](Pixel p) { return opacity(p, 50); }, {1, 2, 3, 3}, {1, 2, 3, 2}},
      {"opacity 1 of 255", [](Pixel p) { return opacity(p, 1); }, {1, 2, 3, 255}, {1, 2, 3, 3}},
      {"opacity 1 of 1", [](Pixel p) { return opacity(p, 1); }, {1, 2, 3, 1}, {1, 2, 3, 1}},
      {"opacity 0", [](Pixel p) { return opacity(p, 0); }, {1, 2, 3, 255}, {1, 2, 3, 0}},
      {"posterize 50", [](Pixel p) { return posterize(p, 50); }, {124, 125, 255, 8}, {100, 150, 250, 8}},
      {"posterize 2", [](Pixel p) { return posterize(p, 2); }, {255, 3, 0, 8}, {255, 4, 0, 8}},
      {"posterize 120", [](Pixel p) { return posterize(p, 120); }, {59, 60, 255, 8}, {0, 120, 240, 8}},
      {"noise 1", [](Pixel p) { return add_noise(p, 1); }, {0, 254, 255, 8}, {1, 255, 255, 8}},
      {"noise 101", [](Pixel p) { return add_noise(p, 101); }, {200, 10, 0, 0}, {255, 111, 101, 0}},
      {"erase black, black", [](Pixel p) { return erase_color(p, 0, 0); }, {1, 0, 3, 255}, {0, 0, 0, 0}},
      {"erase black, grey", [](Pixel p) { return erase_color(p, 0, 0); }, {1, 1, 1, 255}, {1, 1, 1, 255}},
      {"erase red, grey", [](Pixel p) { return erase_color(p, 54, 0); }, {54, 54, 54, 255}, {0, 0, 0, 0}},
      {"erase within 10", [](Pixel p) { return erase_color(p, 100, 10); }, {110, 110, 110, 9}, {0, 0, 0, 0}},
      {"erase beyond 10", [](Pixel p) { return erase_color(p, 100, 10); }, {111, 111, 111, 9}, {111, 111, 111, 9}},
      {"erase all", [](Pixel p) { return erase_color(p, 0, 255); }, {255, 255, 255, 255}, {0, 0, 0, 0}},
  };
  // The whole Pixel is compared, so a change to alpha or to any one channel fails, and the label
  // names the row. For erase, (1, 0, 3) goes at level 0 while grey (1, 1, 1) stays; this fits a
  // luma of 0 against 1 rather than a test of each channel.
  for (const PixelCase& c : cases) EXPECT_EQ(c.rule(c.in), c.out) << c.what;
}

TEST(PixelRules, OpacityAtFullKeepsEveryAlphaAndInvertTwiceRestores) {
  for (int a = 0; a < 256; ++a) {
    // At 100 percent every alpha from 0 to 255 comes back unchanged, so full opacity never shifts
    // a value by rounding.
    EXPECT_EQ(effects::opacity({1, 2, 3, a}, 100).a, a) << a;
    for (int v : {0, 1, 127, 255}) {
      Pixel p{v, 255 - v, v / 2, a};
      // Inverting twice gives the starting Pixel back for every alpha and at both ends of the
      // channel range.
      EXPECT_EQ(effects::invert(effects::invert(p)), p);
    }
  }
}

TEST(PixelRules, ResultsWithNoAlphaAreStoredAsTransparentBlack) {
  // Alpha is 0, 100 and 200 along the row while the colour stays (10, 20, 30), so the first pixel
  // keeps a colour under zero alpha.
  imaging::Image source = picture(3, 1, [](int x, int) { return rgba(10, 20, 30, x * 100); });
  effects::Channels c = channels(source);
  struct {
    const char* what;
    std::function<Pixel(Pixel)> rule;
    imaging::Colour first, second;
  } cases[] = {
      {"invert", effects::invert, rgba(0, 0, 0, 0), rgba(245, 235, 225, 100)},
      {"make opaque", effects::make_opaque, rgba(10, 20, 30, 255), rgba(10, 20, 30, 255)},
      {"opacity 0", [](Pixel p) { return effects::opacity(p, 0); }, rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)},
  };
  // A result with alpha 0 is stored as transparent black, which is why invert of the first pixel
  // reads 0 and not (245, 235, 225, 0). make_opaque instead reads the colour kept under the
  // source's alpha 0 and shows (10, 20, 30).
  for (const auto& k : cases) {
    imaging::Image out = effects::map_colours(c, [&](Pixel p, int, int) { return k.rule(p); });
    EXPECT_EQ(at(out, 0, 0), k.first) << k.what;
    EXPECT_EQ(at(out, 1, 0), k.second) << k.what;
  }
  // Make opaque after an effect stored transparent black shows black.
  effects::Channels erased = channels(effects::map_colours(c, [](Pixel p, int, int) { return effects::opacity(p, 0); }));
  imaging::Image shown = effects::map_colours(erased, [](Pixel p, int, int) { return effects::make_opaque(p); });
  // Pixel (2, 0) began as (10, 20, 30) at alpha 200, but the opacity-0 pass stored it as
  // transparent black, so making it opaque shows black.
  EXPECT_EQ(at(shown, 2, 0), rgba(0, 0, 0, 255));
}

TEST(PixelRules, MirrorAndRotateMapEveryPosition) {
  struct Case {
    const char* what;
    int w, h;
    std::function<imaging::Image(const effects::Channels&)> transform;
    // Where the source pixel (x, y) ends up, or {-1, -1} when it is lost.
    std::function<std::pair<int, int>(int, int)> target;
  } cases[] = {
      {"mirror none", 3, 2, [](auto& c) { return effects::mirrored(c, false, false); },
       [](int x, int y) { return std::pair{x, y}; }},
      {"mirror h", 3, 2, [](auto& c) { return effects::mirrored(c, true, false); },
       [](int x, int y) { return std::pair{2 - x, y}; }},
      {"mirror v", 3, 2, [](auto& c) { return effects::mirrored(c, false, true); },
       [](int x, int y) { return std::pair{x, 1 - y}; }},
      {"mirror both 1x1", 1, 1, [](auto& c) { return effects::mirrored(c, true, true); },
       [](int, int) { return std::pair{0, 0}; }},
      {"rotate 0", 4, 3, [](auto& c) { return effects::rotated(c, 0); },
       [](int x, int y) { return std::pair{x, y}; }},
      {"rotate 180 odd", 5, 3, [](auto& c) { return effects::rotated(c, 180); },
       [](int x, int y) { return std::pair{4 - x, 2 - y}; }},
      {"rotate 90 square", 3, 3, [](auto& c) { return effects::rotated(c, 90); },
       // result (x, y) takes source (1 + 1 - y, 1 + x - 1) = (2 - y, x)
       [](int x, int y) { return std::pair{y, 2 - x}; }},
      {"rotate 270 square", 3, 3, [](auto& c) { return effects::rotated(c, 270); },
       [](int x, int y) { return std::pair{2 - y, x}; }},
      {"rotate 90 1x1", 1, 1, [](auto& c) { return effects::rotated(c, 90); },
       [](int, int) { return std::pair{0, 0}; }},
  };
  // Each source pixel is looked up at its target and must hold the same colour; numbered colours
  // make any misplaced pixel fail. Quarter turns here use square sides only; the next test covers
  // the others.
  for (const Case& c : cases) {
    imaging::Image source = numbered(c.w, c.h);
    imaging::Image out = c.transform(channels(source));
    // The result keeps the source's frame: a quarter turn does not swap width and height, as the
    // following tests show on non-square sides.
    ASSERT_EQ(out.width, c.w) << c.what;
    ASSERT_EQ(out.height, c.h) << c.what;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        auto [tx, ty] = c.target(x, y);
        EXPECT_EQ(at(out, tx, ty), at(source, x, y)) << c.what << " " << x << "," << y;
      }
  }
}

TEST(PixelRules, RotateOfAFrameThatIsNotSquareCutsTheCorners) {
  imaging::Image source = numbered(4, 2);
  imaging::Image out = effects::rotated(channels(source), 90);
  // cx = 2, cy = 1: result (x, y) takes source (3 - y, x - 1).
  struct {
    int x, y;
    imaging::Colour colour;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, rgba(3, 0, 7)}, {1, 1, rgba(2, 0, 7)},
               {2, 0, rgba(3, 1, 7)}, {2, 1, rgba(2, 1, 7)}, {3, 0, 0}, {3, 1, 0}};
  // Columns 0 and 3 fall outside: (0, 0) asks for source row -1 and (3, 0) for row 2 of a two-row
  // picture, so both stay 0. The middle columns take (3 - y, x - 1); for example (1, 0) takes (3,
  // 0).
  for (auto c : cases) EXPECT_EQ(at(out, c.x, c.y), c.colour) << c.x << "," << c.y;
  // Mirror with both boxes on equals a half turn on odd sizes.
  imaging::Image odd = numbered(5, 7);
  // The whole pixel buffers are compared, so transparent pixels must agree too.
  EXPECT_EQ(effects::mirrored(channels(odd), true, true).pixels, effects::rotated(channels(odd), 180).pixels);
}

// Quarter turns and mirrors against the plain per-pixel rule, on odd, even
// and one-pixel sides and on sides past one block of the walk, with pixels of
// alpha 0 (and colour left in them) among the others.
TEST(PixelRules, QuarterTurnsAndMirrorsMatchThePlainRule) {
  // The large ones are made in bands of rows side by side.
  const std::pair<int, int> sizes[] = {{1, 1},     {1, 6},     {7, 1},   {5, 3},    {4, 7},
                                       {6, 6},     {65, 130},  {131, 67}, {1000, 701}, {3000, 130}};
  for (auto [w, h] : sizes) {
    imaging::Image source = picture(w, h, [](int x, int y) {
      // About one pixel in five has alpha 0 while keeping its colour, and the rest have alpha
      // 100..199, so a result that leaks colour from a transparent source pixel is caught.
      return rgba(x * 5 & 255, y * 3 & 255, (x + y) & 255, (x * 7 + y) % 5 == 0 ? 0 : 100 + (x + y) % 100);
    });
    // The source pixel as a result shows it: outside or alpha 0 is transparent black.
    auto shown = [&](int sx, int sy) -> imaging::Colour {
      if (sx < 0 || sx >= w || sy < 0 || sy >= h) return 0;
      const imaging::Colour p = at(source, sx, sy);
      return imaging::alpha(p) ? p : 0;
    };
    const effects::Channels c = channels(source);
    for (int degrees : {0, 90, 180, 270}) {
      imaging::Image out = effects::rotated(c, degrees);
      // The reference turns each result pixel back about (w / 2, h / 2) in float with the same pi,
      // then rounds. The cosine of 90 degrees comes out as a tiny nonzero value, which
      // round_nearest removes. At 90 degrees, result (cx + 1, cy) takes source (cx, cy + 1).
      const float a = float(degrees) * 3.14159265f / 180.0f;
      const float cos_a = std::cos(a), sin_a = std::sin(a);
      // These are integer halves: on an odd side the centre is the middle pixel, and on an even
      // side it is the pixel just past the middle (a side of 4 gives 2).
      const int cx = w / 2, cy = h / 2;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float dx = float(x - cx), dy = float(y - cy);
          const int sx = effects::round_nearest(float(cx) + dx * cos_a - dy * sin_a);
          const int sy = effects::round_nearest(float(cy) + dx * sin_a + dy * cos_a);
          // ASSERT ends the test at its first mismatch, so a wrong rule on the 1000 x 701 picture
          // reports one pixel rather than hundreds of thousands.
          ASSERT_EQ(at(out, x, y), shown(sx, sy)) << w << "x" << h << " rotate " << degrees << " at " << x << "," << y;
        }
    }
    for (bool horizontally : {false, true})
      for (bool vertically : {false, true}) {
        imaging::Image out = effects::mirrored(c, horizontally, vertically);
        // Mirroring maps x to w - 1 - x and y to h - 1 - y, with the same showing rule for pixels
        // of alpha 0.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(at(out, x, y), shown(horizontally ? w - 1 - x : x, vertically ? h - 1 - y : y))
                << w << "x" << h << " mirror " << horizontally << vertically << " at " << x << "," << y;
      }
  }
}

TEST(PixelRules, ShiftMovesAndWraps) {
  imaging::Image source = numbered(4, 3);
  struct Case {
    int dx, dy;
    bool wrap_x, wrap_y;
    std::function<imaging::Colour(int, int)> expected;
  } cases[] = {
      {0, 0, false, false, [&](int x, int y) { return at(source, x, y); }},
      {1, 2, false, false, [&](int x, int y) { return x >= 1 && y >= 2 ? at(source, x - 1, y - 2) : 0; }},
      {-1, 0, false, false, [&](int x, int y) { return x < 3 ? at(source, x + 1, y) : 0; }},
      {4, 0, false, false, [](int, int) { return 0u; }},
      {4, 0, true, false, [&](int x, int y) { return at(source, x, y); }},
      {-4, -3, true, true, [&](int x, int y) { return at(source, x, y); }},
      {1, -1, true, false, [&](int x, int y) { return y < 2 ? at(source, (x + 3) % 4, y + 1) : 0; }},
      {1, -1, true, true, [&](int x, int y) { return at(source, (x + 3) % 4, (y + 1) % 3); }},
  };
  // Without wrapping, pixels moved off an edge are dropped and the vacated side is 0, so a shift
  // by the full width of 4 clears the picture. With both wraps, a shift by whole sides such as
  // (-4, -3) returns the original. For (1, -1) wrapping x only, (x, y) takes ((x + 3) % 4, y + 1)
  // and the bottom row is empty.
  for (const Case& c : cases) {
    imaging::Image out = effects::shifted(source, c.dx, c.dy, c.wrap_x, c.wrap_y);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(out, x, y), c.expected(x, y)) << c.dx << "," << c.dy << " at " << x << "," << y;
  }
  // Each of the nine copies is blended once: a wrapped corner keeps its opacity.
  imaging::Image half = picture(2, 2, [](int x, int y) { return x + y == 0 ? rgba(200, 0, 0, 128) : 0u; });
  imaging::Image out = effects::shifted(half, 1, 1, true, true);
  // The red corner lands at (1, 1) still at alpha 128; blending it twice would have raised the
  // alpha above 128.
  EXPECT_EQ(at(out, 1, 1), rgba(200, 0, 0, 128));
  // (0, 0) takes the transparent source (1, 1) and receives no wrapped copy of the red pixel.
  EXPECT_EQ(at(out, 0, 0), 0u);
}

TEST(PixelRules, ScaleAboutTheCentreCutsAtTheEdges) {
  imaging::Image source = numbered(4, 4);
  struct Case {
    double p, q;
    std::function<imaging::Colour(int, int)> expected;
  } cases[] = {
      {100, 100, [&](int x, int y) { return at(source, x, y); }},
      // Twice as wide: 8 x 4 at (-2, 0), every source column doubled.
      {200, 100, [&](int x, int y) { return at(source, (x + 2) / 2, y); }},
      // Half size: 2 x 2 at (1, 1).
      {50, 50, [&](int x, int y) {
         // Result (1, 1) takes source (1, 1) and (2, 2) takes (3, 3): the half-size picture
         // samples every second pixel starting at 1.
         return x >= 1 && x < 3 && y >= 1 && y < 3 ? at(source, (x - 1) * 2 + 1, (y - 1) * 2 + 1) : 0u;
       }},
      // Below one pixel: nothing is drawn.
      {10, 100, [](int, int) { return 0u; }},
  };
  // The canvas stays 4 x 4 for every factor. At 200 percent, result x = 3 takes source column (3 +
  // 2) / 2 = 2; at 10 percent the width would be 0.4 pixel.
  for (const Case& c : cases) {
    imaging::Image out = effects::scaled_about_centre(source, c.p, c.q);
    ASSERT_EQ(out.width, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(at(out, x, y), c.expected(x, y)) << c.p << " " << x << "," << y;
  }
}

TEST(PixelRules, NewCanvasCentresThePictureUnscaled) {
  struct Case {
    int w, h, new_w, new_h, left, top;
  } cases[] = {
      {32, 32, 64, 48, 16, 8},
      {33, 33, 32, 32, 0, 0},   // the last column and row are cut
      {3, 3, 6, 6, 2, 2},       // odd difference: the extra border on the left and top
      {4, 4, 1, 1, -2, -2},
      {1, 1, 1, 1, 0, 0},
      {5, 1, 2, 9, -1, 4},
  };
  for (const Case& c : cases) {
    imaging::Image source = numbered(c.w, c.h);
    imaging::Image out = effects::on_new_canvas(source, c.new_w, c.new_h);
    ASSERT_EQ(out.width, c.new_w);
    ASSERT_EQ(out.height, c.new_h);
    for (int y = 0; y < c.new_h; ++y)
      for (int x = 0; x < c.new_w; ++x) {
        // The table's offsets all equal new_w / 2 - w / 2 in integer halves, for example 6 / 2 - 3
        // / 2 = 2 and 1 / 2 - 4 / 2 = -2. So 5 -> 2 gives -1 while 4 -> 1 gives -2, although both
        // differ by 3.
        const int sx = x - c.left, sy = y - c.top;
        const bool inside = sx >= 0 && sx < c.w && sy >= 0 && sy < c.h;
        EXPECT_EQ(at(out, x, y), inside ? at(source, sx, sy) : 0u) << c.w << "->" << c.new_w << " " << x << "," << y;
      }
  }
}

TEST(PixelRules, AspectRatioGivesTheOtherSide) {
  struct {
    const char* typed;
    int side, other;
    const char* result;
  } cases[] = {{"64", 32, 16, "32"}, {"16", 32, 16, "8"}, {"", 32, 16, "0"}, {"10", 3, 1, "3"},
               {"5", 2, 1, "3"},  // 2.5 to the nearest, away from zero
               {"99999999999999999999999999", 1, 1, "1000000000000000"}, {"7", 0, 5, "5"}};
  // The result is typed * other / side, rounded and given back as text: "64" with 32 : 16 gives
  // 32, and "10" with 3 : 1 gives 3.33, so 3. A side of 0 returns the other side unchanged, and
  // the huge entry comes back as 1000000000000000, not at full size.
  for (auto c : cases) EXPECT_EQ(effects::aspect_side(c.typed, c.side, c.other), c.result) << c.typed;
}
