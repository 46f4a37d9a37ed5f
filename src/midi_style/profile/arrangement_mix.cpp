// The folder's arrangement mix: per-role voicing statistics with their confidences, rank shares and the most
// frequent arrangement variants.
#include <algorithm>
#include <cmath>

#include "midi_style/analysis/stats_helpers.hpp"
#include "midi_style/profile/profile_building.hpp"

namespace tv::midi_style {
namespace {

template <class Map>
const typename Map::mapped_type* find_in(const Map& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

template <class Map>
std::uint64_t count_in(const Map& map, const std::string& key) {
  auto* v = find_in(map, key);
  return v ? *v : 0;
}

double mean_of(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / double(values.size());
}

double max_of(const std::vector<double>& values) {
  // Starting at 0 means an empty list gives 0 and negative values never raise the result.
  double m = 0;
  for (double v : values) m = std::max(m, v);
  return m;
}

struct Weighted {
  double value, weight;
};
double weighted_mean(const std::vector<Weighted>& pairs) {
  double sum = 0, weights = 0;
  for (const Weighted& p : pairs) {
    // Non-finite values are skipped, as are weights that are not above 0, NaN included; the result
    // is 0 when nothing remains.
    if (!std::isfinite(p.value) || !std::isfinite(p.weight) || !(p.weight > 0)) continue;
    sum += p.value * p.weight;
    weights += p.weight;
  }
  return weights > 0 ? sum / weights : 0;
}

// Confidence of one per-role series; k is the weight of its coverage term (0 for none).
double series_confidence(const std::vector<double>& values, std::uint64_t n, double scale, double p, double rd,
                         double k, std::uint64_t fp) {
  if (n == 0 || values.empty()) return 0;
  // The score blends consistency (0.28), the count term (0.36), presence (0.16) and role detection
  // (0.2).
  double c = spread_consistency(values, scale) * 0.28 + series_count_term(n) * 0.36 + p * 0.16 + rd * 0.2;
  // The coverage term adds k times the share of the role's files in which this series appears,
  // capped at 1. For example, CC7 present in 5 of 10 role files with k = 0.16 adds 0.08.
  if (k > 0) c += k * std::min(1.0, double(n) / double(std::max<std::uint64_t>(fp, 1)));
  return std::clamp(c, 0.0, 1.0);
}

ArrangementScalarStatsV1 scalar_stats(const ValueSeries* s, double d) {
  ArrangementScalarStatsV1 out;
  if (!s) return out;
  // present_ratio is measured against all files in the folder, not only those that have the role.
  out.present_ratio = std::min(1.0, double(s->files) / d);
  out.files_present = std::uint32_t(s->files);
  out.mean = mean_of(s->values);
  out.median = quantile(s->values, 0.5);
  out.max = max_of(s->values);
  return out;
}

std::vector<std::string> split_key(const std::string& key) {
  std::vector<std::string> parts;
  // A key with no roles yields an empty list. Otherwise the key is split at every '|', keeping any
  // empty piece that lies between two adjacent bars.
  if (key_role_count(key) == 0) return parts;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = key.find('|', start);
    parts.push_back(key.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

bool is_role_name(const std::string& text) {
  return std::find(kRoleTable.begin(), kRoleTable.end(), text) != kRoleTable.end();
}

}  // namespace

// The term ramps with the count: 1 gives 0.1, 2 gives 0.275, 3 gives 0.45 and 15 or more gives 1.
// For example, 9 gives 6/13 × 0.55 + 0.45 ≈ 0.70.
double series_count_term(std::uint64_t n) {
  if (n == 0) return 0;
  if (n == 1) return 0.1;
  if (n == 2) return 0.275;
  if (n <= 15) return double(n - 3) / 13 * 0.55 + 0.45;
  return 1;
}

double folder_count_term(std::uint64_t n) {
  if (n == 0) return 0;
  if (n == 1) return 0.1;
  // For example, 3 files give 2/3 × 0.35 + 0.1 ≈ 0.33, and 4 files give 0.45.
  if (n <= 3) return double(n - 1) / 3 * 0.35 + 0.1;
  if (n <= 23) return double(n - 4) / 20 * 0.55 + 0.45;
  return 1;
}

double variant_count_term(std::uint64_t n) {
  if (n == 0) return 0;
  if (n == 1) return 0.1;
  // For example, 2 gives 0.45, 9 gives about 0.93 and 10 or more gives 1.
  if (n <= 9) return double(n - 2) / 8 * 0.55 + 0.45;
  return 1;
}

double spread_consistency(const std::vector<double>& values, double scale) {
  if (values.empty()) return 0;
  // A single value gets a fixed 0.35, because a spread cannot be measured from one value.
  if (values.size() == 1) return 0.35;
  double p10 = quantile(values, 0.1), p25 = quantile(values, 0.25), p75 = quantile(values, 0.75),
         p90 = quantile(values, 0.9);
  double s = std::max(scale, 1e-9);
  // The spread blends the middle-half range (0.3) with the 10–90 range (0.7), each relative to
  // scale, and a spread at or above scale gives 0. For example, at scale 127 with p25=60, p75=80,
  // p10=50 and p90=100, the spread is (6 + 35) / 127 ≈ 0.32, giving 0.68.
  double spread = std::fabs(p75 - p25) / s * 0.3 + std::fabs(p90 - p10) / s * 0.7;
  return std::clamp(1 - std::min(1.0, spread), 0.0, 1.0);
}

std::vector<std::string> majority_roles(const std::map<std::string, std::uint32_t>& counts, std::uint32_t total,
                                        const std::vector<std::string>& fallback) {
  // With a zero total or no counts, the caller's fallback is returned unchanged.
  if (total == 0 || counts.empty()) return fallback;
  std::vector<std::pair<std::string, std::uint32_t>> entries(counts.begin(), counts.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return role_count_order(a.first, a.second, b.first, b.second); });
  std::vector<std::string> names;
  for (const auto& e : entries) {
    // A role is kept when it appears in at least half of the variant's files. If none does, the
    // first two in role_count_order are taken, and the final list is sorted by role_name_order.
    if (double(e.second) / double(total) >= 0.5) names.push_back(e.first);
  }
  if (names.empty()) {
    for (std::size_t i = 0; i < entries.size() && i < 2; ++i) names.push_back(entries[i].first);
  }
  std::stable_sort(names.begin(), names.end(), role_name_order);
  return names;
}

MidiArrangementMixProfileV1 build_arrangement_mix(const ArrangementAccumulator& acc) {
  MidiArrangementMixProfileV1 out;
  const std::uint64_t n_files = acc.files;
  // d is at least 1, so a folder with no files gives ratios of 0 rather than a division by zero.
  const double d = double(std::max<std::uint64_t>(n_files, 1));
  std::map<std::string, double> presence, detection;
  for (std::string_view view : kRoleTable) {
    std::string r(view);
    double p = std::clamp(double(count_in(acc.role_files, r)) / d, 0.0, 1.0);
    presence[r] = p;
    out.required_roles_ratio[r] = p;
    out.optional_roles_ratio[r] = std::clamp(1 - p, 0.0, 1.0);
    out.doubled_roles_ratio[r] = std::clamp(double(count_in(acc.doubled_files, r)) / d, 0.0, 1.0);
    out.featured_roles_ratio[r] = std::clamp(double(count_in(acc.featured_files, r)) / d, 0.0, 1.0);
    out.discrete_roles_ratio[r] = std::clamp(double(count_in(acc.texture_files, r)) / d, 0.0, 1.0);
    RankCounts rank = acc.rank_counts.count(r) ? acc.rank_counts.at(r) : RankCounts{};
    // These are the principal, support and texture shares among the files in which the role was
    // measured.
    double t = double(std::max<std::uint64_t>(rank.principal + rank.support + rank.texture, 1));
    out.role_rank_stats[r] = {std::min(1.0, double(rank.principal) / t), std::min(1.0, double(rank.support) / t),
                              std::min(1.0, double(rank.texture) / t)};
    const ValueSeries* conf = find_in(acc.role_confidence_values, r);
    std::vector<double> values = conf ? conf->values : std::vector<double>{};
    double m = std::clamp(mean_of(values), 0.0, 1.0);
    // Detection blends mean classifier confidence (0.28), the file count term (0.42), consistency
    // at scale 1 (0.15) and presence (0.15).
    detection[r] = std::clamp(
        m * 0.28 + series_count_term(conf ? conf->files : 0) * 0.42 + spread_consistency(values, 1) * 0.15 + p * 0.15,
        0.0, 1.0);
  }
  std::vector<Weighted> role_confidences;
  for (std::string_view view : kRoleTable) {
    std::string r(view);
    double p = presence[r], rd = detection[r];
    std::uint64_t fp = count_in(acc.role_files, r);
    ArrangementRoleConfidenceV1 c;
    c.sample_count = std::uint32_t(fp);
    c.confidence_role_detection = rd;
    if (const VelocitySeries* v = find_in(acc.velocity_values, r)) {
      // Velocity confidence judges the averages and the medians together as one series, counted by
      // files.
      std::vector<double> chained = v->avg_values;
      chained.insert(chained.end(), v->median_values.begin(), v->median_values.end());
      c.confidence_velocity_stats = series_confidence(chained, v->files, 127, p, rd, 0, fp);
    }
    auto series = [&](const std::map<std::string, ValueSeries>& map, double scale, double k) {
      const ValueSeries* s = find_in(map, r);
      return s ? series_confidence(s->values, s->files, scale, p, rd, k, fp) : 0.0;
    };
    c.confidence_activity_stats = series(acc.activity_values, 1, 0);
    c.confidence_cc7_stats = series(acc.cc7_values, 127, 0.16);
    c.confidence_cc11_stats = series(acc.cc11_values, 127, 0.16);
    c.confidence_pan_stats = series(acc.pan_values, 127, 0.16);
    c.confidence_importance_stats = series(acc.importance_values, 1, 0);
    // Only roles found in some file enter the mean confidence, each weighted by its presence but
    // by no less than 0.15, so rare roles still count.
    if (fp > 0) {
      double overall = std::clamp(c.confidence_importance_stats * 0.2 + rd * 0.4 + c.confidence_velocity_stats * 0.15 +
                                      c.confidence_activity_stats * 0.15 + p * 0.1,
                                  0.0, 1.0);
      role_confidences.push_back({overall, std::max(p, 0.15)});
    }
    out.role_confidence_v1[r] = c;
    ArrangementVelocityStatsV1 vel;
    if (const VelocitySeries* v = find_in(acc.velocity_values, r)) {
      vel = {std::min(1.0, double(v->files) / d), std::uint32_t(v->files), mean_of(v->avg_values),
             quantile(v->median_values, 0.5), max_of(v->max_values)};
    }
    out.role_velocity_stats[r] = vel;
    out.role_cc7_stats[r] = scalar_stats(find_in(acc.cc7_values, r), d);
    out.role_cc11_stats[r] = scalar_stats(find_in(acc.cc11_values, r), d);
    out.role_pan_stats[r] = scalar_stats(find_in(acc.pan_values, r), d);
    out.role_activity_stats[r] = scalar_stats(find_in(acc.activity_values, r), d);
    out.role_density_stats[r] = scalar_stats(find_in(acc.density_values, r), d);
    out.role_note_duration_stats[r] = scalar_stats(find_in(acc.note_duration_values, r), d);
    out.role_long_short_ratio_stats[r] = scalar_stats(find_in(acc.long_short_ratio_values, r), d);
    out.role_polyphony_stats[r] = scalar_stats(find_in(acc.polyphony_values, r), d);
    out.role_importance_stats[r] = scalar_stats(find_in(acc.importance_values, r), d);
  }
  double mean_conf = weighted_mean(role_confidences);
  const double folder_term = folder_count_term(n_files);
  if (n_files > 0 && !acc.variants.empty()) {
    double largest = 0, squares = 0;
    for (const auto& [key, v] : acc.variants) {
      double share = std::min(1.0, double(v.count) / double(n_files));
      largest = std::max(largest, share);
      squares += share * share;
    }
    // Concentration mixes the largest variant share (0.4) with the sum of squared shares (0.6).
    // One variant covering every file gives 1; ten equal variants give 0.04 + 0.06 = 0.1.
    double conc = std::clamp(largest * 0.4 + squares * 0.6, 0.0, 1.0);
    out.confidence_arrangement_variants = std::clamp(conc * 0.35 + folder_term * 0.45 + mean_conf * 0.2, 0.0, 1.0);
  }
  if (n_files > 0) {
    std::vector<Weighted> g;
    for (std::string_view view : kRoleTable) {
      std::string r(view);
      std::uint64_t fp = count_in(acc.role_files, r);
      // dev is the distance of the role's presence from one half, so roles present in nearly every
      // file or in almost none count as clearly required or optional.
      double dev = std::min(1.0, double(fp) / double(n_files)) - 0.5;
      // A role never seen in a folder of 8 or more files counts as confidently optional, with q at
      // least 0.8; any other role uses its detection confidence.
      double q = (fp == 0 && n_files >= 8) ? std::max(folder_term, 0.8) : detection[r];
      g.push_back({std::clamp(q * 0.3 + folder_term * 0.5 + std::min(1.0, 2 * std::fabs(dev)) * 0.2, 0.0, 1.0), 1});
    }
    out.confidence_required_optional_roles = weighted_mean(g);
  }
  std::vector<std::pair<std::string, const ArrangementVariantAccumulator*>> variants;
  for (const auto& [key, v] : acc.variants) variants.push_back({key, &v});
  std::stable_sort(variants.begin(), variants.end(), [](const auto& a, const auto& b) {
    // Variants are ordered by key_count_order, and the loop below keeps at most the first 12.
    return key_count_order(a.first, a.second->count, b.first, b.second->count);
  });
  for (std::size_t i = 0; i < variants.size() && i < 12; ++i) {
    const auto& [key, v] = variants[i];
    ArrangementVariantItemV1 item;
    item.roles = split_key(key);
    item.count = v->count;
    item.ratio = std::clamp(double(item.count) / d, 0.0, 1.0);
    std::vector<std::string> known;
    for (const std::string& piece : item.roles) {
      // The key's known role names, deduplicated, become the supporting fallback for when no
      // supporting role reaches a majority.
      if (is_role_name(piece) && std::find(known.begin(), known.end(), piece) == known.end()) known.push_back(piece);
    }
    std::stable_sort(known.begin(), known.end(), role_name_order);
    item.featured_roles = majority_roles(v->featured_counts, item.count, {});
    item.supporting_roles = majority_roles(v->supporting_counts, item.count, known);
    item.texture_roles = majority_roles(v->texture_counts, item.count, {});
    item.doubled_roles = majority_roles(v->doubled_counts, item.count, {});
    std::vector<Weighted> pieces;
    for (const std::string& piece : item.roles) {
      double rd = is_role_name(piece) ? detection[piece] : 0.0;
      // Each piece of the key is weighted by the number of files holding that role, at least 1; a
      // piece that is not a role name contributes detection 0.
      pieces.push_back({rd, double(std::max<std::uint64_t>(count_in(acc.role_files, piece), 1))});
    }
    double a = item.roles.empty() ? 0.0 : weighted_mean(pieces);
    item.confidence = std::clamp(variant_count_term(item.count) * 0.45 + item.ratio * 0.2 + a * 0.35, 0.0, 1.0);
    out.top_arrangement_variants.push_back(std::move(item));
  }
  // Global confidence blends the mean role confidence (0.4), the folder count term (0.25), variant
  // confidence (0.2) and required/optional confidence (0.15).
  out.confidence_global = std::clamp(mean_conf * 0.4 + folder_term * 0.25 + out.confidence_arrangement_variants * 0.2 +
                                         out.confidence_required_optional_roles * 0.15,
                                     0.0, 1.0);
  out.sample_count = std::uint32_t(n_files);
  out.analyzed_tracks_count = std::uint32_t(acc.tracks);
  return out;
}

}  // namespace tv::midi_style
