#pragma once
// An event walk over a folder's MIDI files that shares no code with the program: the bench's floor.
#include <cstddef>
#include <string>

// The number of events walked in every MIDI file under `folder`.
std::size_t independent_walk(const std::string& folder);
