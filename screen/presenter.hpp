// Presenters show the plot screen to a person and wait for ENTER.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "framebuffer.hpp"

namespace screen {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The plot screen has just been opened (cleared to its background).
  virtual void open(const Framebuffer&) {}
  // The plot screen is complete: show it, then wait for ENTER. Characters typed before
  // ENTER are discarded. Returns false on end of input. The terminal is back in its
  // normal state when this returns.
  virtual bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) = 0;
  // Give the terminal back at once (error stop, signal); safe to call at any time,
  // also from a signal handler (it only writes to the terminal and resets its modes).
  virtual void restore() {}
  // The mode this presenter shows: "window", "sixel", "text", "png" or "none".
  virtual const char* name() const { return ""; }
};

// Makes the presenter for a --screen= value: "auto", "window", "sixel", "text",
// "png", "png:DIR" (DIR is made when missing), "none". Returns null and sets error for
// an unknown or unavailable mode.
// "auto" takes a window if a real display can be opened, else sixel if standard input
// and output are a terminal that says it has sixel graphics (asked with a timeout of
// about half a second; never inside GNU screen), else text if standard output is a
// terminal (TERM set and not "dumb"), else none.
std::unique_ptr<Presenter> make_presenter(const std::string& mode, std::string& error);

}  // namespace screen
