/*
 * Tests the numbered image table and Image's pixel accessors. The table maps int numbers to images
 * and is process-wide, so the fixture empties it before and after each test. Callers pick fixed
 * numbers themselves, while kAnyImage asks for a fresh dynamic number from kFirstDynamicImage
 * upward. Failing calls return -1 and leave what was already stored, and pointers from image_ptr
 * stay valid while other entries come and go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "imaging/image.h"

using namespace imaging;

namespace {

struct ImageTable : ::testing::Test {
  void SetUp() override { free_all_images(); }
  void TearDown() override { free_all_images(); }
};

TEST_F(ImageTable, UnknownNumbersGiveNeutralValues) {
  EXPECT_FALSE(image_exists(7));
  EXPECT_EQ(image_width(7), 0);
  EXPECT_EQ(image_height(7), 0);
  EXPECT_EQ(image_ptr(7), nullptr);
  EXPECT_EQ(image_pixel(7, 0, 0), 0u);
  EXPECT_EQ(copy_image(7, 8), -1);
  EXPECT_FALSE(image_exists(8));
  set_image_pixel(7, 0, 0, rgba(1, 2, 3));  // must not create anything
  free_image(7);
  EXPECT_FALSE(image_exists(7));
}

TEST_F(ImageTable, CreateGivesTransparentBlackOfTheSize) {
  ASSERT_EQ(create_image(5, 3, 2), 5);
  EXPECT_EQ(image_width(5), 3);
  EXPECT_EQ(image_height(5), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image_pixel(5, x, y), 0u);
}

TEST_F(ImageTable, SizesOutOfRangeFailAndKeepTheOldImage) {
  ASSERT_EQ(create_image(5, 2, 2), 5);
  set_image_pixel(5, 1, 1, rgba(9, 8, 7, 6));
  // Zero, negative, and one past kMaxImageSide on either axis, each tried with a fixed number and
  // with kAnyImage.
  const int bad[][2] = {{0, 5}, {5, 0}, {-1, 5}, {kMaxImageSide + 1, 1}, {1, kMaxImageSide + 1}};
  for (auto& s : bad) {
    EXPECT_EQ(create_image(5, s[0], s[1]), -1) << s[0] << " x " << s[1];
    EXPECT_EQ(create_image(kAnyImage, s[0], s[1]), -1);
  }
  EXPECT_EQ(image_pixel(5, 1, 1), rgba(9, 8, 7, 6));
  // Negative numbers are not valid slots, and the refusal creates nothing.
  EXPECT_EQ(create_image(-5, 2, 2), -1);
  EXPECT_FALSE(image_exists(-5));
}

TEST_F(ImageTable, TakenNumberIsReplaced) {
  ASSERT_EQ(create_image(5, 2, 2), 5);
  set_image_pixel(5, 0, 0, rgba(1, 1, 1));
  ASSERT_EQ(create_image(5, 4, 1), 5);
  EXPECT_EQ(image_width(5), 4);
  EXPECT_EQ(image_height(5), 1);
  // Replacing an image gives a fresh, clear one, not the old pixels resized.
  EXPECT_EQ(image_pixel(5, 0, 0), 0u);
}

TEST_F(ImageTable, DynamicNumbersAreFreshAndDoNotTouchFixedOnes) {
  // Taking kFirstDynamicImage + 1 up front, so the dynamic counter must step over it: a is the
  // first, b the first + 2, c the first + 3.
  ASSERT_EQ(create_image(kFirstDynamicImage + 1, 1, 1), kFirstDynamicImage + 1);
  int a = create_image(kAnyImage, 1, 1);
  int b = create_image(kAnyImage, 1, 1);
  int c = create_image(kAnyImage, 1, 1);
  EXPECT_EQ(a, kFirstDynamicImage);
  EXPECT_EQ(b, kFirstDynamicImage + 2);  // skips the explicitly taken number
  EXPECT_EQ(c, kFirstDynamicImage + 3);
  free_image(a);
  int d = create_image(kAnyImage, 1, 1);
  EXPECT_NE(d, a);  // a freed number is not handed out again
  EXPECT_TRUE(image_exists(kFirstDynamicImage + 1));
}

// Numbers far beyond those handed out so far, and the run-time numbers
// growing up to and past one of them.
TEST_F(ImageTable, FarNumbersKeepTheirImagesAsRunTimeNumbersReachThem) {
  // Numbers far beyond any handed out, up to INT_MAX, taken by hand before any dynamic number.
  const int far_numbers[] = {kFirstDynamicImage + 6000, kFirstDynamicImage + 100000000, INT_MAX};
  for (int n : far_numbers) {
    ASSERT_EQ(create_image(n, 2, 1), n);
    set_image_pixel(n, 1, 0, rgba(4, 5, 6));
  }
  std::vector<int> handed_out;
  // 7000 dynamic numbers run from kFirstDynamicImage upward. One of them, first + 6000, is already
  // taken and skipped, so the last is first + 7000.
  for (int i = 0; i < 7000; ++i) handed_out.push_back(create_image(kAnyImage, 1, 1));
  EXPECT_EQ(std::count(handed_out.begin(), handed_out.end(), kFirstDynamicImage + 6000), 0);
  EXPECT_EQ(handed_out.back(), kFirstDynamicImage + 7000);  // one number skipped
  for (int n : far_numbers) {
    EXPECT_EQ(image_pixel(n, 1, 0), rgba(4, 5, 6)) << n;
    free_image(n);
    EXPECT_FALSE(image_exists(n)) << n;
  }
  // first + 6999 was handed out dynamically and stays.
  EXPECT_TRUE(image_exists(kFirstDynamicImage + 6999));
}

TEST_F(ImageTable, CopyIsIndependentAndMayTargetItself) {
  ASSERT_EQ(create_image(1, 2, 2), 1);
  set_image_pixel(1, 1, 0, rgba(10, 20, 30, 40));
  int n = copy_image(1, kAnyImage);
  ASSERT_GE(n, kFirstDynamicImage);
  EXPECT_EQ(image_pixel(n, 1, 0), rgba(10, 20, 30, 40));
  set_image_pixel(n, 1, 0, rgba(1, 1, 1));
  EXPECT_EQ(image_pixel(1, 1, 0), rgba(10, 20, 30, 40));
  // Copying an image onto itself must leave its pixels unchanged.
  EXPECT_EQ(copy_image(1, 1), 1);
  EXPECT_EQ(image_pixel(1, 1, 0), rgba(10, 20, 30, 40));
  ASSERT_EQ(create_image(2, 9, 9), 2);
  // Copying over a larger image replaces it whole, so the width becomes the source's 2.
  EXPECT_EQ(copy_image(1, 2), 2);
  EXPECT_EQ(image_width(2), 2);
}

TEST_F(ImageTable, AdoptRejectsMalformedImages) {
  Image good(2, 1);
  EXPECT_EQ(adopt_image(3, std::move(good)), 3);
  EXPECT_EQ(image_width(3), 2);
  Image empty;
  EXPECT_EQ(adopt_image(4, std::move(empty)), -1);
  Image lying(2, 2);
  // A 2x2 image needs 16 bytes, so 4 bytes makes the size and buffer disagree.
  lying.pixels.resize(4);
  EXPECT_EQ(adopt_image(4, std::move(lying)), -1);
  EXPECT_FALSE(image_exists(4));
}

TEST_F(ImageTable, PointersStayValidWhileOthersComeAndGo) {
  ASSERT_EQ(create_image(1, 1, 1), 1);
  // Table growth and a free must not move stored images, so this pointer must stay equal.
  Image* p = image_ptr(1);
  for (int i = 0; i < 100; ++i) create_image(kAnyImage, 1, 1);
  free_image(kFirstDynamicImage + 3);
  EXPECT_EQ(image_ptr(1), p);
}

TEST(Pixels, OutsideTheImageIsIgnored) {
  Image img(2, 2);
  set_pixel(img, -1, 0, rgba(1, 2, 3));
  set_pixel(img, 2, 0, rgba(1, 2, 3));
  set_pixel(img, 0, 2, rgba(1, 2, 3));
  // Writes outside the image, on any side, change no byte.
  for (uint8_t b : img.pixels) EXPECT_EQ(b, 0);
  set_pixel(img, 1, 1, rgba(1, 2, 3, 4));
  EXPECT_EQ(get_pixel(img, 1, 1), rgba(1, 2, 3, 4));
  // at returns the bytes in R, G, B, A order: index 0 is red and index 3 is alpha.
  EXPECT_EQ(img.at(1, 1)[0], 1);
  EXPECT_EQ(img.at(1, 1)[3], 4);
  EXPECT_EQ(get_pixel(img, 5, -5), 0u);
  // A side past kMaxImageSide gives an empty image instead of allocating.
  Image big(kMaxImageSide + 1, 1);
  EXPECT_EQ(big.width, 0);
  EXPECT_TRUE(big.pixels.empty());
}

// A new image is clear even where a freed one, drawn on all over, lay before,
// small or large, and its copies are what they copy. Bytes its pixels grow
// by are zero, whether they grow in place after shrinking or into a new block.
TEST(Pixels, NewImagesAreClearOverReusedMemory) {
  // From 4 bytes up to 36 MB, so both small and large allocations are reused.
  for (int side : {1, 8, 300, 3000}) {
    SCOPED_TRACE(side);
    for (int round = 0; round < 3; ++round) {
      Image img(side, side);
      ASSERT_EQ(img.pixels.size(), size_t(side) * side * 4);
      EXPECT_TRUE(std::all_of(img.pixels.begin(), img.pixels.end(), [](uint8_t b) { return b == 0; }));
      // Dirty every byte so that freed memory a later image reuses holds non-zero data.
      std::fill(img.pixels.begin(), img.pixels.end(), 0xa5);
      const Image copy = img;
      EXPECT_TRUE(copy.pixels == img.pixels);
      const size_t bytes = img.pixels.size();
      // Shrinking then regrowing within capacity reuses bytes that held 0xa5; all of them must
      // read zero again.
      img.pixels.resize(bytes / 2);
      img.pixels.resize(bytes);
      img.pixels.resize(bytes * 2);
      EXPECT_TRUE(std::all_of(img.pixels.begin() + bytes / 2, img.pixels.end(), [](uint8_t b) { return b == 0; }));
    }
  }
}

}  // namespace
