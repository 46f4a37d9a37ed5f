/*
 * Lists the ALSA rawmidi input subdevices of every card and opens one of them by its position in
 * that list. rawmidi_ports walks cards, then each card's rawmidi devices, then their subdevices,
 * and builds an hw name and an optional display name for each. rawmidi_port_names hands out only
 * the names. open_rawmidi_port lists the ports again, checks that the name at the index still
 * matches, and opens that subdevice without blocking. RawmidiInput then polls the handle on a
 * ReaderThread, and drain passes the bytes through a ShortMessageAssembler to the handler one
 * complete message at a time.
 */
#include "midi_input/platform/alsa_rawmidi.hpp"

#include <alsa/asoundlib.h>

#include <cerrno>

#include "midi_input/platform/alsa_support.hpp"
#include "midi_input/platform/short_messages.hpp"

namespace tv::midi_input::alsa {
namespace {

struct RawPort {
  std::string hw;                   // "hw:card,device,subdevice"
  std::optional<std::string> name;  // absent when the name could not be read
};

// When a device has several subdevices, their own names keep them apart; with one subdevice the
// device name is used, even if a subdevice name exists. An empty string counts as missing.
std::optional<std::string> subdevice_name(snd_rawmidi_info_t* info, unsigned count) {
  const char* sub = snd_rawmidi_info_get_subdevice_name(info);
  const char* dev = snd_rawmidi_info_get_name(info);
  if (count > 1 && sub && *sub) return std::string(sub);
  if (dev && *dev) return std::string(dev);
  return std::nullopt;
}

// Subdevice 0 is queried first to learn the count; a device with no input stream fails that query
// and adds nothing.
void add_device_ports(snd_ctl_t* ctl, int card, int device, std::vector<RawPort>& out) {
  snd_rawmidi_info_t* info;
  snd_rawmidi_info_alloca(&info);
  snd_rawmidi_info_set_device(info, static_cast<unsigned>(device));
  snd_rawmidi_info_set_stream(info, SND_RAWMIDI_STREAM_INPUT);
  snd_rawmidi_info_set_subdevice(info, 0);
  if (snd_ctl_rawmidi_info(ctl, info) < 0) return;
  unsigned count = snd_rawmidi_info_get_subdevices_count(info);
  for (unsigned sub = 0; sub < count; ++sub) {
    snd_rawmidi_info_set_subdevice(info, sub);
    std::string hw = "hw:" + std::to_string(card) + "," + std::to_string(device) + "," + std::to_string(sub);
    // A subdevice whose query fails is still listed, with no name, so later positions do not
    // shift.
    out.push_back({hw, snd_ctl_rawmidi_info(ctl, info) < 0 ? std::nullopt : subdevice_name(info, count)});
  }
}

std::vector<RawPort> rawmidi_ports() {
  silence_library_messages();
  std::vector<RawPort> ports;
  int card = -1;
  // snd_card_next sets card to -1 after the last card, which ends the loop. A card whose control
  // device cannot be opened is skipped.
  while (snd_card_next(&card) >= 0 && card >= 0) {
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0) continue;
    int device = -1;
    while (snd_ctl_rawmidi_next_device(ctl, &device) >= 0 && device >= 0) add_device_ports(ctl, card, device, ports);
    snd_ctl_close(ctl);
  }
  return ports;
}

class RawmidiInput final : public InputPort {
 public:
  RawmidiInput(snd_rawmidi_t* handle, MessageHandler handler) : handle_(handle), handler_(std::move(handler)) {}
  ~RawmidiInput() override { close(); }
  // The reader thread polls the handle's own descriptors and runs drain each time one of them is
  // readable.
  Status listen() {
    std::vector<pollfd> fds(static_cast<std::size_t>(snd_rawmidi_poll_descriptors_count(handle_)));
    snd_rawmidi_poll_descriptors(handle_, fds.data(), static_cast<unsigned>(fds.size()));
    auto reader = ReaderThread::start(std::move(fds), [this] { return drain(); });
    if (!reader) return fail(reader.error());
    reader_ = std::move(*reader);
    return ok_status();
  }
  // The reader is stopped before the handle is closed, so drain cannot run on a closed handle.
  // Setting handle_ to null lets the destructor call close again with no effect.
  void close() override {
    if (reader_) reader_->stop();
    reader_.reset();
    if (handle_) snd_rawmidi_close(handle_);
    handle_ = nullptr;
  }

 private:
  // The handle was opened non-blocking, so -EAGAIN means the buffer is empty and the reader keeps
  // waiting. Zero or any other error returns false, which ends the reader loop. These messages
  // carry no timestamp.
  bool drain() {
    std::uint8_t buffer[256];
    for (;;) {
      ssize_t n = snd_rawmidi_read(handle_, buffer, sizeof buffer);
      if (n == -EAGAIN) return true;
      if (n <= 0) return false;
      assembler_.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                      [this](std::span<const std::uint8_t> message) {
                        handler_(RawMessage{std::vector<std::uint8_t>(message.begin(), message.end()), std::nullopt});
                      });
    }
  }
  snd_rawmidi_t* handle_;
  MessageHandler handler_;
  ShortMessageAssembler assembler_;
  std::unique_ptr<ReaderThread> reader_;
};

}  // namespace

std::vector<std::optional<std::string>> rawmidi_port_names() {
  std::vector<std::optional<std::string>> names;
  for (auto& port : rawmidi_ports()) names.push_back(std::move(port.name));
  return names;
}

LegacyOpen open_rawmidi_port(std::size_t index, const std::string& name, MessageHandler handler) {
  auto ports = rawmidi_ports();
  // A missing name is compared as "Unknown MIDI Input". If ports came or went since the caller
  // listed them, the index may now point to another port; for example, index 2 listed as "X" but
  // now named "Y" gives InvalidPort.
  if (index >= ports.size() || ports[index].name.value_or("Unknown MIDI Input") != name) {
    return LegacyOpenFailure::InvalidPort;
  }
  snd_rawmidi_t* handle = nullptr;
  if (int err = snd_rawmidi_open(&handle, nullptr, ports[index].hw.c_str(), SND_RAWMIDI_NONBLOCK); err < 0) {
    // -EBUSY, a port another client holds, is reported as Allocated; every other error is
    // CreateFailed.
    return err == -EBUSY ? LegacyOpenFailure::Allocated : LegacyOpenFailure::CreateFailed;
  }
  auto input = std::make_unique<RawmidiInput>(handle, std::move(handler));
  // If listen fails, input is destroyed here and its destructor closes the handle.
  if (!input->listen()) return LegacyOpenFailure::StartFailed;
  return std::unique_ptr<InputPort>(std::move(input));
}

}  // namespace tv::midi_input::alsa
