/*
 * Implements ShortMessageAssembler::feed. Real-time bytes (0xF8 and up) are emitted alone at once.
 * Every other status byte goes to start, which makes it the current message and either emits it at
 * once or waits for its data bytes. Completed channel messages keep their status in force, so
 * later data bytes reuse it. System messages end the running status.
 */
#include "midi_input/platform/short_messages.hpp"

namespace tv::midi_input {
namespace {

// Data bytes that follow a status byte; -1 for bytes that start no short message.
int data_length(std::uint8_t status) {
  // For channel statuses, the 0xC0 and 0xD0 kinds take one data byte and every other kind takes
  // two.
  if (status < 0xF0) {
    std::uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
  }
  // Indexed by the low four bits of a system status. Only 0xF0 to 0xF7 reach here, because feed
  // handles 0xF8 and up itself. A -1 entry makes the following data bytes be ignored.
  constexpr int kSystem[16] = {-1, 1, 2, 1, -1, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0};
  return kSystem[status & 0x0F];
}

}  // namespace

void ShortMessageAssembler::start(std::uint8_t status, const Emit& emit) {
  // Any status other than 0xF0, 0xF7 included, ends the skipping of system exclusive data.
  in_sysex_ = status == 0xF0;
  message_[0] = status;
  have_ = 0;
  need_ = data_length(status);
  if (need_ == 0) {
    emit(std::span<const std::uint8_t>(message_, 1));
    need_ = -1;  // system common messages cancel the running status
  }
}

void ShortMessageAssembler::feed(std::span<const std::uint8_t> bytes, const Emit& emit) {
  for (std::uint8_t b : bytes) {
    if (b >= 0xF8) {
      std::uint8_t realtime[1] = {b};
      emit(std::span<const std::uint8_t>(realtime, 1));
      continue;
    }
    if (b & 0x80) {
      start(b, emit);
      continue;
    }
    // Data bytes inside system exclusive, or with no status in force, are dropped.
    if (in_sysex_ || need_ < 0) continue;
    message_[1 + have_++] = b;
    if (have_ < need_) continue;
    // Running status: the bytes 90 3C 7F 3E 40 emit 90 3C 7F and then 90 3E 40.
    emit(std::span<const std::uint8_t>(message_, static_cast<std::size_t>(1 + need_)));
    have_ = 0;
    // A system common message that carries data is emitted once; it does not become a running
    // status.
    if (message_[0] >= 0xF0) need_ = -1;
  }
}

}  // namespace tv::midi_input
