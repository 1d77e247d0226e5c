// The terminal side of the sixel and text presenters: asking the terminal what it
// can do, taking it over while a plot screen is shown, and giving it back, also from
// a signal handler.
#pragma once

#include <string>
#include <string_view>

namespace screen::terminal {

// What a primary device attributes reply says. The reply is "ESC [ ? Pc ; Ps ; ... c"
// with Pc the device class; a 4 among the Ps means sixel graphics.
enum class Reply { incomplete, not_attributes, no_sixel, sixel };

// Parses the bytes read so far after the query. consumed is set to the length of the
// complete reply (when the result is no_sixel or sixel).
Reply parse_device_attributes(std::string_view bytes, std::size_t& consumed);

// What the attributes query read that was not the terminal's answer.
struct Leftover {
  std::string typed;        // keys the user typed meanwhile, for the dialogue
  bool late_reply = false;  // the answer did not come in time and may still arrive
};

// Asks the terminal on in_fd/out_fd for its primary device attributes, followed by a
// device status request whose answer ends the reply, waiting at most timeout_ms for
// them. A reply that has begun by then is read to its end (a short grace). Only the
// replies are consumed: anything else read meanwhile is the user's typing and goes to
// leftover->typed (the terminal's erase and kill characters applied). The terminal modes
// are the same on return, also after a signal while it waits (take_over's guard).
// Ctrl-Z while it waits (see defer_stop) stops the program once the answers are in or
// the time is up, with the terminal given back. When the program is stopped otherwise
// (SIGSTOP) and continued, the time stopped does not count: the limit starts again and
// the queries are sent again, under the probe's modes, and every answer is waited for.
bool probe_sixel(int in_fd, int out_fd, int timeout_ms, Leftover* leftover = nullptr);

// line without the terminal replies in it (attributes reply, status report) while
// expecting is set: the answer to a query that came too late. The status report is
// the last of them: expecting is cleared once it has been dropped.
std::string drop_replies(std::string_view line, bool& expecting);

// Size of the terminal on fd in character cells and (when it says) in pixels.
struct Size {
  int cols = 0, rows = 0;
  int width_px = 0, height_px = 0;
};
bool size_of(int fd, Size& size);

// The colours a terminal can show: the 16 ANSI ones, the 256 indexed ones, or any
// 24-bit colour.
enum class Colours { ansi16, indexed256, direct };

// From the environment's COLORTERM ("truecolor" or "24bit": direct) and the terminfo
// entry of TERM (its max_colors: 256 or more gives indexed256); either may be null.
// Without a readable entry a TERM ending in "256color" still counts as indexed256.
Colours colours_of(const char* colorterm, const char* term);

// max_colors of the compiled terminfo entry named term, looked up where the terminfo
// library looks ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, /etc, /lib, /usr/share); -1
// when there is no such entry or it has no colour count. A name that could leave
// those directories (a '/', a leading '.') is never looked up.
int terminfo_colours(std::string_view term);

// Takes the terminal over for a plot screen: input echo off (lines are still read whole;
// with keys, every key is read at once instead, for the attributes query), and, on
// leaving, leave_sequence written to out_fd (for example: main screen back, cursor
// shown). One terminal at a time.
void take_over(int in_fd, int out_fd, std::string_view leave_sequence, bool keys = false);

// Writes screen to the terminal taken over, and keeps it to draw the screen again when
// the program continues after a stop (resume).
void show(std::string screen);

// Gives the terminal back if it was taken over: the leave sequence, then the saved
// modes. A second call does nothing.
void give_back();

// Ctrl-Z: the terminal given back as by give_back, but kept to be taken again.
void suspend();
bool suspended();
// While probe_sixel waits for the terminal's answers, a stop request (SIGTSTP) is noted
// and carried out when the probe is over (true: the caller does not stop now);
// otherwise false.
bool defer_stop();
// After a stop: the terminal taken again with the modes of take_over and its screen
// drawn again, if it was taken over and the program is in the foreground.
void resume();

// give_back, suspend, resume and defer_stop use only write, tcsetattr, tcgetpgrp and
// sigprocmask: they may be called from a signal handler.

}  // namespace screen::terminal
