// Fuzz target: the console's answer reader. Each input is a scripted dialogue: the menu
// range comes from the first bytes, the rest is what the user types. parse_answer is held
// against an independent reading of one list-directed integer, and GETOPT must end with
// an option in range or one clear stop line, never hang or touch memory it does not own.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "demo/console.hpp"
#include "plot/stop.hpp"
#include "fuzz_support.hpp"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends(char c) { return blank(c) || c == ',' || c == '/'; }

// The answer as the dialogue defines it: leading blanks skipped; nothing left is empty;
// a comma or slash first is a null value; otherwise the first value, up to a blank, comma
// or slash, must be an optional sign and decimal digits within the 32-bit range.
demo::Answer reference(std::string_view line, long long& value) {
  std::size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  if (i == line.size()) return demo::Answer::kEmpty;
  if (line[i] == ',' || line[i] == '/') return demo::Answer::kNull;
  std::size_t j = i;
  while (j < line.size() && !ends(line[j])) ++j;
  std::string_view t = line.substr(i, j - i);
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return demo::Answer::kBad;
  long long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return demo::Answer::kBad;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return demo::Answer::kBad;
  }
  v = negative ? -v : v;
  if (v > 2147483647LL || v < -2147483648LL) return demo::Answer::kBad;
  value = v;
  return demo::Answer::kValue;
}

// What GETOPT must make of the script, line by line as the dialogue reads it: the option
// it returns (true), or a stop (false) at an unreadable or over-long answer (bad) or at
// the end of the input.
bool expected_getopt(const std::string& script, int lo, int hi, int& option, bool& bad) {
  bad = false;
  std::size_t pos = 0;
  while (pos < script.size()) {
    std::size_t nl = script.find('\n', pos);
    if (nl == std::string::npos) nl = script.size();
    const std::string_view line(script.data() + pos, nl - pos);
    pos = nl + 1;
    long long v = 0;
    const demo::Answer a = line.size() > demo::kMaxAnswer ? demo::Answer::kBad : reference(line, v);
    if (a == demo::Answer::kBad) {
      bad = true;
      return false;
    }
    if (a == demo::Answer::kEmpty) continue;
    if (a == demo::Answer::kValue) option = static_cast<int>(v);
    if (option >= lo && option <= hi) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int lo = in.range(-3, 60);
  const int hi = lo + in.range(0, 60);
  const int start = in.range(-5, 70);
  const std::size_t used = size < 9 ? size : 9;
  const std::string script(reinterpret_cast<const char*>(data) + used, size - used);

  // Every line on its own through parse_answer.
  std::size_t pos = 0;
  while (pos <= script.size()) {
    std::size_t nl = script.find('\n', pos);
    if (nl == std::string::npos) nl = script.size();
    const std::string_view line(script.data() + pos, nl - pos);
    int got = -12345;
    long long want = 0;
    const demo::Answer a = demo::parse_answer(line, got);
    const demo::Answer r = reference(line, want);
    fuzz::check(a == r, "parse_answer", "kind of answer differs from the reference reading");
    if (a == demo::Answer::kValue) fuzz::check(got == want, "parse_answer", "value differs");
    else fuzz::check(got == -12345, "parse_answer", "value written for a non-value");
    pos = nl + 1;
  }

  // The whole script as the answers to one menu.
  std::istringstream input(script);
  std::ostringstream output;
  demo::Console con(input, output);
  const std::string_view page[] = {"A MENU LINE", "1 = first", "2 = second"};
  int option = start, want_option = start;
  bool want_bad = false;
  const bool want_return = expected_getopt(script, lo, hi, want_option, want_bad);
  try {
    demo::GETOPT(con, page, 3, option, lo, hi);
    fuzz::check(option >= lo && option <= hi, "GETOPT", "returned an option out of range");
    fuzz::check(want_return && option == want_option, "GETOPT", "returned where the dialogue does not");
  } catch (const plot::ProgramStop& s) {
    const std::string& m = s.line;
    const bool end = m == plot::kEndOfInput;
    const bool bad = m.rfind("Invalid answer \"", 0) == 0;
    fuzz::check(end || bad, "GETOPT", "stopped with an unexpected line");
    fuzz::check(!want_return && bad == want_bad, "GETOPT", "stopped where the dialogue does not, or otherwise");
    // The echoed answer is printable ASCII only, at most 60 characters.
    for (unsigned char c : m)
      fuzz::check(c >= 0x20 && c < 0x7f, "GETOPT", "byte outside printable ASCII in the stop line");
    if (bad) {
      const std::size_t close = m.rfind("\": expected");
      fuzz::check(close != std::string::npos && close - 16 <= 60, "GETOPT", "echoed answer longer than 60");
    }
  }
  // Each answer line costs one page and prompt at most: the output is bounded.
  fuzz::check(output.str().size() <= (script.size() + 1) * 120 + 200, "GETOPT", "output grows without input");
  return 0;
}
