// The 16-bit converters, and decoding bytes that arrive in pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "XmlTestUtil.h"
#include "common/Utf8.h"

namespace {

// Random bytes of the kinds a file can hold: ASCII runs, whole sequences of
// every length, sequences cut short, stray continuations, invalid leads and
// 0 bytes.
std::string RandomBytes(std::mt19937& random, size_t count) {
  static const char* const kPieces[] = {
      "\xC3\xA8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF",
      "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0\x9F", "\xE0\x80", "\xED\xA0\x80", "\xF4\x90",
      "\x80", "\xBF", "\xC0\xAF", "\xFF", "\xF5", std::string(1, '\0').c_str()};
  std::string bytes;
  while (bytes.size() < count) {
    const unsigned r = random();
    switch (r % 4) {
      case 0: bytes.append(1 + r / 4 % 40, static_cast<char>('a' + r / 256 % 26)); break;
      case 1: bytes += static_cast<char>(r >> 8); break;
      case 2: bytes += '\0'; break;
      default: {
        const char* piece = kPieces[r / 4 % (sizeof kPieces / sizeof kPieces[0])];
        bytes += *piece ? std::string(piece) : std::string(1, '\0');
      }
    }
  }
  bytes.resize(count);
  return bytes;
}

std::vector<Utf16Unit> Whole(const std::string& bytes) {
  std::vector<Utf16Unit> units(bytes.size() + 1);
  units.resize(Utf8ToUtf16(bytes.data(), bytes.size(), units.data()));
  return units;
}

// Decodes `bytes` in pieces whose sizes `nextSize` chooses; checks that the
// count of each piece (on a copy of the state) matches what it writes and
// that nothing is written past the room promised.
std::vector<Utf16Unit> InPieces(const std::string& bytes, const std::function<size_t()>& nextSize) {
  const Utf16Unit kUnwritten = 0x1234;
  std::vector<Utf16Unit> units(bytes.size() + 8, kUnwritten);
  Utf8Pieces state;
  size_t at = 0, n = 0;
  for (bool last = false; !last;) {
    size_t size = nextSize();
    if (size > bytes.size() - at) size = bytes.size() - at;
    last = at + size == bytes.size();
    Utf8Pieces probe = state;
    const size_t counted = Utf8PieceToUtf16(probe, bytes.data() + at, size, last, nullptr);
    const size_t room = size + state.heldCount;
    const size_t written = Utf8PieceToUtf16(state, bytes.data() + at, size, last, units.data() + n);
    EXPECT_EQ(counted, written);
    EXPECT_LE(written, room);
    EXPECT_EQ(units[n + written], kUnwritten);
    EXPECT_LE(state.heldCount, last ? 0u : 3u);
    n += written;
    at += size;
  }
  units.resize(n);
  return units;
}

TEST(Utf8Pieces, AnyPieceSizesGiveTheUnitsOfTheWholeDecode) {
  std::mt19937 random(16);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = RandomBytes(random, random() % 200);
    const std::vector<Utf16Unit> whole = Whole(bytes);
    // Pieces of 1 to 7 bytes, and larger ones, and 0 bytes between them.
    const unsigned largest = round % 3 == 0 ? 7 : round % 3 == 1 ? 64 : 300;
    const std::vector<Utf16Unit> pieces = InPieces(bytes, [&] {
      return static_cast<size_t>(random() % (largest + 1));
    });
    ASSERT_EQ(pieces, whole) << "round " << round << ": " << xmltest::Narrow(Utf8ToWide(bytes));
  }
}

TEST(Utf8Pieces, ACutSequenceIsHeldUntilTheNextPiece) {
  // Every cut of every sequence length, then the bytes that finish it or do not.
  const std::string finished[] = {"\xC3\xA8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (const std::string& sequence : finished) {
    for (size_t cut = 1; cut < sequence.size(); ++cut) {
      for (const std::string& rest : {sequence.substr(cut), std::string("a"), std::string()}) {
        const std::string bytes = sequence.substr(0, cut) + rest;
        size_t call = 0;
        EXPECT_EQ(InPieces(bytes, [&] { return call++ == 0 ? cut : 1; }), Whole(bytes))
            << sequence.size() << " cut at " << cut << " then " << rest.size();
      }
    }
  }
}

TEST(Utf8Pieces, TheLastPieceDecodesWhatIsHeldAsBytes) {
  Utf8Pieces state;
  Utf16Unit units[4];
  EXPECT_EQ(Utf8PieceToUtf16(state, "\xE2\x82", 2, false, units), 0u);
  EXPECT_EQ(state.heldCount, 2u);
  ASSERT_EQ(Utf8PieceToUtf16(state, "", 0, true, units), 2u);
  EXPECT_EQ(units[0], 0xDCE2);
  EXPECT_EQ(units[1], 0xDC82);
  EXPECT_EQ(state.heldCount, 0u);
}

TEST(Utf8, SixteenBitUnitsMatchTheWideConverters) {
  // The same rules for both unit types: unit for unit, byte for byte.
  std::mt19937 random(17);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = RandomBytes(random, random() % 120);
    const std::wstring wide = Utf8ToWide(bytes);
    const std::vector<Utf16Unit> units = Whole(bytes);
    ASSERT_EQ(xmltest::W(XmlText(units.begin(), units.end())), wide) << round;
    std::string back(Utf16ToUtf8(units.data(), units.size(), nullptr, 0), '\0');
    size_t used = 0;
    ASSERT_EQ(Utf16ToUtf8(units.data(), units.size(), &back[0], back.size(), &used), back.size());
    EXPECT_EQ(used, units.size());
    ASSERT_EQ(back, bytes) << round;
  }
}

}  // namespace
