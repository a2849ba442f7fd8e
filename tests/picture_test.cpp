// The picture decoder every backend uses for downloaded card pictures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "picture_files.h"
#include "platform/picture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A PNG of the given size made of its signature and header alone (no pixel data).
Bytes pngHeader(uint32_t w, uint32_t h) {
  // The 13 is the length of the header chunk's data: four bytes of width, four of height and the
  // five single bytes added below.
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores its numbers high byte first, so 20000 (0x4E20) goes out as 0, 0, 0x4E, 0x20.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
  for (unsigned char c : {8, 6, 0, 0, 0}) b.push_back(c);  // 8-bit RGBA
  for (int i = 0; i < 4; ++i) b.push_back(0);              // CRC (not checked)
  return b;
}

// A real PNG of w x 1 grey pixels.
Bytes pngRow(int w) {
  // A single row of one channel lets a test reach the side limit with few pixels.
  return vmtest::pngOf(w, 1, 1, [](int, int, unsigned char* px) { px[0] = 128; });
}

TEST(Picture, DecodesRealPicturesAndRefusesEverythingElse) {
  const Bytes jpeg = vm::headless::ScriptedDownloads::picture();
  const Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                     0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                     0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                     0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
                     0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const std::string html = "<html><body>404</body></html>";
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<std::pair<int, int>> size;  // none: refused
  };
  // The cut at 150 needs a scripted JPEG of at least that many bytes, or the range would run past
  // its end. The header claiming 20000 x 20000 is a file of 33 bytes whose RGBA pixels would take
  // 1.6 billion. The last two rows pin the side limit as inclusive.
  const Case cases[] = {
      {"a JPEG", jpeg, std::pair{6, 8}},
      {"a PNG", png, std::pair{1, 1}},
      {"nothing", {}, std::nullopt},
      {"an HTML page", Bytes(html.begin(), html.end()), std::nullopt},
      {"a JPEG cut short", Bytes(jpeg.begin(), jpeg.begin() + 150), std::nullopt},
      {"a JPEG's first bytes only", Bytes(jpeg.begin(), jpeg.begin() + 4), std::nullopt},
      {"a small file claiming a huge picture", pngHeader(20000, 20000), std::nullopt},
      {"the largest side", pngRow(vm::kMaxPictureSide), std::pair{vm::kMaxPictureSide, 1}},
      {"one pixel over the largest side", pngRow(vm::kMaxPictureSide + 1), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto pic = vm::decodePicture(c.bytes, &why);
    // A refusal has to give both a null picture and a reason; the size checks below would
    // dereference that null, hence the continue.
    if (!c.size) {
      EXPECT_EQ(pic, nullptr);
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_NE(pic, nullptr) << why;
    EXPECT_EQ(pic->width, c.size->first);
    EXPECT_EQ(pic->height, c.size->second);
    // Four bytes a pixel whatever the file's own channels: the 6 x 8 JPEG, which has no alpha,
    // must give 192.
    EXPECT_EQ(pic->rgba.size(), size_t(pic->width) * size_t(pic->height) * 4);
  }
  // The 1x1 PNG is one opaque white-ish pixel; the decoder gives RGBA.
  auto pic = vm::decodePicture(png);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->rgba[3], 255);
}

TEST(Picture, APictureClipTakesThePicturesSizeAndDropsIt) {
  vm::PictureClip clip("image");
  // A size unlike the picture's, so that the 6 x 8 expected below can only come from setPicture.
  clip.setSize(600, 800);
  auto pic = vm::decodePicture(vm::headless::ScriptedDownloads::picture());
  ASSERT_NE(pic, nullptr);
  clip.setPicture(pic);
  EXPECT_EQ(clip.picture(), pic.get());
  EXPECT_FLOAT_EQ(clip.width, 6);
  EXPECT_FLOAT_EQ(clip.height, 8);
  clip.unload();
  EXPECT_EQ(clip.picture(), nullptr);
}

// A real PNG of w x h pixels, a colour ramp.
Bytes pngOf(int w, int h) {
  return vmtest::pngOf(w, h, 3, [](int x, int y, unsigned char* px) {
    // The cast wraps the ramp at 256: where x + y is 40, the first channel is 280 - 256 = 24.
    for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>((x + y) * 7 + c * 40);
  });
}

TEST(Picture, APictureLargerThanItsFitIsDecodedSmallerWithItsAspect) {
  struct Case {
    int w, h;
    vm::PictureFit fit;
    int wantW, wantH;
  };
  // The tighter side sets one scale for both. For 600 x 3000 that is 1408 / 3000, and 600 times it
  // is 281.6, expected as 282.
  const Case cases[] = {
      {4096, 4096, {1200, 1408}, 1200, 1200},  // square, held by its width
      {600, 3000, {1200, 1408}, 282, 1408},    // tall, held by its height
      {600, 800, {1200, 1408}, 600, 800},      // smaller than the fit: kept as it is
      {2000, 100, {0, 0}, 2000, 100},          // no fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    std::string why;
    auto pic = vm::decodePicture(pngOf(c.w, c.h), &why, c.fit);
    ASSERT_NE(pic, nullptr) << why;
    EXPECT_EQ(pic->width, c.wantW);
    EXPECT_EQ(pic->height, c.wantH);
    EXPECT_EQ(pic->rgba.size(), size_t(pic->width) * size_t(pic->height) * 4);
  }
}

TEST(Picture, ADownloadIsAPictureOnlyWhenWholeWithinTheLimitAndDecodable) {
  const Bytes jpeg = vm::headless::ScriptedDownloads::picture();
  const int64_t n = int64_t(jpeg.size());
  struct Case {
    const char* name;
    Bytes body;
    int64_t total, cap;
    bool picture;
  };
  // A total of 0 stands for no announced length, so only the cap and the decoder can refuse such a
  // body. The three bytes of the last row match their total and fit the cap, which leaves the
  // refusal to the decoder.
  const Case cases[] = {
      {"whole, with its length", jpeg, n, 4096, true},
      {"whole, no length announced", jpeg, 0, 4096, true},
      {"fewer bytes than announced", jpeg, n + 1, 4096, false},
      {"more bytes than the limit", jpeg, 0, n - 1, false},
      {"empty", {}, 0, 4096, false},
      {"no picture", Bytes{1, 2, 3}, 3, 4096, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto pic = vm::pictureFromDownload(c.body, c.total, c.cap, {}, &why);
    EXPECT_EQ(pic != nullptr, c.picture) << why;
    if (!c.picture) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(Picture, APictureClipFitsItsPictureIntoABoxCentred) {
  vm::PictureClip clip("image");
  clip.setPicture(vm::decodePicture(pngOf(300, 100)));
  // The box allows a scale of 600 / 300 = 2 across and 700 / 100 = 7 down. The smaller wins, so
  // the picture is enlarged to 600 x 200, and half of the 500 left over in height moves it down by
  // 250.
  clip.fitInto(10, 20, 600, 700);
  EXPECT_FLOAT_EQ(clip.width, 600);
  EXPECT_FLOAT_EQ(clip.height, 200);
  EXPECT_FLOAT_EQ(clip.x, 10);
  EXPECT_FLOAT_EQ(clip.y, 20 + 250);
}

}  // namespace
