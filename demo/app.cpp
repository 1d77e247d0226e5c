#include "demo/app.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

#include "plot/kit/screen_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "screen/framebuffer.hpp"
#include "screen/presenter.hpp"

#ifndef QVDSP_VERSION
#define QVDSP_VERSION "unknown"
#endif

namespace demo {
namespace {

// Standard output could not be written: said on standard error, status 1.
int output_failed(const Program& p, int error) {
  std::cerr << p.command << ": cannot write to standard output" << (error ? ": " : "")
            << (error ? std::strerror(error) : "") << "\n";
  return 1;
}

// status, once standard output has been written whole.
int flushed(const Program& p, int status) {
  std::cout.flush();
  if (!std::cout) return output_failed(p, errno);
  return status;
}

void usage(std::ostream& os, const Program& p) {
  os << "Usage: " << p.command << " [--screen=MODE] [--help] [--version]\n"
     << "\n"
     << p.title << " is a guided tour of the qvdsp signal-processing routines: pick a\n"
     << "demonstration from the numbered menus; each one draws its results on a 640x480\n"
     << "plot screen and waits for ENTER.\n"
     << "\n"
     << "  --screen=MODE  how the plot screen is shown:\n"
     << "      auto       (default) window if a display can be opened, else sixel if the\n"
     << "                 terminal has it, else text on a terminal, else none\n"
     << "      window     a desktop window\n"
     << "      sixel      inline sixel graphics in the terminal\n"
     << "      text       Unicode characters in ANSI colours, in any terminal\n"
     << "      png[:DIR]  each plot screen written as a numbered PNG file in DIR\n"
     << "      none       nothing drawn; ENTER is still read\n"
     << "  --help         show this help and exit\n"
     << "  --version      show the version and exit\n"
     << "\n"
     << "Exit status: 0 after \"Exiting -- adios.\", 1 when the program stops on an error\n"
     << "or at the end of its input, or when a PNG file or standard output cannot be written,\n"
     << "2 for a bad command line, 128 + the signal when ended by one: 129 (SIGHUP), 130\n"
     << "(Ctrl-C), 131 (Ctrl-\\), 141 (SIGPIPE: the reader of the output went away), 143\n"
     << "(SIGTERM).\n";
}

}  // namespace

int main_program(int argc, char** argv, const Program& program) {
  std::string mode = "auto";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(std::cout, program);
      return flushed(program, 0);
    }
    if (arg == "--version") {
      std::cout << program.command << " (qvdsp) " << QVDSP_VERSION << "\n";
      return flushed(program, 0);
    }
    if (arg.rfind("--screen=", 0) == 0 || arg == "--screen") {
      if (arg == "--screen") {
        mode = i + 1 < argc ? argv[++i] : "";
      } else {
        mode = arg.substr(9);
      }
      if (mode.empty()) {
        std::cerr << program.command << ": --screen needs a mode: --screen=MODE with MODE one of auto, window, "
                  << "sixel, text, png, png:DIR, none (try --help)\n";
        return 2;
      }
    } else {
      std::cerr << program.command << ": unknown option '" << arg << "' (try --help)\n";
      return 2;
    }
  }

  // Before anything touches the terminal: the automatic choice may ask it what it can do.
  screen::handle_terminal_signals();
  // A file over the size limit is a failed write like any other (no PNG left half
  // written, a message, status 1), not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);

  std::string error;
  std::unique_ptr<screen::Presenter> presenter = screen::make_presenter(mode, error);
  if (!presenter) {
    std::cerr << program.command << ": " << error << "\n";
    return 2;
  }
  const screen::TerminalInput input(std::cin);  // keys typed while the terminal was asked

  screen::Framebuffer fb;
  kit::ScreenKit screen_kit(fb, *presenter, std::cin, std::cout);
  plot::use_kit(screen_kit);

  Console con(std::cin, std::cout);
  int status = 0;
  try {
    program.run(con);
  } catch (const plot::ProgramStop& stop) {
    presenter->restore();
    std::cout << stop.line << '\n';
    status = 1;
  } catch (const OutputFailed& failed) {
    presenter->restore();
    return output_failed(program, failed.error);
  }
  presenter->restore();
  if (presenter->failed()) status = 1;  // a plot screen was not shown (a PNG not written)
  return flushed(program, status);
}

}  // namespace demo
