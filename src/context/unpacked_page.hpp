#pragma once
// The page's files unpacked once for the life of the program and shared by every answer: a file asked for again (a
// reload) is not unpacked again, and one asked for while it is being unpacked waits for that unpacking.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "context/embedded_assets.hpp"

namespace tv {

class UnpackedPage {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  // `table` must outlive the store.
  explicit UnpackedPage(const AssetTable& table);

  // The entry's bytes, unpacked now when no one has yet; null when its stream does not decode. `entry` is one of
  // the table's entries.
  Bytes get(const AssetEntry& entry);
  // The entry's bytes when its unpacking is over (null when it failed); nothing while it is not.
  std::optional<Bytes> ready(const AssetEntry& entry) const;

 private:
  struct Slot {
    std::once_flag once;
    std::atomic<bool> done{false};
    Bytes bytes;
  };
  Slot& slot(const AssetEntry& entry) const { return slots_[&entry - table_.entries]; }

  const AssetTable& table_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace tv
