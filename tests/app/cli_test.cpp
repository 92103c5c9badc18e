// Real runs of spacegame: exit codes, the dump, and what a bad input file says.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/fixtures.h"

namespace {

// A status of -1 means that the shell could not be started or did not exit normally, so it cannot
// be mistaken for one of the game's own codes.
struct Outcome {
  int status;
  std::string output;  // standard output and error together
};

// Runs a shell command line; GAME in it stands for the game's binary, in Turkish whatever the
// machine's language, so that what a run keeps and dumps does not depend on it.
Outcome runShell(const std::string& line) {
  // The quotes keep a path with spaces as one word. The language comes first, so a test's own
  // options follow it.
  const std::string game = std::string("'") + SPACEGAME_BINARY + "' --language tr";
  std::string command = line;
  // A word of its own: SPACEGAME_DATA_DIR stays a variable's name.
  for (size_t at = 0; (at = command.find("GAME", at)) != std::string::npos;) {
    // In "SPACEGAME_DATA_DIR" the match at 5 follows an E and is skipped; in "env GAME --help" it
    // follows a space and is replaced. Only the character before is looked at.
    const bool inWord = at > 0 && (std::isalnum(static_cast<unsigned char>(command[at - 1])) || command[at - 1] == '_');
    if (inWord) {
      at += 4;
      continue;
    }
    command.replace(at, 4, game);
    // Steps over the inserted text, so a binary whose own path contains GAME is not expanded
    // again.
    at += game.size();
  }
  std::string out;
  // popen() captures standard output only; a command whose errors matter has to carry its own
  // 2>&1, as run() adds.
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Called once the output has been read to its end. The result is a wait status, not an exit
  // code, and holds a code only if the shell exited normally.
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Outcome run(const std::string& args) { return runShell("GAME " + args + " 2>&1"); }

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own data folder.
class Cli : public ::testing::Test {
 protected:
  // Returns the path in single quotes, ready for a shell line. The stream is a temporary, closed
  // at the end of its statement, so the text is on disk before a game is started.
  std::string write(const std::string& name, const std::string& text) {
    const auto path = dir.path() / name;
    std::ofstream(path) << text;
    return "'" + path.string() + "'";
  }
  // Ends in a space so that further options can be appended directly.
  std::string flight() { return "--headless --scene 'Space Scene' --seed 4 --data-dir '" + dir.path().string() + "' "; }
  testing_support::TempDir dir;
};

TEST_F(Cli, HelpAndBadOptions) {
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  const Outcome bad = run("--frobnicate");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("unknown option"), std::string::npos);
  const Outcome scene = run("--headless --scene Nowhere --data-dir '" + dir.path().string() + "'");
  EXPECT_EQ(scene.status, 2);
  EXPECT_NE(scene.output.find("Space Scene"), std::string::npos) << "lists the scenes there are";
}

TEST_F(Cli, VersionAndAHelpThatCannotBeWrittenFails) {
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can only match at the very start, so this is a prefix check. The version
  // is a string literal joined on by the compiler.
  EXPECT_EQ(version.output.rfind("spacegame (Space Explorers) " SPACEGAME_VERSION "\n", 0), 0u) << version.output;
  // The order of redirections matters: standard error is sent to the pipe first, then standard
  // output alone to /dev/full, where writes fail for lack of space. The other way round, the
  // message would be lost too.
  const Outcome full = runShell("GAME --help 2>&1 >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;
}

TEST_F(Cli, BadArgumentsCreateNothing) {
  const std::string data = (dir.path() / "fresh").string();
  // Covers a name that does not exist, a file that cannot be opened, numbers that parse but are
  // not finite, both ways of giving a value, and a second --language after the one runShell()
  // adds.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--scene Nope", "there is no scene named \"Nope\""},
      {"--input /nonexistent", "cannot open /nonexistent: No such file or directory"},
      {"--seconds nan", "--seconds takes a number"},
      {"--seconds=inf", "--seconds takes a number"},
      {"--language de", "spacegame: --language takes tr or en, not \"de\""}};
  for (const auto& [args, message] : cases) {
    const Outcome r = run("--headless --data-dir '" + data + "' " + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.output.find(message), std::string::npos) << args << ": " << r.output;
    // All cases share one path that is never created beforehand, so the folder must still be
    // absent after each of them.
    EXPECT_FALSE(std::filesystem::exists(data)) << args << " made the data folder";
  }
}

TEST_F(Cli, WithoutAUsableHomeNothingIsKeptAndItSaysSoOnce) {
  // The first case removes both variables, the second gives them relative paths.
  const std::vector<std::string> homes = {"-u HOME -u XDG_DATA_HOME", "HOME=relative XDG_DATA_HOME=also"};
  for (const std::string& home : homes) {
    // Starts in the empty temporary folder, so a relative home that was used after all would leave
    // something there for the is_empty() check to find. SPACEGAME_DATA_DIR is removed so that the
    // tester's own setting cannot supply a folder.
    const Outcome r = runShell("cd '" + dir.path().string() + "' && env -u SPACEGAME_DATA_DIR " + home +
                               " GAME --headless --scene 'Space Scene' --seconds 2 2>&1");
    EXPECT_EQ(r.status, 0) << home << ": " << r.output;
    EXPECT_EQ(countOf(r.output, "will not be kept"), 1) << home << ": " << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << home << ": nothing lands in the current folder";
  }
}

TEST_F(Cli, ScriptedFlightDumpsTheStateAndTheCoins) {
  // Holds left for one second, from 0.5 to 1.5, well before the dump at the end of the five
  // seconds.
  const std::string input = write("in.txt", "0.5 key-down left\n1.5 key-up left\n2 tap TurboButton\n");
  const auto dump = dir.path() / "state.json";
  const Outcome r = run(flight() + "--seconds 5 --input " + input + " --dump '" + dump.string() + "'");
  // Has to be an ASSERT: without a successful run there may be no dump to parse.
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["scene"], "Space Scene");
  // The checks inside the loop do not run if the rocket is missing from the dump, so its presence
  // is checked separately.
  bool rocketSeen = false;
  for (const auto& o : doc["objects"])
    if (o["path"] == "World/Rocket") {
      rocketSeen = true;
      EXPECT_TRUE(o["active"].get<bool>());
      EXPECT_NE(o["eulerZ"].get<float>(), 0.0f) << "the left turn happened";
    }
  EXPECT_TRUE(rocketSeen);
  EXPECT_TRUE(doc["preferences"].is_object());
}

TEST_F(Cli, AHeadlessScreenshotIsDrawnAtTheWindowSizeAndTheDumpLeavesTheSceneryOut) {
  const auto shot = dir.path() / "flight.png", dump = dir.path() / "state.json";
  const Outcome r = run(flight() + "--seconds 2 --window-size 640x360 --screenshot '" + shot.string() + "' --dump '" +
                        dump.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream png(shot, std::ios::binary);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // width and height of 4 each.
  std::string head(24, '\0');
  ASSERT_TRUE(png.read(head.data(), 24)) << "no picture";
  // A PNG's width and height are the big-endian words at bytes 16 and 20.
  auto word = [&](int at) {
    uint32_t v = 0;
    // For 640 the bytes are 00 00 02 80, and 2 * 256 + 128 gives it back. Without the unsigned
    // cast, 80 could be sign-extended and overwrite the higher bytes with ones.
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[static_cast<size_t>(at + i)]);
    return v;
  };
  EXPECT_EQ(head.substr(1, 3), "PNG");
  EXPECT_EQ(word(16), 640u);
  EXPECT_EQ(word(20), 360u);
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  for (const auto& o : doc["objects"])
    EXPECT_EQ(o["path"].get<std::string>().find("StarryBackdrop"), std::string::npos) << "the starry backdrop is scenery";
}

TEST_F(Cli, InputMistakesNameTheirLine) {
  // A malformed script counts as a bad command line and gives 2. The unknown button in the next
  // run is well formed and gives 1.
  const Outcome parse = run(flight() + "--seconds 1 --input " + write("bad.txt", "0.5 key-down left\n1 wiggle\n"));
  EXPECT_EQ(parse.status, 2);
  EXPECT_NE(parse.output.find("line 2: unknown command \"wiggle\""), std::string::npos) << parse.output;
  const Outcome name = run(flight() + "--seconds 2 --input " + write("name.txt", "0.5 tap NoSuchButton\n"));
  EXPECT_EQ(name.status, 1);
  EXPECT_NE(name.output.find("line 1: there is no on-screen object named \"NoSuchButton\""), std::string::npos)
      << name.output;
  EXPECT_EQ(run(flight() + "--seconds 1 --input '/no/such/file'").status, 2);
}

// A file that cannot be opened gives an empty string, so the searches that follow fail with their
// own messages.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


TEST_F(Cli, StandardErrorShowsProblemsTheLogFileShowsEverything) {
  // A damaged preference store is read after the log file opens, so its warning is in the file.
  write("preferences.json", "{ not json");
  const Outcome quiet = run(flight() + "--seconds 2");
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_NE(quiet.output.find("spacegame: seed 4, data in "), std::string::npos) << "the start line";
  EXPECT_NE(quiet.output.find("warning: preferences: "), std::string::npos) << quiet.output;
  // The progress store's info line for a missing file is "3".
  EXPECT_EQ(quiet.output.find("\n3\n"), std::string::npos) << "info lines stay off the terminal";

  const std::string log = readText(dir.path() / "spacegame.log");
  EXPECT_NE(log.find("[0.000 s, frame 0] spacegame: seed 4"), std::string::npos) << log.substr(0, 300);
  // An ASSERT because the order check below would pass by itself if the warning were missing: npos
  // is greater than any position.
  ASSERT_NE(log.find("warning: preferences: "), std::string::npos) << "the log opens before the store is read";
  EXPECT_LT(log.find("spacegame: seed 4"), log.find("warning: preferences: "));
  EXPECT_NE(log.find(" s, frame "), std::string::npos);
  // In the file a stamp ending in "]" stands before the text, so the bare "\n3\n" looked for on
  // the terminal would not match here.
  EXPECT_GT(countOf(log, "] 3\n"), 0) << "every line goes to the file, stamped";

  std::filesystem::remove(dir.path() / "GamePrefs.dat");  // so the store says "3" again
  const Outcome verbose = run(flight() + "--seconds 2 --verbose");
  EXPECT_NE(verbose.output.find("\n3\n"), std::string::npos) << "--verbose shows every line";
}

TEST_F(Cli, AnUnusableDataDirectoryIsNamedOnceAndTheGamePlaysOn) {
  write("in-the-way", "a file, not a folder");
  // The parent of this path is a regular file, so the folder cannot be created whatever the user's
  // permissions are, which would not hold for a merely read-only folder.
  const std::string blocked = (dir.path() / "in-the-way" / "data").string();
  const Outcome r = run("--headless --scene 'Space Scene' --seed 4 --seconds 3 --data-dir '" + blocked + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countOf(r.output, "warning: spacegame: the data directory " + blocked + " cannot be used: "), 1)
      << r.output;
  EXPECT_NE(r.output.find("Not a directory"), std::string::npos) << "the reason";
}

TEST_F(Cli, StatsPrintFramesPerSecondAndTheSlowFrames) {
  const Outcome r = run(flight() + "--seconds 1 --stats");
  ASSERT_EQ(r.status, 0) << r.output;
  // One second of headless play is 60 frames, so the count is exact and does not depend on the
  // machine's speed.
  EXPECT_NE(r.output.find("stats: 60 frames, "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("99th percentile frame time"), std::string::npos);
}

}  // namespace

namespace {

// Two games on one data folder would write each other's older files back: the second does not start.
TEST_F(Cli, ASecondGameOnTheSameDataFolderDoesNotStart) {
  const std::string data = "'" + dir.path().string() + "'";
  // The first game runs in the background with its output thrown away, and the second starts only
  // once the lock file exists. The first is then killed outright, with no chance to tidy up, and
  // waited for, so that it is gone before the third start tries the same folder.
  const Outcome r = runShell("GAME --headless --scene Menu --seconds 100000 --data-dir " + data +
                             " >/dev/null 2>&1 & first=$!; while [ ! -e " + data +
                             "/spacegame.lock ]; do sleep 0.05; done; GAME --headless --scene Menu --seconds 1 --data-dir " +
                             data + " 2>&1; echo \"status $?\"; kill -KILL $first; wait $first 2>/dev/null; GAME --headless "
                             "--scene Menu --seconds 1 --data-dir " + data + " >/dev/null 2>&1; echo \"after $?\"");
  EXPECT_NE(r.output.find("already playing with the data folder"), std::string::npos) << r.output;
  // The refused game may print one line only; "status" and "after" make up the other two.
  EXPECT_EQ(countOf(r.output, "\n"), 3) << "one line, then the two statuses: " << r.output;
  EXPECT_NE(r.output.find("status 3"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("after 0"), std::string::npos) << "the lock went with the killed game: " << r.output;
}

TEST_F(Cli, AScriptTypesAChildsNameThatTheNextStartStillShows) {
  // Through the grown-ups' gate to the panel; the name is typed with a slip, mended and kept by Enter.
  const std::string input = write("name.txt",
                                  "1 press SettingsButton\n3 release SettingsButton\n4.5 tap SettingsAnswer3\n"
                                  "6 tap ProfilesManage\n6.5 tap ProfileName\n7 text \"  Ayşe Nuk\"\n7.2 backspace\n"
                                  "7.4 text \"r\"\n7.6 key-down enter\n7.7 key-up enter\n8 tap ProfilesClose\n");
  // Both runs use the same folder and seed, so the second finds what the first one kept.
  const std::string data = "--headless --seed 5 --data-dir '" + dir.path().string() + "' ";
  // The typed text is "  Ayşe Nuk"; the backspace takes the k, "r" is added, and the name is kept
  // without its two leading spaces as "Ayşe Nur". The run lasts a second beyond the last tap.
  const Outcome typed = run(data + "--scene Menu --seconds 9 --input " + input);
  ASSERT_EQ(typed.status, 0) << typed.output;
  // This start gets no script. The list is read after it, so the name must have survived a second
  // start as well as the first save.
  const Outcome again = run(data + "--scene Menu --seconds 1");
  ASSERT_EQ(again.status, 0) << again.output;
  std::ifstream in(dir.path() / "profiles.json");
  const std::string list{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(list.find("\"name\": \"Ayşe Nur\""), std::string::npos) << list;
}

// A game copied out of its build finds no clips: it says once where it looked, and the guide's
// lines still show as captions for as long as they would be heard.
TEST_F(Cli, AGameCopiedAwayFromItsClipsSaysWhereItLookedAndStillShowsCaptions) {
  // The bin level matters: the folder expected in the message is share/spacegame/clips beside bin,
  // not inside it.
  const auto bin = dir.path() / "copied" / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(SPACEGAME_BINARY, bin / "spacegame");
  const auto dump = dir.path() / "state.json";
  // Runs the copy and not GAME, so the language has to be given here. SPACEGAME_CLIPS_DIR is
  // removed because it could lead the copy to real clips.
  const Outcome r = runShell("env -u SPACEGAME_CLIPS_DIR '" + (bin / "spacegame").string() + "' --language tr " +
                             flight() + "--seconds 4 --dump '" + dump.string() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countOf(r.output, "clips folder"), 1) << r.output;
  EXPECT_NE(r.output.find((dir.path() / "copied" / "share" / "spacegame" / "clips").string()), std::string::npos)
      << "it names where it looked: " << r.output;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  // More than one object may have a path ending in SpeechBubble; one active among them is enough.
  bool shown = false;
  for (const auto& o : doc["objects"])
    if (o["path"].get<std::string>().ends_with("/SpeechBubble")) shown = shown || o["active"].get<bool>();
  EXPECT_TRUE(shown) << "the guide's greeting shows without its sound";
}

}  // namespace
