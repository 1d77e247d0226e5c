// The console dialogue of the tours: pages of 70-character lines, the number prompt,
// and the list-directed reading of one integer answer.
//
// Output is written as records with a carriage-control column: the first character of a
// record is not shown and a blank there starts a new line. A record is shown as its
// characters after the first, followed by a line end (the prompt has none).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace demo {

// The longest answer line read (characters before the line end).
constexpr std::size_t kMaxAnswer = 4096;

// Standard output could not be written (a full disk, a closed terminal): the program
// stops with a message on standard error. error: the errno of the failure.
struct OutputFailed {
  int error;
};

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  std::istream& in() { return in_; }
  std::ostream& out() { return out_; }

  // Top of the main loop: eleven empty records and one holding a blank (twelve empty lines).
  void top();
  // A page: two empty records, the first line after 5 blanks, then " " + each further line.
  void page(const std::string_view* lines, int n);
  // An empty record, then " Enter a number: " without a line end.
  void prompt();
  // Two empty records, " Exiting -- adios.", two empty records.
  void exit_lines();
  // top, prompt and exit_lines write their text through to out; when that fails (now or
  // in any write since the last time) they throw OutputFailed.

  // List-directed read of one integer: blank lines are skipped, the first value on the
  // line is taken and the rest of the line ignored; a null value (lone comma) or a slash
  // leaves option unchanged. An answer that is not a 32-bit integer, a line longer than
  // kMaxAnswer characters (read to its end and dropped, memory bounded), or the end of
  // the input, stops the program (plot::ProgramStop).
  void read_int(int& option);

 private:
  void record(std::string_view r);  // one record with its line end
  void flush();                     // out written through, or OutputFailed

  std::istream& in_;
  std::ostream& out_;
};

// Write the page and the prompt and read the option until it lies in lo..hi.
void GETOPT(Console& con, const std::string_view* lines, int n, int& option, int lo, int hi);

// The value of one list-directed answer line, if the line holds one.
enum class Answer { kEmpty, kNull, kValue, kBad };
Answer parse_answer(std::string_view line, int& value);

// An unreadable answer as the stop message shows it: without its surrounding blanks, in
// printable ASCII only (any other character as one '?'), at most 60 characters (57 and
// "..." when longer).
std::string shown_answer(std::string_view line);

}  // namespace demo
