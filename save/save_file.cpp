#include "save/save_file.h"

#include "platform/files.h"
#include "platform/log.h"

namespace save_file {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& persistentDataPath, std::string_view name) {
  if (persistentDataPath.empty()) return {};
  return fs::path(persistentDataPath + std::string(name));
}

std::optional<std::vector<uint8_t>> read(const fs::path& path, std::string& error) {
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    error = path.string() + " is not a file";
    return std::nullopt;
  }
  try {
    return engine::readFile(path, &error);
  } catch (const std::exception& e) {  // a stream can throw on a read error instead of flagging it
    error = "cannot read " + path.string() + ": " + e.what();
    return std::nullopt;
  }
}

Loaded load(const fs::path& path) {
  std::error_code ec;
  if (path.empty() || (!fs::exists(path, ec) && !ec)) return {};
  Loaded loaded;
  loaded.found = Found::Unreadable;
  const auto bytes = read(path, loaded.error);
  if (!bytes) return loaded;
  auto decoded = object_stream::decode(*bytes);
  if (!decoded.ok()) {
    loaded.error = decoded.error;
    return loaded;
  }
  loaded.found = Found::Decoded;
  loaded.root = std::move(decoded.root);
  return loaded;
}

std::string store(const fs::path& path, std::span<const uint8_t> bytes, Accepts accepts) {
  if (path.empty()) return "no data directory";
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    // A file we cannot even open cannot be kept either; only a readable but damaged one is worth a copy.
    std::string unreadable;
    if (const auto old = read(path, unreadable)) {
      const auto decoded = object_stream::decode(*old);
      if (!decoded.ok() || !accepts(decoded.root)) {
        const auto copy = engine::keepDamagedCopy(path);
        if (!copy) return "cannot keep a copy of the unreadable " + path.string() + ", so it is not replaced";
        engine::log::warning("kept the unreadable " + path.filename().string() + " as " + copy->string());
      }
    }
  }
  std::string error;
  if (!engine::writeFileAtomically(path, bytes, &error)) return error;
  return {};
}

}  // namespace save_file
