// Start-up care of the folders the program writes in: what interrupted writes left behind goes.
#include "commands/file_commands.hpp"
#include "common/file_io.hpp"
#include "common/log.hpp"
#include "midi_style/records/style_cache.hpp"

namespace tv::commands {

std::size_t tidy_data_folders(const Folders& folders) {
  std::size_t removed = 0;
  for (const auto& folder : {folders.local_data, folders.local_data / kMidiCacheFolderName,
                             folders.app_data / midi_style::kCacheFolderName}) {
    if (folder.is_relative()) continue;  // an unknown data folder
    removed += file_io::remove_stale_temporaries(folder);
  }
  if (removed > 0) log::info(log::kShellTarget, "removed {} temporary files of interrupted writes", removed);
  return removed;
}

}  // namespace tv::commands
