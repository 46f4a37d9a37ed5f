/*
 * Runs whole-folder analysis through the ProfileFolder fixture and checks the resulting
 * MidiFolderAnalysis: the per-file lead reports, the aggregated MidiStyleProfileV1, and the log
 * lines it emits into lines_. Files are built with SmfBuilder and written under root_. analyze()
 * runs the folder, optionally with lead overrides, while analyze_midi_folder and
 * write_folder_analysis are called directly for error paths and for the written JSON answer. The
 * seams_ hooks stand behind file reading and the clock, so a test can inject a read failure or
 * move time.
 */
#include <nlohmann/json.hpp>

#include "midi_style/profile/folder_analysis_stream.hpp"
#include "midi_style/records/style_json_writer.hpp"
#include "profile_fixture.hpp"

namespace {

using namespace profile_test;

std::vector<double> zeros(std::size_t n) { return std::vector<double>(n, 0.0); }

// Only MIDI files count as scanned, so a lone text file leaves every counter at zero and the
// profile carries its fixed default hints. created_at_utc is the fixture clock's value, and
// profile_id_for derives the id from it together with the folder path.
TEST_F(ProfileFolder, EmptyFolderGivesTheDefaultProfile) {
  write("notes.txt", {'x'});
  MidiFolderAnalysis a = analyze();
  EXPECT_EQ(a.folder_path, root_.string());
  EXPECT_EQ(a.scanned_files, 0u);
  EXPECT_EQ(a.midi_files, 0u);
  EXPECT_EQ(a.analyzed_files, 0u);
  EXPECT_EQ(a.needs_manual_validation_count, 0u);
  EXPECT_TRUE(a.files.empty());
  const MidiStyleProfileV1& p = a.profile;
  EXPECT_EQ(p.profile_version, "tv-midi-style-v1");
  EXPECT_EQ(p.created_at_utc, "1765600000");
  EXPECT_EQ(p.profile_id, profile_id_for(root_.string(), "1765600000"));
  EXPECT_EQ(p.label, root_.filename().string());
  EXPECT_EQ(p.source_folder, root_.string());
  EXPECT_EQ(p.analyzed_files, 0u);
  EXPECT_EQ(p.used_lead_tracks, 0u);
  EXPECT_EQ(p.ppq_ref, 480);
  EXPECT_EQ(p.phrase_count_total, 0u);
  EXPECT_EQ(p.density_quartiles_notes_per_bar, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(p.inferred_mode_major_ratio, 0);
  EXPECT_EQ(p.inferred_mode_minor_ratio, 0);
  EXPECT_EQ(p.median_note_beats, 0);
  const GenerationHintsV1& h = p.hints;
  EXPECT_EQ(h.target_phrase_gap_beats, 0.55);
  EXPECT_EQ(h.target_phrase_notes, 6);
  EXPECT_EQ(h.target_long_ratio, 0.18);
  EXPECT_EQ(h.target_short_ratio, 0.35);
  EXPECT_EQ(h.target_strongbeat_triad_ratio, 0.4);
  EXPECT_EQ(h.target_strongbeat_scale_ratio, 0.7);
  EXPECT_EQ(h.target_leap_ratio, 0.02);
  EXPECT_EQ(h.motif_repeat_strength, 0);
  EXPECT_EQ(h.motif_variation_strength, 0);
  EXPECT_EQ(h.cadence_hold_bias, 0);
  EXPECT_EQ(h.rest_bias, 0);
  EXPECT_EQ(h.note_density_per_bar, 0.5);
  EXPECT_EQ(h.onset_hist16, zeros(16));
  EXPECT_EQ(h.dur_hist16, zeros(16));
  EXPECT_EQ(h.degree_hist12, zeros(12));
  EXPECT_TRUE(h.interval_ngrams.empty());
  EXPECT_EQ(p.accomp_v1.drum_onset_hist16, zeros(16));
  EXPECT_EQ(p.accomp_v1.drum_density_notes_per_bar, 0);
  EXPECT_EQ(p.accomp_v1.bass_avg_pitch, 0);
  const auto& ins = p.instrumentation_v1;
  // Every per-role map already has twelve entries before any file is seen.
  EXPECT_EQ(ins.roles_presence_ratio.size(), 12u);
  EXPECT_EQ(ins.role_stats.size(), 12u);
  EXPECT_EQ(ins.top_programs_by_role.size(), 12u);
  EXPECT_TRUE(ins.top_role_sets.empty());
  const auto& mix = p.arrangement_mix_v1;
  EXPECT_EQ(mix.sample_count, 0u);
  EXPECT_EQ(mix.confidence_global, 0);
  EXPECT_EQ(mix.confidence_arrangement_variants, 0);
  EXPECT_EQ(mix.confidence_required_optional_roles, 0);
  // With no samples, lead counts as fully optional.
  EXPECT_EQ(mix.optional_roles_ratio.at("lead"), 1);
  EXPECT_EQ(mix.role_confidence_v1.size(), 12u);
  EXPECT_TRUE(mix.top_arrangement_variants.empty());
  const auto& perf = p.perf_v1;
  EXPECT_TRUE(perf.cc.empty());
  EXPECT_EQ(perf.channel_aftertouch.value_p50, 63.5);
  EXPECT_EQ(perf.pitch_bend.abs_p90, 4095.5);
  EXPECT_EQ(perf.pitch_bend.bend_min, 0);
  EXPECT_EQ(perf.tempo_map.bpm_min, 0);
  // The role maps always hold every role, so the eight summary roles print their zeros.
  ASSERT_EQ(lines_.size(), 9u);
  // The first line is the confidence summary, with every score at 0.00 (very_low); the last line
  // is brass.
  EXPECT_EQ(lines_[0], "[tv-midi-style][arrangement][confidence] summary '" + p.label +
                           "' :: sample_count=0 analyzed_tracks=0 global=0.00 (very_low) "
                           "variants=0.00 (very_low) required_optional=0.00 (very_low)");
  EXPECT_EQ(lines_[8], "[tv-midi-style][arrangement] summary '" + p.label +
                           "' :: role=brass importance=0.000 vel(avg/med/max)=0.0/0.0/0.0 principal=0.00 "
                           "support=0.00 texture=0.00 conf(det/vel/act/cc7/cc11/pan/imp)="
                           "0.00/0.00/0.00/0.00/0.00/0.00/0.00");
}

// A single one-note track becomes both the only candidate and the lead, so the profile's lead
// figures equal that track's own stats.
TEST_F(ProfileFolder, OneNoteFileIsAnalysedWithItsOnlyTrackAsLead) {
  SmfBuilder smf;
  smf.track().on(0, 0, 62, 100).off(480, 0, 62).end();
  write("one.mid", smf.bytes());
  MidiFolderAnalysis a = analyze();
  ASSERT_EQ(a.files.size(), 1u);
  const MidiFileLeadReport& r = a.files[0];
  EXPECT_EQ(r.rel_path, "one.mid");
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.parse_error);
  EXPECT_EQ(r.track_count, 1u);
  EXPECT_EQ(r.chosen_track_index, 0u);
  ASSERT_EQ(r.candidates.size(), 1u);
  EXPECT_EQ(r.chosen_score, r.candidates[0].score);
  EXPECT_TRUE(r.needs_manual_validation);  // one note is fewer than ten
  EXPECT_EQ(a.needs_manual_validation_count, 1u);
  ASSERT_TRUE(r.chosen_stats);
  const MidiLeadStats& s = *r.chosen_stats;
  const MidiStyleProfileV1& p = a.profile;
  EXPECT_EQ(p.analyzed_files, 1u);
  EXPECT_EQ(p.used_lead_tracks, 1u);
  EXPECT_EQ(p.phrase_count_total, s.phrase_count);
  EXPECT_EQ(p.avg_phrase_notes, s.avg_phrase_notes);
  EXPECT_EQ(p.median_note_beats, s.avg_note_beats);
  EXPECT_EQ(p.density_notes_per_bar_p50, s.density_notes_per_bar);
  EXPECT_EQ(p.density_notes_per_bar_p90, s.density_notes_per_bar);
  EXPECT_EQ(p.density_quartiles_notes_per_bar, s.density_quartiles_notes_per_bar);
  EXPECT_EQ(p.inferred_mode_major_ratio + p.inferred_mode_minor_ratio, 1);
  std::vector<double> degrees = zeros(12);
  // The one pitch, 62, lands in the degree bin measured from the inferred key pitch class, with a
  // negative key treated as 0; for example, key 2 gives (62 − 2 + 12) % 12 = bin 0.
  degrees[std::size_t((62 - std::max(s.inferred_key_pc, 0) % 12 + 12) % 12)] = 1;
  EXPECT_EQ(p.hints.degree_hist12, degrees);
  EXPECT_EQ(p.hints.onset_hist16, std::vector<double>(s.onset_hist16.begin(), s.onset_hist16.end()));
  EXPECT_TRUE(p.hints.interval_ngrams.empty());
  EXPECT_EQ(p.hints.note_density_per_bar, 1);
  // One role in one file: the whole importance, principal.
  const auto& mix = p.arrangement_mix_v1;
  EXPECT_EQ(mix.sample_count, 1u);
  EXPECT_EQ(mix.analyzed_tracks_count, 1u);
  // Lead is the only role, so it takes all the importance, ranks principal every time, and its
  // velocity is the note's 100.
  EXPECT_EQ(mix.role_importance_stats.at("lead").mean, 1);
  EXPECT_EQ(mix.role_rank_stats.at("lead").principal_ratio, 1);
  EXPECT_EQ(mix.role_velocity_stats.at("lead").avg_velocity, 100);
  EXPECT_EQ(mix.role_activity_stats.at("lead").mean, 1);
  EXPECT_EQ(mix.role_long_short_ratio_stats.at("lead").mean, 4);
  EXPECT_EQ(mix.role_polyphony_stats.at("lead").mean, 1);
  ASSERT_EQ(mix.top_arrangement_variants.size(), 1u);
  EXPECT_EQ(mix.top_arrangement_variants[0].roles, std::vector<std::string>{"lead"});
  EXPECT_EQ(mix.top_arrangement_variants[0].featured_roles, std::vector<std::string>{"lead"});
  EXPECT_EQ(p.instrumentation_v1.roles_presence_ratio.at("lead"), 1);
  ASSERT_EQ(p.instrumentation_v1.top_role_sets.size(), 1u);
  EXPECT_EQ(p.instrumentation_v1.top_role_sets[0].count, 1u);
  EXPECT_EQ(p.perf_v1.tempo_map.files_with_tempo, 0u);
  EXPECT_EQ(p.perf_v1.pitch_bend.files_present, 0u);
  // lines_[0] is the instrumentation header for the file, and lines_[2] is its arrangement line.
  EXPECT_EQ(lines_[0], "[tv-midi-style][instrumentation] one.mid => lead");
  EXPECT_EQ(lines_[2], "[tv-midi-style][arrangement] one.mid => lead | featured=lead | texture=none");
}

// Three leads sharing the rise 2,2,1: found 3 times over 3 files it is kept; 2,1,-3 only twice is not.
TEST_F(ProfileFolder, IntervalPatternsSharedByTheLeadsAreKept) {
  // The semitone steps are: f0 2,2,1,-3,2,2,1; f1 2,2,1,-3; f2 2,2,1,2.
  const std::vector<std::vector<int>> leads = {
      {60, 62, 64, 65, 62, 64, 66, 67},
      {67, 69, 71, 72, 69},
      {50, 52, 54, 55, 57},
  };
  for (std::size_t i = 0; i < leads.size(); ++i) {
    SmfBuilder smf;
    // A tempo of 500000 microseconds per quarter is 120 BPM, and the time-signature denominator is
    // given as a power of two, 2^2 = 4, so the result is 3/4.
    line(smf.track().tempo(0, 500000).time_signature(0, 3, 2), 0, leads[i]).end();
    write("f" + std::to_string(i) + ".mid", smf.bytes());
  }
  MidiFolderAnalysis a = analyze();
  ASSERT_EQ(a.analyzed_files, 3u);
  std::vector<std::pair<std::string, std::uint32_t>> got;
  for (const auto& item : a.profile.hints.interval_ngrams) got.push_back({item.pattern, item.count});
  // 2,2,1 occurs twice in f0 and once each in f1, f2: count 4 over 3 files; 2,1,-3 in f0 and f1: count 2.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], (std::pair<std::string, std::uint32_t>{"2,2,1", 4}));
  EXPECT_EQ(a.profile.hints.interval_ngrams[0].n, 3);
  EXPECT_EQ(a.profile.hints.interval_ngrams[0].weight, 1);
  // Every kept pattern occurs at least three times, which drops 2,1,-3 with its count of two.
  for (const auto& [pattern, count] : got) EXPECT_GE(count, 3u) << pattern;
  const auto& tempo = a.profile.perf_v1.tempo_map;
  EXPECT_EQ(tempo.files_with_tempo, 3u);
  EXPECT_EQ(tempo.bpm_p50, 120);
  EXPECT_EQ(tempo.time_sigs_top, std::vector<std::string>{"3/4"});
}

TEST_F(ProfileFolder, DrumsHeavyFolderFillsTheDrumHints) {
  for (int f = 0; f < 2; ++f) {
    SmfBuilder smf;
    TrackBuilder& drums = smf.track();
    drums.name(0, "Drums");
    // Sixteen 240-tick notes at 480 PPQ are eighths, so the onsets fall on every second of the 16
    // slots.
    for (int i = 0; i < 16; ++i) drums.on(0, 9, 36, 110).off(240, 9, 36);  // eighths over two bars
    drums.end();
    // The second track is named "Bass" and set to program 33 on channel 1.
    line(smf.track().name(0, "Bass").program(0, 1, 33), 1, {36, 36, 43, 43, 36, 36, 43, 43}, 480, 90).end();
    write("d" + std::to_string(f) + ".mid", smf.bytes());
  }
  MidiFolderAnalysis a = analyze();
  const auto& acc = a.profile.accomp_v1;
  std::vector<double> onsets = zeros(16);
  // Sixteen onsets, two in each of eight slots, normalise to 0.125 per slot; sixteen notes over
  // two bars give a density of 8.
  for (std::size_t i = 0; i < 16; i += 2) onsets[i] = 0.125;
  EXPECT_EQ(acc.drum_onset_hist16, onsets);
  EXPECT_EQ(acc.drum_density_notes_per_bar, 8);
  const auto& ins = a.profile.instrumentation_v1;
  EXPECT_EQ(ins.roles_presence_ratio.at("drums"), 1);
  EXPECT_EQ(ins.role_stats.at("drums").tracks_total, 2u);
  EXPECT_EQ(a.profile.arrangement_mix_v1.required_roles_ratio.at("drums"), 1);
}

// One good file, a truncated header, and an empty file whose read is made to fail. Reports come
// back sorted by relative path, each with its own error text.
TEST_F(ProfileFolder, DamagedFilesAreReportedBesideTheGoodOnes) {
  SmfBuilder good;
  line(good.track(), 0, {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77}).end();
  write("b_good.mid", good.bytes());
  write("a_bad.mid", {'M', 'T', 'h', 'd', 0, 0});
  write("c_empty.midi", {});
  fs::create_directories(root_ / "d_dir.mid");  // a folder, not a file: passed over by the scan
  // Wraps the fixture's reader so that only c_empty.midi fails; its message comes back prefixed
  // with "read error: ".
  seams_.read_file = [base = seams_.read_file](const std::string& path) -> tv::Result<std::vector<std::uint8_t>> {
    if (path.ends_with("c_empty.midi")) return tv::fail("Permission denied");
    return base(path);
  };
  MidiFolderAnalysis a = analyze();
  // The scanned and MIDI counts include both failing files, while only b_good is analysed.
  EXPECT_EQ(a.scanned_files, 3u);
  EXPECT_EQ(a.midi_files, 3u);
  EXPECT_EQ(a.analyzed_files, 1u);
  ASSERT_EQ(a.files.size(), 3u);
  EXPECT_EQ(a.files[0].rel_path, "a_bad.mid");
  EXPECT_FALSE(a.files[0].ok);
  ASSERT_TRUE(a.files[0].parse_error);
  EXPECT_TRUE(a.files[0].parse_error->starts_with("MIDI parse error: ")) << *a.files[0].parse_error;
  EXPECT_TRUE(a.files[1].ok);
  EXPECT_EQ(a.files[2].parse_error, "read error: Permission denied");
  // A file that cannot be read has no tracks and no candidates.
  EXPECT_EQ(a.files[2].track_count, 0u);
  EXPECT_TRUE(a.files[2].candidates.empty());
  EXPECT_EQ(a.profile.analyzed_files, 1u);
  EXPECT_EQ(a.profile.used_lead_tracks, 1u);
}

TEST_F(ProfileFolder, PpqOfTheLastParsedFileIsKept) {
  SmfBuilder zero(1, 0);
  line(zero.track(), 0, {60, 62}, 4).end();
  write("a.mid", zero.bytes());
  write("b.mid", {'j', 'u', 'n', 'k'});
  // b.mid fails to parse, so the kept ppq is that of a.mid, the last file that parsed.
  EXPECT_EQ(analyze().profile.ppq_ref, 1);
}

TEST_F(ProfileFolder, OverrideNamesTheLeadAmongTheCandidates) {
  SmfBuilder smf;
  line(smf.track().name(0, "Melody"), 0, {72, 74, 76, 77, 79, 81, 79, 77, 76, 74, 72}).end();
  line(smf.track().name(0, "Second"), 1, {60, 62, 64, 65, 67, 69, 67, 65, 64, 62, 60}).end();
  write("sub/x.mid", smf.bytes());
  // The plain run fixes the default lead and gives the other candidate's index for the overrides.
  MidiFolderAnalysis plain = analyze();
  ASSERT_EQ(plain.files[0].rel_path, "sub/x.mid");
  ASSERT_EQ(plain.files[0].candidates.size(), 2u);
  std::uint64_t other = plain.files[0].candidates[1].track_index;
  // An override applies only when its key is the full relative path and its index is one of the
  // candidates; otherwise the default lead stays. Overrides change only the chosen track, not the
  // candidate order or the validation flag.
  struct Case {
    LeadOverrides overrides;
    std::uint64_t chosen;
  } cases[] = {
      {{{"sub/x.mid", other}}, other},
      {{{"sub/x.mid", 7}}, plain.files[0].candidates[0].track_index},
      {{{"x.mid", other}}, plain.files[0].candidates[0].track_index},
  };
  for (const Case& c : cases) {
    MidiFolderAnalysis a = analyze(c.overrides);
    EXPECT_EQ(a.files[0].chosen_track_index, c.chosen);
    EXPECT_EQ(a.files[0].needs_manual_validation, plain.files[0].needs_manual_validation);
    EXPECT_EQ(a.files[0].candidates[0].track_index, plain.files[0].candidates[0].track_index);
  }
}

// Four files with per-file controller and bend values. A second run with the clock 90 seconds
// later must log the same lines and, once the timestamp and the id derived from it are copied
// over, write the same compact JSON.
TEST_F(ProfileFolder, SameFolderGivesTheSameBytesApartFromTheClock) {
  for (int f = 0; f < 4; ++f) {
    SmfBuilder smf;
    TrackBuilder& lead = smf.track().name(0, "Sax").cc(0, 0, 11, 90 + f).bend(0, 0, 8192 + 300 * f);
    line(lead, 0, {60 + f, 62, 64, 65, 64, 62, 60, 67, 65, 64, 62}, 240).end();
    TrackBuilder& drums = smf.track();
    for (int i = 0; i < 12; ++i) drums.on(0, 9, 36 + i % 3, 100).off(160, 9, 36 + i % 3);
    drums.end();
    write("s" + std::to_string(f) + ".mid", smf.bytes());
  }
  auto first = analyze();
  std::vector<std::string> first_lines = lines_;
  seams_.now_seconds = [] { return kClock + 90; };
  auto second = analyze();
  EXPECT_EQ(lines_, first_lines);
  second.profile.created_at_utc = first.profile.created_at_utc;
  second.profile.profile_id = first.profile.profile_id;
  EXPECT_EQ(write_json(second, JsonForm::Compact), write_json(first, JsonForm::Compact));
}

// The command writes each report as its file is done; the bytes must be those of the whole record written at once,
// even when the folder's name holds the text that separates the reports from the rest.
TEST_F(ProfileFolder, WrittenAnswerHasTheBytesOfTheWholeRecord) {
  const std::string folder = "q\",\"files\":[] x";
  for (int f = 0; f < 3; ++f) {
    SmfBuilder smf;
    line(smf.track().name(0, "Lead"), 0, {60 + f, 64, 67, 65, 64, 62, 60, 62, 64}, 240).end();
    write(folder + "/s" + std::to_string(f) + ".mid", smf.bytes());
  }
  write(folder + "/z_bad.mid", {'M', 'T'});
  std::string path = (root_ / folder).string();
  // The reference answer comes from one direct call with the same override and seams, and is then
  // given a cache path containing quotes to exercise escaping.
  auto whole = analyze_midi_folder(path, {{"s1.mid", 0}}, seams_);
  ASSERT_TRUE(whole.ok());
  whole->cache_path = "/cache/\"file\".json";
  std::string written = "left over";
  // The store callback must receive the same profile as the reference, and it returns the cache
  // path that the answer records.
  auto store = [&](const MidiStyleProfileV1& p) -> tv::Result<std::string> {
    EXPECT_EQ(write_json(p, JsonForm::Compact), write_json(whole->profile, JsonForm::Compact));
    return whole->cache_path;
  };
  // On success, written holds exactly the compact JSON of the whole reference answer, with the
  // earlier text gone.
  ASSERT_TRUE(write_folder_analysis(path, {{"s1.mid", 0}}, seams_, store, written).ok());
  EXPECT_EQ(written, write_json(*whole, JsonForm::Compact));

  // When the store fails, its error is returned unchanged and written is left empty rather than
  // holding a partial record.
  auto refused = [](const MidiStyleProfileV1&) -> tv::Result<std::string> { return tv::fail("cache write failed"); };
  auto failed = write_folder_analysis(path, {}, seams_, refused, written);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "cache write failed");
  EXPECT_TRUE(written.empty());
}

// A missing path and a path naming a regular file fail with the same "Folder not found" message.
TEST_F(ProfileFolder, MissingFolderOrAFileFails) {
  write("f.mid", {});
  for (const std::string& path : {(root_ / "none").string(), (root_ / "f.mid").string()}) {
    auto answer = analyze_midi_folder(path, {}, seams_);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "Folder not found: " + path);
  }
}

}  // namespace
