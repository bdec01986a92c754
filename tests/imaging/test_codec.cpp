/*
 * Tests the imaging codec: PNG encoding and decoding round trips, and decoding of BMP and JPEG
 * bytes made by hand, by gdk-pixbuf and by libjpeg. It also checks that empty, truncated, damaged,
 * oversized or foreign input gives nothing. The helpers at the top build the byte streams:
 * byte-order writers, a CRC-32 for PNG chunks, a header-only PNG, a hand-laid 24-bit BMP, and
 * gdk-pixbuf and libjpeg writers that serve as outside references. Some tests also load into the
 * numbered image table through load_image_file and image_ptr. That table is process-wide state, so
 * those tests empty it with free_all_images before and after use.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "imaging/codec.h"
#include "imaging/draw.h"

using namespace imaging;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v with the least significant byte first, as BMP fields are stored; for example,
// 0x11223344 gives 44 33 22 11.
void put32le(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Appends v with the most significant byte first, as PNG lengths, sizes and CRCs require; for
// example, 0x11223344 gives 11 22 33 44.
void put32be(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// Bitwise CRC-32 with the reflected polynomial, an all-ones start and an all-ones final XOR, as
// PNG chunk checksums use. It needs no table and is quick enough for test-sized inputs.
uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// Appends one PNG chunk: the big-endian data length, the 4-byte type, the data, then a CRC over
// the type and data only. start is taken after the length is written, so the length is left out of
// the CRC, as a decoder expects.
void png_chunk(Bytes& b, const char* type, const Bytes& data) {
  put32be(b, uint32_t(data.size()));
  const size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  put32be(b, crc32(&b[start], b.size() - start));
}

// A PNG whose header declares w x h, with a token of image data.
Bytes png_header_only(uint32_t w, uint32_t h) {
  // The 8-byte PNG signature.
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32be(ihdr, w);
  put32be(ihdr, h);
  // The rest of IHDR: bit depth 8, colour type 6 (RGBA), then zero for compression, filter and
  // interlace.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  png_chunk(b, "IHDR", ihdr);
  // Only four bytes of image data, far too few for any declared size above a pixel or two. A
  // decoder must therefore fail on the size check or on the data, never produce a picture.
  png_chunk(b, "IDAT", {0x78, 0x9c, 0x63, 0x00});
  return b;
}

// Uncompressed 24-bit BMP, rows bottom up, each padded to 4 bytes.
Bytes bmp24(int w, int h, const std::vector<Colour>& top_down) {
  // Each row rounded up to a multiple of 4 bytes; for example, w=2 gives 6 bytes padded to 8, and
  // w=3 gives 9 padded to 12.
  const int stride = (w * 3 + 3) / 4 * 4;
  Bytes b = {'B', 'M'};
  // File size: 54 header bytes (a 14-byte file header plus a 40-byte info header) plus stride * h
  // bytes of pixels.
  put32le(b, uint32_t(54 + stride * h));
  put32le(b, 0);
  // The pixel data starts at offset 54, followed by the info header size of 40.
  put32le(b, 54);
  put32le(b, 40);
  put32le(b, uint32_t(w));
  put32le(b, uint32_t(h));
  // Planes = 1 and bits per pixel = 24, as two little-endian 16-bit fields.
  b.insert(b.end(), {1, 0, 24, 0});
  // Compression 0 (none), followed by the size of the pixel data.
  put32le(b, 0);
  put32le(b, uint32_t(stride * h));
  // The two resolution fields, then zero for the colours-used and important-colours counts.
  for (int i = 0; i < 4; ++i) put32le(b, i < 2 ? 2835 : 0);
  // Rows are written from the last to the first, so the top row of top_down lands last in the
  // file, as BMP stores rows bottom up.
  for (int y = h - 1; y >= 0; --y) {
    // With an empty top_down no pixels are written, and the resize below fills each row with zeros
    // instead. A large declared size therefore still gives a complete file.
    for (int x = 0; x < w && !top_down.empty(); ++x) {
      const Colour c = top_down[size_t(y) * w + x];
      // BMP stores each pixel as blue, green, red.
      b.insert(b.end(), {uint8_t(blue(c)), uint8_t(green(c)), uint8_t(red(c))});
    }
    // Pads the current row to stride with zeros, sized from the rows done so far; for w=2, h=2,
    // the file is 62 bytes after the first row and 70 after the second.
    b.resize(size_t(54 + stride * (h - y)), 0);
  }
  return b;
}

// The picture saved by gdk-pixbuf itself in another format.
Bytes pixbuf_save(const Image& img, const char* type) {
  // gdk_pixbuf_new_from_data uses the buffer in place with no destroy function. A mutable local
  // copy is therefore needed, and it must outlive pb.
  Image copy = img;
  // 8-bit RGBA rows of width * 4 bytes, which matches the 4-bytes-per-pixel RGBA layout of
  // Image.pixels.
  GdkPixbuf* pb = gdk_pixbuf_new_from_data(copy.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, img.width,
                                           img.height, img.width * 4, nullptr, nullptr);
  // An RGB destination without alpha, so the JPEG and BMP writers get opaque pixels.
  GdkPixbuf* rgb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, img.width, img.height);
  // Composites at scale 1 onto a checkerboard whose two colours are both 0, with an overall alpha
  // of 255. Each pixel therefore ends up blended over opaque black, which is what the format test
  // compares against.
  gdk_pixbuf_composite_color(pb, rgb, 0, 0, img.width, img.height, 0, 0, 1, 1, GDK_INTERP_NEAREST, 255, 0, 0,
                             1, 0, 0);
  gchar* buf = nullptr;
  gsize len = 0;
  // JPEG is saved at quality 100 to keep its error within the test's tolerance; other types take
  // no options.
  const bool ok = type == std::string("jpeg")
                      ? gdk_pixbuf_save_to_buffer(rgb, &buf, &len, type, nullptr, "quality", "100", nullptr)
                      : gdk_pixbuf_save_to_buffer(rgb, &buf, &len, type, nullptr, nullptr);
  Bytes out;
  // On failure out stays empty, and callers check for that.
  if (ok) out.assign(buf, buf + len);
  g_free(buf);
  g_object_unref(rgb);
  g_object_unref(pb);
  return out;
}

// The picture as libjpeg writes it, with arithmetic or Huffman coding, in
// one scan or progressive.
Bytes jpeg_of(const Image& img, bool arithmetic, bool progressive) {
  // The default libjpeg error manager ends the process on an error, so a failure here stops the
  // test run rather than returning.
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates out and sets size when compression finishes; the buffer is released with
  // free below.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(img.width);
  c.image_height = JDIMENSION(img.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must come after that field is set. It also
  // resets arith_code, so that flag is set afterwards.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  c.arith_code = arithmetic;
  // Replaces the single-scan layout with libjpeg's standard progressive scan script.
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // One row of RGB samples; alpha is dropped.
  std::vector<JSAMPLE> row(size_t(img.width) * 3);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const Colour p = get_pixel(img, x, y);
      row[size_t(x) * 3] = JSAMPLE(red(p)), row[size_t(x) * 3 + 1] = JSAMPLE(green(p)),
                      row[size_t(x) * 3 + 2] = JSAMPLE(blue(p));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The bytes are copied out before the libjpeg buffer is freed.
  Bytes bytes(out, out + size);
  free(out);
  return bytes;
}

// Every channel varies, alpha included, so alpha loss shows; for example, (3,2) gives rgba(48, 32,
// 6, 45).
Image sample(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set_pixel(img, x, y, rgba(x * 16 & 255, y * 16 & 255, (x * y) & 255, (x + y) * 9 & 255));
  return img;
}

// GoogleTest's TempDir ends with a path separator, so name is appended directly.
std::string temp_path(const char* name) { return ::testing::TempDir() + name; }

void write_file(const std::string& path, const Bytes& b) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(Codec, PngRoundTripKeepsAlphaAndColourExactly) {
  Image img = sample(13, 7);
  set_pixel(img, 0, 0, rgba(200, 100, 50, 0));  // colour under full transparency survives too
  const auto bytes = encode_png(img);
  ASSERT_TRUE(bytes);
  const auto back = decode_image(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 13);
  EXPECT_EQ(back->height, 7);
  // Compares every byte, so any change to colour under low alpha, or to alpha itself, fails.
  EXPECT_EQ(back->pixels, img.pixels);

  // The same round trip through a file on disk.
  const std::string path = temp_path("round.png");
  ASSERT_TRUE(save_png(img, path));
  const auto from_file = decode_image_file(path);
  ASSERT_TRUE(from_file);
  EXPECT_EQ(from_file->pixels, img.pixels);
  std::remove(path.c_str());
}

// The kinds of picture sprites hold, at sizes whose rows do and do not
// split into the encoder's blocks of 16 bytes.
Image picture_of_kind(int kind, int w, int h) {
  Image img(w, h);
  // Seeded from kind and size, so each case gets different noise that repeats from run to run.
  uint32_t noise = 2463534242u + uint32_t(kind * 977 + w * 31 + h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // An xorshift step with shifts of 13, 17 and 5, giving pseudo-random 32-bit colours.
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      // A centred disc whose squared radius is below w*h/8; for 64x64 that means distance squared
      // under 512, a radius of about 22.6.
      const bool inside = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * h / 8;
      Colour c = 0;
      switch (kind) {
        case 0: c = noise | 0xff000000u; break;                                          // noise, opaque
        case 1: c = rgba(x * 4 + y, y * 4, (x + y) * 2); break;                            // gradient
        case 2: c = inside ? rgba(200, 40, 90) : x < w / 3 ? rgba(10, 200, 30) : 0; break;  // shapes on a clear field
        case 3: c = rgba(x * 9, 120, y * 5, inside ? 255 : (x * 16 + y) & 255); break;      // soft edges
        case 4: c = inside ? rgba(1, 2, 3) : (noise & 0x00ffffffu); break;                  // colour under clear pixels
        // A single alpha of 254 keeps the encoder from dropping the alpha channel for this
        // picture.
        case 5: c = x == w - 1 && y == h - 1 ? rgba(9, 9, 9, 254) : rgba(x, y, 7); break;    // opaque but for one pixel
      }
      set_pixel(img, x, y, c);
    }
  return img;
}

// The picture as gdk-pixbuf writes a PNG with alpha, as this program once did.
Bytes gdk_pixbuf_png(const Image& img) {
  // As in pixbuf_save, the buffer is borrowed in place, so a copy that outlives pb is used.
  Image copy = img;
  GdkPixbuf* pb = gdk_pixbuf_new_from_data(copy.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, img.width,
                                           img.height, img.width * 4, nullptr, nullptr);
  gchar* buf = nullptr;
  gsize len = 0;
  Bytes out;
  if (gdk_pixbuf_save_to_buffer(pb, &buf, &len, "png", nullptr, nullptr)) out.assign(buf, buf + len);
  g_free(buf);
  g_object_unref(pb);
  return out;
}

TEST(Codec, EveryKindOfPictureComesBackExactlyAndNoLargerThanBefore) {
  // A single pixel, odd sizes, a square and a wide, short strip, so row lengths of 4, 20, 68, 256,
  // 400 and 1200 bytes are all tried.
  const std::pair<int, int> sizes[] = {{1, 1}, {5, 3}, {17, 9}, {64, 64}, {100, 37}, {300, 2}};
  for (int kind = 0; kind < 6; ++kind)
    for (auto [w, h] : sizes) {
      const Image img = picture_of_kind(kind, w, h);
      const auto png = encode_png(img);
      ASSERT_TRUE(png) << kind << " " << w << "x" << h;
      const auto back = decode_image(*png);
      ASSERT_TRUE(back) << kind << " " << w << "x" << h;
      EXPECT_EQ(back->pixels, img.pixels) << kind << " " << w << "x" << h;
      // Files of a save may grow by a tenth at most over those of before.
      EXPECT_LE(png->size(), gdk_pixbuf_png(img).size() * 11 / 10) << kind << " " << w << "x" << h;
    }
}

TEST(Codec, EncodeRefusesEmptyImages) {
  // A default Image has no pixels; encoding and saving it both fail.
  EXPECT_FALSE(encode_png(Image()));
  EXPECT_FALSE(save_png(Image(), temp_path("empty.png")));
  // An unwritable directory must make save_png return false.
  EXPECT_FALSE(save_png(sample(2, 2), "/nonexistent-dir/x.png"));
}

TEST(Codec, HandWrittenBmpDecodesTopRowFirstAndOpaque) {
  const std::vector<Colour> px = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
  // A 2x2 picture: red and green on top, blue and white below, stored bottom row first.
  const auto img = decode_image(bmp24(2, 2, px));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 2);
  ASSERT_EQ(img->height, 2);
  // i % 2 is x and i / 2 is y; for example, px[2], which is blue, must come out at (0,1).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(get_pixel(*img, i % 2, i / 2), px[size_t(i)]) << i;
}

TEST(Codec, FormatsAreRecognisedByContentNotName) {
  const Image img = sample(8, 8);
  struct Case {
    const char* type;
    int tolerance;
  } cases[] = {{"jpeg", 12}, {"bmp", 0}};
  for (auto& k : cases) {
    const Bytes bytes = pixbuf_save(img, k.type);
    ASSERT_FALSE(bytes.empty()) << k.type;
    const std::string path = temp_path("looks-like.png");  // the name lies
    write_file(path, bytes);
    // Empties the table so that number 40 starts free in every case.
    free_all_images();
    ASSERT_EQ(load_image_file(40, path), 40) << k.type;
    // This reference points into the table and stays valid only until the table is emptied at the
    // end.
    const Image& got = *image_ptr(40);
    ASSERT_EQ(got.width, 8);
    ASSERT_EQ(got.height, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // pixbuf_save laid the picture onto black, opaque
        const Colour want = blend(rgba(0, 0, 0), get_pixel(img, x, y));
        const Colour c = get_pixel(got, x, y);
        // Neither format carries alpha here, so every decoded pixel must be opaque.
        EXPECT_EQ(alpha(c), 255);
        EXPECT_NEAR(red(c), red(want), k.tolerance) << k.type << " " << x << "," << y;
        EXPECT_NEAR(green(c), green(want), k.tolerance);
        EXPECT_NEAR(blue(c), blue(want), k.tolerance);
      }
    std::remove(path.c_str());
  }
  free_all_images();
}

TEST(Codec, NonPicturesGiveNothing) {
  // Empty input, plain text, a bare BMP magic, a bare PNG signature, a JPEG with only start and
  // end markers, and a format the decoder does not take.
  const Bytes cases[] = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      {'B', 'M'},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
      {0xff, 0xd8, 0xff, 0xd9},
      {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},  // a format not taken
  };
  for (auto& b : cases) EXPECT_FALSE(decode_image(b)) << b.size();
  // A null pointer with length 0 must be refused rather than read.
  EXPECT_FALSE(decode_image(nullptr, 0));
  EXPECT_FALSE(decode_image_file(temp_path("no-such-file.png")));
  // A directory opens as a path but holds no picture.
  EXPECT_FALSE(decode_image_file(::testing::TempDir()));  // a folder
  free_all_images();
  // A picture already at number 41, so the failed load below can be seen to leave it in place.
  ASSERT_EQ(create_image(41, 1, 1), 41);
  const std::string path = temp_path("text.png");
  write_file(path, {'n', 'o', 't'});
  EXPECT_EQ(load_image_file(41, path), -1);
  EXPECT_EQ(image_width(41), 1);  // the old picture stays
  std::remove(path.c_str());
  free_all_images();
}

TEST(Codec, EveryTruncationFails) {
  // A 16x16 picture, large enough that each format spans several hundred bytes.
  const Image img = sample(16, 16);
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"png", *encode_png(img)},
      {"jpeg", pixbuf_save(img, "jpeg")},
      {"arithmetic jpeg", jpeg_of(img, true, false)},
      {"arithmetic progressive jpeg", jpeg_of(img, true, true)},
      {"progressive jpeg", jpeg_of(img, false, true)},
      {"bmp", pixbuf_save(img, "bmp")},
      {"hand bmp", bmp24(3, 3, std::vector<Colour>(9, rgba(1, 2, 3)))},
  };
  for (auto& k : cases) {
    // Each whole stream must decode first, so every failure below comes from the cut alone.
    ASSERT_TRUE(decode_image(k.bytes)) << k.name;
    // Every prefix from 0 bytes up to one short of the whole is tried; a 500-byte file is decoded
    // 500 times.
    for (size_t n = 0; n < k.bytes.size(); ++n)
      EXPECT_FALSE(decode_image(k.bytes.data(), n)) << k.name << " cut to " << n << " of " << k.bytes.size();
  }
}

TEST(Codec, JpegsOfEveryCodingDecode) {
  Image img = sample(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) set_pixel(img, x, y, get_pixel(img, x, y) | 0xff000000u);
  struct Case {
    const char* name;
    bool arithmetic, progressive;
  } cases[] = {{"huffman", false, false},
               {"huffman progressive", false, true},
               {"arithmetic", true, false},
               {"arithmetic progressive", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = jpeg_of(img, c.arithmetic, c.progressive);
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});  // after the end marker: not the picture's
    const auto got = decode_image(bytes);
    // Trailing bytes after the end marker must be ignored, not cause a failure.
    ASSERT_TRUE(got);
    ASSERT_EQ(got->width, 16);
    ASSERT_EQ(got->height, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Colour want = get_pixel(img, x, y), had = get_pixel(*got, x, y);
        EXPECT_EQ(alpha(had), 255);
        EXPECT_NEAR(red(had), red(want), 12) << x << "," << y;
        EXPECT_NEAR(green(had), green(want), 12) << x << "," << y;
        EXPECT_NEAR(blue(had), blue(want), 12) << x << "," << y;
      }
  }
}

// A damaged progressive, arithmetic-coded JPEG of 8 x 249 that ends inside a
// scan: fed to the loader as it was, it kept libjpeg busy for minutes.
TEST(Codec, DamagedArithmeticJpegEndsWithoutAPicture) {
  // The test depends on these exact bytes; changing any of them may no longer reach the case the
  // test guards.
  const Bytes spin = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x11, 0x00,
    0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02,
    0x04, 0x02, 0x02, 0x03, 0x02, 0x03, 0x04, 0x08, 0x04, 0x04, 0x08, 0x10,
    0x0b, 0x09, 0x0b, 0x10, 0x10, 0x03, 0x03, 0x04, 0x04, 0x08, 0x10, 0x0b,
    0x09, 0x0b, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xff, 0xf7, 0xee, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x10, 0x10, 0x10,
    0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x03, 0x03, 0x04, 0x04, 0x08, 0x10,
    0x0b, 0x09, 0x0b, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xff, 0xf7, 0xee,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x60, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xfc, 0x00,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xff, 0xca, 0x00,
    0x11, 0x08, 0x00, 0xf9, 0x00, 0x08, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11,
    0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x07, 0xff, 0x00, 0x00, 0x07, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x03, 0x04, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00,
    0x02, 0x10, 0x03, 0x10, 0x00, 0x00, 0x00, 0xb0};
  // No time limit is set here, so a decoder that loops shows up as a test that never finishes.
  EXPECT_FALSE(decode_image(spin));
  const std::string path = temp_path("spin.jpg");
  write_file(path, spin);
  // The same bytes through the file path, which reads its input separately.
  EXPECT_FALSE(decode_image_file(path));
  std::remove(path.c_str());
  // With an end marker the stream is whole again; whatever it gives, it ends.
  Bytes ended = spin;
  ended.insert(ended.end(), {0xff, 0xd9});
  const auto got = decode_image(ended);
  // Either outcome is accepted here; a picture, if one comes, must have a consistent buffer size.
  if (got) {
    EXPECT_EQ(got->pixels.size(), size_t(got->width) * got->height * 4);
  }
}

TEST(Codec, DamagedPngFails) {
  Bytes png = *encode_png(sample(16, 16));
  // Offset 20 is the high byte of IHDR's height, so XOR with 0x55 turns 16 into 0x55000010.
  // size-14 falls in the CRC of the chunk just before the 12-byte IEND. The others hit chunk data,
  // which the CRCs must catch.
  for (size_t at : {size_t(20), size_t(40), png.size() / 2, png.size() - 14}) {
    Bytes bad = png;
    bad[at] ^= 0x55;
    EXPECT_FALSE(decode_image(bad)) << at;
  }
}

// A small BMP whose header field at `at` holds v.
Bytes bmp_with_field(size_t at, uint32_t v) {
  // Offsets follow bmp24's layout: 10 is the pixel data offset, 14 the info header size, and 46
  // the colours-used count.
  Bytes b = bmp24(2, 2, std::vector<Colour>(4, rgba(1, 2, 3)));
  // Writes v little endian over the four bytes at `at`.
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  return b;
}

// ru_maxrss is the peak resident size in kilobytes on Linux and never falls, so a difference
// counts only growth beyond the earlier peak.
long max_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(Codec, OversizedDeclarationsFailFastWithoutTakingMemory) {
  // Declared sides far over the limit, one side one past it, products that overflow 32 bits, and
  // BMP header fields that are out of range.
  const Bytes cases[] = {
      png_header_only(20000, 20000), png_header_only(16385, 1), png_header_only(1, 16385),
      png_header_only(0x7fffffff, 0x7fffffff), bmp24(1, 20000, {}), bmp24(20000, 1, {}),
      bmp_with_field(14, 0xc7c7c7c7),  // header size
      bmp_with_field(10, 0xc7c7c7c7),  // offset of the pixels
      bmp_with_field(46, 0xb9000000),  // colours used
  };
  const long rss = max_rss_kb();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto& b : cases) EXPECT_FALSE(decode_image(b));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.0);
  // At most 50 MB of growth, where 20000 x 20000 RGBA would need 1.6 GB.
  EXPECT_LT(max_rss_kb() - rss, 50 * 1024);
}

TEST(Codec, SideLimitIsInclusive) {
  // Complete, valid pictures: only the width decides.
  const auto ok = encode_png(Image(kMaxImageSide, 1));
  ASSERT_TRUE(ok);
  const auto img = decode_image(*ok);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, kMaxImageSide);
  // gdk-pixbuf writes the too-wide file because Image refuses that width (see the Pixels test), so
  // encode_png cannot produce it.
  GdkPixbuf* wide = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kMaxImageSide + 1, 1);
  gdk_pixbuf_fill(wide, 0);
  gchar* buf = nullptr;
  gsize len = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(wide, &buf, &len, "png", nullptr, nullptr));
  EXPECT_FALSE(decode_image(reinterpret_cast<uint8_t*>(buf), len));
  g_free(buf);
  g_object_unref(wide);
}

TEST(Codec, SaveImagePngByNumber) {
  free_all_images();
  const std::string path = temp_path("by-number.png");
  // After free_all_images number 50 is empty, so saving it fails.
  EXPECT_FALSE(save_image_png(50, path));
  ASSERT_EQ(adopt_image(50, sample(5, 3)), 50);
  ASSERT_TRUE(save_image_png(50, path));
  // kAnyImage lets the table pick a dynamic number, which is at least kFirstDynamicImage.
  const int n = load_image_file(kAnyImage, path);
  ASSERT_GE(n, kFirstDynamicImage);
  EXPECT_EQ(image_ptr(n)->pixels, image_ptr(50)->pixels);
  std::remove(path.c_str());
  free_all_images();
}

}  // namespace
