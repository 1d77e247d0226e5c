// PNG output through libpng's simplified API; absent libpng, a clear refusal.
#include "screen/png.hpp"

#ifdef QVDSP_HAVE_PNG
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace screen {

#ifdef QVDSP_HAVE_PNG

bool png_available() { return true; }

bool write_png(const Framebuffer& fb, const std::string& path, std::string& error) {
  // The pixels stay colour indices; the palette is applied only here, as the file's PLTE.
  std::uint8_t colormap[16 * 3];
  const auto& pal = vga_palette();
  for (int i = 0; i < 16; ++i) {
    colormap[3 * i] = pal[i].r;
    colormap[3 * i + 1] = pal[i].g;
    colormap[3 * i + 2] = pal[i].b;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;  // libpng packs 16 entries into 4 bits per pixel
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = png_image_write_to_stdio(&image, file, 0, fb.data(), kWidth, colormap);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + (written ? std::strerror(errno) : image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

#else

bool png_available() { return false; }

bool write_png(const Framebuffer&, const std::string& path, std::string& error) {
  error = "cannot write " + path + ": this build has no PNG support (libpng was not found)";
  return false;
}

#endif

}  // namespace screen
