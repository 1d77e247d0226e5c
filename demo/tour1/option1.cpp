#include "demo/square_wave_screen.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"

namespace tour1 {

void option1() { demo::square_wave_screen(state().x, lines(15), 11); }

}  // namespace tour1
