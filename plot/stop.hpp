// Program stops. A stop ends the program: the main routine gives the terminal back,
// writes the stop's console line and exits with status 1. Raised as an exception so
// that a whole run, or one demonstration, can be driven from a test.
#pragma once

#include <string>

namespace plot {

struct ProgramStop {
  std::string line;  // the console line to write, without its line end
};

[[noreturn]] inline void stop(std::string line) { throw ProgramStop{std::move(line)}; }

}  // namespace plot

namespace plot {

// The line written when the keyboard input ends while the program waits for an answer
// or for ENTER on a plot screen.
inline constexpr const char* kEndOfInput = "End of input: no answer to read.";

}  // namespace plot
