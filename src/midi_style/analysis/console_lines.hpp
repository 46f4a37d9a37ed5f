#pragma once
// Whole lines on standard output for the analysis traces. The lines of one call are written with one write; a
// closed or broken standard output discards them and never stops the process (no SIGPIPE).
#include <string>
#include <vector>

namespace tv::midi_style {

void write_console_lines(const std::vector<std::string>& lines);

}  // namespace tv::midi_style
