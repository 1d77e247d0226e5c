// PNG output through libpng's simplified API; absent libpng, a clear refusal.
#include "screen/png.hpp"

#ifdef QVDSP_HAVE_PNG
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#endif

namespace screen {

#ifdef QVDSP_HAVE_PNG

bool png_available() { return true; }

namespace {

// The temporary file being written, if any: what a fatal signal's handler removes.
struct Partial {
  char name[4096] = {};
  volatile std::sig_atomic_t set = 0;
};
Partial partial;

// The signals that end the program wait while the temporary file and its name change.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~FatalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

void remove_partial_png() {
  if (partial.set) ::unlink(partial.name);
}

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
  // Written under a temporary name beside path and renamed once whole, so that path is
  // either the complete image or untouched: never a truncated file.
  const std::size_t slash = path.rfind('/');
  std::string temp = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + "." +
                     path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  // The temporary name is made in static storage, where a fatal signal's handler finds it
  // (remove_partial_png); the signals wait while the file is made and while it is renamed,
  // so that the name is known exactly as long as the file exists.
  int fd = -1;
  {
    const FatalSignalsHeld held;
    if (temp.size() < sizeof partial.name) {
      std::memcpy(partial.name, temp.c_str(), temp.size() + 1);
      fd = ::mkstemp(partial.name);
      if (fd >= 0) {
        temp = partial.name;
        partial.set = 1;
      }
    } else {
      fd = ::mkstemp(temp.data());  // a name this long is not kept for the handler
    }
  }
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the image gets the permissions of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    const FatalSignalsHeld held;
    ::unlink(temp.c_str());
    partial.set = 0;
    return false;
  }
  errno = 0;
  const bool written = png_image_write_to_stdio(&image, file, 0, fb.data(), kWidth, colormap);
  int saved_errno = errno;
  const bool flushed = written && std::fflush(file) == 0;
  if (written && !flushed) saved_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && !closed) saved_errno = errno;
  bool renamed = false;
  {
    const FatalSignalsHeld held;
    if (written && flushed && closed) {
      renamed = std::rename(temp.c_str(), path.c_str()) == 0;
      if (!renamed) saved_errno = errno;
    }
    if (!renamed) ::unlink(temp.c_str());
    partial.set = 0;
  }
  if (!renamed) {
    // The system's reason when a write failed, else libpng's own words.
    error = "cannot write " + path + ": " + (saved_errno != 0 ? std::strerror(saved_errno) : image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

#else

bool png_available() { return false; }

void remove_partial_png() {}

bool write_png(const Framebuffer&, const std::string& path, std::string& error) {
  error = "cannot write " + path + ": this build has no PNG support (libpng was not found)";
  return false;
}

#endif

}  // namespace screen
