#pragma once
// The object stream codec of the save files: the records of the game's three saved graphs in the
// binary record format the game has always written (a stream header, class records with member
// names and types, library records, arrays, string records, references by object id, message end).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "save/records.h"

namespace object_stream {

// Library name written for the game's own record classes; readers ignore it.
inline constexpr std::string_view kScriptLibraryName =
    "SpaceGame.Scripts, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// Class name written for the owned-parts list, a class of the platform's core library; readers ignore it.
inline constexpr std::string_view kListClassName =
    "System.Collections.Generic.List`1[[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// A stream whose root is null (readers of the owned-parts list take it as "no list").
struct NullRoot {
  friend bool operator==(const NullRoot&, const NullRoot&) = default;
};

using Root = std::variant<NullRoot, GameData, SpaceshipItem, ItemList>;

// Bytes of memory a decode was charged: for the stream's records as read, and for the values
// built together with what writing and reading them again takes. Each is held to a ceiling.
struct Cost {
  uint64_t reading = 0;
  uint64_t values = 0;

  friend bool operator==(const Cost&, const Cost&) = default;
};

// What decode() found: the root, or why the bytes are not a save file.
struct DecodeResult {
  Root root;
  std::string error;  // empty on success
  Cost cost;          // on success

  // True when the bytes decoded.
  bool ok() const { return error.empty(); }
};

// Encodes a progress record as one stream.
std::vector<uint8_t> encode(const GameData& root);
// Encodes a spaceship choice as one stream.
std::vector<uint8_t> encode(const SpaceshipItem& root);
// Encodes an owned-parts list as one stream; the storage slots from `size` on are written empty.
std::vector<uint8_t> encode(const ItemList& root);
// Encodes whichever root is held; a NullRoot gives a stream with a null root.
std::vector<uint8_t> encode(const Root& root);

// The readers a decode may use. A stream as encode() writes it is read in one pass straight into
// its records; any other (earlier writers' styles, damage, hostile input) goes to the general
// reader, which takes every stream the game accepts and decides wherever the first gives up. The
// two alone are for tests and the fuzzer, which hold them to the same results.
enum class Reader {
  Any,      // the one-pass reader, then the general one
  General,  // the general reader alone
  Written,  // the one-pass reader alone: any other stream gives an error
};

// Decodes one stream. Never throws; damaged, truncated or unexpected input gives an error.
DecodeResult decode(std::span<const uint8_t> bytes, Reader reader = Reader::Any);

// True when both roots hold the same values (floats compared by their bits).
bool sameValues(const Root& a, const Root& b);

// Name of the root's class as the save tool and messages show it.
std::string_view rootClassName(const Root& root);

}  // namespace object_stream
