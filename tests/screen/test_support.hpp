// Helpers of the screen tests: a scratch directory, a PNG reader that leans on libpng
// alone, and a fixed scene that uses every drawing operation and every colour.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "screen/framebuffer.hpp"

#ifdef QVDSP_TEST_HAVE_PNG
#include <png.h>
#endif

namespace screen_test {

// A fresh directory under the temporary directory, removed with everything in it.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    static int serial = 0;
    path = std::filesystem::temp_directory_path() /
           ("qvdsp-screen-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

#ifdef QVDSP_TEST_HAVE_PNG
struct Image {
  bool ok = false;
  std::string error;
  int width = 0, height = 0;
  bool colormapped = false;
  unsigned colormap_entries = 0;
  std::vector<screen::Rgb> rgb;  // row-major
};

inline Image read_png(const std::string& path) {
  Image img;
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) {
    img.error = pi.message;
    return img;
  }
  img.colormapped = (pi.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  img.colormap_entries = pi.colormap_entries;
  img.width = static_cast<int>(pi.width);
  img.height = static_cast<int>(pi.height);
  pi.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> buf(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, buf.data(), 0, nullptr)) {
    img.error = pi.message;
    png_image_free(&pi);
    return img;
  }
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = {buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]};
  img.ok = true;
  return img;
}
#endif

// Something like a plot screen: blue background, a panel with a grid and a curve,
// rotated and upright titles, a framed box of cells, a swatch of all 16 colours and
// a frame around the edge.
inline void draw_scene(screen::Framebuffer& fb) {
  fb.clear(1);
  const unsigned char top[] = {201, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 187};
  for (int c = 0; c < 13; ++c) fb.put_cell(1, 1 + c, top[c], 14, 1);
  fb.put_cell(2, 1, 186, 14, 1);
  const char* text = "  Box text ";
  for (int c = 0; c < 11; ++c) fb.put_cell(2, 2 + c, static_cast<unsigned char>(text[c]), 12, 1);
  fb.put_cell(2, 13, 186, 14, 1);
  fb.put_cell(3, 1, 200, 14, 1);
  for (int c = 2; c < 13; ++c) fb.put_cell(3, c, 205, 14, 1);
  fb.put_cell(3, 13, 188, 14, 1);

  const int x0 = 150, y0 = 420, x1 = 600, y1 = 120;  // panel corners
  for (int i = 0; i <= 10; ++i) {
    const int x = x0 + (x1 - x0) * i / 10, y = y0 + (y1 - y0) * i / 10;
    fb.line(x, y0, x, y1, 7);
    fb.line(x0, y, x1, y, 7);
  }
  fb.line(x0, y0, x1, y0, 15);
  fb.line(x0, y0, x0, y1, 15);
  int px = x0, py = (y0 + y1) / 2;
  for (int x = x0; x <= x1; x += 3) {
    const int y = (y0 + y1) / 2 + static_cast<int>(120 * ((x / 45) % 2 ? 1 : -1) * 0.9);
    fb.line(px, py, x, y, 14);
    px = x;
    py = y;
  }
  fb.stroke_text(300, 460, 8.32, 0, "Time (sec)", 15);
  fb.stroke_text(110, 330, 8.32, 90, "Amplitude", 15);
  fb.stroke_text(118, 424, 6.4, 0, "-1.0", 15);
  fb.stroke_text(400, 80, 24, 30, "Slanted 30", 11);
  for (int c = 0; c < 16; ++c) fb.fill_rect(20 + 30 * c, 5, 25, 10, static_cast<std::uint8_t>(c));
  // A magenta frame on the outermost pixels shows whether the whole screen is visible.
  fb.line(0, 0, screen::kWidth - 1, 0, 13);
  fb.line(0, screen::kHeight - 1, screen::kWidth - 1, screen::kHeight - 1, 13);
  fb.line(0, 0, 0, screen::kHeight - 1, 13);
  fb.line(screen::kWidth - 1, 0, screen::kWidth - 1, screen::kHeight - 1, 13);
}

// The UTF-8 character that starts at s[i], its length in bytes in len (a sequence cut short
// by the end of s is decoded from the bytes there are).
inline char32_t utf8_at(std::string_view s, std::size_t i, int& len) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  char32_t ch = b;
  len = 1;
  if (b >= 0xF0) ch = b & 0x07, len = 4;
  else if (b >= 0xE0) ch = b & 0x0F, len = 3;
  else if (b >= 0xC0) ch = b & 0x1F, len = 2;
  for (int k = 1; k < len && i + k < s.size(); ++k)
    ch = (ch << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return ch;
}

}  // namespace screen_test
