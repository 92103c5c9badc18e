#pragma once
// The gettext catalogues of the texts shown to the child: po/CODE.po, compiled at the build.

#include <filesystem>

namespace engine {
class Engine;
}

namespace content {

/// The gettext domain of the game's texts.
inline constexpr const char* kTextDomain = "spacegame";

/// Where the catalogues lie: `SPACEGAME_LOCALE_DIR`, else `../share/locale` of the program (an
/// installed prefix or a build folder laid out the same way); empty when neither holds them.
std::filesystem::path catalogueDirectory();

/// Opens the catalogues (once a process; a system that cannot translate is said once in the log)
/// and shows texts in `engine`'s run language from now on.
void useCatalogues(engine::Engine& engine);

}  // namespace content
