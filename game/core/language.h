#pragma once
// The languages the game speaks and shows, and their codes in catalogues, clips and preferences.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Language : uint8_t { Turkish, English };

/// Every language, the first being the one a line missing elsewhere falls back to.
inline constexpr std::array<Language, 2> kLanguages = {Language::Turkish, Language::English};

/// The language's code: "tr" or "en" (catalogue, clip folder and preference value).
constexpr std::string_view languageCode(Language language) {
  switch (language) {
    case Language::Turkish: return "tr";
    case Language::English: return "en";
  }
  return "tr";
}

/// The language whose code is `code`, or none.
constexpr std::optional<Language> languageFromCode(std::string_view code) {
  for (Language language : kLanguages)
    if (languageCode(language) == code) return language;
  return std::nullopt;
}
