#pragma once
// Pixels: 32-bit RGBA images with straight alpha, and the program-wide image
// table that addresses them by number.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace imaging {

// A colour as the program holds it: red in the low byte, then green, blue, alpha.
using Colour = uint32_t;
constexpr Colour rgba(int r, int g, int b, int a = 255) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
constexpr int red(Colour c) { return c & 0xff; }
constexpr int green(Colour c) { return c >> 8 & 0xff; }
constexpr int blue(Colour c) { return c >> 16 & 0xff; }
constexpr int alpha(Colour c) { return c >> 24 & 0xff; }

constexpr int kMaxImageSide = 16384;  // largest width or height accepted anywhere

// Storage as std::allocator's, with two ways to start a block that leave its
// bytes unwritten: zeroed, or as they come, for a copy to write over. A
// large zeroed block comes from calloc, which maps fresh zero pages instead
// of writing them, so a large new image costs only the pages drawn on; a
// smaller one may reuse memory already in use, where writing zeros is
// quicker. A vector that takes such a block over allocates and
// value-initialises as usual from then on.
template <class T>
struct PixelAllocator {
  enum Start { kValue, kZeroed, kUnwritten };
  using value_type = T;
  Start start = kValue;
  PixelAllocator() = default;
  explicit PixelAllocator(Start how) : start(how) {}
  template <class U>
  PixelAllocator(const PixelAllocator<U>& other) : start(Start(other.start)) {}
  // The C library maps blocks this large afresh whatever it freed before.
  static constexpr size_t kMappedBytes = size_t(32) << 20;
  T* allocate(size_t n) {
    const bool mapped = start == kZeroed && n >= kMappedBytes / sizeof(T);
    void* p = mapped ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    if (start == kZeroed && !mapped) std::memset(p, 0, n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  void construct(U* p) {
    if (start == kValue)
      ::new (static_cast<void*>(p)) U();
    else
      ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  PixelAllocator select_on_container_copy_construction() const { return {}; }
  // Any of them frees what another allocated.
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};
using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

struct Image {
  int width = 0;
  int height = 0;
  // Rows top to bottom, 4 bytes a pixel in the order R, G, B, A.
  PixelBytes pixels;

  Image() = default;
  Image(int w, int h);  // transparent black; a side out of 0..kMaxImageSide gives 0 x 0
  Image(const Image& other);  // the pixels in one block copy
  Image& operator=(const Image& other);
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// Pixel access that ignores positions outside the image (reads give 0).
Colour get_pixel(const Image& image, int x, int y);
void set_pixel(Image& image, int x, int y, Colour colour);  // stores as is, no blending

// ---- the image table ----
// Numbers below kFirstDynamicImage are the program's fixed numbers; numbers
// allocated at run time start there. Every call on a number that names no
// image does nothing and returns a neutral value (0, -1, false).
constexpr int kFirstDynamicImage = 100000;

// Creates an image under `number` (kAnyImage allocates one) and returns its
// number; a taken number is freed first. Sides run from 1 to kMaxImageSide:
// a size out of range, or a negative number other than kAnyImage, returns -1
// and leaves the table as it was. New images are transparent black.
constexpr int kAnyImage = -1;
int create_image(int number, int width, int height);
int copy_image(int source, int number);  // -1 when source names nothing
int adopt_image(int number, Image&& image);  // -1 for a malformed image
void free_image(int number);
bool image_exists(int number);
int image_width(int number);
int image_height(int number);
Image* image_ptr(int number);  // nullptr when none; stays valid until freed
Colour image_pixel(int number, int x, int y);
void set_image_pixel(int number, int x, int y, Colour colour);
void free_all_images();  // for tests

}  // namespace imaging
