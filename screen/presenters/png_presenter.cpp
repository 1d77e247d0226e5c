// --screen=png[:DIR]: every plot screen becomes a numbered PNG file (qvdsp-0001.png, ...)
// whose path is written on one line; then ENTER is read. The numbers go on after the
// highest one already in the directory, so that an earlier run's files are kept.
#include <algorithm>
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
    count_ = later(count_, highest_in(dir_.empty() ? "." : dir_));
    count_ = plus_one(count_);
    // At least four digits; more as the numbers need them, so no two files share a name
    // and a run never goes back to a lower number.
    const std::string number = std::string(count_.size() < 4 ? 4 - count_.size() : 0, '0') + count_;
    const std::string name = "qvdsp-" + number + ".png";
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
  // The numbers are kept as decimal digits without leading zeros ("" for none), so that
  // a file number of any length is read and continued.
  static std::string later(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() > b.size() ? a : b;
    return a > b ? a : b;
  }

  static std::string plus_one(std::string n) {
    for (std::size_t i = n.size(); i-- > 0;) {
      if (n[i] != '9') {
        ++n[i];
        return n;
      }
      n[i] = '0';
    }
    return "1" + n;
  }

  // The highest n of the files qvdsp-n.png in dir (n of one or more digits), "" if none.
  static std::string highest_in(const std::string& dir) {
    std::string highest;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const std::size_t prefix = sizeof "qvdsp-" - 1, suffix = sizeof ".png" - 1;
      if (name.size() <= prefix + suffix || name.rfind("qvdsp-", 0) != 0 ||
          name.compare(name.size() - suffix, suffix, ".png") != 0)
        continue;
      const std::string digits = name.substr(prefix, name.size() - prefix - suffix);
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::size_t first = digits.find_first_not_of('0');
      highest = later(highest, first == std::string::npos ? std::string() : digits.substr(first));
    }
    return highest;
  }

  std::string dir_;
  std::string count_;  // the number of the last file written, as for highest_in
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Presenter> make_png(const std::string& dir) {
  return std::make_unique<PngPresenter>(dir);
}

}  // namespace screen::presenters
