// The texts the child sees: each one is a message of the catalogues' template, and each one, in
// each language, fits its widget on the smallest screen the game is laid out for.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/audio/clips.h"
#include "content/game_content.h"
#include "content/missions_list.h"
#include "engine/engine.h"
#include "engine/translation.h"
#include "engine/ui.h"
#include "game/core/language_choice.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_renderer.h"
#include "tests/support/fixtures.h"

namespace {

// The smallest window the interface is laid out for; every canvas scales by half there.
constexpr int kSmallW = 640, kSmallH = 360;

// A C string of the template, its escapes undone.
std::string unquoted(const std::string& line) {
  std::string out;
  const size_t open = line.find('"'), close = line.rfind('"');
  for (size_t i = open + 1; i < close; ++i) {
    if (line[i] == '\\' && i + 1 < close) {
      const char c = line[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += line[i];
    }
  }
  return out;
}

// Every msgid of the template the build extracted (po/spacegame.pot).
std::set<std::string> templateMessages() {
  std::ifstream in(SPACEGAME_POT);
  std::set<std::string> ids;
  std::string line, id;
  bool inId = false;
  while (std::getline(in, line)) {
    if (line.rfind("msgid ", 0) == 0) {
      id = unquoted(line);
      inId = true;
    } else if (inId && line.rfind("\"", 0) == 0) {
      id += unquoted(line);
    } else if (inId) {
      if (!id.empty()) ids.insert(id);
      inId = false;
    }
  }
  return ids;
}

// Words a child would read: a letter of any alphabet (numbers, "+" and "/" are no words).
bool hasWords(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

std::string pathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// An engine playing `scene` for a moment at the smallest screen, in `language`.
class SceneAt {
 public:
  SceneAt(const std::string& scene, Language language) {
    content::registerGameContent(game);
    setLanguage(game, language);
    EXPECT_TRUE(game.startWithScene(scene));
    for (int i = 0; i < 90; ++i) game.runFrame(testing_support::kFrame);
  }
  std::vector<engine::Text*> texts() { return game.findComponents<engine::Text>(true); }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 5, .screen = {kSmallW, kSmallH}}};
};

TEST(Texts, EveryTextShownToTheChildIsInTheTemplate) {
  const std::set<std::string> known = templateMessages();
  ASSERT_FALSE(known.empty()) << "no template at " SPACEGAME_POT;
  for (const std::string& scene : content::sceneNames()) {
    SceneAt at(scene, Language::Turkish);
    for (engine::Text* text : at.texts()) {
      const std::string where = scene + ": " + pathOf(text->object());
      if (text->message().empty())
        EXPECT_FALSE(hasWords(text->text())) << where << " shows \"" << text->text() << "\" without the catalogues";
      else
        EXPECT_TRUE(known.count(text->message())) << where << ": \"" << text->message() << "\" is not in the template";
    }
  }
  // What widgets show later: the guide's lines as captions, the badges' lines.
  for (const auto& [clip, line] : content::spokenLines())
    EXPECT_TRUE(known.count(line)) << "the line of " << clip << ": \"" << line << "\"";
  for (const content::MissionRow& mission : content::kMissions)
    EXPECT_TRUE(known.count(mission.badge.id)) << "the badge line \"" << mission.badge.id << "\"";
}

// A grown-up's switch on the settings card shows at once, on hidden panels too, and back again.
TEST(Texts, SwitchingTheLanguageRedrawsEveryText) {
  SceneAt at("Menu", Language::Turkish);
  engine::Text* badges = nullptr;
  for (engine::Text* text : at.texts())
    if (text->message() == "Rozetlerim") badges = text;
  ASSERT_NE(badges, nullptr);
  EXPECT_EQ(badges->text(), "Rozetlerim");
  setLanguage(at.game, Language::English);
  at.game.runFrame(testing_support::kFrame);
  EXPECT_EQ(badges->text(), "My Badges");
  const std::set<std::string> sameInBoth = {"Space Explorers", "Türkçe", "English", "Mars"};
  for (engine::Text* text : at.texts()) {
    if (text->message().empty() || sameInBoth.count(text->message())) continue;
    EXPECT_NE(text->text(), text->message()) << pathOf(text->object()) << " stayed in Turkish";
  }
  setLanguage(at.game, Language::Turkish);
  EXPECT_EQ(badges->text(), "Rozetlerim");
}

// Each language's texts, and each one drawn with DejaVu: every letter there, and room for it.
class Catalogue : public testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer) << SDL_GetError();
    ASSERT_TRUE(fonts.ready());
  }

  // Why `text` does not fit `widget` at the small screen: it is cut or overflows; empty when it fits.
  std::string cut(const engine::Text& widget, const std::string& text) {
    const engine::RectTransform* rect = widget.object().getComponent<engine::RectTransform>();
    if (!rect || text.empty()) return {};
    const engine::Canvas* canvas = widget.canvas();
    const float scale = canvas ? canvas->scaleFactor() : 0.5f;  // world labels: the same half as the canvases
    const float letters = widget.fontSize() * scale;
    const float boxW = rect->width() * scale, boxH = rect->height() * scale;
    const float fit = letters / static_cast<float>(engine::sdl::TextRenderer::fontSizeFor(letters));
    const int wrap = static_cast<int>(boxW / fit);
    if (widget.overflow() == engine::TextOverflow::Ellipsis)
      return fonts.fitLine(text, letters, wrap) == text ? std::string() : "cut short with an ellipsis";
    const engine::sdl::TextImage image = fonts.text(text, letters, wrap, 1);
    const float w = static_cast<float>(image.width) * fit, h = static_cast<float>(image.height) * fit;
    std::ostringstream why;
    if (w > boxW + 1) why << "a word is " << w << " px wide in a box of " << boxW << " px";
    else if (h > boxH + 1) why << "its lines are " << h << " px high in a box of " << boxH << " px";
    return why.str();
  }

  engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kSmallW, kSmallH, 32, SDL_PIXELFORMAT_ARGB8888)};
  engine::sdl::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
  engine::sdl::TextRenderer fonts{*renderer};
};

TEST_P(Catalogue, EveryTextFitsItsWidgetAt640x360) {
  for (const std::string& scene : content::sceneNames()) {
    SceneAt at(scene, GetParam());
    for (engine::Text* text : at.texts()) {
      if (text->message().empty()) continue;
      EXPECT_EQ(cut(*text, text->text()), "") << scene << ": " << pathOf(text->object()) << " \"" << text->text() << "\"";
    }
  }
}

// The widgets whose text changes as the game goes on, each with the longest text it may show.
TEST_P(Catalogue, TheLongestLineOfEachChangingWidgetFits) {
  struct Widget {
    const char* scene;
    const char* name;
    std::vector<std::string> messages;
  };
  std::vector<std::string> lines, badges;
  for (const auto& [clip, line] : content::spokenLines()) lines.push_back(line);
  for (const content::MissionRow& mission : content::kMissions) badges.emplace_back(mission.badge.id);
  const Widget widgets[] = {{"Menu", "Line", lines}, {"Space Scene", "Line", lines}, {"Space Scene", "BadgeText", badges}};
  for (const Widget& w : widgets) {
    SceneAt at(w.scene, GetParam());
    engine::Text* widget = nullptr;
    for (engine::Text* text : at.texts())
      if (text->object().name() == w.name) widget = text;
    ASSERT_NE(widget, nullptr) << w.scene << " has no " << w.name;
    std::string longest;
    for (const std::string& message : w.messages) {
      const std::string shown = engine::translation::translate(message);
      if (shown.size() > longest.size()) longest = shown;
    }
    EXPECT_EQ(cut(*widget, longest), "") << w.scene << ": " << w.name << " \"" << longest << "\"";
  }
}

// The caption shows what the guide says: each catalogue's line is the one its voice speaks.
TEST_P(Catalogue, TheCaptionOfEachLineIsWhatTheVoiceSays) {
  SceneAt at("Splash", GetParam());
  for (const content::SoundRow& row : content::soundTable()) {
    const std::string_view spoken = content::lineIn(row, GetParam());
    if (!*row.line || spoken.empty()) continue;
    EXPECT_EQ(engine::translation::translate(row.line), spoken)
        << row.clip << ": po/" << languageCode(GetParam()) << ".po and clips.cmake say different things";
  }
}

TEST_P(Catalogue, TheFontHasEveryLetterOfEveryText) {
  TTF_Font* font = TTF_OpenFont(SPACEGAME_FONT_FILE, 24);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  SceneAt at("Splash", GetParam());
  for (const std::string& id : templateMessages()) {
    const std::string text = engine::translation::translate(id);
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      uint32_t code = n == 1 ? c : c & (0x3F >> (n - 1));
      for (int k = 1; k < n && i + static_cast<size_t>(k) < text.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, code)) << "U+" << std::hex << code << " of \"" << text << "\"";
      i += static_cast<size_t>(n);
    }
  }
  TTF_CloseFont(font);
}

INSTANTIATE_TEST_SUITE_P(Languages, Catalogue, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                           return info.param == Language::Turkish ? std::string("Turkish") : std::string("English");
                         });

}  // namespace
