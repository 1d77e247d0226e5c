// --screen=none: nothing is drawn; ENTER is still read, for scripted runs.
#include <istream>

#include "screen/presenters/presenters.hpp"

namespace screen::presenters {

namespace {

class NonePresenter final : public Presenter {
 public:
  const char* name() const override { return "none"; }
  bool show_and_wait(const Framebuffer&, std::istream& in, std::ostream&) override {
    return read_enter(in);
  }
};

}  // namespace

std::unique_ptr<Presenter> make_none() { return std::make_unique<NonePresenter>(); }

}  // namespace screen::presenters
