#include "engine/translation.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <unistd.h>  // environ

// glibc's own: raising it makes gettext look its catalogues up again (after LANGUAGE changed).
extern "C" int _nl_msg_cat_cntr;

namespace engine::translation {

namespace {

struct State {
  std::string domain;  // empty: nothing translates
  std::string language;
  uint64_t generation = 1;
  bool inheritedKept = false;              // LANGUAGE as received is kept once, before the first change
  std::optional<std::string> inherited;   // and none when the game was started without it
};

State& translationState() {
  static State s;
  return s;
}

void changed() {
  ++_nl_msg_cat_cntr;
  ++translationState().generation;
}

}  // namespace

bool open(const std::string& domain, const std::filesystem::path& directory, std::string* why) {
  // gettext translates nothing while the messages' locale is "C", and a system may have made no
  // other locale but C.UTF-8 (which glibc's libc-bin always brings): the language itself is then
  // set through LANGUAGE, which gettext reads before any locale.
  if (!std::setlocale(LC_MESSAGES, "C.UTF-8") && !std::setlocale(LC_MESSAGES, "C.utf8")) {
    if (why) *why = "the C.UTF-8 locale is missing (glibc's libc-bin brings it)";
    return false;
  }
  if (!bindtextdomain(domain.c_str(), directory.c_str()) || !bind_textdomain_codeset(domain.c_str(), "UTF-8")) {
    if (why) *why = "gettext cannot bind the domain " + domain;
    return false;
  }
  // The system's own messages (strerror in the log) stay untranslated, as they were before.
  bindtextdomain("libc", directory.c_str());
  translationState().domain = domain;
  changed();
  return true;
}

void setLanguage(std::string_view code) {
  State& s = translationState();
  if (s.language == code) return;
  s.language = code;
  if (!s.inheritedKept) {
    if (const char* before = std::getenv("LANGUAGE")) s.inherited = before;
    s.inheritedKept = true;
  }
  setenv("LANGUAGE", s.language.c_str(), 1);
  changed();
}

const std::string& language() { return translationState().language; }

std::string translate(const std::string& msgid) {
  const State& s = translationState();
  if (s.domain.empty() || msgid.empty()) return msgid;  // "" would be the catalogue's header
  return dgettext(s.domain.c_str(), msgid.c_str());
}

uint64_t generation() { return translationState().generation; }

std::vector<std::string> receivedEnvironment() {
  const State& s = translationState();
  std::vector<std::string> out;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view e(*entry);
    if (s.inheritedKept && e.starts_with("LANGUAGE=")) continue;
    out.emplace_back(e);
  }
  if (s.inheritedKept && s.inherited) out.push_back("LANGUAGE=" + *s.inherited);
  return out;
}

}  // namespace engine::translation
