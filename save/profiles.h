#pragma once
// The children who play on one device: up to six profiles, each a picture (and a name a grown-up
// may type), each with its own progress, workshop files, coins and preferences.
//
// The first profile's files are the data directory's own, where they always were, so a data
// directory of an earlier version simply is the first profile. Every further profile keeps the
// same files in `profiles/<n>/`, numbered in the order they were made; a number is never used
// twice. The list lives in `profiles.json` in the data directory. Adding a profile writes the list
// first and then makes the folder; removing one writes the list first and then moves the folder
// into `profiles/removed/`. A kill between the two is finished when the list is next read, so no
// moment of it loses a child's files.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace profiles {

inline constexpr int kMostProfiles = 6;
inline constexpr int kFirstFolder = 1;                     // the data directory itself
inline constexpr const char* kListFile = "profiles.json";  // in the data directory
inline constexpr const char* kFolders = "profiles";        // profiles/<n>/ beside it
inline constexpr const char* kRemoved = "removed";         // profiles/removed/<n>/: what was removed
inline constexpr size_t kLongestName = 20;                 // characters of a typed name kept

struct Profile {
  int folder = kFirstFolder;  // its number: 1 the data directory, n profiles/<n>/
  int avatar = 0;             // which picture
  std::string name;           // "" until a grown-up names it
  bool operator==(const Profile&) const = default;
};

struct Roster {
  std::vector<Profile> profiles{Profile{}};  // in the order they were made; the first is folder 1
  int nextFolder = kFirstFolder + 1;         // the number the next profile gets
  bool operator==(const Roster&) const = default;
};

// The list's text, and back. parse() gives none (with `error`) for text that is not a list; a list
// is mended on reading: the first profile is always there and first, folders are unique, at most
// kMostProfiles, names cut to kLongestName, and `nextFolder` beyond every folder.
std::string format(const Roster& roster);
std::optional<Roster> parse(std::string_view text, std::string* error = nullptr);

// A name as it may be kept: well-formed UTF-8 only, no control or line-breaking characters, at
// most kLongestName characters. typeable() keeps the spaces at its ends (the grown-up may still be
// typing); cleanName() trims them, and "" means no name.
std::string typeable(std::string_view text);
std::string cleanName(std::string_view text);
// `text` without its last character.
void eraseLastCharacter(std::string& text);

// The folder of profile `folder` in `dataDirectory`.
std::filesystem::path folderOf(const std::filesystem::path& dataDirectory, int folder);

// Reads the list of `dataDirectory` and finishes what a kill left half done. No list: the first
// profile alone. A damaged list is kept aside and the profiles are found again from their folders.
Roster load(const std::filesystem::path& dataDirectory);
// Replaces the list (temporary file, fsync, rename); "" on success, else why.
std::string store(const std::filesystem::path& dataDirectory, const Roster& roster);

// The first picture of 0 .. avatarCount - 1 that no profile shows (0 when all are taken).
int nextFreeAvatar(const std::vector<Profile>& profiles, int avatarCount);

// The preference keys of the device rather than of a child: kept in the data directory's own file.
std::set<std::string, std::less<>> deviceKeys();

// The profiles of one game and the one playing. Every change is written at once.
class Profiles final : public engine::Service {
 public:
  explicit Profiles(engine::Engine& engine);
  static Profiles& of(engine::Engine& engine) { return engine.service<Profiles>(); }

  const std::vector<Profile>& all() const { return roster_.profiles; }
  int count() const { return static_cast<int>(roster_.profiles.size()); }
  // The profile at `place` (1 to count()), or null.
  const Profile* at(int place) const;
  const Profile* find(int folder) const;
  const Profile& current() const;
  bool full() const { return count() >= kMostProfiles; }
  // True once a profile was entered in this run (by the picker or the command line).
  bool chosen() const { return chosen_; }

  // Plays as the profile of `folder` from now on: its files and preferences. Call between scenes.
  bool enter(int folder);
  // Makes a new profile with `avatar`; its folder number, or none when full or not written.
  std::optional<int> add(int avatar, std::string name = {});
  // Removes a profile other than the first: its folder goes into profiles/removed/. The one playing
  // becomes the first profile when it is removed.
  bool remove(int folder);
  bool rename(int folder, std::string name);
  bool setAvatar(int folder, int avatar);

 private:
  bool save(const Roster& changed);

  Roster roster_;
  int current_ = kFirstFolder;
  bool chosen_ = false;
};

}  // namespace profiles
