// PNG files of the plot screen.
#pragma once

#include <string>

#include "framebuffer.hpp"

namespace screen {

// True when this build can write PNG files (libpng was found).
bool png_available();

// Writes the screen to path as a 4-bit palette PNG holding the VGA palette.
// On failure returns false and says why in error.
bool write_png(const Framebuffer& fb, const std::string& path, std::string& error);

}  // namespace screen
