/*
 * Scores a track against ten role tables and decides its role. Each table is a list of rules: when
 * a rule's test holds, it adds its fixed weight or its computed term, and it may add a reason
 * text. score_roles returns one MidiRoleScore per table in table order. choose_role takes those
 * scores, picks the best, demotes it to "other" on weak, ambiguous or doubled evidence, and
 * derives a confidence from the best score and its lead over the runner-up.
 */
#include "midi_style/analysis/role_rules.hpp"

#include "midi_style/analysis/keyword_rules.hpp"

#include "midi_style/analysis/stats_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv::midi_style {
namespace {

using F = RoleFeatures;

struct RoleRule {
  // When this test is false, the rule adds neither score nor reason.
  bool (*when)(const F&);
  double weight;                       // used when `term` is null
  double (*term)(const F&) = nullptr;  // a computed weight
  // A null reason lets a rule change the score without explaining itself.
  const char* reason = nullptr;        // ends with the 1-based program number when `program_reason`
  // This is set only on rules whose test is program_in, which guarantees a program is present when
  // the reason is built.
  bool program_reason = false;
};

struct RoleTable {
  const char* role;
  std::vector<RoleRule> rules;
};

bool always(const F&) { return true; }
bool drum(const F& f) { return f.drum_channel; }
double beats(const F& f) { return f.stats.avg_note_beats; }
double density(const F& f) { return f.stats.density_notes_per_bar; }
double mono(const F& f) { return f.stats.monophony_ratio; }
double avg(const F& f) { return f.stats.avg_pitch; }
// The range is in semitones between the lowest and highest pitch.
int range(const F& f) { return f.stats.pitch_max - f.stats.pitch_min; }
// The test is false when the track has no program. Both bounds are inclusive and 0-based.
bool program_in(const F& f, int lo, int hi) { return f.program && *f.program >= lo && *f.program <= hi; }
// The test is false when no lead offset is known.
bool offset_at_least(const F& f, double v) { return f.lead_offset && *f.lead_offset >= v; }
bool between(double x, double lo, double hi) { return x >= lo && x <= hi; }

// Every table except drums ends with this silent -140. A channel-10 track therefore gains 130 for
// drums and loses 140 for every other role.
constexpr RoleRule kDrumPenalty{drum, -140};
// Thresholds for choose_role: below 22 is weak, and from 22 up to 58 the result is ambiguous when
// the lead over the runner-up is under 4.
constexpr double kWeakEvidence = 22;
constexpr double kClearEvidence = 58;
constexpr double kAmbiguousGap = 4;
constexpr double kNearLead = 3;
constexpr double kDoubledMonophony = 0.88;

// This formats to a fixed number of decimals. For example, 21.456 with 1 decimal gives "21.5".
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

const std::array<RoleTable, 10>& role_tables() {
  // The tables are built once on first use. Their order is the order of the scores returned by
  // score_roles.
  static const std::array<RoleTable, 10> tables{{
      {"drums",
       {{drum, 130, nullptr, "channel 10 drum track"},
        {[](const F& f) {
           // The density term adds (density - 4) * 0.7 up to 16, so 20 notes per bar adds 11.2.
           // The "percussive fallback" rule applies only off the drum channel.
           return label_has_any(
               f.label, {"drum", "perc", "kick", "snare", "hat", "cym", "tom", "clap", "conga", "bongo", "shaker"});
         },
         52, nullptr, "drum/percussion name"},
        {[](const F& f) { return beats(f) <= 0.3; }, 12, nullptr, "short notes"},
        {[](const F& f) { return density(f) >= 4; }, 0,
         [](const F& f) { return std::clamp((density(f) - 4) * 0.7, 0.0, 16.0); }, "rhythmic density"},
        {[](const F& f) { return f.distinct_pitches >= 5; }, 10, nullptr, "many drum lanes"},
        {[](const F& f) { return f.activity <= 0.4; }, 8, nullptr, "percussive activity"},
        {[](const F& f) { return density(f) >= 6 && beats(f) <= 0.2 && !f.drum_channel && between(avg(f), 20, 70); },
         12, nullptr, "percussive fallback"}}},
      {"bass",
       {{[](const F& f) {
           // The two unconditional terms add (64 - avg pitch) * 1.8 within -12..38 and (monophony
           // - 0.72) * 70 within ±22. A fully monophonic line averaging pitch 40 gains 38 + 19.6.
           return label_has_any(f.label, {"bass", "sub", "contrabass", "upright"});
         },
         60, nullptr, "bass name"},
        {[](const F& f) { return program_in(f, 32, 39); }, 58, nullptr, "GM bass program ", true},
        {always, 0, [](const F& f) { return std::clamp((64 - avg(f)) * 1.8, -12.0, 38.0); }},
        {[](const F& f) { return f.stats.pitch_max <= 72; }, 8, nullptr, "low top note"},
        {always, 0, [](const F& f) { return std::clamp((mono(f) - 0.72) * 70, -22.0, 22.0); }},
        {[](const F& f) { return between(density(f), 0.5, 10); }, 8, nullptr, "support density"},
        {[](const F& f) { return between(beats(f), 0.1, 2.5); }, 4},
        {[](const F& f) { return f.chord_ratio > 0.25; }, -18, nullptr, "too chordal for bass"},
        {[](const F& f) { return offset_at_least(f, 8); }, 6, nullptr, "well below lead"},
        {[](const F& f) { return f.lead_offset && *f.lead_offset < -2; }, -8},
        kDrumPenalty}},
      {"chords_comp",
       {{[](const F& f) {
           // A polyphonic track gains from (0.82 - monophony) * 110 within -20..36 plus
           // chord_ratio * 40. Monophony 0.5 with chord ratio 0.6 adds 35.2 + 24.
           return label_has_any(f.label, {"chord", "comp", "rhythm", "accomp", "harmony", "harmo"});
         },
         46, nullptr, "comp/chord name"},
        {always, 0, [](const F& f) { return std::clamp((0.82 - mono(f)) * 110, -20.0, 36.0); }},
        {always, 0, [](const F& f) { return f.chord_ratio * 40; }},
        {[](const F& f) { return between(density(f), 2, 32); }, 10, nullptr, "accompaniment density"},
        {[](const F& f) { return range(f) >= 12; }, 6, nullptr, "usable harmonic range"},
        {[](const F& f) { return between(beats(f), 0.15, 2.4); }, 6},
        {[](const F& f) { return program_in(f, 0, 7) || program_in(f, 16, 31); }, 10, nullptr,
         "GM comp-capable program ", true},
        {[](const F& f) { return offset_at_least(f, 2); }, 4},
        {[](const F& f) { return avg(f) < 40; }, -10},
        kDrumPenalty}},
      {"pad",
       {{[](const F& f) {
           // Long notes add (beats - 0.8) * 10 up to 20, so an average of 2 beats adds 12, plus
           // long_ratio * 20.
           return label_has_any(f.label, {"pad", "swell", "texture", "warm"});
         },
         58, nullptr, "pad name"},
        {[](const F& f) { return program_in(f, 88, 95); }, 60, nullptr, "GM pad program ", true},
        {[](const F& f) { return beats(f) >= 0.8; }, 0,
         [](const F& f) { return std::clamp((beats(f) - 0.8) * 10, 0.0, 20.0); }, "long held notes"},
        {always, 0, [](const F& f) { return f.stats.long_ratio * 20; }},
        {[](const F& f) { return between(density(f), 0.2, 8); }, 10, nullptr, "sustained density"},
        {[](const F& f) { return mono(f) <= 0.85; }, 6},
        {[](const F& f) { return offset_at_least(f, 3); }, 5},
        {[](const F& f) { return density(f) > 14; }, -15},
        {[](const F& f) { return beats(f) < 0.2; }, -18},
        kDrumPenalty}},
      {"piano_keys",
       {{[](const F& f) {
           // Programs 0..7 and 16..23 also meet the chords table's program rule, so such a track
           // gains in both tables.
           return label_has_any(f.label,
                                {"piano", "keys", "keyboard", "rhodes", "clav", "organ", "wurli", "epiano", "e-piano"});
         },
         58, nullptr, "piano/keys name"},
        {[](const F& f) { return program_in(f, 0, 7) || program_in(f, 16, 23); }, 42, nullptr, "GM keys program ",
         true},
        {[](const F& f) { return between(mono(f), 0.2, 0.92); }, 10},
        {[](const F& f) { return range(f) >= 12; }, 6},
        {[](const F& f) { return between(density(f), 1, 24); }, 6},
        {[](const F& f) { return between(avg(f), 45, 85); }, 4},
        kDrumPenalty}},
      {"guitar",
       {{[](const F& f) {
           // Guitar programs 24..31 also fall inside the chords table's 16..31 range.
           return label_has_any(f.label, {"guitar", "gtr", "strum", "nylon", "steel", "picked"});
         },
         60, nullptr, "guitar name"},
        {[](const F& f) { return program_in(f, 24, 31); }, 46, nullptr, "GM guitar program ", true},
        {[](const F& f) { return between(density(f), 0.5, 18); }, 6},
        {[](const F& f) { return between(range(f), 8, 30); }, 6},
        {[](const F& f) { return between(beats(f), 0.1, 1.8); }, 4},
        {[](const F& f) { return between(mono(f), 0.3, 0.98); }, 6},
        kDrumPenalty}},
      {"strings",
       {{[](const F& f) {
           // The single program 55 is tested as the range 55..55.
           return label_has_any(f.label, {"string", "violin", "viola", "cello", "ensemble", "orchestra", "orch"});
         },
         60, nullptr, "strings/orchestral name"},
        {[](const F& f) { return program_in(f, 40, 51) || program_in(f, 55, 55); }, 46, nullptr, "GM strings program ",
         true},
        {[](const F& f) { return beats(f) >= 0.45; }, 10, nullptr, "sustained bow-like notes"},
        {[](const F& f) { return between(density(f), 0.3, 12); }, 8},
        {[](const F& f) { return range(f) >= 8; }, 6},
        {[](const F& f) { return between(avg(f), 45, 90); }, 4},
        {[](const F& f) { return mono(f) <= 0.9; }, 4},
        {[](const F& f) { return offset_at_least(f, 2); }, 4},
        kDrumPenalty}},
      {"brass",
       {{[](const F& f) {
           // These tables use only fixed weights. A name match plus a GM brass program gives 112
           // before the fit rules.
           return label_has_any(f.label, {"brass", "trumpet", "trombone", "tuba", "horn", "flugel", "sax"});
         },
         60, nullptr, "brass/reed name"},
        {[](const F& f) { return program_in(f, 56, 63); }, 52, nullptr, "GM brass program ", true},
        {[](const F& f) { return between(beats(f), 0.15, 2.0); }, 8},
        {[](const F& f) { return between(density(f), 0.3, 16); }, 8},
        {[](const F& f) { return range(f) >= 6; }, 4},
        {[](const F& f) { return between(avg(f), 45, 88); }, 4},
        {[](const F& f) { return mono(f) >= 0.55; }, 4},
        kDrumPenalty}},
      {"synth_arpeggio",
       {{[](const F& f) {
           // Pad programs lose 12 here while gaining 60 in the pad table. Short notes add (0.7 -
           // beats) * 12 up to 10, so 0.25 beats adds 5.4.
           return label_has_any(f.label, {"arp", "arpe", "ostin", "seq", "pluck", "synth"});
         },
         56, nullptr, "synth/arp name"},
        {[](const F& f) { return program_in(f, 80, 87) || program_in(f, 96, 103); }, 42, nullptr,
         "GM synth/arpeggio program ", true},
        {[](const F& f) { return program_in(f, 88, 95); }, -12},
        {[](const F& f) { return density(f) >= 4; }, 0,
         [](const F& f) { return std::clamp(density(f) - 4, 0.0, 16.0); }, "busy repeated pattern density"},
        {[](const F& f) { return beats(f) <= 0.7; }, 0,
         [](const F& f) { return std::clamp((0.7 - beats(f)) * 12, 0.0, 10.0); }, "short synth notes"},
        {[](const F& f) { return mono(f) >= 0.65; }, 10},
        {[](const F& f) { return range(f) >= 8; }, 4},
        {[](const F& f) { return f.stats.long_ratio > 0.55; }, -10},
        kDrumPenalty}},
      {"choir_voice",
       {{[](const F& f) {
           // The reason prints the program 1-based, so programs 52..54 appear as 53..55.
           return label_has_any(f.label, {"choir", "voice", "vocal", "vox", "ooh", "aah"});
         },
         62, nullptr, "voice/choir name"},
        {[](const F& f) { return program_in(f, 52, 54); }, 54, nullptr, "GM choir/voice program ", true},
        {[](const F& f) { return beats(f) >= 0.4; }, 8},
        {[](const F& f) { return between(density(f), 0.2, 10); }, 6},
        {[](const F& f) { return between(avg(f), 50, 90); }, 4},
        {[](const F& f) { return mono(f) <= 0.95; }, 4},
        kDrumPenalty}},
  }};
  return tables;
}

MidiRoleScore score_role(const RoleTable& table, const F& f) {
  // Every role starts from 0 and accumulates only the rules whose tests hold.
  MidiRoleScore s{.role = table.role, .score = 0, .reasons = {}};
  for (const RoleRule& r : table.rules) {
    if (!r.when(f)) continue;
    s.score += r.term ? r.term(f) : r.weight;
    if (!r.reason) continue;
    s.reasons.emplace_back(r.reason);
    // The program is stored 0-based and printed 1-based. Program 33 gives "GM bass program 34".
    if (r.program_reason) s.reasons.back() += std::to_string(*f.program + 1);
  }
  return s;
}

}  // namespace

void choose_role(const RoleFeatures& f, std::vector<MidiRoleScore> scores, MidiTrackRole& record) {
  sort_role_scores(scores);
  // scores[0] after sorting is taken as the best and scores[1] as the runner-up, so at least two
  // scores are needed. score_roles supplies ten.
  const MidiRoleScore& best = scores[0];
  double gap = best.score - scores[1].score;
  record.score = best.score;
  // The best role's reasons are kept even when the role is replaced by "other".
  record.reasons = best.reasons;
  record.role = best.role;
  if (best.score < kWeakEvidence) {
    record.reasons.push_back("weak role evidence " + fixed(best.score, 1));
    record.role = "other";
  } else if (best.score < kClearEvidence && gap < kAmbiguousGap) {
    record.reasons.push_back("ambiguous role gap " + fixed(gap, 1));
    record.role = "other";
  }
  // A track counts as doubled when it has no program, its label lacks "lead", it is very
  // monophonic and its average pitch is within 3 semitones of the lead's. Its role is then
  // overridden even after a clear win.
  bool doubled = f.lead_offset && record.role != "drums" && std::abs(*f.lead_offset) < kNearLead &&
                 f.stats.monophony_ratio > kDoubledMonophony && !f.program && f.label.find("lead") == std::string::npos;
  if (doubled) {
    record.reasons.push_back("close doubled line near lead");
    record.role = "other";
  }
  // For a kept role, best 76 with gap 12 gives 0.6 + 0.125 = 0.725. For "other", best 20 with gap
  // 2 gives about 0.163, and "other" is capped at 0.6.
  double confidence =
      record.role == "other" ? 0.5 * best.score / 70 + 0.2 * gap / 20 : 0.75 * best.score / 95 + 0.25 * gap / 24;
  record.confidence = std::clamp(confidence, 0.0, record.role == "other" ? 0.6 : 1.0);
}

std::vector<MidiRoleScore> score_roles(const RoleFeatures& features) {
  std::vector<MidiRoleScore> out;
  for (const RoleTable& t : role_tables()) out.push_back(score_role(t, features));
  return out;
}

}  // namespace tv::midi_style
