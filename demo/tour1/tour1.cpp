/*
 * Owns the tour's one static state and its main loop: each pass shows the main menu, then runs
 * option 1 or a sub-menu, until 6 or a true result from run_submenu ends it.
 */
#include "demo/tour1/tour1.hpp"

#include "demo/menu.hpp"
#include "demo/tour1/state.hpp"

namespace tour1 {

State& state() {
  static State s{};
  return s;
}

void reset_state() { state() = State{}; }

void run(demo::Console& con) {
  static int option = 0;
  const demo::SubMenu menus[4] = {
      {lines(26), 7, 21, 25, {option21, option22, option23}},
      {lines(33), 6, 31, 34, {option31, option32}},
      {lines(39), 11, 41, 44, {option41, option42}},
      {lines(50), 10, 51, 55, {option51, option52, option53}},
  };
  for (;;) {
    con.top();
    // With 1 and 6 handled first, options 2..5 index menus[0..3].
    demo::GETOPT(con, lines(1), 14, option, 1, 6);
    if (option == 1) {
      option1();
    } else if (option == 6) {
      break;
    } else if (demo::run_submenu(con, option, menus[option - 2])) {
      break;
    }
  }
  con.exit_lines();
}

}  // namespace tour1
