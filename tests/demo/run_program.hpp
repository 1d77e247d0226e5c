// Runs a tour program with scripted standard input and captures what it writes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace demo_test {

struct Result {
  int status = -1;  // exit status, or -1 if it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Console text as the tours write it.
inline const std::string kTwelveEmptyLines(12, '\n');
inline const std::string kPrompt = "\nEnter a number: ";
inline const std::string kExitLines = "\n\nExiting -- adios.\n\n\n";

// A page as GETOPT writes it: two empty lines, the first line indented by four blanks,
// then every line in full, trailing blanks included (the prompt not included).
inline std::string written_page(const std::string_view* lines, int n) {
  std::string s = "\n\n    ";
  for (int i = 0; i < n; ++i) {
    s += lines[i];
    s += '\n';
  }
  return s;
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `exe args` in dir with input as its standard input (a file, so end of input is real).
inline Result run_program(const std::string& exe, const std::string& args, const std::string& input,
                          const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const auto in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd = "cd '" + dir.string() + "' && '" + exe + "' " + args + " < '" + in.string() +
                          "' > '" + out.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(cmd.c_str());
  Result r;
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

}  // namespace demo_test
