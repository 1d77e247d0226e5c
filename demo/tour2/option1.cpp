#include "demo/square_wave_screen.hpp"
#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"

namespace tour2 {

void option1() { demo::square_wave_screen(state().x, lines(18), 11); }

}  // namespace tour2
