#include "midi_style/profile/folder_analysis_stream.hpp"

#include "midi_style/records/style_json_writer.hpp"

namespace tv::midi_style {

Status write_folder_analysis(const std::string& folder_path, const LeadOverrides& overrides,
                             const FolderAnalysisSeams& seams, const ProfileStore& store, std::string& out) {
  out.clear();
  bool first = true;
  auto answer = analyze_midi_folder(folder_path, overrides, seams, [&](const MidiFileLeadReport& report) {
    if (!first) out += ',';
    first = false;
    out += write_json(report, JsonForm::Compact);
  });
  if (!answer) {
    out.clear();
    return fail(answer.error());
  }
  auto cache_path = store(answer->profile);
  if (!cache_path) {
    out.clear();
    return fail(cache_path.error());
  }
  answer->cache_path = std::move(*cache_path);
  // The record without its reports, split where the empty list stands. A quotation mark inside the folder path is
  // escaped, so the first unescaped match is the member itself.
  std::string frame = write_json(*answer, JsonForm::Compact);
  constexpr std::string_view kEmptyFiles = ",\"files\":[]";
  std::size_t at = frame.find(kEmptyFiles);
  std::string_view head(frame.data(), at + kEmptyFiles.size() - 1);
  std::string_view tail(frame.data() + at + kEmptyFiles.size() - 1, frame.size() - at - kEmptyFiles.size() + 1);
  out.reserve(out.size() + frame.size());
  out.insert(0, head);
  out += tail;
  return ok_status();
}

}  // namespace tv::midi_style
