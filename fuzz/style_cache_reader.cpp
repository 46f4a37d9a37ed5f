// Any bytes given as a style-profile cache file: the reader answers a record or a failure, never more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "midi_style/records/style_cache.hpp"
#include "midi_style/records/style_json_reader.hpp"
#include "midi_style/records/style_json_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv::midi_style;
  auto cache = read_json<MidiStyleCacheFile>(std::string_view(reinterpret_cast<const char*>(data), size));
  if (cache) {
    // What was read is written again and must read back.
    auto again = read_json<MidiStyleCacheFile>(write_json(*cache, JsonForm::Pretty));
    if (!again) __builtin_trap();
  }
  return 0;
}
