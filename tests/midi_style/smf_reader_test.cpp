/*
 * Checks the standard MIDI file reader at two levels: read_smf splits the bytes, plain or wrapped
 * in a RIFF RMID container, into a header and track chunks, and a TrackReader then steps through
 * the events of one chunk. Well-formed inputs built with SmfBuilder are flattened by events_of
 * into strings and compared whole. Broken inputs are either written as raw track bytes or made by
 * overwriting bytes of a good file at fixed header offsets, and only a substring of the fault
 * message is checked for them. Separate tests pin the exact track number and byte offset a fault
 * names, and the timing flag read from the header division.
 */
#include "midi_style/analysis/smf_reader.hpp"
#include "smf_builder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tv::test::ByteVec;
using tv::test::SmfBuilder;
namespace smf = tv::midi_style::smf;

// Every event of every track as "track:kind,channel,data1,data2,delta" (bend value for pitch bends, payload size
// for meta and system-exclusive events).
std::vector<std::string> events_of(const ByteVec& bytes, std::string& fault) {
  // fault is written only on failure, so callers pass an empty string. A file-level error returns
  // no events at all. A track fault keeps the events decoded before it, and reading goes on with
  // the next track, so a later fault can overwrite an earlier one.
  std::vector<std::string> out;
  auto file = smf::read_smf(bytes);
  if (!file) {
    fault = file.error();
    return out;
  }
  for (std::size_t t = 0; t < file->tracks.size(); ++t) {
    // The reader gets a 1-based track number (t + 1), which is what fault messages quote, e.g.
    // "track 2" for the second chunk, while the strings built here use the 0-based t.
    smf::TrackReader reader(file->tracks[t], t + 1);
    smf::Event e;
    // Any step other than Event ends this track, so both the end of the chunk and a fault stop it;
    // a fault is recorded before the break.
    for (;;) {
      auto step = reader.next(e);
      if (step == smf::TrackReader::Step::Fault) fault = reader.fault();
      if (step != smf::TrackReader::Step::Event) break;
      // One comparison covers meta and both system-exclusive kinds because they are numbered from
      // Meta upward (7, 8 and 9 in the expectations). For them the payload size replaces data2,
      // and data1 holds the meta type, so an empty end-of-track meta reads "7,0,47,0".
      int second = e.kind == smf::Kind::PitchBend ? e.bend
                   : e.kind >= smf::Kind::Meta    ? static_cast<int>(e.data.size())
                                                  : e.data2;
      out.push_back(std::to_string(t) + ":" + std::to_string(static_cast<int>(e.kind)) + "," +
                    std::to_string(e.channel) + "," + std::to_string(e.data1) + "," + std::to_string(second) + "," +
                    std::to_string(e.delta));
    }
  }
  return out;
}

struct ReadCase {
  const char* name;
  // A generator rather than stored bytes, so each input file is built when its test runs.
  std::function<ByteVec()> bytes;
  std::vector<std::string> events;  // kinds: 0 off, 1 on, 2 key pressure, 3 cc, 4 program, 5 pressure, 6 bend, 7 meta
};

class SmfReads : public testing::TestWithParam<ReadCase> {};

TEST_P(SmfReads, DecodesEveryEvent) {
  std::string fault;
  // Both the full event list and an empty fault are required, so a reader that matches the events
  // but stops with a fault still fails.
  EXPECT_EQ(events_of(GetParam().bytes(), fault), GetParam().events);
  EXPECT_EQ(fault, "");
}

// The second and third note-ons reuse the channel 2 note-on status. The last one has velocity 0
// and is still reported as kind 1, so the reader does not turn it into a note-off.
ByteVec with_running_status() {
  SmfBuilder b(0);
  b.track().on(0, 2, 60, 90).running(10, {62, 91}).running(10, {60, 0});
  return b.bytes();
}
// The meta event between the note-on and the running data must not reset running status: the
// expectation still decodes that data as a note-on on channel 1.
ByteVec running_status_across_meta() {
  SmfBuilder b(0);
  b.track().on(0, 1, 60).meta(5, 0x01, {'x'}).running(5, {60, 0});
  return b.bytes();
}
// 300 payload bytes exceed 127, so the meta length needs a two-byte variable-length quantity.
ByteVec long_meta() {
  SmfBuilder b(1);
  b.track().meta(0, 0x01, ByteVec(300, 'a'));
  return b.bytes();
}
// 0x0FFFFFFF = 268435455 is the largest value four 7-bit groups can hold, the most a delta time
// may use.
ByteVec four_byte_delta() {
  SmfBuilder b(1);
  b.track().on(0x0FFFFFFF, 0, 60);
  return b.bytes();
}
// The sysex payload counts its trailing 0xF7 (size 3). The escape written with status 0xF7 carries
// 0xF8 as one payload byte (size 1), rather than treating it as the real-time status that is a
// fault inside a track.
ByteVec sysex_and_escape() {
  SmfBuilder b(1);
  b.track().sysex(0, {0x7E, 0x7F, 0xF7}).sysex(1, {0xF8}, 0xF7).on(1, 0, 60);
  return b.bytes();
}
// Channel 3 in every channel-message kind. The bend comes back raw as 16383 with data1 127, not as
// a signed value. Program and channel pressure have one data byte, so they show data2 as 0.
ByteVec all_channel_kinds() {
  SmfBuilder b(1);
  b.track()
      .off(0, 3, 60, 10)
      .key_pressure(0, 3, 61, 11)
      .cc(0, 3, 7, 100)
      .program(0, 3, 65)
      .channel_pressure(0, 3, 50)
      .bend(0, 3, 16383);
  return b.bytes();
}
// The chunk with an unrecognised tag between the two MTrk chunks is skipped by its length, and the
// second track keeps index 1.
ByteVec unknown_chunk_between_tracks() {
  SmfBuilder b(1);
  b.track().on(0, 0, 60);
  b.chunk("XFIH", {1, 2, 3});
  b.track().on(0, 1, 61);
  return b.bytes();
}
// Format 2 is accepted, and its tracks read exactly as in format 1.
ByteVec format2() {
  SmfBuilder b(2);
  b.track().on(0, 0, 60);
  b.track().on(0, 0, 61);
  return b.bytes();
}
// A track without the end-of-track meta ends at its chunk length without a fault, and no end event
// is made up for it.
ByteVec no_end_of_track() {
  SmfBuilder b(1);
  b.track().on(0, 0, 60).no_end();
  return b.bytes();
}
// Events written after the end-of-track meta are not reported, even though they lie inside the
// chunk.
ByteVec events_after_end() {
  SmfBuilder b(1);
  b.track().on(0, 0, 60).end(0).on(0, 0, 61);
  return b.bytes();
}
ByteVec riff_wrapped() {
  SmfBuilder b(0);
  b.track().on(0, 0, 60);
  return SmfBuilder::riff(b.bytes());
}
// The RIFF container is built by hand with a LIST chunk before the data chunk, so the reader must
// walk chunks rather than expect data first. The LIST payload "abc" is 3 bytes plus one zero pad
// byte, since RIFF pads odd chunk sizes to even. Only the low byte of the data chunk size is
// written, so the SMF must stay under 256 bytes.
ByteVec riff_with_other_chunk_first() {
  SmfBuilder b(0);
  b.track().on(0, 0, 60);
  ByteVec smf = b.bytes();
  ByteVec out{'R',
              'I',
              'F',
              'F',
              0,
              0,
              0,
              0,
              'R',
              'M',
              'I',
              'D',
              'L',
              'I',
              'S',
              'T',
              3,
              0,
              0,
              0,
              'a',
              'b',
              'c',
              0,
              'd',
              'a',
              't',
              'a',
              static_cast<std::uint8_t>(smf.size()),
              0,
              0,
              0};
  out.insert(out.end(), smf.begin(), smf.end());
  // The RIFF size counts everything after the 8-byte "RIFF" and size prefix; it is stored
  // little-endian over the zero placeholder in bytes 4 to 7.
  std::uint32_t size = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}
// Bytes 4 to 7 hold the big-endian MThd length, so setting byte 7 to 8 declares 8 header bytes.
// Two filler bytes go in at offset 14, right after the 8-byte chunk prefix and the 6 standard
// fields. The reader must skip them by the declared length and yield the same events as the
// running-status case.
ByteVec longer_header() {
  ByteVec out = with_running_status();
  out[7] = 8;
  out.insert(out.begin() + 14, {0xAA, 0xBB});
  return out;
}

// Each case name becomes the test-name suffix, so it must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmfReads,
    testing::Values(
        ReadCase{"running_status",
                 with_running_status,
                 {"0:1,2,60,90,0", "0:1,2,62,91,10", "0:1,2,60,0,10", "0:7,0,47,0,0"}},
        ReadCase{"running_status_across_meta",
                 running_status_across_meta,
                 {"0:1,1,60,100,0", "0:7,0,1,1,5", "0:1,1,60,0,5", "0:7,0,47,0,0"}},
        ReadCase{"meta_with_two_byte_length", long_meta, {"0:7,0,1,300,0", "0:7,0,47,0,0"}},
        ReadCase{"largest_delta_time", four_byte_delta, {"0:1,0,60,100,268435455", "0:7,0,47,0,0"}},
        ReadCase{
            "sysex_and_escape", sysex_and_escape, {"0:8,0,0,3,0", "0:9,0,0,1,1", "0:1,0,60,100,1", "0:7,0,47,0,0"}},
        ReadCase{"every_channel_kind",
                 all_channel_kinds,
                 {"0:0,3,60,10,0", "0:2,3,61,11,0", "0:3,3,7,100,0", "0:4,3,65,0,0", "0:5,3,50,0,0",
                  "0:6,3,127,16383,0", "0:7,0,47,0,0"}},
        ReadCase{"unknown_chunk_skipped",
                 unknown_chunk_between_tracks,
                 {"0:1,0,60,100,0", "0:7,0,47,0,0", "1:1,1,61,100,0", "1:7,0,47,0,0"}},
        ReadCase{"format_2", format2, {"0:1,0,60,100,0", "0:7,0,47,0,0", "1:1,0,61,100,0", "1:7,0,47,0,0"}},
        ReadCase{"missing_end_of_track", no_end_of_track, {"0:1,0,60,100,0"}},
        ReadCase{"events_after_end_of_track_ignored", events_after_end, {"0:1,0,60,100,0", "0:7,0,47,0,0"}},
        ReadCase{"riff_rmid", riff_wrapped, {"0:1,0,60,100,0", "0:7,0,47,0,0"}},
        ReadCase{"riff_rmid_with_list_chunk", riff_with_other_chunk_first, {"0:1,0,60,100,0", "0:7,0,47,0,0"}},
        ReadCase{"header_longer_than_6",
                 longer_header,
                 {"0:1,2,60,90,0", "0:1,2,62,91,10", "0:1,2,60,0,10", "0:7,0,47,0,0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  std::function<ByteVec()> bytes;
  const char* reason;
};

class SmfFaults : public testing::TestWithParam<FaultCase> {};

// Only a substring is matched, so the reason may sit after a track-and-byte prefix; the full
// message is printed if it is missing.
TEST_P(SmfFaults, ReportsTheReason) {
  std::string fault;
  events_of(GetParam().bytes(), fault);
  EXPECT_NE(fault.find(GetParam().reason), std::string::npos) << fault;
}

// Builds a format 1 file with one track written by the callback.
ByteVec one_track(const std::function<void(tv::test::TrackBuilder&)>& fill) {
  SmfBuilder b(1);
  fill(b.track());
  return b.bytes();
}
// Overwrites with.size() bytes in place, starting at offset at, without growing the vector, so
// that range must already exist; the copy taken by value is returned changed.
ByteVec patched(ByteVec bytes, std::size_t at, std::vector<std::uint8_t> with) {
  for (std::size_t i = 0; i < with.size(); ++i) bytes[at + i] = with[i];
  return bytes;
}
ByteVec simple() {
  SmfBuilder b(1);
  b.track().on(0, 0, 60).off(10, 0, 60);
  return b.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmfFaults,
    testing::Values(
        FaultCase{"empty", [] { return ByteVec{}; }, "no MThd header"},
        FaultCase{"not_midi", [] { return ByteVec{'G', 'I', 'F', '8', '9', 'a'}; }, "no MThd header"},
        FaultCase{"header_length_below_6",
                  [] {
                    // Offset 4 is the MThd length field; 5 is one short of the six standard
                    // fields.
                    return patched(simple(), 4, {0, 0, 0, 5});
                  },
                  "below 6"},
        FaultCase{"header_length_past_end",
                  [] {
                    // A header length of 0x7F000000 reaches far past the end of the file.
                    return patched(simple(), 4, {0x7F, 0, 0, 0});
                  },
                  "header chunk length"},
        FaultCase{"header_cut_short", [] { return ByteVec{'M', 'T', 'h', 'd', 0, 0}; }, "header chunk truncated"},
        FaultCase{"format_3",
                  [] {
                    // Offset 8 is the two-byte big-endian format field.
                    return patched(simple(), 8, {0, 3});
                  },
                  "unsupported format 3"},
        FaultCase{"fewer_tracks_than_announced",
                  [] {
                    // Announces two tracks but writes only one, so the reader runs out of chunks
                    // after the first.
                    SmfBuilder b(1);
                    b.track().on(0, 0, 60);
                    return b.announce_tracks(2).bytes();
                  },
                  "file ends after 1 of 2 tracks"},
        FaultCase{"track_length_past_end",
                  [] {
                    // Offset 18 is the first MTrk length field: 14 header bytes plus the 4-byte
                    // tag.
                    return patched(simple(), 18, {0xFF, 0xFF, 0xFF, 0xFF});
                  },
                  "runs past the end of the file"},
        FaultCase{"track_cut_short",
                  [] {
                    // Dropping the last three bytes leaves the track length field claiming more
                    // bytes than remain.
                    ByteVec b = simple();
                    b.resize(b.size() - 3);
                    return b;
                  },
                  "runs past the end of the file"},
        FaultCase{"data_byte_without_running_status",
                  [] { return one_track([](auto& t) {
                         t.running(0, {60, 100});
                       }); },
                  "data byte without running status"},
        FaultCase{"channel_message_cut_by_chunk_end",
                  [] { return one_track([](auto& t) {
                         // A note-on status and its key, but the chunk ends before the velocity
                         // byte.
                         t.raw({0x00, 0x90, 60}).no_end();
                       }); },
                  "channel message runs past the end of the chunk"},
        FaultCase{"meta_length_past_chunk",
                  [] { return one_track([](auto& t) {
                         // The meta length 0x40 asks for 64 bytes, but only one follows in the
                         // chunk.
                         t.raw({0x00, 0xFF, 0x01, 0x40, 'a'});
                       }); },
                  "event length runs past the end of the chunk"},
        FaultCase{"meta_length_of_five_bytes",
                  [] { return one_track([](auto& t) {
                         // Four bytes with the continuation bit set before the final 0x00 make a
                         // five-byte length, one more than a variable-length quantity may have.
                         t.raw({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00});
                       }); },
                  "bad or truncated length"},
        FaultCase{"delta_of_five_bytes",
                  [] { return one_track([](auto& t) {
                         // The same five-byte form used as a delta time, which is rejected before
                         // any status is read.
                         t.raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90});
                       }); },
                  "bad or truncated delta time"},
        FaultCase{"delta_at_chunk_end", [] { return one_track([](auto& t) { t.raw({0x81}).no_end(); }); },
                  "bad or truncated delta time"},
        FaultCase{"data_byte_above_127", [] { return one_track([](auto& t) {
                                                // 0x80 as the key byte has its top bit set, so it
                                                // cannot be a data byte.
                                                t.raw({0x00, 0x90, 0x80, 0x40});
                                              }); },
                  "data byte above 127"},
        FaultCase{"system_realtime_status", [] { return one_track([](auto& t) {
                                                   // 0xF8 is a system real-time status, which is not
                                                   // accepted as an event inside a track.
                                                   t.raw({0x00, 0xF8});
                                                 }); },
                  "unexpected system status byte"},
        FaultCase{"meta_without_type", [] { return one_track([](auto& t) {
                                              // The 0xFF meta marker is the last byte of the
                                              // chunk, with no type byte after it.
                                              t.raw({0x00, 0xFF}).no_end();
                                            }); },
                  "meta event without a type"},
        FaultCase{"riff_not_rmid",
                  [] {
                    // Offset 8 is the RIFF form type, replaced here by something other than RMID.
                    return patched(SmfBuilder::riff(simple()), 8, {'W', 'A', 'V', 'E'});
                  },
                  "not of type RMID"},
        FaultCase{"riff_without_data_chunk",
                  [] {
                    // Offset 12 is the tag of the first sub-chunk; renaming it leaves no data
                    // chunk for the reader to find.
                    return patched(SmfBuilder::riff(simple()), 12, {'j', 'u', 'n', 'k'});
                  },
                  "no data chunk"},
        FaultCase{"riff_data_length_past_end",
                  [] {
                    // Offset 16 is the little-endian data chunk size, set far beyond the end of
                    // the file.
                    return patched(SmfBuilder::riff(simple()), 16, {0xF0, 0xFF, 0xFF, 0x7F});
                  },
                  "runs past the end"},
        FaultCase{"riff_too_short", [] { return ByteVec{'R', 'I', 'F', 'F', 4, 0, 0, 0}; }, "RIFF header truncated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmfFaultPosition, NamesTheTrackAndTheByteOffset) {
  SmfBuilder b(1);
  b.track().on(0, 0, 60);
  b.track().raw({0x00, 0xF8});
  std::string fault;
  events_of(b.bytes(), fault);
  // Header 14 bytes, first track 8 + 8, second track header 8: its first byte is at 38, the bad status at 39.
  EXPECT_EQ(fault, "malformed midi: track 2 at byte 39: unexpected system status byte");
}

TEST(SmfHeader, TellsMetricalFromTimecodeTiming) {
  // A division of 96 has its top bit clear, so it is metrical at 96 ticks per quarter. 0xE728 has
  // its top bit set, which marks timecode timing.
  SmfBuilder metrical(1, 96);
  metrical.track();
  SmfBuilder smpte(1, 0xE728);
  smpte.track();
  auto a = smf::read_smf(metrical.bytes());
  auto b = smf::read_smf(smpte.bytes());
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_FALSE(a->header.timecode());
  EXPECT_EQ(a->header.ticks_per_quarter(), 96);
  EXPECT_TRUE(b->header.timecode());
}

}  // namespace
