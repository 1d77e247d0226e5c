// Presenters show the plot screen to a person and wait for ENTER.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>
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
  // True once a plot screen could not be shown (a PNG file that could not be written):
  // the program then ends with status 1.
  virtual bool failed() const { return false; }
  // The mode this presenter shows: "window", "sixel", "text", "png", "none" (or "web",
  // the page's canvas in the WebAssembly build).
  virtual const char* name() const { return ""; }
};

// Makes the presenter for a --screen= value: "auto", "window", "sixel", "text",
// "png", "png:DIR" (DIR is made when missing), "none". Returns null and sets error for
// an unknown or unavailable mode.
// "auto" takes a window if a real display can be opened, else sixel if standard input
// and output are a terminal that says it has sixel graphics (asked with a timeout of
// about half a second; never inside GNU screen), else text if standard output is a
// terminal (TERM set and not "dumb"), else none. In the WebAssembly build "auto" and
// "web" give the canvas of the page the program runs in.
std::unique_ptr<Presenter> make_presenter(const std::string& mode, std::string& error);

// Installs the signal handlers that keep the terminal from being left taken over, by a
// presenter or by make_presenter's question to the terminal; call it before either
// touches the terminal. SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE give the terminal
// back and end the program with status 128 + the signal (after a line end on standard
// output, except for SIGHUP and SIGPIPE); a PNG file being written is not left behind
// under its temporary name. Ctrl-Z (SIGTSTP) gives the terminal back and
// stops the program; SIGCONT takes it again and draws the plot screen again. A signal
// that was ignored when the program started stays ignored.
void handle_terminal_signals();

// Standard input as the dialogue reads it after make_presenter: first the keys typed
// while the terminal was asked what it can do, then the input itself, with the answer
// to that question dropped if it comes too late. Installed as in's buffer for its
// lifetime (in is std::cin). Served a line at a time, a very long line in pieces of
// 64 KiB, so that it holds little however long a line is.
class TerminalInput final : public std::streambuf {
 public:
  // Takes what make_presenter's question left.
  explicit TerminalInput(std::istream& in);
  // typed first, then in; late_reply: a terminal reply may still be on its way.
  TerminalInput(std::istream& in, std::string typed, bool late_reply);
  ~TerminalInput() override;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

 protected:
  int_type underflow() override;
  std::streamsize showmanyc() override;

 private:
  std::istream& in_;
  std::streambuf* source_;
  std::string typed_, line_;
  bool late_reply_;
};

}  // namespace screen
