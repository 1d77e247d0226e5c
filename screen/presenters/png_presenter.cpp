// --screen=png[:DIR]: every plot screen becomes a numbered PNG file (qvdsp-0001.png, ...)
// whose path is written on one line; then ENTER is read. The numbers go on after the
// highest one already in the directory, so that an earlier run's files are kept.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <istream>
#include <ostream>

#include "screen/png.hpp"
#include "screen/presenters/presenters.hpp"

namespace screen::presenters {

namespace {

class PngPresenter final : public Presenter {
 public:
  const char* name() const override { return "png"; }
  explicit PngPresenter(std::string dir) : dir_(std::move(dir)) {}

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) override {
    count_ = std::max(count_, highest_in(dir_.empty() ? "." : dir_));
    char name[32];
    std::snprintf(name, sizeof name, "qvdsp-%04d.png", ++count_);
    std::string path = name;
    if (!dir_.empty()) path = dir_ + (dir_.back() == '/' ? "" : "/") + name;
    std::string error;
    // A file that cannot be written is said on the same line; the run goes on, and
    // ends with status 1.
    const bool written = write_png(fb, path, error);
    failed_ = failed_ || !written;
    out << (written ? path : error) << '\n' << std::flush;
    return read_enter(in);
  }

  bool failed() const override { return failed_; }

 private:
  // The highest n of the files qvdsp-n.png in dir (n of 1 to 9 digits), 0 if none.
  static int highest_in(const std::string& dir) {
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const std::size_t digits = name.size() - std::min(name.size(), sizeof "qvdsp-.png" - 1);
      if (digits < 1 || digits > 9 || name.rfind("qvdsp-", 0) != 0 || name.substr(6 + digits) != ".png") continue;
      int n = 0;
      for (std::size_t i = 6; i < 6 + digits && n >= 0; ++i)
        n = name[i] >= '0' && name[i] <= '9' ? n * 10 + (name[i] - '0') : -1;
      highest = std::max(highest, n);
    }
    return highest;
  }

  std::string dir_;
  int count_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Presenter> make_png(const std::string& dir) {
  return std::make_unique<PngPresenter>(dir);
}

}  // namespace screen::presenters
