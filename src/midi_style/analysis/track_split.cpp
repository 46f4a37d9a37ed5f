/*
 * Splits tracks whose events use several MIDI channels into one track per channel. distribute
 * sorts each event list into a fixed array of 16 parts by the low four bits of the channel, and
 * records every channel it saw in a bitmask. split_track_by_channel then emits the used parts in
 * ascending channel order and rebuilds their program list and channel set.
 * split_multi_channel_tracks first expands a lone format-0 track, naming each part after the
 * source label. It then splits any track that still uses two or more channels, naming each part
 * after the source name and a one-based channel number.
 */
#include "midi_style/analysis/track_split.hpp"

#include "common/text.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <array>
#include <string>

namespace tv::midi_style {
namespace {

constexpr std::uint8_t kDrumChannel = 9;

template <class Entry>
void distribute(const std::vector<Entry>& from, std::vector<Entry> MidiAnalysisTrack::*list,
                std::array<MidiAnalysisTrack, 16>& parts, std::uint16_t& used) {
  // Counting first lets each part reserve its exact size, so the second pass appends without
  // reallocating.
  std::array<std::size_t, 16> counts{};
  // Masking with 15 keeps the index in 0..15, so the array access stays in range whatever value
  // the channel field holds.
  for (const Entry& e : from) ++counts[e.channel & 15u];
  for (std::size_t ch = 0; ch < 16; ++ch) {
    if (counts[ch] == 0) continue;
    (parts[ch].*list).reserve(counts[ch]);
    // A channel with entries in any list marks a part, not only a channel with notes; for example,
    // a channel with nothing but controller events still yields a track.
    used = static_cast<std::uint16_t>(used | (1u << ch));
  }
  for (const Entry& e : from) (parts[e.channel & 15u].*list).push_back(e);
}

std::string format0_name(const MidiAnalysisTrack& source, std::uint8_t channel) {
  std::string base = track_label_text(source);
  if (text::is_blank(base)) base = "format0";
  // For a label "Song", channel 9 gives "Song [ch9 drums]" and channel 3 gives "Song [ch3]"; the
  // channel number here is zero-based.
  return base + (channel == kDrumChannel ? " [ch9 drums]" : " [ch" + std::to_string(channel) + "]");
}

std::string channel_part_name(const MidiAnalysisTrack& source, std::uint8_t channel) {
  // Channel 0 becomes "ch1", so a source named "Piano" yields "Piano ch1"; an absent or blank name
  // leaves just "ch1".
  std::string text = "ch" + std::to_string(channel + 1);
  if (source.name && !text::is_blank(*source.name)) return *source.name + " " + text;
  return text;
}

}  // namespace

std::vector<std::pair<std::uint8_t, MidiAnalysisTrack>> split_track_by_channel(const MidiAnalysisTrack& source) {
  std::array<MidiAnalysisTrack, 16> parts;
  std::uint16_t used = 0;
  distribute(source.notes, &MidiAnalysisTrack::notes, parts, used);
  distribute(source.controllers, &MidiAnalysisTrack::controllers, parts, used);
  distribute(source.pitch_bends, &MidiAnalysisTrack::pitch_bends, parts, used);
  distribute(source.channel_pressure, &MidiAnalysisTrack::channel_pressure, parts, used);
  distribute(source.key_pressure, &MidiAnalysisTrack::key_pressure, parts, used);
  distribute(source.program_changes, &MidiAnalysisTrack::program_changes, parts, used);
  std::vector<std::pair<std::uint8_t, MidiAnalysisTrack>> out;
  for (std::uint8_t ch = 0; ch < 16; ++ch) {
    if (((used >> ch) & 1u) == 0) continue;
    MidiAnalysisTrack& part = parts[ch];
    // The program list is rebuilt from this channel's own program changes, in event order.
    for (const ProgramChangeEntry& pc : part.program_changes) part.programs.push_back(pc.program);
    part.channels.add(ch);
    part.instrument_name = source.instrument_name;
    out.emplace_back(ch, std::move(part));
  }
  return out;
}

void split_multi_channel_tracks(std::vector<MidiAnalysisTrack>& tracks, std::uint16_t format) {
  // Expansion applies only to format 0 with exactly one track. Each resulting part has a single
  // channel, so the loop below passes it through unchanged.
  if (format == 0 && tracks.size() == 1) {
    MidiAnalysisTrack source = std::move(tracks.front());
    tracks.clear();
    for (auto& [ch, part] : split_track_by_channel(source)) {
      part.name = format0_name(source, ch);
      tracks.push_back(std::move(part));
    }
  }
  std::vector<MidiAnalysisTrack> out;
  out.reserve(tracks.size());
  for (MidiAnalysisTrack& track : tracks) {
    // Tracks with zero or one channel are moved through untouched, and split parts take the source
    // track's position, so the track order is otherwise kept.
    if (track.channels.size() < 2) {
      out.push_back(std::move(track));
      continue;
    }
    for (auto& [ch, part] : split_track_by_channel(track)) {
      part.name = channel_part_name(track, ch);
      out.push_back(std::move(part));
    }
  }
  tracks = std::move(out);
}

}  // namespace tv::midi_style
