#pragma once
// Whole lines on standard output for the analysis traces. A line is written with one write; a closed or broken
// standard output discards it and never stops the process (no SIGPIPE).
#include <string_view>

namespace tv::midi_style {

void write_console_line(std::string_view line);

}  // namespace tv::midi_style
