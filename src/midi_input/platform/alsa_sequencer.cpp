/*
 * Uses the ALSA sequencer to list the readable ports of other clients, to open one of them through
 * a listener port, and to watch the System Announce port for clients and ports coming and going.
 * Listing reuses one static client for every call, while each open and each watch creates its own
 * non-blocking Sequencer. SequencerInput and SequencerWatch each own their Sequencer and a
 * ReaderThread that polls it, and the reader is stopped before the client closes. port_id builds
 * each port's id, and open_sequencer_port parses that id back and checks it again.
 */
#include "midi_input/platform/alsa_sequencer.hpp"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <mutex>

#include "midi_input/platform/alsa_support.hpp"

namespace tv::midi_input::alsa {
namespace {

// The same text names each client and each listener port, and listed_client hides every client
// with this name, so listener clients do not show up as inputs.
constexpr const char* kListenerName = "Tovalune MIDI Input Listener";
// A port is listed only when it has both bits: it is readable and it accepts read subscriptions.
constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

struct Sequencer {
  snd_seq_t* handle = nullptr;
  ~Sequencer() {
    if (handle) snd_seq_close(handle);
  }
};

// On failure handle is set back to null so that ~Sequencer does not close it. Non-blocking mode
// lets each drain loop stop once the event queue is empty.
Result<std::unique_ptr<Sequencer>> open_sequencer(int mode) {
  silence_library_messages();
  auto seq = std::make_unique<Sequencer>();
  if (int err = snd_seq_open(&seq->handle, "default", mode, 0); err < 0) {
    seq->handle = nullptr;
    return fail(error_text(err));
  }
  snd_seq_set_client_name(seq->handle, kListenerName);
  snd_seq_nonblock(seq->handle, 1);
  return seq;
}

std::vector<pollfd> poll_fds(snd_seq_t* seq) {
  std::vector<pollfd> fds(static_cast<std::size_t>(snd_seq_poll_descriptors_count(seq, POLLIN)));
  snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
  return fds;
}

// Ids carry the client and port numbers and the port's name, so a different device that later takes the same
// numbers does not pass for the one that left.
std::string port_id(int client, int port, const char* name) {
  return "alsa-seq:" + std::to_string(client) + ":" + std::to_string(port) + ":" + name;
}

// Leaves out the system client (timer and announce ports), the caller's own client, "Midi Through"
// and clients named like this listener.
bool listed_client(snd_seq_client_info_t* info, int own) {
  int client = snd_seq_client_info_get_client(info);
  std::string_view name = snd_seq_client_info_get_name(info);
  return client != SND_SEQ_CLIENT_SYSTEM && client != own && name != "Midi Through" && name != kListenerName;
}

class SequencerInput final : public InputPort {
 public:
  SequencerInput(std::unique_ptr<Sequencer> seq, MessageHandler handler)
      : seq_(std::move(seq)), handler_(std::move(handler)) {
    // The decoder holds up to 256 bytes. Turning on no_status stops running status, so each
    // decoded message starts with its own status byte.
    snd_midi_event_new(256, &decoder_);
    if (decoder_) snd_midi_event_no_status(decoder_, 1);
  }
  ~SequencerInput() override {
    close();
    if (decoder_) snd_midi_event_free(decoder_);
  }
  Status listen() {
    auto reader = ReaderThread::start(poll_fds(seq_->handle), [this] { return drain(); });
    if (!reader) return fail(reader.error());
    reader_ = std::move(*reader);
    return ok_status();
  }
  void close() override {
    if (reader_) reader_->stop();
    reader_.reset();
    seq_.reset();
  }

 private:
  // Always answers true, so the reader runs until it is stopped. The loop ends when the
  // non-blocking input has nothing more to give.
  bool drain() {
    snd_seq_event_t* ev = nullptr;
    while (snd_seq_event_input(seq_->handle, &ev) >= 0 && ev) deliver(*ev);
    return true;
  }
  void deliver(const snd_seq_event_t& ev) {
    if (!decoder_) return;
    unsigned char bytes[256];
    // The decoder is reset for each event so that state from an earlier event cannot change how
    // this one decodes.
    snd_midi_event_reset_decode(decoder_);
    long n = snd_midi_event_decode(decoder_, bytes, sizeof bytes, &ev);
    if (n <= 0) return;
    RawMessage message{std::vector<std::uint8_t>(bytes, bytes + n), std::nullopt};
    // Only events stamped with real time get a timestamp; any other message keeps nullopt.
    // Example: tv_sec 2 and tv_nsec 500 give 2 × 10,000,000 + 5 = 20,000,005 units of 100 ns.
    if (ev.flags & SND_SEQ_TIME_STAMP_REAL) {
      message.timestamp_100ns =
          static_cast<std::int64_t>(ev.time.time.tv_sec) * 10'000'000 + ev.time.time.tv_nsec / 100;
    }
    handler_(message);
  }
  std::unique_ptr<Sequencer> seq_;
  MessageHandler handler_;
  snd_midi_event_t* decoder_ = nullptr;
  std::unique_ptr<ReaderThread> reader_;
};

class SequencerWatch final : public DeviceWatch {
 public:
  explicit SequencerWatch(std::unique_ptr<Sequencer> seq) : seq_(std::move(seq)) {}
  // reader_ is reset first, so the thread that polls seq_'s handle is stopped and joined before
  // the client closes.
  ~SequencerWatch() override { reader_.reset(); }
  std::unique_ptr<Sequencer> seq_;
  std::unique_ptr<ReaderThread> reader_;
};

struct AnnounceEvent {
  int type;
  WatchEvent event;
};
// Maps announce event types to watch events. The types are all different, so each event matches at
// most one row, and other types are ignored.
constexpr AnnounceEvent kAnnounceEvents[] = {
    {SND_SEQ_EVENT_CLIENT_START, WatchEvent::Added},    {SND_SEQ_EVENT_PORT_START, WatchEvent::Added},
    {SND_SEQ_EVENT_CLIENT_EXIT, WatchEvent::Removed},   {SND_SEQ_EVENT_PORT_EXIT, WatchEvent::Removed},
    {SND_SEQ_EVENT_CLIENT_CHANGE, WatchEvent::Updated}, {SND_SEQ_EVENT_PORT_CHANGE, WatchEvent::Updated},
};

}  // namespace

// One client serves every enumeration: a client per refresh would itself be announced as a client that came and
// went, and the watcher would answer each announcement with another refresh.
Result<std::vector<NativePort>> sequencer_ports() {
  // One client is shared by all calls under this mutex. If opening fails, shared stays empty and
  // the next call tries again.
  static std::mutex mutex;
  static std::unique_ptr<Sequencer> shared;
  std::lock_guard lock(mutex);
  if (!shared) {
    auto seq = open_sequencer(SND_SEQ_OPEN_INPUT);
    if (!seq) return fail(seq.error());
    shared = std::move(*seq);
  }
  snd_seq_t* h = shared->handle;
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  std::vector<NativePort> ports;
  // A client number of -1 starts the query at the first client.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(h, client) >= 0) {
    if (!listed_client(client, snd_seq_client_id(h))) continue;
    int c = snd_seq_client_info_get_client(client);
    int card = snd_seq_client_info_get_card(client);
    snd_seq_port_info_set_client(port, c);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(h, port) >= 0) {
      unsigned caps = snd_seq_port_info_get_capability(port);
      // Ports marked NO_EXPORT are skipped, and so is the watcher's own "announce" port.
      if ((caps & kReadable) != kReadable || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
      const char* name = snd_seq_port_info_get_name(port);
      // Only clients tied to a sound card (card >= 0), which are kernel clients, get card
      // properties.
      ports.push_back({port_id(c, snd_seq_port_info_get_port(port), name), name,
                       card >= 0 ? card_properties(card) : std::vector<DeviceProperty>{}});
    }
  }
  return ports;
}

Result<std::unique_ptr<InputPort>> open_sequencer_port(const std::string& id, MessageHandler handler) {
  int client = -1, port = -1;
  // Only the client and port numbers are parsed here; the name part of the id is checked against
  // the live port further down.
  if (std::sscanf(id.c_str(), "alsa-seq:%d:%d:", &client, &port) != 2) return fail("not a sequencer port id: " + id);
  auto seq = open_sequencer(SND_SEQ_OPEN_INPUT);
  if (!seq) return fail(seq.error());
  snd_seq_t* h = (*seq)->handle;
  snd_seq_port_info_t* info;
  snd_seq_port_info_alloca(&info);
  if (int err = snd_seq_get_any_port_info(h, client, port, info); err < 0) return fail(error_text(err));
  // Example: the id "alsa-seq:20:0:Keys" fails if port 20:0 is now named "Other", because another
  // device took those numbers.
  if (port_id(client, port, snd_seq_port_info_get_name(info)) != id) return fail("the port has changed: " + id);
  // If no queue can be allocated, the listener is made without timestamping, and its messages
  // carry no timestamp.
  int queue = snd_seq_alloc_queue(h);
  snd_seq_port_info_t* listener;
  snd_seq_port_info_alloca(&listener);
  snd_seq_port_info_set_name(listener, kListenerName);
  snd_seq_port_info_set_capability(listener, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  snd_seq_port_info_set_type(listener, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (queue >= 0) {
    // Received events are stamped with the queue's real time, which becomes the message's native time stamp.
    snd_seq_port_info_set_timestamping(listener, 1);
    snd_seq_port_info_set_timestamp_real(listener, 1);
    snd_seq_port_info_set_timestamp_queue(listener, queue);
  }
  if (int err = snd_seq_create_port(h, listener); err < 0) return fail(error_text(err));
  // Subscribes the listener port to the source port, so the source's events arrive at this client.
  if (int err = snd_seq_connect_from(h, snd_seq_port_info_get_port(listener), client, port); err < 0) {
    return fail(error_text(err));
  }
  if (queue >= 0) {
    // The queue has to run for its real time to move forward. Draining output sends the start
    // request at once instead of leaving it buffered.
    snd_seq_start_queue(h, queue, nullptr);
    snd_seq_drain_output(h);
  }
  auto input = std::make_unique<SequencerInput>(std::move(*seq), std::move(handler));
  // If listen fails, input is destroyed here and its Sequencer closes the client.
  if (auto st = input->listen(); !st) return fail(st.error());
  return std::unique_ptr<InputPort>(std::move(input));
}

Result<std::unique_ptr<DeviceWatch>> watch_sequencer(std::function<void(WatchEvent)> on_event) {
  auto seq = open_sequencer(SND_SEQ_OPEN_INPUT);
  if (!seq) return fail(seq.error());
  snd_seq_t* h = (*seq)->handle;
  // The announce port only accepts writes and is marked NO_EXPORT, so no other client can
  // subscribe to it.
  int port = snd_seq_create_simple_port(h, "announce", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                        SND_SEQ_PORT_TYPE_APPLICATION);
  if (port < 0) return fail(error_text(port));
  if (int err = snd_seq_connect_from(h, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE); err < 0) {
    return fail(error_text(err));
  }
  auto watch = std::make_unique<SequencerWatch>(std::move(*seq));
  // Captures the raw handle; it stays valid because the watch owns the Sequencer and stops this
  // reader first.
  auto drain = [h, on_event] {
    snd_seq_event_t* ev = nullptr;
    while (snd_seq_event_input(h, &ev) >= 0 && ev) {
      for (const auto& row : kAnnounceEvents) {
        if (row.type == ev->type) on_event(row.event);
      }
    }
    return true;
  };
  // on_end reports Stopped only when the reader ends on its own. Since drain always returns true,
  // that happens only when poll fails, not after stop().
  auto reader = ReaderThread::start(poll_fds(h), drain, [on_event] { on_event(WatchEvent::Stopped); });
  if (!reader) return fail(reader.error());
  watch->reader_ = std::move(*reader);
  return std::unique_ptr<DeviceWatch>(std::move(watch));
}

}  // namespace tv::midi_input::alsa
