// PNG files of the plot screen.
#pragma once

#include <string>

#include "framebuffer.hpp"

namespace screen {

// True when this build can write PNG files (libpng was found).
bool png_available();

// Writes the screen to path as a 4-bit palette PNG holding the VGA palette, under a
// temporary name in the same directory renamed to path once the file is complete.
// On failure returns false and says why in error; path is then as it was (no file, or
// the earlier one) and no temporary file is left.
bool write_png(const Framebuffer& fb, const std::string& path, std::string& error);

// Removes the temporary file of a write_png under way, if there is one. Uses only
// unlink on a name made before the file: a fatal signal's handler may call it.
void remove_partial_png();

}  // namespace screen
