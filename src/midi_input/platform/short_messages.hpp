#pragma once
// Cuts a raw MIDI byte stream into whole short messages: running status is expanded, system exclusive is skipped,
// real-time bytes come out alone without disturbing the running status.
#include <cstdint>
#include <functional>
#include <span>

namespace tv::midi_input {

class ShortMessageAssembler {
 public:
  using Emit = std::function<void(std::span<const std::uint8_t>)>;
  void feed(std::span<const std::uint8_t> bytes, const Emit& emit);

 private:
  void start(std::uint8_t status, const Emit& emit);
  std::uint8_t message_[3] = {0, 0, 0};
  int have_ = 0;   // data bytes gathered for the current message
  int need_ = -1;  // data bytes it needs; -1 while no status is in force
  bool in_sysex_ = false;
};

}  // namespace tv::midi_input
