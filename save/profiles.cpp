/*
 * Keeps the list of player profiles, each tied to a numbered folder, except that kFirstFolder
 * stands for the data directory itself. Text from disk goes through parse() and mend() into a
 * Roster, then finishHalfDone() brings the folders into line with it. Profiles makes its changes
 * on a copy of roster_, and save() writes that copy before it replaces the one in memory. The list
 * is thus written before a folder is made or moved, so the next load() can complete an interrupted
 * change. With an empty data directory no list is read or written, and changes live in memory
 * alone.
 */
#include "save/profiles.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/printable.h"
#include "save/preference_keys.h"

namespace profiles {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// `text` with every byte that is not part of well-formed UTF-8 left out.
std::string wellFormed(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t length = engine::decodeUtf8(text.substr(at), cp);
    if (length > 0) out.append(text.substr(at, length));
    // A length of 0 marks a byte that does not decode; stepping over it singly keeps the loop
    // moving. The bytes 'a', FF, 'b' come out as "ab".
    at += std::max<size_t>(length, 1);
  }
  return out;
}

// The folder number a name under profiles/ stands for ("7", or "7-2" for a second removed 7).
std::optional<int> numberOf(const std::string& name) {
  int n = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // from_chars stops at the first character that is not a digit, so the rest of the name has to be
  // checked: "7" and "7-2" give 7, while "7x" and a number too large for int give nothing.
  if (ec != std::errc{} || n <= kFirstFolder || (end != name.data() + name.size() && *end != '-')) return std::nullopt;
  return n;
}

// The numbered folders under `dir`, in order of number.
std::vector<int> numberedFolders(const fs::path& dir, bool exact) {
  std::vector<int> found;
  std::error_code ec;
  // The error_code overloads make a missing or unreadable directory give an empty list instead of
  // an exception.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto n = numberOf(name);
    // With `exact`, the name must be the number's plain spelling: "07" and "7-2" both read as 7,
    // but only "7" passes. Without it, one number may be found several times.
    if (n && (!exact || name == std::to_string(*n)) && it->is_directory(ec)) found.push_back(*n);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Sets the rules the rest relies on: the first profile exists and leads the list, folder numbers
// are unique (the earliest entry wins), avatars are not negative, names are clean, and nextFolder
// lies above every listed folder. A list without a first profile gets a default one.
void mend(Roster& roster) {
  std::vector<Profile> kept;
  std::set<int> seen;
  Profile first;
  for (Profile& p : roster.profiles) {
    p.avatar = std::max(p.avatar, 0);
    p.name = cleanName(p.name);
    if (p.folder == kFirstFolder) {
      if (seen.insert(p.folder).second) first = p;
    } else if (p.folder > kFirstFolder && seen.insert(p.folder).second) {
      kept.push_back(std::move(p));
    }
  }
  kept.insert(kept.begin(), first);
  // The cut comes after the first profile is put in front, so that one is kept and the entries at
  // the end are dropped.
  if (kept.size() > static_cast<size_t>(kMostProfiles)) kept.resize(kMostProfiles);
  roster.profiles = std::move(kept);
  for (const Profile& p : roster.profiles) roster.nextFolder = std::max(roster.nextFolder, p.folder + 1);
}

// What a kill between writing the list and moving the folders left: listed folders that are
// missing are made, and numbered folders no longer listed go into profiles/removed/.
void finishHalfDone(const fs::path& dataDirectory, Roster& roster) {
  const fs::path folders = dataDirectory / kFolders;
  // Numbers in the removed folder count as used too, so a new profile does not take the number of
  // an old one: a "7-2" there raises nextFolder to at least 8.
  for (const int n : numberedFolders(folders / kRemoved, false)) roster.nextFolder = std::max(roster.nextFolder, n + 1);
  for (const int n : numberedFolders(folders, true)) {
    roster.nextFolder = std::max(roster.nextFolder, n + 1);
    const bool listed = std::any_of(roster.profiles.begin(), roster.profiles.end(), [n](const Profile& p) { return p.folder == n; });
    if (listed) continue;
    fs::path to = folders / kRemoved / std::to_string(n);
    std::error_code ec;
    // Finds a free name, so an earlier removed folder is not overwritten: if "7" is taken it tries
    // "7-2", then "7-3". symlink_status does not follow links, so a dangling link also counts as
    // taken.
    for (int k = 2; fs::symlink_status(to, ec).type() != fs::file_type::not_found; ++k)
      to = folders / kRemoved / (std::to_string(n) + "-" + std::to_string(k));
    std::string error;
    if (engine::moveDurably(folders / std::to_string(n), to, &error))
      engine::log::info("profiles: the removed profile " + std::to_string(n) + " is kept in " + to.string());
    else
      engine::log::warning("profiles: " + error);
  }
  for (const Profile& p : roster.profiles) {
    std::string error;
    if (p.folder != kFirstFolder && !engine::makeFolderDurably(folderOf(dataDirectory, p.folder), &error))
      engine::log::warning("profiles: " + error);
  }
}

}  // namespace

// Keeps up to kLongestName characters, counted as code points and not bytes. Malformed bytes and
// characters refused by breaksOrDisguises() are skipped without counting towards the limit.
std::string typeable(std::string_view text) {
  std::string out;
  size_t characters = 0;
  for (size_t at = 0; at < text.size() && characters < kLongestName;) {
    char32_t cp = 0;
    const size_t length = engine::decodeUtf8(text.substr(at), cp);
    if (length > 0 && !engine::breaksOrDisguises(cp)) {
      out.append(text.substr(at, length));
      ++characters;
    }
    at += std::max<size_t>(length, 1);
  }
  return out;
}

// Trims spaces after typeable() has cut the text, so leading spaces use up part of the length
// limit. Text with nothing but spaces gives an empty name.
std::string cleanName(std::string_view text) {
  std::string name = typeable(text);
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Steps back over UTF-8 continuation bytes (10xxxxxx), then drops the lead byte before them. For
// "é", bytes C3 A9, `end` goes from 2 to 1 and the text is resized to 0. Empty text stays empty.
void eraseLastCharacter(std::string& text) {
  size_t end = text.size();
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
  text.resize(end > 0 ? end - 1 : 0);
}

std::string format(const Roster& roster) {
  json list = json::array();
  for (const Profile& p : roster.profiles) list.push_back({{"folder", p.folder}, {"avatar", p.avatar}, {"name", p.name}});
  const json doc = {{"version", 1}, {"nextFolder", roster.nextFolder}, {"profiles", list}};
  // The replace handler substitutes malformed UTF-8 in a name; the default handler would throw.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<Roster> parse(std::string_view text, std::string* error) {
  // A list edited by hand may hold a name that is not UTF-8: that name loses its stray bytes, and
  // the children keep their pictures and folders.
  const std::string mended = wellFormed(text);
  if (mended.size() != text.size()) engine::log::warning("profiles: the list holds bytes that are not UTF-8; they are left out");
  // With exceptions off, a syntax error gives a discarded value, which the check below turns into
  // a refusal.
  const json doc = json::parse(mended.begin(), mended.end(), nullptr, /*allow_exceptions=*/false);
  const auto refuse = [&](const char* why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (doc.is_discarded() || !doc.is_object()) return refuse("not JSON");
  const auto list = doc.find("profiles");
  if (list == doc.end() || !list->is_array()) return refuse("no list of profiles");
  Roster roster;
  roster.profiles.clear();
  // Reads a whole number from 0 to 2^30 - 1. A missing key, a fraction such as 1.5, text or a
  // number outside that range gives the fallback, so the cast to int and the later `+ 1` cannot
  // overflow.
  const auto whole = [](const json& o, const char* key, int fallback) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < (1 << 30)
               ? static_cast<int>(it->get<int64_t>())
               : fallback;
  };
  // One bad entry does not cost the others: it is skipped, and only a document without a profiles
  // array is refused as a whole.
  for (const json& entry : *list) {
    if (!entry.is_object()) continue;
    Profile p;
    p.folder = whole(entry, "folder", -1);
    p.avatar = whole(entry, "avatar", 0);
    if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) p.name = name->get<std::string>();
    if (p.folder >= kFirstFolder) roster.profiles.push_back(std::move(p));
  }
  roster.nextFolder = whole(doc, "nextFolder", kFirstFolder + 1);
  mend(roster);
  return roster;
}

fs::path folderOf(const fs::path& dataDirectory, int folder) {
  if (folder == kFirstFolder || dataDirectory.empty()) return dataDirectory;
  return dataDirectory / kFolders / std::to_string(folder);
}

// A list that parses is taken at its word; folders are searched to rebuild the profiles only when
// reading or parsing fails. finishHalfDone() runs last because it needs the final list to tell
// which folders are still wanted.
Roster load(const fs::path& dataDirectory) {
  Roster roster;
  if (dataDirectory.empty()) return roster;
  const fs::path file = dataDirectory / kListFile;
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
    std::string error;
    engine::ReadFailure why = engine::ReadFailure::None;
    std::optional<Roster> read;
    if (const auto bytes = engine::readFile(file, &error, size_t{1} << 20, &why))
      read = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (read) {
      roster = std::move(*read);
    } else {
      // The children's folders are all still there: they are found again, in the order made.
      if (why != engine::ReadFailure::Unreadable) engine::keepDamagedCopy(file);
      // The names are lost with the list, so they come back empty, and each profile's avatar is
      // its place counted from 0.
      for (const int n : numberedFolders(dataDirectory / kFolders, true))
        roster.profiles.push_back({n, static_cast<int>(roster.profiles.size()), ""});
      mend(roster);
      engine::log::warning("profiles: " + file.string() + " could not be read (" + error + "); " +
                           std::to_string(roster.profiles.size()) + " profiles found from their folders");
      // Only a list that can be replaced is: a read error says nothing of what the file holds.
      if (why != engine::ReadFailure::Unreadable) store(dataDirectory, roster);
    }
  }
  finishHalfDone(dataDirectory, roster);
  return roster;
}

// Returns the error text, empty on success. An empty data directory counts as success, which lets
// save() go on to change the roster in memory.
std::string store(const fs::path& dataDirectory, const Roster& roster) {
  if (dataDirectory.empty()) return "";
  const std::string text = format(roster);
  std::string error;
  if (!engine::writeFileAtomically(dataDirectory / kListFile, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error))
    return error;
  return "";
}

// Gives the lowest avatar no profile uses: with 0, 1 and 3 taken it is 2. When all are taken, or
// avatarCount is 0, the answer is 0 and avatars repeat.
int nextFreeAvatar(const std::vector<Profile>& profiles, int avatarCount) {
  for (int a = 0; a < avatarCount; ++a)
    if (std::none_of(profiles.begin(), profiles.end(), [a](const Profile& p) { return p.avatar == a; })) return a;
  return 0;
}

// enter() hands these keys to the engine at a profile switch. The coin balance and the exhaust
// colour are not among them.
std::set<std::string, std::less<>> deviceKeys() {
  namespace keys = preference_keys;
  return {keys::kSound,   keys::kMusic,   keys::kCaptions,   keys::kLanguage, keys::kWindowWidth,
          keys::kWindowHeight, keys::kWindowX, keys::kWindowY, keys::kFullscreen};
}

// ---- Profiles ----

Profiles::Profiles(engine::Engine& engine) : Service(engine), roster_(load(engine.dataDirectory())) {}

// Places count from 1, so place 1 is the first profile. The pointer leads into roster_ and must
// not be kept across a change to the list, because save() replaces the roster.
const Profile* Profiles::at(int place) const {
  return place >= 1 && place <= count() ? &roster_.profiles[static_cast<size_t>(place - 1)] : nullptr;
}

const Profile* Profiles::find(int folder) const {
  const auto it = std::find_if(roster_.profiles.begin(), roster_.profiles.end(), [folder](const Profile& p) { return p.folder == folder; });
  return it == roster_.profiles.end() ? nullptr : &*it;
}

// Falls back to the first profile when current_ is not listed. The list is not empty then, since
// mend() puts a first profile in and remove() refuses to take it out.
const Profile& Profiles::current() const {
  const Profile* p = find(current_);
  return p ? *p : roster_.profiles.front();
}

// An unknown folder is refused before anything changes. The preference rules are set after the
// directory switch, so they apply to the store that prefs() returns from then on.
bool Profiles::enter(int folder) {
  if (!find(folder)) return false;
  current_ = folder;
  chosen_ = true;
  engine().useProfileDirectory(folderOf(engine().dataDirectory(), folder), deviceKeys());
  preference_keys::guardPreferences(engine().prefs());
  engine::log::info("profiles: playing as profile " + std::to_string(folder));
  return true;
}

// Writes first and replaces roster_ only on success, so after a failed write memory still holds
// the earlier list.
bool Profiles::save(const Roster& changed) {
  const std::string error = store(engine().dataDirectory(), changed);
  if (!error.empty()) {
    engine::log::error("profiles: the list could not be saved (" + error + "); nothing changed");
    return false;
  }
  roster_ = changed;
  return true;
}

// The number is taken from the copy, so a failed save does not use it up. With nextFolder at 5,
// the new profile gets folder 5 and the saved list says 6. A folder that cannot be made is only
// logged, and the profile still counts as added.
std::optional<int> Profiles::add(int avatar, std::string name) {
  if (full()) return std::nullopt;
  Roster changed = roster_;
  const int folder = changed.nextFolder++;
  changed.profiles.push_back({folder, std::max(avatar, 0), cleanName(name)});
  if (!save(changed)) return std::nullopt;
  // The list holds it now; a kill before the folder is made leaves that to the next start.
  std::string error;
  if (!engine().dataDirectory().empty() && !engine::makeFolderDurably(folderOf(engine().dataDirectory(), folder), &error))
    engine::log::warning("profiles: " + error);
  engine::log::info("profiles: added profile " + std::to_string(folder));
  return folder;
}

// The first profile cannot be removed, as its folder is the data directory itself. A failed folder
// move is only logged and still returns true; the next load() tries it again.
bool Profiles::remove(int folder) {
  if (folder == kFirstFolder || !find(folder)) return false;
  Roster changed = roster_;
  std::erase_if(changed.profiles, [folder](const Profile& p) { return p.folder == folder; });
  // Leaves the profile before its folder is moved away. The first profile stays current even if
  // the save below fails.
  if (current_ == folder) enter(kFirstFolder);
  if (!save(changed)) return false;
  // The list no longer holds it; finishing the move is the same work as after a kill.
  if (!engine().dataDirectory().empty()) finishHalfDone(engine().dataDirectory(), roster_);
  engine::log::info("profiles: removed profile " + std::to_string(folder));
  return true;
}

// False means either an unknown folder or a failed save. A name that cleans to nothing is stored
// as empty.
bool Profiles::rename(int folder, std::string name) {
  Roster changed = roster_;
  for (Profile& p : changed.profiles)
    if (p.folder == folder) {
      p.name = cleanName(name);
      return save(changed);
    }
  return false;
}

// Negative avatars become 0; there is no upper bound here, so the caller has to keep to the
// avatars that exist.
bool Profiles::setAvatar(int folder, int avatar) {
  Roster changed = roster_;
  for (Profile& p : changed.profiles)
    if (p.folder == folder) {
      p.avatar = std::max(avatar, 0);
      return save(changed);
    }
  return false;
}

}  // namespace profiles
