/*
 * Passes the command line, two name strings and tour1::run to the shared main_program.
 */
#include "demo/app.hpp"
#include "demo/tour1/tour1.hpp"

int main(int argc, char** argv) {
  return demo::main_program(argc, argv, {"tour_1", "TOUR_1", tour1::run});
}
