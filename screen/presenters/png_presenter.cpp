// --screen=png[:DIR]: every plot screen becomes a numbered PNG file (qvdsp-0001.png, ...)
// whose path is written on one line; then ENTER is read.
#include <cstdio>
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
    char name[32];
    std::snprintf(name, sizeof name, "qvdsp-%04d.png", ++count_);
    std::string path = name;
    if (!dir_.empty()) path = dir_ + (dir_.back() == '/' ? "" : "/") + name;
    std::string error;
    // A file that cannot be written is said on the same line; the run goes on.
    out << (write_png(fb, path, error) ? path : error) << '\n' << std::flush;
    return read_enter(in);
  }

 private:
  std::string dir_;
  int count_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> make_png(const std::string& dir) {
  return std::make_unique<PngPresenter>(dir);
}

}  // namespace screen::presenters
