// ReadFilePieces: the size first, then every byte once, in pieces of at most
// kReadPiece, the last one marked; a sink that says false stops the read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/Platform.h"

namespace {

// Records what platform::ReadFilePieces hands its two callbacks, so the tests can check the
// reported size, the length of each piece, which piece is marked last and the bytes joined back
// together. Read wraps the call: its piece sink returns false once stopAfter pieces have arrived,
// which by default never happens. The cases sit around the kReadPiece boundary, and other tests
// check stopping early from either callback and a missing file.
struct Pieces {
  // All bits set, a size no test file has, so a size callback that never ran is visible.
  unsigned long long size = ~0ull;
  std::vector<size_t> counts;
  std::vector<bool> lasts;
  std::string bytes;
};

bool Read(const std::wstring& path, Pieces& got, size_t stopAfter = ~size_t{0}) {
  return platform::ReadFilePieces(
      path,
      [&](unsigned long long size) {
        got.size = size;
        return true;
      },
      [&](const char* piece, size_t count, bool last) {
        got.counts.push_back(count);
        got.lasts.push_back(last);
        got.bytes.append(piece, count);
        // With stopAfter = 1 the first piece makes counts.size() equal 1, which is not below 1, so
        // the sink returns false.
        return got.counts.size() < stopAfter;
      });
}

TEST(ReadFilePieces, GivesEveryByteOnceInPieces) {
  TempFolder temp;
  const size_t piece = platform::kReadPiece;
  struct Case {
    size_t size;
    std::vector<size_t> counts;
  } cases[] = {
      {0, {0}},
      {5, {5}},
      {piece, {piece}},
      {piece + 1, {piece, 1}},
      {2 * piece + 7, {piece, piece, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    // The pattern i*7 + i/251, truncated to char, varies along the file, so a piece delivered
    // twice, dropped or out of order changes the joined bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    temp.Write("f.bin", bytes);
    Pieces got;
    ASSERT_TRUE(Read(temp.Wide("f.bin"), got));
    EXPECT_EQ(got.size, c.size);
    EXPECT_EQ(got.counts, c.counts);
    std::vector<bool> lasts(c.counts.size(), false);
    lasts.back() = true;
    EXPECT_EQ(got.lasts, lasts);
    // EXPECT_TRUE on == keeps a failure from printing two large strings.
    EXPECT_TRUE(got.bytes == bytes);
  }
}

TEST(ReadFilePieces, StopsWhenASinkSaysFalse) {
  TempFolder temp;
  temp.Write("f.bin", std::string(2 * platform::kReadPiece + 1, 'x'));
  Pieces got;
  // The file would need three pieces, but the sink stops after the first and the whole read
  // reports false.
  EXPECT_FALSE(Read(temp.Wide("f.bin"), got, 1));
  EXPECT_EQ(got.counts.size(), 1u);
  bool gotPiece = false;
  EXPECT_FALSE(platform::ReadFilePieces(
      temp.Wide("f.bin"), [](unsigned long long) { return false; },
      [&](const char*, size_t, bool) { return gotPiece = true; }));
  EXPECT_FALSE(gotPiece);
}

TEST(ReadFilePieces, MissingFileTellsWhy) {
  TempFolder temp;
  Pieces got;
  EXPECT_FALSE(Read(temp.Wide("missing.bin"), got));
  // No piece is delivered for a missing file, and the reason is left in LastErrorText.
  EXPECT_TRUE(got.counts.empty());
  EXPECT_FALSE(platform::LastErrorText().empty());
}

}  // namespace
