// Build-time tool.
//   tovalune_embed folder <dir> <symbol> <out.cpp>  every file below <dir> as a brotli stream under its key
//                                                   ("/sub/name"), identical files stored once, with a perfect-hash
//                                                   index (hash and displace) for exact-key lookup.
//   tovalune_embed icon <file.ico> <out.cpp>        the first image of an icon file, decoded to RGBA pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>

#include "context/asset_hash.hpp"

namespace fs = std::filesystem;

namespace {

using tv::asset_hash;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::vector<std::uint8_t> out(size);
  int quality = data.size() > (4u << 20) ? 9 : BROTLI_MAX_QUALITY;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(), data.data(), &size,
                             out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

void write_bytes_literal(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  static const char* hex = "0123456789abcdef";
  out << "    \"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 96 == 0) out << "\"\n    \"";
    out << "\\x" << hex[bytes[i] >> 4] << hex[bytes[i] & 15];
  }
  out << "\"";
}

std::string cpp_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Hash and displace: keys go to buckets by hash(key, 0); buckets, largest first, get the smallest seed that puts all
// their keys into free slots of a table as large as the key count.
bool build_index(const std::vector<std::string>& keys, std::vector<std::uint32_t>& displacement,
                 std::vector<int>& slot_of_key) {
  const std::uint32_t n = static_cast<std::uint32_t>(keys.size());
  const std::uint32_t buckets = std::max<std::uint32_t>(1, (n + 1) / 2);
  std::vector<std::vector<int>> members(buckets);
  for (std::uint32_t i = 0; i < n; ++i) members[asset_hash(keys[i], 0) % buckets].push_back(static_cast<int>(i));
  std::vector<std::uint32_t> order(buckets);
  for (std::uint32_t b = 0; b < buckets; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return members[a].size() > members[b].size(); });
  displacement.assign(buckets, 1);
  slot_of_key.assign(n, -1);
  std::vector<bool> used(n, false);
  for (auto b : order) {
    if (members[b].empty()) continue;
    bool placed = false;
    for (std::uint32_t seed = 1; seed < 10'000'000 && !placed; ++seed) {
      std::vector<std::uint32_t> slots;
      bool clash = false;
      for (int k : members[b]) {
        std::uint32_t s = asset_hash(keys[k], seed) % n;
        if (used[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) {
          clash = true;
          break;
        }
        slots.push_back(s);
      }
      if (clash) continue;
      for (std::size_t j = 0; j < slots.size(); ++j) {
        used[slots[j]] = true;
        slot_of_key[members[b][j]] = static_cast<int>(slots[j]);
      }
      displacement[b] = seed;
      placed = true;
    }
    if (!placed) return false;
  }
  return true;
}

int embed_folder(const fs::path& dir, const std::string& symbol, const fs::path& out_path) {
  std::vector<std::string> keys;
  std::vector<int> stream_of_key;
  std::vector<std::vector<std::uint8_t>> streams;
  std::map<std::vector<std::uint8_t>, int> stream_by_content;
  std::vector<fs::path> files;
  if (fs::exists(dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string key = "/" + fs::relative(file, dir).generic_string();
    auto bytes = read_file(file);
    auto [it, inserted] = stream_by_content.try_emplace(bytes, static_cast<int>(streams.size()));
    if (inserted) streams.push_back(compress(bytes));
    keys.push_back(key);
    stream_of_key.push_back(it->second);
  }
  std::vector<std::uint32_t> displacement;
  std::vector<int> slot_of_key;
  if (!keys.empty() && !build_index(keys, displacement, slot_of_key)) {
    std::cerr << "no perfect hash found\n";
    return 1;
  }
  std::ostringstream out;
  out << "// Generated by tovalune_embed from " << dir.generic_string() << ". Do not edit.\n";
  out << "#include \"context/embedded_assets.hpp\"\n\nnamespace {\n";
  for (std::size_t s = 0; s < streams.size(); ++s) {
    out << "constexpr char kStream" << s << "[] =\n";
    write_bytes_literal(out, streams[s]);
    out << ";\n";
  }
  std::vector<int> key_in_slot(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) key_in_slot[slot_of_key[k]] = static_cast<int>(k);
  out << "const tv::AssetEntry kEntries[] = {\n";
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    int k = key_in_slot[slot];
    int s = stream_of_key[k];
    out << "    {" << cpp_string(keys[k]) << ", reinterpret_cast<const std::uint8_t*>(kStream" << s << "), "
        << streams[s].size() << "},\n";
  }
  if (keys.empty()) out << "    {\"\", nullptr, 0},\n";
  out << "};\nconst std::uint32_t kDisplacements[] = {";
  for (auto d : displacement) out << d << "u, ";
  if (displacement.empty()) out << "0u";
  out << "};\n}  // namespace\n\n";
  out << "extern const tv::AssetTable " << symbol << ";\n";
  out << "const tv::AssetTable " << symbol << "{kEntries, " << keys.size() << "u, kDisplacements, "
      << displacement.size() << "u};\n";
  fs::create_directories(out_path.parent_path());
  std::ofstream(out_path) << out.str();
  std::cout << "embedded " << keys.size() << " files in " << streams.size() << " streams\n";
  return 0;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// First image of an .ico: a 4-bit (16-colour) BMP with an AND mask, decoded to RGBA; masked pixels are 0,0,0,0.
int embed_icon(const fs::path& ico, const fs::path& out_path) {
  auto b = read_file(ico);
  if (b.size() < 22 || le16(b, 2) != 1 || le16(b, 4) < 1) {
    std::cerr << "not an icon file: " << ico << "\n";
    return 1;
  }
  std::uint32_t offset = le32(b, 18);
  std::uint32_t width = le32(b, offset + 4);
  std::uint32_t height = le32(b, offset + 8) / 2;
  std::uint16_t bpp = le16(b, offset + 14);
  std::uint32_t header = le32(b, offset);
  if (bpp != 4) {
    std::cerr << "the first icon image must have 16 colours\n";
    return 1;
  }
  std::size_t palette = offset + header;
  std::size_t pixels = palette + 16 * 4;
  std::size_t xor_stride = ((width * 4 + 31) / 32) * 4;
  std::size_t and_stride = ((width + 31) / 32) * 4;
  std::size_t mask = pixels + xor_stride * height;
  std::vector<std::uint8_t> rgba(width * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint32_t row = height - 1 - y;  // bitmap rows are stored bottom-up
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t byte = b.at(pixels + row * xor_stride + x / 2);
      std::uint8_t index = (x % 2 == 0) ? byte >> 4 : byte & 15;
      bool transparent = (b.at(mask + row * and_stride + x / 8) >> (7 - x % 8)) & 1;
      std::uint8_t* px = &rgba[(y * width + x) * 4];
      if (transparent) continue;
      px[0] = b.at(palette + index * 4 + 2);
      px[1] = b.at(palette + index * 4 + 1);
      px[2] = b.at(palette + index * 4 + 0);
      px[3] = 255;
    }
  }
  std::ostringstream out;
  out << "// Generated by tovalune_embed from " << ico.filename().string() << ". Do not edit.\n";
  out << "#include <cstdint>\n\nnamespace tv {\nextern const std::uint8_t kWindowIconRgba[];\n";
  out << "extern const std::uint32_t kWindowIconWidth;\nextern const std::uint32_t kWindowIconHeight;\n";
  out << "const std::uint8_t kWindowIconRgba[" << rgba.size() << "] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i) out << static_cast<int>(rgba[i]) << (i + 1 < rgba.size() ? "," : "");
  out << "};\nconst std::uint32_t kWindowIconWidth = " << width << ";\nconst std::uint32_t kWindowIconHeight = "
      << height << ";\n}  // namespace tv\n";
  fs::create_directories(out_path.parent_path());
  std::ofstream(out_path) << out.str();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "folder") return embed_folder(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "icon") return embed_icon(args[1], args[2]);
  } catch (const std::exception& e) {
    std::cerr << "tovalune_embed: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: tovalune_embed folder <dir> <symbol> <out.cpp> | icon <file.ico> <out.cpp>\n";
  return 2;
}
