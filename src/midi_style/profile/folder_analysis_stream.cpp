#include "midi_style/profile/folder_analysis_stream.hpp"

#include <algorithm>
#include <limits>

#include "midi_style/records/style_json_writer.hpp"

namespace tv::midi_style {

namespace {

// The compact form of the answer's members before its reports (`before` true) or after them, each as the record's
// compact form writes it.
void append_members(std::string& out, const MidiFolderAnalysis& answer, bool before) {
  bool reports_passed = false;
  auto member = [&](const char* key, const auto& item, Presence) {
    if (std::string_view(key) == "files") {
      reports_passed = true;
      return;
    }
    if (reports_passed == before) return;
    if (!before || out.back() != '{') out += ',';
    append_json_string(out, key);
    out += ':';
    detail::append_compact(out, item);
  };
  fields(member, answer);
}

// The text before the first report: the counts are known only after the last file.
std::string head_text(const MidiFolderAnalysis& answer) {
  std::string head = "{";
  append_members(head, answer, true);
  head += ",\"files\":[";
  return head;
}

// The longest the head can be: the folder path and the largest counts.
std::size_t head_room(const std::string& folder_path) {
  constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
  MidiFolderAnalysis widest;
  widest.folder_path = folder_path;
  widest.scanned_files = widest.midi_files = widest.analyzed_files = kMost;
  widest.needs_manual_validation_count = kMost;
  return head_text(widest).size();
}

}  // namespace

Result<std::size_t> write_folder_analysis_in_place(const std::string& folder_path, const LeadOverrides& overrides,
                                                   const FolderAnalysisSeams& seams, const ProfileStore& store,
                                                   std::string& out) {
  const std::size_t room = head_room(folder_path);
  out.assign(room, ' ');
  auto answer = analyze_midi_folder(folder_path, overrides, seams, [&](const MidiFileLeadReport& report) {
    if (out.size() > room) out += ',';
    append_json(out, report);
  });
  if (!answer) {
    out.clear();
    return fail(answer.error());
  }
  // A finished analysis is answered even when its profile cannot be stored (a full disk, say): the page still gets
  // the lead choices, and the answer says why the cache was not updated.
  if (auto cache_path = store(answer->profile); cache_path) {
    answer->cache_path = std::move(*cache_path);
  } else {
    answer->cache_error = cache_path.error();
  }
  // The head goes into the room before the reports, the members after them are appended.
  const std::string head = head_text(*answer);
  const std::size_t from = room - head.size();
  std::copy(head.begin(), head.end(), out.begin() + std::ptrdiff_t(from));
  out += ']';
  append_members(out, *answer, false);
  out += '}';
  return from;
}

Status write_folder_analysis(const std::string& folder_path, const LeadOverrides& overrides,
                             const FolderAnalysisSeams& seams, const ProfileStore& store, std::string& out) {
  auto from = write_folder_analysis_in_place(folder_path, overrides, seams, store, out);
  if (!from) return fail(from.error());
  out.erase(0, *from);
  return ok_status();
}

}  // namespace tv::midi_style
