#pragma once
// Save files built to cost a decoder as much as possible while staying small: the attacks the
// decoder's budget, sparse arrays and sorted ids are there to stop. Shared by the tests, the
// benchmark (which holds their time and memory to a ceiling) and the fuzz corpus.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/save/stream_bytes.h"

namespace hostile_files {

using stream_bytes::Bytes;

// A progress file whose missions all refer to one long description: small on disk, but every
// mission would copy the text.
inline std::vector<uint8_t> sharedDescription(int missions, size_t descriptionBytes) {
  Bytes b;
  b.header().library(2).gameDataClass(1, 2).i32(0).raw({0, 0, 0, 0, 0, 0, 0, 0}).ref(3).i32(0).f32(470).f32(0).null();
  b.missionArray(3, missions, 2).missionTypeClass(-5, 2).u8(0).string(6, std::string(descriptionBytes, 'd'));
  b.i32(0).i32(0).i32(3);
  for (int k = 1; k < missions; ++k) b.classWithId(-(6 + k), -5).u8(0).ref(6).i32(0).i32(k).i32(3);
  return b.end().v;
}

// A list followed by many arrays, each claiming every byte left plus some as its length and
// filling it with one null run.
inline std::vector<uint8_t> claimingArrays(int arrays) {
  Bytes b;
  b.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 0);
  const int32_t each = arrays * 10 + 4096;
  for (int k = 0; k < arrays; ++k) b.objectArray(3 + k, each).longNullRun(each);
  return b.end().v;
}

// Many strings whose ids are multiples of a large power of two: all in one bucket of a hash
// table that hashes an int to itself.
inline std::vector<uint8_t> collidingIds(int strings) {
  Bytes b;
  b.header().listClass().ref(2).i32(0).i32(0).objectArray(2, 0);
  for (int k = 1; k <= strings; ++k) b.string(k << 12, "s");
  return b.end().v;
}

// A valid list with a capacity far beyond its entries, spelled as single nulls and followed by
// bytes after the message end: an earlier writer's style that must survive being written again.
inline std::vector<uint8_t> spelledOutNulls(int capacity) {
  Bytes b;
  b.header().listClass().ref(2).i32(1).i32(1).objectArray(2, capacity).ref(3);
  for (int k = 1; k < capacity; ++k) b.null();
  b.library(4).partClass("TankItem", 3, 4).i32(2).null().null().i32(5).i32(1).end();
  b.raw({0, 0, 0, 0, 0, 0, 0, 0});
  return b.v;
}

// A list whose _size of 8000 is held by one null run, padded out by a string nothing refers to: the
// empty entries cost far more than the bytes that claim them, and the padding is gone once the
// list is written again.
inline std::vector<uint8_t> paddedNullRun() {
  Bytes b;
  b.header().listClass(1, "System.Collections.Generic.List`1[[System.Object, mscorlib]]").ref(2).i32(8000).i32(3);
  b.objectArray(2, 8000).longNullRun(8000).string(3, std::string(170, 'p')).end();
  return b.v;
}

// A progress file whose mission array names one mission record `references` times: five bytes a
// mission on disk, a whole record each once written again.
inline std::vector<uint8_t> oneMissionReferencedOften(int references) {
  Bytes b;
  b.header().library(2).gameDataClass(1, 2).i32(0).raw({0, 0, 0, 0, 0, 0, 0, 0}).ref(3).i32(0).f32(470).f32(0).ref(4);
  b.missionArray(3, references, 2);
  for (int k = 0; k < references; ++k) b.ref(5);
  b.boolArray(4, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.missionTypeClass(5, 2).u8(0).string(6, "Fly to Mars").i32(0).i32(0).i32(6);
  return b.end().v;
}

// A list of `slots` empty entries, spelled as null runs of 32: a two-byte record per 32 entries.
inline std::vector<uint8_t> emptySlots(int32_t slots) {
  Bytes b;
  b.header().listClass().ref(2).i32(slots).i32(0).objectArray(2, slots);
  for (int32_t k = 0; k < slots; k += 32) b.nullRun(std::min(32, slots - k));
  return b.end().v;
}

struct Named {
  const char* name;
  std::vector<uint8_t> bytes;
};

// The hostile files at the sizes the attacks used.
inline std::vector<Named> all() {
  return {{"one description shared 20000 times", sharedDescription(20000, 4096)},
          {"arrays claiming more than the input", claimingArrays(2800)},
          {"ids in one hash bucket", collidingIds(100000)},
          {"spelled-out nulls and trailing bytes", spelledOutNulls(5000)},
          {"8000 empty entries in one null run, padded", paddedNullRun()},
          {"one mission referenced 300000 times", oneMissionReferencedOften(300000)},
          {"2092992 empty entries", emptySlots(2092992)},
          // Just within the budget: the most that loads, and so is saved again.
          {"one mission referenced 56000 times", oneMissionReferencedOften(56000)},
          {"139000 empty entries", emptySlots(139000)}};
}

}  // namespace hostile_files
