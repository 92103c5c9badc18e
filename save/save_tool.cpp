/*
 * Runs one savetool command per call and turns its outcome into an exit status. run() picks the
 * command from the number of words and the first word. dump and check share loadStream(), which
 * reads and decodes, while write goes the other way, from JSON through records to bytes. Output
 * goes to `out` and failures to `err`, but listProfiles() puts each save file's verdict in its
 * listing on `out`, bad ones included.
 */
#include "save/save_tool.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "engine/files.h"
#include "save/object_stream.h"
#include "save/profiles.h"
#include "save/save_file.h"
#include "save/save_json.h"

namespace save_tool {
namespace {

// Goes to `out` with status 0 when asked for, and to `err` with status 2 when the command line
// fits no command. The names and statuses listed here have to keep in step with run() and the
// commands below.
constexpr const char* kUsage = R"(Usage: savetool COMMAND FILE

Looks into the game's save files (GamePrefs.dat, spaceship.dat, market.list).
The first child's files are the data directory's own; each further child's are in
profiles/<n>/ there, listed in profiles.json.

Commands:
  dump FILE    print the file as JSON, with the records' own member names
  write FILE   write FILE from JSON read on standard input (as printed by dump);
               the root's "$class" (GameData, SpaceshipItem or List) chooses the kind of file;
               the old file is replaced only once the new one is complete
  check FILE   exit with 0 when FILE decodes, otherwise print why and exit with 1
  profiles DIR list the children of the data directory DIR: each one's place in the
               picker, folder, picture and name, and whether each save file decodes
               (exit with 1 when one does not); nothing is changed
  --help       show this text

Floats that are not finite appear as their bits, for example "0x7FC00000".
Exit status: 0 success, 1 the file does not decode or cannot be written, 2 bad command line.
)";

// Reads and decodes a file, reporting to `err` on failure.
bool loadStream(const std::string& file, object_stream::DecodeResult& result, std::ostream& err) {
  // `result` is only meaningful to the caller after a true return. A read failure is passed on as
  // worded; decode() sees nothing but bytes, so the file's name is put in front of its error here.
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

// The whole file is decoded before anything is printed, so a failure leaves `out` empty.
int dump(const std::string& file, std::ostream& out, std::ostream& err) {
  object_stream::DecodeResult result;
  if (!loadStream(file, result, err)) return 1;
  out << save_json::toJson(result.root).dump(2) << "\n";
  return 0;
}

// Decoding alone decides: the class found is printed but not compared with the file's name, so a
// market.list holding GameData passes as "ok, GameData".
int check(const std::string& file, std::ostream& out, std::ostream& err) {
  object_stream::DecodeResult result;
  if (!loadStream(file, result, err)) return 1;
  out << file << ": ok, " << object_stream::rootClassName(result.root) << "\n";
  return 0;
}

// The target file is not touched until parsing, conversion and the trial encoding have all
// succeeded; any failure before that returns 1 with the old file as it was.
int write(const std::string& file, std::istream& in, std::ostream& err) {
  // With exceptions off, bad input gives a discarded value instead of a throw, which is why
  // is_discarded() has to be asked before `json` is used.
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

// A damaged list stops the command before any child is printed. A damaged save file only sets the
// status to 1, so the rest of the listing still appears. With no list file the roster stays as
// default-constructed.
int listProfiles(const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::filesystem::path data(dir);
  std::error_code ec;
  // The error_code forms return false instead of throwing, so a path that is missing or cannot be
  // looked at ends in this same message.
  if (!std::filesystem::is_directory(data, ec)) {
    err << "savetool: " << dir << " is not a folder\n";
    return 1;
  }
  profiles::Roster roster;
  const std::filesystem::path listFile = data / profiles::kListFile;
  if (std::filesystem::exists(listFile, ec)) {
    std::string error;
    const auto bytes = save_file::read(listFile, error);
    // The view borrows the bytes without copying them. When the read failed, `error` already holds
    // its reason and parsing is skipped, so one test below covers both failures.
    const auto parsed = bytes ? profiles::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error)
                              : std::nullopt;
    if (!parsed) {
      err << "savetool: " << listFile.string() << ": " << error << " (the game finds the children again from their folders)\n";
      return 1;
    }
    roster = *parsed;
  }
  int status = 0;
  for (size_t i = 0; i < roster.profiles.size(); ++i) {
    const profiles::Profile& p = roster.profiles[i];
    const std::filesystem::path folder = profiles::folderOf(data, p.folder);
    // The place counts from 1 and is separate from the folder number: the entry at index 0 prints
    // as Profile1 whatever its folder is.
    out << "Profile" << i + 1 << ": folder " << p.folder << " (" << folder.string() << "), picture " << p.avatar
        << (p.name.empty() ? std::string() : ", \"" + p.name + "\"") << "\n";
    for (const char* name : {"GamePrefs.dat", "spaceship.dat", "market.list"}) {
      const std::filesystem::path file = folder / name;
      out << "  " << name << ": ";
      // A file that does not exist yet is no failure and leaves the status alone.
      if (!std::filesystem::exists(file, ec)) {
        out << "none yet\n";
        continue;
      }
      std::string error;
      const auto bytes = save_file::read(file, error);
      // The default result only fills the gap when there are no bytes; `bytes` is tested before
      // ok() below so that it cannot pass for a decoded file.
      const object_stream::DecodeResult decoded = bytes ? object_stream::decode(*bytes) : object_stream::DecodeResult{};
      if (bytes && decoded.ok()) {
        out << "ok, " << object_stream::rootClassName(decoded.root) << "\n";
      } else {
        out << "does not decode: " << (bytes ? decoded.error : error) << "\n";
        status = 1;
      }
    }
  }
  out << "next folder: " << roster.nextFolder << "\n";
  return status;
}

}  // namespace

// Word counts must match exactly: "dump" alone gets the usage and 2, while "dump --help" tries to
// read a file named "--help".
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 2) {
    if (args[0] == "dump") return dump(args[1], out, err);
    if (args[0] == "check") return check(args[1], out, err);
    if (args[0] == "write") return write(args[1], in, err);
    if (args[0] == "profiles") return listProfiles(args[1], out, err);
  }
  err << kUsage;
  return 2;
}

}  // namespace save_tool
