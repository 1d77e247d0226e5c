// The sub-menu loop both tours share.
#pragma once

#include <string_view>

#include "demo/console.hpp"

namespace demo {

// A sub-menu: its page, its range, and its demonstrations in the order of their last
// digits (1, 2, ...). The digit after the demonstrations is "Exit to main menu.", the next
// one "Exit to monitor.".
struct SubMenu {
  const std::string_view* page;
  int count, lo, hi;
  void (*demos[4])();  // unused entries are null
};

// Shows the sub-menu and runs the chosen demonstrations until an exit entry is chosen.
// Returns true for "Exit to monitor.", false for "Exit to main menu.".
bool run_submenu(Console& con, int& option, const SubMenu& menu);

}  // namespace demo
