// Build tool: turns a rendered card picture (PNG) into the JPEG the card host serves.
// Transparent parts are laid on white. The picture must have the size given.
// Usage: png_to_jpeg IN.png OUT.jpg WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s IN.png OUT.jpg WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int wantW = std::atoi(argv[3]), wantH = std::atoi(argv[4]);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "png_to_jpeg: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  if (w != wantW || h != wantH) {
    std::fprintf(stderr, "png_to_jpeg: %s is %dx%d, expected %dx%d\n", argv[1], w, h, wantW, wantH);
    stbi_image_free(px);
    return 1;
  }
  std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    unsigned a = px[i * 4 + 3];
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<unsigned char>((px[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
  }
  stbi_image_free(px);
  // Written beside the target and renamed, so an interrupted build leaves no half picture.
  std::string tmp = std::string(argv[2]) + ".tmp";
  if (!stbi_write_jpg(tmp.c_str(), w, h, 3, rgb.data(), 90)) {
    std::fprintf(stderr, "png_to_jpeg: cannot write %s\n", tmp.c_str());
    return 1;
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "png_to_jpeg: cannot write %s\n", argv[2]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
