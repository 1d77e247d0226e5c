// The presenters behind make_presenter, one file each, and what they share.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "screen/presenter.hpp"
#include "screen/presenters/terminal.hpp"

namespace screen::presenters {

// Reads one line (ENTER) and discards it, however long it is. Returns false when the
// input has ended before any character of the line.
bool read_enter(std::istream& in);

// read_enter, calling redraw again whenever the wait for the line is interrupted by a
// signal: the terminal's size changed (SIGWINCH), or the program was stopped and
// continued. redraw compares the size with the one it drew for. For std::cin only (any
// other stream is read at once).
bool read_enter_redrawing(std::istream& in, const std::function<void()>& redraw);

// True when a line (or the end of input) can be read from in without waiting. For
// std::cin this looks at its buffers and at standard input; any other stream is
// taken to be ready.
bool input_ready(std::istream& in);

// The screen's commonest colour, taken as its background.
std::uint8_t background_of(const Framebuffer& fb);

// The screen resampled to w x h colour indices. Shrinking keeps thin lines and text:
// a target pixel takes the commonest colour of its footprint other than the screen's
// background (its commonest colour), if there is one, and curve pixels win over others.
std::vector<std::uint8_t> fit(const Framebuffer& fb, int w, int h);

// Appends c (below U+10000, as the screen's characters are) to s in UTF-8.
void append_utf8(std::string& s, char32_t c);

// The VGA colour index as one of the 16 ANSI colours (0..7 normal, 8..15 bright).
int ansi_colour(std::uint8_t vga);

// A sixel image of w x h indices (DCS ... ST) with the VGA palette in 16 registers.
std::string encode_sixel(const std::vector<std::uint8_t>& pixels, int w, int h);

// The screen as Unicode braille and the text it carries, filling a terminal of
// cols x rows cells, positioned with absolute cursor moves, in the colours the terminal
// has. The box keeps one terminal cell per screen cell: where the scaled screen leaves
// it no room, it goes above (or beside) the drawing, and where even that does not fit,
// a note on the last row says the size needed.
std::string render_text(const Framebuffer& fb, int cols, int rows,
                        terminal::Colours colours = terminal::Colours::ansi16);
// Where render_text puts the drawing: the rectangle of screen pixels shown and the
// rectangle of terminal cells it fills (a redraw at a new size lays it out anew).
struct TextPicture {
  int source_x = 0, source_y = 0, source_w = 0, source_h = 0;
  int x = 0, y = 0, w = 0, h = 0;
};
TextPicture text_picture(const Framebuffer& fb, int cols, int rows);

// The background that text in colour fg is shown on in the 16 ANSI colours: bg, or
// black or white where fg on bg reads poorly in a default terminal palette.
std::uint8_t readable_background(std::uint8_t fg, std::uint8_t bg);

std::unique_ptr<Presenter> make_none();
// dir: where the numbered files go; empty for the working directory.
std::unique_ptr<Presenter> make_png(const std::string& dir);
// Null with the reason in error when no real display can be opened. What the display
// libraries print on standard error while SDL looks for a display is dropped (the reason
// says enough), unless QVDSP_DEBUG_SDL is set.
std::unique_ptr<Presenter> make_window(std::string& error);
std::unique_ptr<Presenter> make_sixel();
std::unique_ptr<Presenter> make_text();
#ifdef __EMSCRIPTEN__
// The canvas of the page the WebAssembly build runs in.
std::unique_ptr<Presenter> make_web();
#endif

}  // namespace screen::presenters
