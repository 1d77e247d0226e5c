/*
 * Passes the command line, two name strings and tour2::run to the shared main_program.
 */
#include "demo/app.hpp"
#include "demo/tour2/tour2.hpp"

int main(int argc, char** argv) {
  return demo::main_program(argc, argv, {"tour2", "TOUR2", tour2::run});
}
