/*
 * Keeps one slot per table entry, indexed by the entry's position in the table, holding its
 * unpacked bytes and whether unpacking has ended.
 */
#include "context/unpacked_page.hpp"

namespace tv {

UnpackedPage::UnpackedPage(const AssetTable& table) : table_(table), slots_(new Slot[table.count]) {}

UnpackedPage::Bytes UnpackedPage::get(const AssetEntry& entry) {
  Slot& s = slot(entry);
  // Concurrent callers wait inside call_once; a failed decode leaves bytes null and is never
  // retried.
  std::call_once(s.once, [&] {
    if (auto bytes = decode_asset(entry))
      s.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    // This release store publishes bytes to ready's acquire load.
    s.done.store(true, std::memory_order_release);
  });
  return s.bytes;
}

std::optional<UnpackedPage::Bytes> UnpackedPage::ready(const AssetEntry& entry) const {
  const Slot& s = slot(entry);
  if (!s.done.load(std::memory_order_acquire)) return std::nullopt;
  return s.bytes;
}

}  // namespace tv
