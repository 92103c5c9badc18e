// The decoder over many mutated and truncated copies of valid files: it must fail cleanly or give a
// graph that encodes and decodes to itself, and answer as its general reader alone does. Run in
// the sanitizer build, this also finds leaks and memory errors; a hang would show as the test
// timing out.
#include <gtest/gtest.h>

#include <random>

#include "save/object_stream.h"
#include "tests/save/samples.h"
#include "tests/save/stream_bytes.h"

namespace {

using stream_bytes::Bytes;

std::vector<std::vector<uint8_t>> seeds() {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& root : samples::allGraphs()) out.push_back(object_stream::encode(root));
  // Styles the encoder never writes: nested entries, strings by reference, forward references.
  Bytes b;
  b.header().listClass().ref(2).i32(3).i32(2).objectArray(2, 4);
  b.library(3).partClass("BodyItem", 4, 3).i32(5).string(5, "five").ref(9).i32(0).i32(0);
  b.classWithId(6, 4).i32(6).ref(5).null().i32(1).i32(1).ref(7).null();
  b.library(8).rocketItemClass(7, 8).i32(1).null().null().i32(2).i32(3).i32(4).string(9, "later").end();
  out.push_back(b.v);
  return out;
}

// Values that sit on the edges of what the decoder checks.
constexpr int32_t kEdgeValues[] = {0, 1, -1, 2, 3, 4, -5, 127, 128, 255, 256, 0x7fff, 0x7fffffff, INT32_MIN};

std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, std::mt19937& rng) {
  auto pick = [&rng](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = pick(bytes.size());
    switch (rng() % 7) {
      case 0: bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
      case 1: bytes[at] = static_cast<uint8_t>(rng()); break;
      case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
      case 3: {
        const size_t n = std::min(bytes.size() - at, 1 + pick(8));
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 4: {
        const auto v = static_cast<uint32_t>(kEdgeValues[pick(std::size(kEdgeValues))]);
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
        break;
      }
      case 5: {
        const size_t from = pick(bytes.size());
        const size_t n = std::min(bytes.size() - from, 1 + pick(24));
        const std::vector<uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
      }
      case 6: bytes.resize(at); break;
    }
  }
  return bytes;
}

TEST(ObjectStreamRobustness, MutatedFilesFailCleanlyOrRoundTrip) {
  const auto files = seeds();
  std::mt19937 rng(20240611);
  int decoded = 0;
  for (int k = 0; k < 40000; ++k) {
    const auto bytes = mutate(files[static_cast<size_t>(k) % files.size()], rng);
    const auto result = object_stream::decode(bytes);
    // The one-pass reader of the writer's streams answers as the general reader does.
    const auto general = object_stream::decode(bytes, object_stream::Reader::General);
    ASSERT_EQ(result.error, general.error) << "case " << k;
    if (!result.ok()) {
      ASSERT_FALSE(result.error.empty());
      continue;
    }
    ++decoded;
    ASSERT_TRUE(samples::sameRoot(result.root, general.root)) << "case " << k;
    ASSERT_EQ(result.cost, general.cost) << "case " << k;
    // Whatever the decoder accepts must survive a save and a load unchanged.
    const auto again = object_stream::encode(result.root);
    const auto reread = object_stream::decode(again);
    ASSERT_TRUE(reread.ok()) << "case " << k << ": " << reread.error;
    ASSERT_EQ(samples::hex(object_stream::encode(reread.root)), samples::hex(again)) << "case " << k;
  }
  // Some mutations (a flipped flag, a changed number) still decode; all of them failing would mean
  // the decoder rejects too much.
  EXPECT_GT(decoded, 1000);
}

// Every one-byte change and every edge value written over four bytes, anywhere in the writer's
// own streams: the one-pass reader reads what it takes as the general reader does, or leaves it to
// it. Those are the edits that keep a stream nearest to the one-pass reader's shape.
TEST(ObjectStreamRobustness, NearTheWritersStreamsBothReadersAgree) {
  int readInOnePass = 0;
  for (const auto& root : samples::allGraphs()) {
    const auto original = object_stream::encode(root);
    std::vector<std::vector<uint8_t>> edited;
    for (size_t at = 0; at < original.size(); ++at) {
      for (const int change : {0, 1, 0x7f, 0x80, 0xff, -1, -2}) {
        auto bytes = original;
        bytes[at] = static_cast<uint8_t>(change >= 0 ? change : original[at] ^ -change);
        edited.push_back(std::move(bytes));
      }
      for (const int32_t value : kEdgeValues) {
        auto bytes = original;
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
        edited.push_back(std::move(bytes));
      }
    }
    for (const auto& bytes : edited) {
      const auto written = object_stream::decode(bytes, object_stream::Reader::Written);
      if (!written.ok()) continue;
      ++readInOnePass;
      const auto general = object_stream::decode(bytes, object_stream::Reader::General);
      ASSERT_TRUE(general.ok()) << general.error << "\n" << samples::hex(bytes);
      ASSERT_TRUE(samples::sameRoot(written.root, general.root)) << samples::hex(bytes);
      ASSERT_EQ(written.cost, general.cost) << samples::hex(bytes);
    }
  }
  // Changed values (a flag, a number, a letter) keep the writer's shape: many edits must be read in one pass.
  EXPECT_GT(readInOnePass, 1000);
}

}  // namespace
