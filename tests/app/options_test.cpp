// Command-line options and input scripts: what is accepted and how mistakes are reported.
#include <gtest/gtest.h>

#include "app/spacegame/options.h"
#include "engine/input_script.h"

namespace {

// Feeds argument lists to parseOptions and script texts to parseInputScript, then checks the
// parsed values or the reason for a refusal. Both parsers return an empty result on a mistake and
// write the message into the caller's `error`, so a test checks the result before it reads fields
// from it. The option tests also hold the help text to its width and its grouping. The script
// tests cover sorting by time, quoted text, and messages that name the line as written.
TEST(Options, ReadsEveryFlag) {
  std::string error;
  auto o = spacegame::parseOptions({"--headless", "--scene", "Space Scene", "--seconds", "12.5", "--seed", "42",
                                    "--data-dir", "/tmp/d", "--input", "in.txt", "--dump", "out.json",
                                    "--window-size", "800x600"},
                                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Space Scene");
  EXPECT_DOUBLE_EQ(*o->seconds, 12.5);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir->string(), "/tmp/d");
  EXPECT_EQ(o->windowWidth, 800);
  EXPECT_EQ(o->windowHeight, 600);
}

TEST(Options, WithoutASceneTheGameStartsAtTheSplash) {
  std::string error;
  auto o = spacegame::parseOptions({"--headless"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "Splash");
}

TEST(Options, RejectsMistakesWithAReason) {
  // Each list must fail by itself. 359x640 and 640x359 miss the minimum of 360 by one, once in
  // each orientation. "nan" and "inf" are spellings that C++ number conversions accept, so they
  // need a refusal of their own. `--headless=yes` gives a value to a flag that takes none, "TR"
  // shows that language codes are case-sensitive, and a word after `--` is still a stray argument.
  const std::vector<std::vector<std::string>> bad = {
      {"--seconds"}, {"--seconds", "soon"}, {"--seconds", "-1"}, {"--seed", "x"},
      {"--window-size", "big"}, {"--window-size", "10x10"}, {"--window-size", "359x640"}, {"--window-size", "640x359"}, {"--dump", ""}, {"--fly"},
      {"--autopilot-skill", "2"}, {"--autopilot-skill", "nan"}, {"--autopilot-report", ""},
      {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds=-inf"}, {"--headless=yes"}, {"stray"},
      {"--", "stray"}, {"-x"}, {"--scene="}, {"--language", "de"}, {"--language", "TR"}, {"--language="}};
  for (const auto& args : bad) {
    // A fresh string for each case, so that a message from an earlier one cannot pass for this
    // one's reason.
    std::string error;
    EXPECT_FALSE(spacegame::parseOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

// The shorter side counts, in either orientation: a portrait phone window is fine.
TEST(Options, AWindowFitsWhenItsShorterSideIsAtLeast360) {
  // 360x360 sits exactly on the limit, with both sides at the minimum.
  for (const char* size : {"360x640", "640x360", "360x360", "2560x1080"}) {
    std::string error;
    const auto o = spacegame::parseOptions({"--window-size", size}, error);
    ASSERT_TRUE(o) << size << ": " << error;
  }
}

TEST(Options, ValuesFollowAsTheNextArgumentOrAfterAnEqualsSign) {
  // All three forms must give the same options: the order does not matter, and a closing `--` with
  // nothing after it is accepted.
  const std::vector<std::vector<std::string>> forms = {
      {"--window-size", "800x600", "--scene", "Space Scene"},
      {"--window-size=800x600", "--scene=Space Scene"},
      {"--scene=Space Scene", "--window-size=800x600", "--"}};
  for (const auto& args : forms) {
    std::string error;
    const auto o = spacegame::parseOptions(args, error);
    ASSERT_TRUE(o) << args[0] << ": " << error;
    EXPECT_EQ(o->windowWidth, 800) << args[0];
    EXPECT_TRUE(o->windowSizeGiven);
    EXPECT_EQ(o->scene, "Space Scene") << args[0];
  }
  std::string error;
  // Only the message counts here, so the result is dropped. The name is cut at the equals sign,
  // leaving "=3" out of the message, and the next call must replace this text in the same string
  // rather than add to it.
  spacegame::parseOptions({"--frobnicate=3"}, error);
  EXPECT_EQ(error, "unknown option \"--frobnicate\" (see --help)");
  spacegame::parseOptions({"--seconds"}, error);
  EXPECT_EQ(error, "--seconds needs a value");
}

TEST(Options, HelpFitsEightyColumnsWithThePlayersOptionsFirst) {
  const std::string help = spacegame::usage();
  size_t start = 0;
  // The newline is not counted: a line that starts at 0 and has its newline at 80 is 80 long and
  // just fits.
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  const size_t players = help.find("Options for players:");
  const size_t scripts = help.find("Options for scripts and tests:");
  ASSERT_NE(players, std::string::npos);
  ASSERT_NE(scripts, std::string::npos);
  // find() gives the first mention, which must come before the scripts heading. An option that is
  // absent gives npos, the largest size_t, and fails as well.
  for (const char* option : {"--fullscreen", "--window-size", "--language", "--data-dir", "--help", "--version"})
    EXPECT_LT(help.find(option), scripts) << option;
  // The first mention must come after the heading, so none of these may be named among the
  // players' options.
  for (const char* option : {"--headless", "--input", "--monkey", "--stats-file", "--autopilot", "--fixed-step"})
    EXPECT_GT(help.find(option), scripts) << option;
  // Every option the parser knows is explained.
  for (const char* option : {"--scene ", "--list-scenes", "--seconds", "--seed", "--dump", "--screenshot",
                             "--scene-shots", "--spaceship-level", "--autopilot-skill", "--autopilot-report",
                             "--stats ", "--verbose"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(Options, TheLanguageIsOneTheGameSpeaksByItsCode) {
  std::string error;
  EXPECT_FALSE(spacegame::parseOptions({}, error)->language) << "none given: the saved or the system's choice";
  EXPECT_EQ(spacegame::parseOptions({"--language", "en"}, error)->language, Language::English);
  EXPECT_EQ(spacegame::parseOptions({"--language=tr"}, error)->language, Language::Turkish);
  // Only the code is taken, not the language's name, and the message quotes what was typed.
  EXPECT_FALSE(spacegame::parseOptions({"--language", "english"}, error));
  EXPECT_EQ(error, "--language takes tr or en, not \"english\"");
}

TEST(Options, TheAutopilotPlaysHeadlessWithItsSkill) {
  std::string error;
  auto o = spacegame::parseOptions({"--autopilot", "--autopilot-skill", "0.2", "--autopilot-report", "r.json"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->autopilot);
  // Not among the arguments above: asking for the autopilot switches it on.
  EXPECT_TRUE(o->headless);
  EXPECT_DOUBLE_EQ(o->autopilotSkill, 0.2);
  EXPECT_EQ(o->autopilotReport->string(), "r.json");
}

TEST(InputScript, ParsesCommandsInTimeOrder) {
  std::string error;
  // Written out of order on purpose: the parsed steps come at 0.5, 2, 3, 4, 5, 5.5 and 6 seconds.
  auto s = engine::parseInputScript(
      "# steer\n2 key-up left\n0.5 key-down left\n\n3 tap Pause Button\n4 touch 10 20\n"
      "6 finger-up 2 30.5 40\n5 finger-down 2 10 20\n5.5 finger-move 2 20 20\n",
      error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->size(), 7u);
  EXPECT_EQ((*s)[0].kind, engine::ScriptedInput::Kind::KeyDown);
  // Sorting keeps the line as written, and the comment line counts: "# steer" is 1, the key-up is
  // 2 and this key-down is 3.
  EXPECT_EQ((*s)[0].line, 3);
  // The name runs to the end of the line, so it may hold spaces without quotes.
  EXPECT_EQ((*s)[2].name, "Pause Button");
  EXPECT_EQ((*s)[3].point, (engine::Vec2{10, 20}));
  EXPECT_EQ((*s)[4].kind, engine::ScriptedInput::Kind::FingerDown);
  EXPECT_EQ((*s)[5].kind, engine::ScriptedInput::Kind::FingerMove);
  EXPECT_EQ((*s)[6].finger, 2);
  EXPECT_EQ((*s)[6].point, (engine::Vec2{30.5f, 40}));

  // Once C++ has read the literal, the script says "Ayşe \"Nur\\" in quotes: a backslash escapes a
  // quote or another backslash, which leaves one of each in the text. An empty pair of quotes is
  // valid and gives an empty name.
  auto typed = engine::parseInputScript("1 text \"Ayşe \\\"Nur\\\\\"\n2 backspace\n3 text \"\"\n", error);
  ASSERT_TRUE(typed) << error;
  ASSERT_EQ(typed->size(), 3u);
  EXPECT_EQ((*typed)[0].kind, engine::ScriptedInput::Kind::Text);
  EXPECT_EQ((*typed)[0].name, "Ayşe \"Nur\\");
  EXPECT_EQ((*typed)[1].kind, engine::ScriptedInput::Kind::Erase);
  EXPECT_EQ((*typed)[2].name, "");
}

TEST(InputScript, NamesTheLineOfAMistake) {
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"1 jump", "line 1: unknown command"},        {"\n\nsoon key-down left", "line 3: the time"},
      {"1 key-down shift", "line 1: unknown key"}, {"1 tap", "line 1: tap needs"},
      {"1 touch 5", "line 1: touch needs"},       {"-1 key-up left", "line 1: the time"},
      {"1 finger-down 1 5", "line 1: finger-down needs ID X Y"},
      {"1 finger-down -1 5 5", "line 1: finger-down needs ID X Y"},
      {"1 finger-down 1 5 5\n2 finger-down 1 6 6", "line 2: finger 1 is already down"},
      {"2 finger-up 4 5 5\n1 finger-down 4 5 5\n3 finger-move 4 1 1", "line 3: finger 4 is not down"},
      {"1 text Ayse", "line 1: text needs"},       {"1 text \"Ay\"se\"", "line 1: text needs"},
      {"1 text \"Ayse\\\"", "line 1: text needs"}, {"1 backspace 2", "line 1: backspace takes"}};
  for (const auto& [text, message] : bad) {
    std::string error;
    EXPECT_FALSE(engine::parseInputScript(text, error)) << text;
    // rfind from position 0 can match only at the very start, so each entry needs to hold just the
    // beginning of its message.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

}  // namespace
