/*
 * Finds the folder of compiled gettext catalogues, opens it at the first call in the process, and
 * sets the text language from the engine's RunContext at every call. The outcome of opening is
 * kept in a static, so after a failure later calls neither try again nor repeat the warning, but
 * still set the language.
 */
#include "content/catalogues.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/engine.h"
#include "engine/install_location.h"
#include "engine/log.h"
#include "engine/translation.h"
#include "game/core/language.h"
#include "game/core/run_context.h"

namespace content {

std::filesystem::path catalogueDirectory() {
  if (const char* env = std::getenv("SPACEGAME_LOCALE_DIR"); env && *env) return env;
  const std::string marker = std::string(languageCode(kLanguages[0])) + "/LC_MESSAGES";
  return engine::findShareDirectory("locale", marker);
}

void useCatalogues(engine::Engine& engine) {
  static const bool opened = [] {
    const std::filesystem::path dir = catalogueDirectory();
    std::error_code ec;
    const auto first = dir / languageCode(kLanguages[0]) / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
    // An empty folder has to be ruled out too: joined to the rest it gives a relative path, looked
    // up in the current folder.
    if (dir.empty() || !std::filesystem::is_regular_file(first, ec)) {
      engine::log::warning("texts: no catalogues beside the game (share/locale, or SPACEGAME_LOCALE_DIR); "
                           "every text shows in Turkish");
      return false;
    }
    std::string why;
    if (!engine::translation::open(kTextDomain, dir, &why)) {
      engine::log::warning("texts: the catalogues in " + dir.string() + " cannot be used (" + why +
                           "); every text shows in Turkish");
      return false;
    }
    return true;
  }();
  (void)opened;
  engine::translation::setLanguage(languageCode(RunContext::of(engine).language));
}

}  // namespace content
