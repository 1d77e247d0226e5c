// What both tour programs share around their main loop: the command line, the plot
// screen's presenter and kit, program stops and the exit status.
#pragma once

#include "demo/console.hpp"

namespace demo {

struct Program {
  const char* command;         // executable name, e.g. "tour_1"
  const char* title;           // the program's own name, e.g. "TOUR_1"
  void (*run)(Console& con);   // the main loop; returns after the exit lines
};

// Exit status: 0 after "Exiting -- adios.", 1 after a stop (library error line, plot-layer
// stop, unreadable answer, end of input), after a PNG that could not be written, or when
// standard output cannot be written (said on standard error); 2 for a bad command line;
// 128 + the signal for SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGTERM, the terminal given back.
int main_program(int argc, char** argv, const Program& program);

}  // namespace demo
