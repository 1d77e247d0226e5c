// A stand-in for a tour program around one plot screen, for the presenter tests that
// need a real terminal or display: makes the presenter of argv[1], says which one it
// got, draws the test scene, shows it and waits for ENTER, then says how that ended.
// The tours' signal handling: Ctrl-C gives the terminal back and exits with 130, Ctrl-Z
// gives it back and SIGCONT draws the screen again; keys typed while the terminal was
// asked what it can do are read as input. With
// QVDSP_DRIVER_LOG set, the same status lines are also appended to that file (for
// runs inside a terminal whose screen the test cannot read).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "screen/presenter.hpp"
#include "screen/test_support.hpp"

namespace {

void say(const std::string& line) {
  std::cout << line << std::endl;
  if (const char* log = std::getenv("QVDSP_DRIVER_LOG")) std::ofstream(log, std::ios::app) << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "auto";
  if (mode.rfind("--screen=", 0) == 0) mode = mode.substr(9);
  const int screens = argc > 2 ? std::stoi(argv[2]) : 1;
  screen::handle_terminal_signals();
  std::string error;
  auto presenter = screen::make_presenter(mode, error);
  if (!presenter) {
    say("error: " + error);
    return 2;
  }
  const screen::TerminalInput input(std::cin);
  say(std::string("presenter: ") + presenter->name());
  screen::Framebuffer fb;
  for (int i = 0; i < screens; ++i) {
    fb.clear(1);
    presenter->open(fb);
    screen_test::draw_scene(fb);
    if (!presenter->show_and_wait(fb, std::cin, std::cout)) {
      say("end of input");
      return 1;
    }
    say("back after ENTER " + std::to_string(i + 1));
  }
  std::string line;
  if (std::getline(std::cin, line)) say("next line: [" + line + "]");
  return 0;
}
