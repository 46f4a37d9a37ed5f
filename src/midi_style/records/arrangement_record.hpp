/*
 * Declares the arrangement-mix records and, for each one, a fields template that hands every
 * member to a visitor V with its written name and a kRequired or kDefaulted mark, so one list of
 * names serves whatever the visitor does with the record. The comments on the all-kDefaulted
 * records say such fields may be left out of a read. MidiArrangementMixProfileV1 ties the others
 * together through role-keyed maps, and learned_style_lines reads its counts, confidences and
 * per-role importance, velocity, rank and confidence entries.
 */
#pragma once
// How a folder's files arrange and balance their instrument roles, and how far each figure can be trusted.
#include <cstdint>
#include <string>
#include <vector>

#include "midi_style/records/style_fields.hpp"

namespace tv::midi_style {

// Every field may be left out of a read.
struct ArrangementRoleConfidenceV1 {
  // The seven confidences below print in det/vel/act/cc7/cc11/pan/imp order with two decimals; a
  // role missing from role_confidence_v1 prints zeros for all of them.
  std::uint32_t sample_count = 0;
  double confidence_role_detection = 0;
  double confidence_velocity_stats = 0;
  double confidence_activity_stats = 0;
  double confidence_cc7_stats = 0;
  double confidence_cc11_stats = 0;
  double confidence_pan_stats = 0;
  double confidence_importance_stats = 0;
};

template <class V, RecordOf<ArrangementRoleConfidenceV1> R>
void fields(V& v, R& r) {
  v("sample_count", r.sample_count, kDefaulted);
  v("confidence_role_detection", r.confidence_role_detection, kDefaulted);
  v("confidence_velocity_stats", r.confidence_velocity_stats, kDefaulted);
  v("confidence_activity_stats", r.confidence_activity_stats, kDefaulted);
  v("confidence_cc7_stats", r.confidence_cc7_stats, kDefaulted);
  v("confidence_cc11_stats", r.confidence_cc11_stats, kDefaulted);
  v("confidence_pan_stats", r.confidence_pan_stats, kDefaulted);
  v("confidence_importance_stats", r.confidence_importance_stats, kDefaulted);
}

// Velocity summary for one role; avg, median and max print as vel(avg/med/max) in the summary
// lines, and every field is kRequired.
struct ArrangementVelocityStatsV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  double avg_velocity = 0;
  double median_velocity = 0;
  double max_velocity = 0;
};

template <class V, RecordOf<ArrangementVelocityStatsV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("avg_velocity", r.avg_velocity, kRequired);
  v("median_velocity", r.median_velocity, kRequired);
  v("max_velocity", r.max_velocity, kRequired);
}

// Shared shape for the controller, activity, density, duration, long/short, polyphony and
// importance statistics of a role; the summary lines print only the mean of the importance entry.
struct ArrangementScalarStatsV1 {
  double present_ratio = 0;
  std::uint32_t files_present = 0;
  double mean = 0;
  double median = 0;
  double max = 0;
};

template <class V, RecordOf<ArrangementScalarStatsV1> R>
void fields(V& v, R& r) {
  v("present_ratio", r.present_ratio, kRequired);
  v("files_present", r.files_present, kRequired);
  v("mean", r.mean, kRequired);
  v("median", r.median, kRequired);
  v("max", r.max, kRequired);
}

// Printed as principal, support and texture ratios, with two decimals and zeros when the role has
// no entry.
struct ArrangementRoleRankStatsV1 {
  double principal_ratio = 0;
  double support_ratio = 0;
  double texture_ratio = 0;
};

template <class V, RecordOf<ArrangementRoleRankStatsV1> R>
void fields(V& v, R& r) {
  v("principal_ratio", r.principal_ratio, kRequired);
  v("support_ratio", r.support_ratio, kRequired);
  v("texture_ratio", r.texture_ratio, kRequired);
}

// One arrangement variant; roles, the four role-class lists and confidence are kDefaulted, while
// count and ratio are kRequired. The summary shows roles joined by '+', ratio as a whole percent
// and confidence with its word.
struct ArrangementVariantItemV1 {
  std::vector<std::string> roles;
  std::uint32_t count = 0;
  double ratio = 0;
  std::vector<std::string> featured_roles;
  std::vector<std::string> supporting_roles;
  std::vector<std::string> texture_roles;
  std::vector<std::string> doubled_roles;
  double confidence = 0;
};

template <class V, RecordOf<ArrangementVariantItemV1> R>
void fields(V& v, R& r) {
  v("roles", r.roles, kDefaulted);
  v("count", r.count, kRequired);
  v("ratio", r.ratio, kRequired);
  v("featured_roles", r.featured_roles, kDefaulted);
  v("supporting_roles", r.supporting_roles, kDefaulted);
  v("texture_roles", r.texture_roles, kDefaulted);
  v("doubled_roles", r.doubled_roles, kDefaulted);
  v("confidence", r.confidence, kDefaulted);
}

// Every field may be left out of a read.
struct MidiArrangementMixProfileV1 {
  // sample_count and analyzed_tracks_count are printed in the confidence summary line next to the
  // three global confidences.
  std::uint32_t sample_count = 0;
  std::uint32_t analyzed_tracks_count = 0;
  double confidence_global = 0;
  double confidence_arrangement_variants = 0;
  double confidence_required_optional_roles = 0;
  RoleMap<ArrangementRoleConfidenceV1> role_confidence_v1;
  RoleMap<ArrangementVelocityStatsV1> role_velocity_stats;
  RoleMap<ArrangementScalarStatsV1> role_cc7_stats;
  RoleMap<ArrangementScalarStatsV1> role_cc11_stats;
  RoleMap<ArrangementScalarStatsV1> role_pan_stats;
  RoleMap<ArrangementScalarStatsV1> role_activity_stats;
  RoleMap<ArrangementScalarStatsV1> role_density_stats;
  RoleMap<ArrangementScalarStatsV1> role_note_duration_stats;
  RoleMap<ArrangementScalarStatsV1> role_long_short_ratio_stats;
  RoleMap<ArrangementScalarStatsV1> role_polyphony_stats;
  // A role reaches the per-role summary only when it has entries in both role_importance_stats and
  // role_velocity_stats.
  RoleMap<ArrangementScalarStatsV1> role_importance_stats;
  RoleMap<ArrangementRoleRankStatsV1> role_rank_stats;
  RoleMap<double> required_roles_ratio;
  RoleMap<double> optional_roles_ratio;
  RoleMap<double> doubled_roles_ratio;
  RoleMap<double> featured_roles_ratio;
  RoleMap<double> discrete_roles_ratio;
  // Only the first five variants are printed.
  std::vector<ArrangementVariantItemV1> top_arrangement_variants;
};

template <class V, RecordOf<MidiArrangementMixProfileV1> R>
void fields(V& v, R& r) {
  v("sample_count", r.sample_count, kDefaulted);
  v("analyzed_tracks_count", r.analyzed_tracks_count, kDefaulted);
  v("confidence_global", r.confidence_global, kDefaulted);
  v("confidence_arrangement_variants", r.confidence_arrangement_variants, kDefaulted);
  v("confidence_required_optional_roles", r.confidence_required_optional_roles, kDefaulted);
  v("role_confidence_v1", r.role_confidence_v1, kDefaulted);
  v("role_velocity_stats", r.role_velocity_stats, kDefaulted);
  v("role_cc7_stats", r.role_cc7_stats, kDefaulted);
  v("role_cc11_stats", r.role_cc11_stats, kDefaulted);
  v("role_pan_stats", r.role_pan_stats, kDefaulted);
  v("role_activity_stats", r.role_activity_stats, kDefaulted);
  v("role_density_stats", r.role_density_stats, kDefaulted);
  v("role_note_duration_stats", r.role_note_duration_stats, kDefaulted);
  v("role_long_short_ratio_stats", r.role_long_short_ratio_stats, kDefaulted);
  v("role_polyphony_stats", r.role_polyphony_stats, kDefaulted);
  v("role_importance_stats", r.role_importance_stats, kDefaulted);
  v("role_rank_stats", r.role_rank_stats, kDefaulted);
  v("required_roles_ratio", r.required_roles_ratio, kDefaulted);
  v("optional_roles_ratio", r.optional_roles_ratio, kDefaulted);
  v("doubled_roles_ratio", r.doubled_roles_ratio, kDefaulted);
  v("featured_roles_ratio", r.featured_roles_ratio, kDefaulted);
  v("discrete_roles_ratio", r.discrete_roles_ratio, kDefaulted);
  v("top_arrangement_variants", r.top_arrangement_variants, kDefaulted);
}

}  // namespace tv::midi_style
