#include "demo/console.hpp"

#include <cerrno>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>

#include "plot/stop.hpp"

namespace demo {

void Console::record(std::string_view r) {
  // The carriage-control character is not shown; a blank (or an empty record) starts a line.
  if (!r.empty()) out_ << r.substr(1);
  out_ << '\n';
}

void Console::flush() {
  out_.flush();
  if (!out_) throw OutputFailed{errno};
}

void Console::top() {
  for (int i = 0; i < 11; ++i) record("");
  record(" ");
  flush();
}

void Console::page(const std::string_view* lines, int n) {
  record("");
  record("");
  for (int i = 0; i < n; ++i) {
    std::string r(i == 0 ? "     " : " ");
    r.append(lines[i]);
    record(r);
  }
}

void Console::prompt() {
  record("");
  out_ << "Enter a number: ";
  flush();
}

void Console::exit_lines() {
  record("");
  record("");
  record(" Exiting -- adios.");
  record("");
  record("");
  flush();
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

}  // namespace

std::string shown_answer(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  // One shown character per typed character: printable ASCII as itself, anything else
  // (control bytes, C1, a UTF-8 sequence, a stray byte) as one '?', so that nothing typed
  // reaches the terminal as a control and a long answer is never cut inside a character.
  std::string shown;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i++]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
      continue;
    }
    shown += '?';
    if (c >= 0xc2 && c <= 0xf4) {  // a UTF-8 lead byte: its continuation bytes go with it
      const int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      for (int k = 0; k < more && i < line.size() && (static_cast<unsigned char>(line[i]) & 0xc0) == 0x80; ++k) ++i;
    }
  }
  if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
  return shown;
}

Answer parse_answer(std::string_view line, int& value) {
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i == line.size()) return Answer::kEmpty;
  if (line[i] == ',' || line[i] == '/') return Answer::kNull;
  std::size_t j = i;
  while (j < line.size() && !ends_value(line[j])) ++j;
  std::string_view token = line.substr(i, j - i);
  if (token.front() == '+') {  // from_chars takes no plus sign
    token.remove_prefix(1);
    if (token.empty() || token.front() == '+' || token.front() == '-') return Answer::kBad;
  }
  int v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size()) return Answer::kBad;
  value = v;
  return Answer::kValue;
}

namespace {

// Reads one line without its line end into line, as std::getline does, but keeps at most
// kMaxAnswer + 1 characters: the rest of a longer line is read and dropped in the
// stream's own pieces, so that memory stays bounded however long the line is. False at
// the end of the input before any character.
bool read_bounded_line(std::istream& in, std::string& line) {
  line.clear();
  char c;
  while (line.size() <= kMaxAnswer) {
    if (!in.get(c)) return !line.empty();
    if (c == '\n') return true;
    line += c;
  }
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return true;
}

}  // namespace

void Console::read_int(int& option) {
  std::string line;
  for (;;) {
    if (!read_bounded_line(in_, line)) {
      // No line end was echoed after the prompt: start the message on a line of its own.
      out_ << '\n';
      plot::stop(plot::kEndOfInput);
    }
    int value = 0;
    // A line longer than any answer is not one, whatever it starts with.
    switch (line.size() > kMaxAnswer ? Answer::kBad : parse_answer(line, value)) {
      case Answer::kEmpty:
        continue;
      case Answer::kNull:
        return;
      case Answer::kValue:
        option = value;
        return;
      case Answer::kBad:
        plot::stop("Invalid answer \"" + shown_answer(line) +
                   "\": expected a whole number from -2147483648 to 2147483647.");
    }
  }
}

void GETOPT(Console& con, const std::string_view* lines, int n, int& option, int lo, int hi) {
  for (;;) {
    con.page(lines, n);
    con.prompt();
    con.read_int(option);
    if (option >= lo && option <= hi) return;
  }
}

}  // namespace demo
