#include "demo/menu.hpp"

namespace demo {

bool run_submenu(Console& con, int& option, const SubMenu& menu) {
  int ndemos = 0;
  while (ndemos < 4 && menu.demos[ndemos] != nullptr) ++ndemos;
  for (;;) {
    GETOPT(con, menu.page, menu.count, option, menu.lo, menu.hi);
    const int digit = option % 10;  // the range keeps option positive
    if (digit >= 1 && digit <= ndemos) {
      menu.demos[digit - 1]();  // then the same sub-menu page again
    } else {
      return digit != ndemos + 1;
    }
  }
}

}  // namespace demo
