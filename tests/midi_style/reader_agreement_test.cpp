// The reader and the note extraction agree with an independent reader (Debian's python3-mido) on real MIDI files
// that Debian packages ship (the OpenMSX music set of openttd-openmsx).
#include "midi_style/analysis/folder_scan.hpp"
#include "midi_style/analysis/smf_reader.hpp"
#include "midi_style/analysis/track_extract.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace smf = tv::midi_style::smf;

// The test skips when this folder holds no MIDI files.
constexpr const char* kRealMidiFolder = "/usr/share/games/openttd/baseset/openmsx";
constexpr const char* kPython = "/usr/bin/python3";

// Returns everything the command writes to standard output, or an empty string when popen fails;
// the exit status is not checked.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
  ::pclose(p);
  return out;
}

// Our reading of one file in the dump's form.
std::vector<std::string> our_dump(const std::string& path) {
  // The "F <path>" first line matches the header line that split_by_file groups the other output
  // on.
  std::vector<std::string> lines{"F " + path};
  auto bytes = tv::midi_style::read_regular_file(path);
  if (!bytes) return {"read failed"};
  auto file = smf::read_smf(*bytes);
  if (!file) return {"parse failed: " + file.error()};
  for (std::size_t t = 0; t < file->tracks.size(); ++t) {
    smf::TrackReader reader(file->tracks[t], t + 1);
    smf::Event e;
    std::uint64_t tick = 0;
    for (;;) {
      auto step = reader.next(e);
      // A fault adds a line and then ends this track's loop, because Fault is not Event.
      if (step == smf::TrackReader::Step::Fault) lines.push_back("fault: " + reader.fault());
      if (step != smf::TrackReader::Step::Event) break;
      // Deltas accumulate into a per-track absolute tick, including the deltas of skipped meta
      // events.
      tick += e.delta;
      // Kinds ordered at or after Meta are left out, so only channel events are compared.
      if (e.kind >= smf::Kind::Meta) continue;
      // Pitch bend carries its single value in bend; it is written first, with 0 as the second
      // number.
      int d1 = e.kind == smf::Kind::PitchBend ? e.bend : e.data1;
      int d2 = e.kind == smf::Kind::PitchBend ? 0 : e.data2;
      lines.push_back("E " + std::to_string(t) + " " + std::to_string(tick) + " " +
                      std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.channel) + " " +
                      std::to_string(d1) + " " + std::to_string(d2));
    }
  }
  auto extracted = tv::midi_style::extract_midi_tracks(*bytes);
  if (!extracted) return {"extract failed: " + extracted.error()};
  std::vector<std::tuple<std::uint64_t, std::uint64_t, int, int, int>> notes;
  for (const auto& track : extracted->tracks) {
    for (const auto& n : track.notes) notes.emplace_back(n.start_tick, n.dur_ticks, n.pitch, n.velocity, n.channel);
  }
  // Notes from all tracks are merged and sorted as tuples, so the order does not depend on how the
  // notes were spread across tracks.
  std::sort(notes.begin(), notes.end());
  for (const auto& [start, dur, pitch, vel, ch] : notes) {
    lines.push_back("N " + std::to_string(start) + " " + std::to_string(dur) + " " + std::to_string(pitch) + " " +
                    std::to_string(vel) + " " + std::to_string(ch));
  }
  return lines;
}

// Groups output lines under each "F <path>" header and keeps the header as the first line of its
// group, as our_dump does. Lines before the first header are dropped.
std::map<std::string, std::vector<std::string>> split_by_file(const std::string& text) {
  std::map<std::string, std::vector<std::string>> out;
  std::vector<std::string>* current = nullptr;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // An rfind at position 0 is a prefix test.
    if (line.rfind("F ", 0) == 0) current = &out[line.substr(2)];
    if (current) current->push_back(line);
    at = end + 1;
  }
  return out;
}

// Skips unless both the real files and mido are present. It then runs the dump script once over
// all the files and compares the two dumps per file, line by line.
TEST(ReaderAgreement, SameEventsAndNotesAsMidoOnRealFiles) {
  std::vector<std::string> files = tv::midi_style::scan_midi_files(kRealMidiFolder);
  if (files.empty()) GTEST_SKIP() << "no MIDI files in " << kRealMidiFolder << " (install openttd-openmsx)";
  if (run(std::string(kPython) + " -c 'import mido; print(1)' 2>/dev/null") != "1\n") {
    GTEST_SKIP() << "python3-mido is not installed for " << kPython;
  }
  std::string command = std::string(kPython) + " " + TOVALUNE_FIXTURES + "/../midi_style/mido_dump.py";
  // Each path is wrapped in single quotes for the shell.
  for (const auto& f : files) command += " '" + f + "'";
  std::map<std::string, std::vector<std::string>> theirs = split_by_file(run(command));
  // Every scanned file must appear as its own group in the script's output.
  ASSERT_EQ(theirs.size(), files.size());
  std::size_t notes = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    std::vector<std::string> ours = our_dump(f);
    EXPECT_EQ(ours, theirs[f]);
    notes += static_cast<std::size_t>(std::count_if(ours.begin(), ours.end(), [](auto& l) { return l[0] == 'N'; }));
  }
  // More than 1000 notes in total are required, so agreement on near-empty files cannot pass by
  // itself.
  EXPECT_GT(notes, 1000u);
}

}  // namespace
