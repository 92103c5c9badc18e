#include "save/save_tool.h"

#include <istream>
#include <ostream>

#include "engine/files.h"
#include "save/object_stream.h"
#include "save/save_file.h"
#include "save/save_json.h"

namespace save_tool {
namespace {

constexpr const char* kUsage = R"(Usage: savetool COMMAND FILE

Looks into the game's save files (GamePrefs.dat, spaceship.dat, market.list).

Commands:
  dump FILE    print the file as JSON, with the records' own member names
  write FILE   write FILE from JSON read on standard input (as printed by dump);
               the root's "$class" (GameData, SpaceshipItem or List) chooses the kind of file;
               the old file is replaced only once the new one is complete
  check FILE   exit with 0 when FILE decodes, otherwise print why and exit with 1
  --help       show this text

Floats that are not finite appear as their bits, for example "0x7FC00000".
Exit status: 0 success, 1 the file does not decode or cannot be written, 2 bad command line.
)";

// Reads and decodes a file, reporting to `err` on failure.
bool load(const std::string& file, object_stream::DecodeResult& result, std::ostream& err) {
  std::string error;
  const auto bytes = save_file::read(file, error);
  if (!bytes) {
    err << "savetool: " << error << "\n";
    return false;
  }
  result = object_stream::decode(*bytes);
  if (!result.ok()) {
    err << "savetool: " << file << ": " << result.error << "\n";
    return false;
  }
  return true;
}

int dump(const std::string& file, std::ostream& out, std::ostream& err) {
  object_stream::DecodeResult result;
  if (!load(file, result, err)) return 1;
  out << save_json::toJson(result.root).dump(2) << "\n";
  return 0;
}

int check(const std::string& file, std::ostream& out, std::ostream& err) {
  object_stream::DecodeResult result;
  if (!load(file, result, err)) return 1;
  out << file << ": ok, " << object_stream::rootClassName(result.root) << "\n";
  return 0;
}

int write(const std::string& file, std::istream& in, std::ostream& err) {
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    err << "savetool: standard input is not valid JSON\n";
    return 1;
  }
  const save_json::FromJsonResult result = save_json::fromJson(json);
  if (!result.ok()) {
    err << "savetool: " << result.error << "\n";
    return 1;
  }
  // Never leave a file behind that the game would turn away.
  std::string error;
  const auto bytes = save_file::encodeChecked(result.root, error);
  if (!bytes) {
    err << "savetool: the game could not read this back: " << error << "\n";
    return 1;
  }
  if (!engine::writeFileAtomically(file, *bytes, &error)) {
    err << "savetool: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 2) {
    if (args[0] == "dump") return dump(args[1], out, err);
    if (args[0] == "check") return check(args[1], out, err);
    if (args[0] == "write") return write(args[1], in, err);
  }
  err << kUsage;
  return 2;
}

}  // namespace save_tool
