// Text from outside as it reaches the log: one line, never a forged second one.
#include <gtest/gtest.h>

#include <string>

#include "engine/printable.h"

using namespace engine;  // as in the other engine tests, which a unity batch compiles with this file

namespace {

struct PrintableCase {
  const char* name;
  std::string in;
  std::string out;
};

void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, EveryLineBreakingOrDisguisingCharacterBecomesAQuestionMark) {
  EXPECT_EQ(engine::printable(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Printable,
    ::testing::Values(
        PrintableCase{"PlainAndTurkishStay", "Uzay Kaşifi 3", "Uzay Kaşifi 3"},
        PrintableCase{"AsciiControls", "a\nb\rc\td\x7F" "e", "a?b?c?d?e"},
        PrintableCase{"NextLineC1", "one\xC2\x85two", "one?two"},
        PrintableCase{"EveryC1", "\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0"},
        PrintableCase{"LineAndParagraphSeparators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a?b?c"},
        PrintableCase{"BidirectionalOverride", "file\xE2\x80\xAEtxt.exe", "file?txt.exe"},
        PrintableCase{"LoneContinuationAndLatin1NextLine", "a\x85" "b\xFF", "a?b?"},
        PrintableCase{"OverlongNewline", "a\xC0\x8A" "b", "a??b"},
        PrintableCase{"CutShortAtTheEnd", "ok\xE2\x80", "ok??"}),
    [](const ::testing::TestParamInfo<PrintableCase>& info) { return std::string(info.param.name); });

TEST(Printable, LongTextIsCutBetweenLettersAndMarked) {
  EXPECT_EQ(engine::printable("abcdef", 4), "abcd...");
  EXPECT_EQ(engine::printable("abcd", 4), "abcd");
  // "ş" takes two bytes: a cut after three bytes keeps it whole or leaves it out.
  EXPECT_EQ(engine::printable("aşb", 2), "a...");
  EXPECT_EQ(engine::printable("aşb", 3), "aş...");
}

}  // namespace
