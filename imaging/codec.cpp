#include "imaging/codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace imaging {

namespace {

enum class Format { Png, Jpeg, Bmp };

std::optional<Format> sniff(const uint8_t* p, size_t n) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n >= 8 && std::memcmp(p, png, 8) == 0) return Format::Png;
  if (n >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff) return Format::Jpeg;
  if (n >= 2 && p[0] == 'B' && p[1] == 'M') return Format::Bmp;
  return std::nullopt;
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The BMP loader sizes its buffers from the header size, the pixel offset
// and the colour count before it checks anything, so absurd values are
// refused here.
bool bmp_header_sane(const uint8_t* p, size_t n) {
  if (n < 18) return true;  // too short to be whole; the loader refuses it
  const uint32_t header = le32(p + 14), offset = le32(p + 10);
  static const uint32_t known[] = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(known), std::end(known), header) == std::end(known) || offset > (1u << 20))
    return false;
  return header < 40 || n < 50 || le32(p + 46) <= 65536;
}

// gdk-pixbuf accepts a PNG or JPEG cut short and returns the rows it got, so
// the byte structure is walked alongside to see that the stream really ends.

// PNG: the signature, then chunks (length, type, data, CRC) up to IEND.
class PngWalk {
 public:
  void feed(const uint8_t* p, size_t n) {
    while (n && !done_ && !bad_) {
      if (skip_) {
        const size_t k = size_t(std::min<uint64_t>(skip_, n));
        skip_ -= k, p += k, n -= k;
        if (!skip_ && in_iend_) done_ = true;
        continue;
      }
      hdr_[have_++] = *p++, --n;
      if (have_ < 8) continue;
      have_ = 0;
      const uint32_t len = uint32_t(hdr_[0]) << 24 | hdr_[1] << 16 | hdr_[2] << 8 | hdr_[3];
      if (len > 0x7fffffffu) bad_ = true;
      skip_ = uint64_t(len) + 4;
      in_iend_ = std::memcmp(hdr_ + 4, "IEND", 4) == 0;
    }
  }
  bool complete() const { return done_; }

 private:
  uint64_t skip_ = 8;  // the signature
  uint8_t hdr_[8] = {};
  int have_ = 0;
  bool in_iend_ = false, done_ = false, bad_ = false;
};

// JPEG: marker segments, entropy-coded data after each SOS, up to EOI.
class JpegWalk {
 public:
  // Returns how many of the bytes belong to the stream: all of them until
  // its end marker, and none after it.
  size_t feed(const uint8_t* p, size_t n) {
    const size_t given = n;
    for (; n && !done_; ++p, --n) {
      const uint8_t b = *p;
      switch (state_) {
        case Marker:
          state_ = b == 0xff ? Code : Marker;  // stray bytes keep it from completing only by EOI
          break;
        case Code:
          if (b == 0xff) break;  // fill byte
          if (b == 0xd9) {
            done_ = true;
          } else if (b == 0xd8 || b == 0x01 || (b >= 0xd0 && b <= 0xd7)) {
            state_ = Marker;  // standalone markers
          } else {
            sos_ = b == 0xda;
            state_ = Len0;
          }
          break;
        case Len0:
          len_ = b << 8, state_ = Len1;
          break;
        case Len1:
          len_ |= b;
          skip_ = len_ >= 2 ? len_ - 2 : 0;
          state_ = skip_ ? Skip : (sos_ ? Entropy : Marker);
          break;
        case Skip: {
          const size_t k = std::min(skip_, n);
          skip_ -= k, p += k - 1, n -= k - 1;
          if (!skip_) state_ = sos_ ? Entropy : Marker;
          break;
        }
        case Entropy:
          if (b == 0xff) state_ = EntropyFF;
          break;
        case EntropyFF:
          if (b == 0x00 || (b >= 0xd0 && b <= 0xd7)) {
            state_ = Entropy;
          } else if (b != 0xff) {  // a marker ends the scan
            state_ = Code;
            --p, ++n;  // read b again as the marker code
          }
          break;
      }
    }
    return given - n;
  }
  bool complete() const { return done_; }

 private:
  enum State { Marker, Code, Len0, Len1, Skip, Entropy, EntropyFF } state_ = Marker;
  size_t len_ = 0, skip_ = 0;
  bool sos_ = false, done_ = false;
};

// Far beyond the largest photograph a game draws; a longer stream is not one.
constexpr size_t kMaxJpegBytes = size_t(256) << 20;

class Decoder {
 public:
  explicit Decoder(Format format) : format_(format) {
    static const char* const names[] = {"png", "jpeg", "bmp"};
    loader_ = gdk_pixbuf_loader_new_with_type(names[int(format)], nullptr);
    if (!loader_) return;
    g_signal_connect(loader_, "size-prepared", G_CALLBACK(on_size), this);
    g_signal_connect(loader_, "area-updated", G_CALLBACK(on_area), this);
  }
  ~Decoder() {
    if (!loader_) return;
    if (!closed_) gdk_pixbuf_loader_close(loader_, nullptr);
    g_object_unref(loader_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // False once the picture is known to be bad.
  bool feed(const uint8_t* p, size_t n) {
    if (!loader_ || failed_) return false;
    if (format_ == Format::Jpeg) return feed_jpeg(p, n);
    if (format_ == Format::Png) png_.feed(p, n);
    write(p, n);
    return !failed_ && !refused_;
  }

  std::optional<Image> finish() {
    if (!loader_) return std::nullopt;
    // A JPEG without its end marker never reached the loader.
    if (format_ == Format::Jpeg && !jpeg_.complete()) return std::nullopt;
    closed_ = true;
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_loader_close(loader_, &error);
    if (error) g_error_free(error);
    if (!ok || failed_ || refused_) return std::nullopt;
    if (format_ == Format::Png && !png_.complete()) return std::nullopt;
    GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader_);
    if (!pb) return std::nullopt;
    const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    const int channels = gdk_pixbuf_get_n_channels(pb);
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || h != int(rows_.size()) ||
        rows_seen_ != h || gdk_pixbuf_get_bits_per_sample(pb) != 8 ||
        gdk_pixbuf_get_colorspace(pb) != GDK_COLORSPACE_RGB || (channels != 3 && channels != 4))
      return std::nullopt;
    Image out(w, h);
    const int stride = gdk_pixbuf_get_rowstride(pb);
    const uint8_t* base = gdk_pixbuf_read_pixels(pb);
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = base + size_t(y) * stride;
      uint8_t* d = out.at(0, y);
      if (channels == 4) {
        std::memcpy(d, s, size_t(w) * 4);
      } else {
        for (int x = 0; x < w; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
      }
    }
    return out;
  }

 private:
  void write(const uint8_t* p, size_t n) {
    if (!gdk_pixbuf_loader_write(loader_, p, n, nullptr)) failed_ = true;
  }

  // libjpeg's arithmetic decoder cannot wait for bytes that have not come
  // yet: starved in the middle of a scan, the loader spins without end. So
  // the loader gets a JPEG only once its end marker is there, all of it up
  // to that marker in one piece, and never runs short inside a scan.
  bool feed_jpeg(const uint8_t* p, size_t n) {
    if (jpeg_.complete()) return !refused_;  // what follows the end is not the picture's
    const size_t used = jpeg_.feed(p, n);
    if (held_.size() + used > kMaxJpegBytes) {
      failed_ = true;
      return false;
    }
    if (!jpeg_.complete()) {
      held_.insert(held_.end(), p, p + used);
      return true;
    }
    if (held_.empty()) {
      write(p, used);
    } else {
      held_.insert(held_.end(), p, p + used);
      write(held_.data(), held_.size());
      std::vector<uint8_t>().swap(held_);
    }
    return !failed_ && !refused_;
  }

  // Runs before the loader allocates pixels: a size of 0 makes it give up.
  static void on_size(GdkPixbufLoader* loader, gint w, gint h, gpointer self_ptr) {
    auto* self = static_cast<Decoder*>(self_ptr);
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || !self->rows_.empty()) {
      self->refused_ = true;
      gdk_pixbuf_loader_set_size(loader, 0, 0);
      return;
    }
    self->rows_.assign(size_t(h), false);
  }

  // Counts the rows the loader has filled, so that a picture missing rows
  // (a BMP cut short) is not taken for a whole one.
  static void on_area(GdkPixbufLoader*, gint, gint y, gint, gint h, gpointer self_ptr) {
    auto* self = static_cast<Decoder*>(self_ptr);
    const int end = std::min<int64_t>(int64_t(y) + h, int64_t(self->rows_.size()));
    for (int r = std::max(y, 0); r < end; ++r)
      if (!self->rows_[size_t(r)]) self->rows_[size_t(r)] = true, ++self->rows_seen_;
  }

  Format format_;
  GdkPixbufLoader* loader_ = nullptr;
  PngWalk png_;
  JpegWalk jpeg_;
  std::vector<uint8_t> held_;  // a JPEG until its end marker comes
  std::vector<bool> rows_;
  int rows_seen_ = 0;
  bool failed_ = false, refused_ = false, closed_ = false;
};

}  // namespace

std::optional<Image> decode_image(const uint8_t* data, size_t size) {
  const auto format = data ? sniff(data, size) : std::nullopt;
  if (!format || (*format == Format::Bmp && !bmp_header_sane(data, size))) return std::nullopt;
  Decoder decoder(*format);
  if (!decoder.feed(data, size)) return std::nullopt;
  return decoder.finish();
}

std::optional<Image> decode_image(const std::vector<uint8_t>& bytes) {
  return decode_image(bytes.data(), bytes.size());
}

std::optional<Image> decode_image_file(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return std::nullopt;
  // Streamed in pieces, so a huge file that is not a picture is dropped early.
  std::vector<uint8_t> buf(1 << 16);
  size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
  const auto format = sniff(buf.data(), n);
  if (!format || (*format == Format::Bmp && !bmp_header_sane(buf.data(), n))) return std::nullopt;
  Decoder decoder(*format);
  while (n > 0) {
    if (!decoder.feed(buf.data(), n)) return std::nullopt;
    n = std::fread(buf.data(), 1, buf.size(), f.get());
  }
  if (std::ferror(f.get())) return std::nullopt;
  return decoder.finish();
}

namespace {

// ---- PNG writing ----
// Each row is stored with the filter that gives the smallest sum of its
// bytes taken as signed values: the usual rule, so the files compress as
// those of common PNG writers do. Rows are kept with one pixel of zeros in
// front, the left neighbour PNG gives the first pixel.

// In 16-bit steps, which vector code does twice as fast as in 32-bit ones.
[[gnu::always_inline]] inline uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int16_t p = int16_t(b - c), q = int16_t(a - c), r = int16_t(p + q);
  const int16_t pa = int16_t(p < 0 ? -p : p), pb = int16_t(q < 0 ? -q : q), pc = int16_t(r < 0 ? -r : r);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

template <int Filter>
[[gnu::always_inline]] inline uint8_t filtered(const uint8_t* row, const uint8_t* above, size_t i, size_t bpp) {
  const uint8_t x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
  if constexpr (Filter == 0) return x;
  if constexpr (Filter == 1) return uint8_t(x - a);
  if constexpr (Filter == 2) return uint8_t(x - b);
  if constexpr (Filter == 3) return uint8_t(x - ((a + b) >> 1));
  return uint8_t(x - paeth(a, b, c));
}

// Both walk the row in blocks of a fixed length, which the compiler turns
// into vector code.
constexpr size_t kBlock = 16;

template <int Filter>
uint32_t filter_cost(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint32_t block = 0;
    for (size_t k = 0; k < kBlock; ++k) block += uint32_t(std::abs(int8_t(filtered<Filter>(row, above, i + k, bpp))));
    sum += block;
  }
  for (; i < n; ++i) sum += uint32_t(std::abs(int8_t(filtered<Filter>(row, above, i, bpp))));
  return sum;
}

template <int Filter>
void filter_row(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint8_t* __restrict out) {
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) out[i + k] = filtered<Filter>(row, above, i + k, bpp);
  for (; i < n; ++i) out[i] = filtered<Filter>(row, above, i, bpp);
}

// Writes the filter type byte and the filtered row (n bytes) to out.
void filter_best(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint8_t* out) {
  const uint32_t cost[5] = {filter_cost<0>(row, above, n, bpp), filter_cost<1>(row, above, n, bpp),
                            filter_cost<2>(row, above, n, bpp), filter_cost<3>(row, above, n, bpp),
                            filter_cost<4>(row, above, n, bpp)};
  int best = 0;
  for (int f = 1; f < 5; ++f)
    if (cost[f] < cost[best]) best = f;
  out[0] = uint8_t(best);
  static void (*const filters[5])(const uint8_t*, const uint8_t*, size_t, size_t, uint8_t*) = {
      filter_row<0>, filter_row<1>, filter_row<2>, filter_row<3>, filter_row<4>};
  filters[best](row, above, n, bpp, out + 1);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24), out[at + 1] = uint8_t(v >> 16), out[at + 2] = uint8_t(v >> 8), out[at + 3] = uint8_t(v);
}

// Closes the chunk whose length field is at `start`: its length, then its CRC.
void end_chunk(std::vector<uint8_t>& out, size_t start) {
  const size_t data = out.size() - start - 8;
  put32(out, start, uint32_t(data));
  const uint32_t crc = libdeflate_crc32(0, out.data() + start + 4, data + 4);
  out.resize(out.size() + 4);
  put32(out, out.size() - 4, crc);
}

size_t begin_chunk(std::vector<uint8_t>& out, const char* type) {
  const size_t start = out.size();
  out.resize(start + 4);
  out.insert(out.end(), type, type + 4);
  return start;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_png(const Image& image) {
  const int w = image.width, h = image.height;
  if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || image.pixels.size() != size_t(w) * h * 4)
    return std::nullopt;
  // A picture with no transparency is stored without its alpha: a quarter
  // less to filter and compress, and it reads back opaque all the same.
  bool opaque = true;
  for (size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
  const size_t bpp = opaque ? 3 : 4, n = size_t(w) * bpp;

  std::vector<uint8_t> rows((1 + n) * h), lines(2 * (bpp + n));
  uint8_t *above = lines.data() + bpp, *row = above + bpp + n;
  for (int y = 0; y < h; ++y) {
    const uint8_t* px = image.at(0, y);
    if (opaque)
      for (size_t x = 0; x < size_t(w); ++x, px += 4) row[x * 3] = px[0], row[x * 3 + 1] = px[1], row[x * 3 + 2] = px[2];
    else
      std::memcpy(row, px, n);
    filter_best(row, above, n, bpp, &rows[(1 + n) * y]);
    std::swap(row, above);
  }
  // Each thread keeps its compressor, which takes longer to set up than a
  // small picture takes to compress.
  static thread_local std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(6), libdeflate_free_compressor);
  if (!compressor) throw std::bad_alloc();
  std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  packed.resize(libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), packed.data(), packed.size()));

  // Sized to the byte: a save may hold many of these until it writes them.
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> out;
  out.reserve(8 + 25 + 12 + packed.size() + 12);
  out.assign(signature, signature + 8);
  size_t chunk = begin_chunk(out, "IHDR");
  out.resize(out.size() + 13);
  put32(out, chunk + 8, uint32_t(w));
  put32(out, chunk + 12, uint32_t(h));
  out[chunk + 16] = 8;               // bits per channel
  out[chunk + 17] = opaque ? 2 : 6;  // RGB or RGBA
  end_chunk(out, chunk);             // deflate, one filter method, no interlace
  // One IDAT chunk: the largest picture compresses to well under its 2 GB limit.
  chunk = begin_chunk(out, "IDAT");
  out.insert(out.end(), packed.begin(), packed.end());
  end_chunk(out, chunk);
  end_chunk(out, begin_chunk(out, "IEND"));
  return out;
}

bool save_png(const Image& image, const std::string& path) {
  const auto bytes = encode_png(image);
  if (!bytes) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
  return (std::fclose(f) == 0) && written;
}

int load_image_file(int number, const std::string& path) {
  if (number < 0 && number != kAnyImage) return -1;
  auto image = decode_image_file(path);
  return image ? adopt_image(number, std::move(*image)) : -1;
}

bool save_image_png(int number, const std::string& path) {
  const Image* p = image_ptr(number);
  return p && save_png(*p, path);
}

}  // namespace imaging
