#pragma once
// Texts shown to the player, in the language chosen, from gettext catalogues. Labels remember the
// msgid they show (engine::Text::setMessage) and translate it again when the language changes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A text of the catalogues, by its msgid as the code writes it: `N_("Mola")`.
struct Message {
  const char* id;
};

namespace translation {

/// Translates with the catalogues of `domain` in `directory` (`<directory>/<code>/LC_MESSAGES/<domain>.mo`)
/// from now on. False, with the reason, when this system cannot translate: texts then show as their msgids.
bool open(const std::string& domain, const std::filesystem::path& directory, std::string* why = nullptr);
/// Shows texts in the language of `code` ("tr", "en") from now on, whatever the system's locale.
void setLanguage(std::string_view code);
/// The code set last; empty before the first.
const std::string& language();
/// `msgid` in the current language; `msgid` itself where no catalogue translates it.
std::string translate(const std::string& msgid);
/// Rises at each change of language or catalogue: a label translated before it is out of date.
uint64_t generation();
/// The environment, as "NAME=value" entries, for a program the game starts (a browser): the one the
/// game received, with LANGUAGE as it was before setLanguage set it (or absent), so the child's
/// choice in the game never reaches the family's other programs.
std::vector<std::string> receivedEnvironment();

}  // namespace translation
}  // namespace engine

/// Marks a msgid for the template (xgettext's keyword) and makes it a message, shown translated.
constexpr engine::Message N_(const char* msgid) { return {msgid}; }
