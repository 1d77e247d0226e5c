/*
 * Runs the menu loop over demonstrations that share one static working state.
 */
#include "demo/tour2/tour2.hpp"

#include "demo/menu.hpp"
#include "demo/tour2/state.hpp"

namespace tour2 {

State& state() {
  static State s{};
  return s;
}

// The empty braces also zero the arrays that have no initializer.
void reset_state() { state() = State{}; }

void run(demo::Console& con) {
  static int option = 0;
  state();  // pi is formed here, once, before the first page
  const demo::SubMenu least_squares = {lines(51), 7, 41, 45, {option41, option42, option43}};
  // Indexed by menu number; 4 and 9 are handled before the call, so their null entries are not
  // reached.
  void (*const single[10])() = {nullptr, option1, option2, option3, nullptr,
                                option5, option6, option7, option8, nullptr};
  for (;;) {
    con.top();
    demo::GETOPT(con, lines(1), 17, option, 1, 9);
    if (option == 9) break;
    if (option == 4) {
      if (demo::run_submenu(con, option, least_squares)) break;
    } else {
      single[option]();
    }
  }
  con.exit_lines();
}

}  // namespace tour2
