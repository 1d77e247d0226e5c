// The console records byte for byte, list-directed reading of an answer, and GETOPT.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo/console.hpp"
#include "plot/stop.hpp"

namespace {

using demo::Answer;

// Both lines are padded to 70 characters (10 + 60 and 11 + 59), so a console that trimmed trailing
// blanks would fail the exact comparisons.
const std::string kLine1 = "First line" + std::string(60, ' ');
const std::string kLine2 = "Second line" + std::string(59, ' ');

TEST(Console, RecordsAsTheUserSeesThem) {
  std::istringstream in;
  std::ostringstream out;
  demo::Console con(in, out);
  const std::string_view page[2] = {kLine1, kLine2};

  con.top();
  EXPECT_EQ(out.str(), std::string(12, '\n')) << "twelve empty lines";

  // Emptied before each call, so that every expectation sees the output of one call only.
  out.str("");
  con.page(page, 2);
  EXPECT_EQ(out.str(), "\n\n    " + kLine1 + "\n" + kLine2 + "\n")
      << "two empty lines, first line indented by four, trailing blanks written";

  out.str("");
  con.prompt();
  EXPECT_EQ(out.str(), "\nEnter a number: ") << "no line end after the prompt";

  out.str("");
  con.exit_lines();
  EXPECT_EQ(out.str(), "\n\nExiting -- adios.\n\n\n");
}

TEST(Console, ListDirectedAnswers) {
  struct Row {
    const char* line;
    Answer kind;
    int value;
  };
  // Text after a separator is ignored, so "31 rest of the line" is 31, while "12abc" has no
  // separator after its digits and is bad. A comma or slash with nothing before it is a null
  // answer, distinct from an empty line. The smallest int is written as -2147483647 - 1 because
  // 2147483648 itself does not fit an int.
  const Row rows[] = {
      {"21", Answer::kValue, 21},
      {"   7   ", Answer::kValue, 7},
      {"\t3\r", Answer::kValue, 3},
      {"21, 22", Answer::kValue, 21},
      {"21,22", Answer::kValue, 21},
      {"31 rest of the line", Answer::kValue, 31},
      {"5/", Answer::kValue, 5},
      {"-4", Answer::kValue, -4},
      {"+6", Answer::kValue, 6},
      {"2147483647", Answer::kValue, 2147483647},
      {"-2147483648", Answer::kValue, -2147483647 - 1},
      {"", Answer::kEmpty, 0},
      {"    ", Answer::kEmpty, 0},
      {",", Answer::kNull, 0},
      {" , 5", Answer::kNull, 0},
      {"/", Answer::kNull, 0},
      {"abc", Answer::kBad, 0},
      {"12abc", Answer::kBad, 0},
      {"2147483648", Answer::kBad, 0},
      {"99999999999999999999", Answer::kBad, 0},
      {"-", Answer::kBad, 0},
      {"+-3", Answer::kBad, 0},
      {"1.5", Answer::kBad, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("line \"") + r.line + "\"");
    int v = 0;
    EXPECT_EQ(demo::parse_answer(r.line, v), r.kind);
    // For the other kinds the 0 in the row is only a filler, and what parse_answer leaves in v is
    // not checked.
    if (r.kind == Answer::kValue) {
      EXPECT_EQ(v, r.value);
    }
  }
}

// Runs GETOPT on the input and reports the option and how many times the page was shown.
struct GetoptRun {
  int option;
  int pages;
  std::string stopped;  // the stop line, if the program would have stopped
};

// Catches the stop exception and returns its line as data, so a test can check the message
// together with the option and page count. An empty stopped means GETOPT returned normally.
GetoptRun getopt(const std::string& input, int start, int lo, int hi) {
  std::istringstream in(input);
  std::ostringstream out;
  demo::Console con(in, out);
  const std::string_view page[2] = {kLine1, kLine2};
  GetoptRun r{start, 0, ""};
  try {
    // r.option is passed in holding start, which lets a test see whether a null answer leaves it
    // alone.
    demo::GETOPT(con, page, 2, r.option, lo, hi);
  } catch (const plot::ProgramStop& s) {
    r.stopped = s.line;
  }
  const std::string text = out.str();
  // Pages are counted by their prompts, so the text of a page must not contain the prompt itself.
  for (std::size_t p = text.find("Enter a number: "); p != std::string::npos;
       p = text.find("Enter a number: ", p + 1))
    ++r.pages;
  return r;
}

TEST(Getopt, RepeatsThePageUntilTheAnswerIsInRange) {
  struct Row {
    const char* name;
    std::string input;
    int start, lo, hi;
    int option, pages;
  };
  // An out-of-range answer shows the page again: 0, 7, 6 takes three pages. Empty lines are
  // skipped without a new page. A null answer keeps the current option, which is then
  // range-checked like any other: 5 is accepted, 0 is asked again. The last input is kMaxAnswer -
  // 3 blanks plus "5 x", exactly kMaxAnswer characters.
  const Row rows[] = {
      {"in range", "3\n", 0, 1, 6, 3, 1},
      {"0 and 7 repeat the main menu", "0\n7\n6\n", 0, 1, 6, 6, 3},
      {"3 repeats a 31-34 sub-menu", "3\n32\n", 1, 31, 34, 32, 2},
      {"empty lines are skipped", "\n\n  \n4\n", 0, 1, 6, 4, 1},
      {"two values: the first is taken", "21, 22\n", 2, 21, 25, 21, 1},
      {"slash keeps 0, out of range", "/\n2\n", 0, 1, 6, 2, 2},
      {"lone comma keeps the option", ",\n", 5, 1, 6, 5, 1},
      {"a line of the longest answer's length read whole",
       std::string(demo::kMaxAnswer - 3, ' ') + "5 x\n", 0, 1, 6, 5, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const GetoptRun got = getopt(r.input, r.start, r.lo, r.hi);
    EXPECT_EQ(got.stopped, "");
    EXPECT_EQ(got.option, r.option);
    EXPECT_EQ(got.pages, r.pages);
  }
}

TEST(Getopt, UnreadableAnswerOrEndOfInputStops) {
  const GetoptRun bad = getopt("abc\n", 0, 1, 6);
  EXPECT_NE(bad.stopped.find("\"abc\""), std::string::npos) << bad.stopped;

  // 2^32 would become 0 if it were cut to 32 bits, and the page would just be shown again; it has
  // to stop instead.
  const GetoptRun big = getopt("4294967296\n", 0, 1, 6);
  EXPECT_NE(big.stopped.find("\"4294967296\""), std::string::npos) << big.stopped;

  const GetoptRun ctrl = getopt("\x1b[2J\n", 0, 1, 6);
  EXPECT_EQ(ctrl.stopped.find('\x1b'), std::string::npos) << "control characters are not echoed";

  // A line longer than any answer is unreadable, whatever it starts with; its shown part
  // is its start, and the lines after it are not read as answers.
  for (const std::size_t n : {demo::kMaxAnswer + 1, std::size_t{3} << 20}) {
    SCOPED_TRACE(n);
    std::string input(n, '7');
    // The line starts with a digit that would be in range alone, so taking only its start as the
    // answer would show up here.
    input[0] = '5';
    const GetoptRun longer = getopt(input + "\n3\n", 0, 1, 6);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(longer.stopped.rfind("Invalid answer \"5777", 0), 0u) << longer.stopped.substr(0, 80);
    // One page shows that the 3 on the next line was not taken as a second answer.
    EXPECT_EQ(longer.pages, 1);
  }
  // One character over the limit, all of it leading blanks. The length is judged before trimming,
  // though the message shows the trimmed "5".
  const GetoptRun spaced = getopt(std::string(demo::kMaxAnswer, ' ') + "5\n", 0, 1, 6);
  EXPECT_EQ(spaced.stopped.rfind("Invalid answer \"5\"", 0), 0u) << spaced.stopped.substr(0, 80);

  EXPECT_EQ(getopt("", 0, 1, 6).stopped, plot::kEndOfInput);
  // The 0 repeats the page, the empty line is skipped, and then the input ends.
  EXPECT_EQ(getopt("0\n\n", 0, 1, 6).stopped, plot::kEndOfInput) << "end after an out-of-range answer";
}

// The echoed answer reaches the terminal as printable ASCII only, one '?' for each other
// character (a whole UTF-8 sequence is one character), and a long one is cut between
// characters, never inside one.
TEST(Getopt, UnreadableAnswerIsEchoedAsPrintableAscii) {
  // Sequences of two, three and four bytes, each of which must become a single '?'.
  const std::string e_acute = "\xc3\xa9", euro = "\xe2\x82\xac", smile = "\xf0\x9f\x99\x82";
  // The limit is 60 characters shown. 59 letters and a euro sign make 60 and stay whole, though
  // they take 62 bytes; 68 characters are cut to 57 plus "...". The literal "a\x9b" is split from
  // "31mb" because a hex escape would otherwise swallow the digits after it.
  const struct {
    const char* name;
    std::string typed, shown;
  } cases[] = {
      {"plain", "  abc \t\r", "abc"},
      {"escape sequence", "\x1b[2J", "?[2J"},
      {"C1 control as a byte", "a\x9b" "31mb", "a?31mb"},
      {"UTF-8, one ? per character", "x" + e_acute + euro + smile + "y", "x???y"},
      {"stray continuation and bad lead bytes", "\x80\xff\xc0", "???"},
      {"UTF-8 cut short at the end", "z\xe2\x82", "z?"},
      {"long answer cut at 57 characters", std::string(56, 'a') + e_acute + e_acute + std::string(10, 'b'),
       std::string(56, 'a') + "?..."},
      {"sixty characters stay whole", std::string(59, 'a') + euro, std::string(59, 'a') + "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(demo::shown_answer(c.typed), c.shown);
    // The same text goes through GETOPT as well, to check that the stop message uses the cleaned
    // form.
    const GetoptRun run = getopt(c.typed + "\n", 0, 1, 6);
    EXPECT_NE(run.stopped.find("\"" + c.shown + "\""), std::string::npos) << run.stopped;
    for (const char ch : run.stopped) {
      // char may be signed, and a byte such as 0x9b would then be negative and print as a negative
      // number in the failure text.
      const unsigned char u = static_cast<unsigned char>(ch);
      EXPECT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << int(u) << " in the message";
    }
  }
}

}  // namespace
