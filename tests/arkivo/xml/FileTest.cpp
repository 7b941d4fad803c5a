// UTF-8 converters, LoadText and SaveText.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "XmlTestUtil.h"
#include "common/Utf8.h"
#include "platform/Platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::wstring Decode(const std::string& bytes) {
  const size_t n = Utf8ToWide(bytes.data(), bytes.size(), nullptr);
  std::wstring out(bytes.size() + 1, L'\x1234');
  EXPECT_EQ(Utf8ToWide(bytes.data(), bytes.size(), &out[0]), n);
  EXPECT_LE(n, bytes.size());
  EXPECT_EQ(out[n], L'\x1234');  // nothing written past the units
  out.resize(n);
  return out;
}

std::string Encode(const std::wstring& text) {
  const size_t n = WideToUtf8(text.data(), text.size(), nullptr, 0);
  std::string out(n, '\0');
  size_t used = 0;
  EXPECT_EQ(WideToUtf8(text.data(), text.size(), &out[0], n, &used), n);
  EXPECT_EQ(used, text.size());
  return out;
}

std::wstring W(std::initializer_list<unsigned> units) {
  std::wstring out;
  for (unsigned u : units) out += static_cast<wchar_t>(u);
  return out;
}

TEST(Utf8, Decoding) {
  struct Case {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"abc", L"abc"},
      {"\xC3\xA8", L"\u00E8"},
      {"\xF0\x9F\x98\x80", W({0xD83D, 0xDE00})},
      {"\xEF\xBB\xBF<", W({0xFEFF, '<'})},
      {"\xF4\x8F\xBF\xBF", W({0xDBFF, 0xDFFF})},  // U+10FFFF
      {"\xEE\x80\x80", W({0xE000})},
      // Each byte that is not part of a valid sequence: U+DC00 + the byte.
      {"\xE8<", W({0xDCE8, '<'})},                      // Latin-1 letter
      {"\xF8x", W({0xDCF8, 'x'})},                      // never a lead byte
      {"\x80\x41", W({0xDC80, 'A'})},                   // stray continuation
      {"\xBF\xBF", W({0xDCBF, 0xDCBF})},
      {"\xC0\xAF", W({0xDCC0, 0xDCAF})},                // overlong "/"
      {"\xE0\x80\xAF", W({0xDCE0, 0xDC80, 0xDCAF})},    // overlong, three bytes
      {"\xF0\x80\x80\xAF", W({0xDCF0, 0xDC80, 0xDC80, 0xDCAF})},
      {"\xED\xA0\x80", W({0xDCED, 0xDCA0, 0xDC80})},    // an encoded surrogate
      {"\xED\x9F\xBF", W({0xD7FF})},                    // ... but not its neighbour
      {"\xF4\x90\x80\x80", W({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},  // above U+10FFFF
      {"\xE2\x82" "A", W({0xDCE2, 0xDC82, 'A'})},       // broken by a byte below 0x80
      {"a\xE2\x82", W({'a', 0xDCE2, 0xDC82})},          // cut short by the end
      {std::string("ab\0cd", 5), W({'a', 'b', 0, 'c', 'd'})},  // 0 is a character
      {std::string("ab\xC0\x80" "cd"), W({'a', 'b', 0xDCC0, 0xDC80, 'c', 'd'})},
      {std::string(40, 'x') + "\xC3\xA8" + std::string(20, 'y'),
       std::wstring(40, L'x') + L"\u00E8" + std::wstring(20, L'y')},  // across the fast path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(std::wstring(c.bytes.begin(), c.bytes.end())));
    EXPECT_EQ(xmltest::Narrow(Decode(c.bytes)), xmltest::Narrow(c.text));
    EXPECT_EQ(Encode(c.text), c.bytes);  // and back, byte for byte
  }
}

TEST(Utf8, Encoding) {
  EXPECT_EQ(Encode(L"\u00E8"), "\xC3\xA8");
  EXPECT_EQ(Encode(L"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(Encode(W({0xD83D, 0xDE00})), "\xF0\x9F\x98\x80");
  // Only a high surrogate followed by a low one is a pair. Any other lone
  // surrogate is "?", except U+DC80..U+DCFF, which is the byte it carries;
  // the next character is always kept.
  EXPECT_EQ(Encode(W({'a', 0xD83D})), "a?");
  EXPECT_EQ(Encode(W({0xD800, '<', 'b'})), "?<b");
  EXPECT_EQ(Encode(W({0xDC00, 0xD800})), "??");
  EXPECT_EQ(Encode(W({0xD800, 0xD800, 0xDC00})), "?\xF0\x90\x80\x80");
  EXPECT_EQ(Encode(W({0xDC80, 0xDCFF, 0xDC7F, 0xDD00})), "\x80\xFF??");
  EXPECT_EQ(Encode(W({0xD83D, 0xDCE8})), "\xF0\x9F\x93\xA8");  // a real pair wins
  EXPECT_EQ(Encode(W({'a', 0, 'b'})), std::string("a\0b", 3));
  if (sizeof(wchar_t) == 4) {
    // One wide character that is no UTF-16 unit: a character up to U+10FFFF
    // is encoded as itself, anything larger (or negative) as "?".
    EXPECT_EQ(Encode(W({0x1F600})), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Encode(W({0x110000, 'x', 0xFFFFFFFFu})), "?x?");
  }
  // Room: whole characters only, a pair never split, then a 0 when there is room.
  char out[8];
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(WideToUtf8(L"a\u00E8", 2, out, 2), 1u);
  EXPECT_EQ(out[1], '\0');
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(WideToUtf8(L"ab", 2, out, 2), 2u);
  EXPECT_EQ(out[2], 'z');
  size_t used = 9;
  const std::wstring pair = W({'a', 0xD83D, 0xDE00});
  EXPECT_EQ(WideToUtf8(pair.data(), pair.size(), out, 4, &used), 1u);
  EXPECT_EQ(used, 1u);
  // Long ASCII runs stop at the room too.
  const std::wstring ascii(100, L'q');
  std::string some(50, '\0');
  EXPECT_EQ(WideToUtf8(ascii.data(), ascii.size(), &some[0], some.size(), &used), 50u);
  EXPECT_EQ(used, 50u);
  EXPECT_EQ(some, std::string(50, 'q'));
}

TEST(Utf8, EveryByteSurvivesARoundTrip) {
  // Every lead byte with every second byte, and third and fourth bytes from
  // each class (ASCII, continuation low and high, lead, invalid).
  const unsigned char tails[] = {0x00, 0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC2, 0xF0, 0xFF};
  wchar_t units[4];
  char back[5];
  int failures = 0;
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned char c : tails) {
        for (unsigned char d : tails) {
          const char in[4] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                              static_cast<char>(d)};
          const size_t n = Utf8ToWide(in, 4, units);
          const size_t m = WideToUtf8(units, n, back, sizeof back);
          if ((m != 4 || std::memcmp(in, back, 4) != 0) && ++failures <= 5)
            ADD_FAILURE() << "bytes " << a << " " << b << " " << int(c) << " " << int(d);
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(Utf8, RoundTripOfRandomBytes) {
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = 0, n = static_cast<int>(random() % 80); i < n; ++i) {
      const unsigned r = random();
      // Mostly text-like: ASCII runs, pieces of sequences, anything.
      bytes += static_cast<char>(r % 4 == 0 ? 0x20 + r % 0x5F : r % 4 == 1 ? 0x80 + r % 0x40 : r >> 8);
    }
    ASSERT_EQ(Encode(Decode(bytes)), bytes) << round;
  }
}

TEST(Utf8, PosixPathBytes) {
  // Separators become "/"; a byte that was not UTF-8 comes back as itself.
  const std::wstring path = std::wstring(L"C:\\data\\caf") + static_cast<wchar_t>(0xDCE9) + L"\\x.ini";
  EXPECT_EQ(PosixPathBytes(path), "C:/data/caf\xE9/x.ini");
  EXPECT_EQ(PosixPathBytes(Utf8ToWide(std::string("/a/caf\xC3\xA9"))), "/a/caf\xC3\xA9");
  EXPECT_EQ(PosixPathBytes(L""), "");
}

TEST(Utf8, RoundTripOfValidText) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::wstring text;
    for (int i = 0, n = static_cast<int>(random() % 50); i < n; ++i) {
      uint32_t v;
      do v = random() % 0x110000; while (v >= 0xD800 && v <= 0xDFFF);
      if (random() % 2) v %= 0x800;
      if (v >= 0x10000) {
        text += static_cast<wchar_t>(0xD800 | ((v - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 | (v & 0x3FF));
      } else {
        text += static_cast<wchar_t>(v);
      }
    }
    EXPECT_EQ(Decode(Encode(text)), text);
  }
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("xmldoc-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path Path(const std::string& name) const { return folder_ / name; }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path folder_;
};

TEST_F(Files, EmptyFile) {
  Write(Path("e.xml"), "");
  CXmlDoc doc;
  ASSERT_TRUE(doc.LoadText(Path("e.xml").wstring()));
  EXPECT_EQ(doc.ResultText(), L"0 bytes to 0 wide chars");
  EXPECT_FALSE(doc.Parse());
  EXPECT_EQ(doc.ResultText(), L"0 bytes to 0 wide chars, Empty document");
}

TEST_F(Files, LoadAndSaveKeepTheBytes) {
  struct Case {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"\xEF\xBB\xBF<a>\xC3\xA8</a>", L"\xFEFF<a>\u00E8</a>"},
      {"<a>\xF0\x9F\x98\x80</a>\r\n", L"<a>\xD83D\xDE00</a>\r\n"},
      {std::string(1200, 'x'), std::wstring(1200, L'x')},
  };
  for (const Case& c : cases) {
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadText((Write(Path("in.xml"), c.bytes), Path("in.xml")).wstring()));
    EXPECT_EQ(xmltest::W(doc.Text()), c.text);
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), std::to_string(c.bytes.size()) + " bytes to " +
                                                     std::to_string(c.text.size()) + " wide chars");
    ASSERT_TRUE(doc.SaveText(Path("out.xml").wstring()));
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), std::to_string(c.text.size()) + " wide chars to " +
                                                     std::to_string(c.bytes.size()) + " bytes");
    EXPECT_EQ(Read(Path("out.xml")), c.bytes);
  }
}

TEST_F(Files, OddBytesComeBackUnchanged) {
  // Whatever a file holds is written back byte for byte by a save with no edit.
  struct Case {
    std::string bytes;
    std::wstring text;
    bool wellFormed;
  } cases[] = {
      {"\xE8<a/>", W({0xDCE8, '<', 'a', '/', '>'}), true},
      {std::string("<a/>\0<b/>", 9), W({'<', 'a', '/', '>', 0, '<', 'b', '/', '>'}), false},
      {"<a>caf\xE9 \xED\xA0\x80<b/>\x80</a>\xF0\x9F",
       W({'<', 'a', '>', 'c', 'a', 'f', 0xDCE9, ' ', 0xDCED, 0xDCA0, 0xDC80, '<', 'b', '/', '>', 0xDC80,
          '<', '/', 'a', '>', 0xDCF0, 0xDC9F}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(xmltest::Narrow(c.text));
    Write(Path("odd.xml"), c.bytes);
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadText(Path("odd.xml").wstring()));
    EXPECT_EQ(xmltest::W(doc.Text()), c.text);
    const std::string n = std::to_string(c.bytes.size()), u = std::to_string(c.text.size());
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), n + " bytes to " + u + " wide chars");
    EXPECT_EQ(doc.Parse(), c.wellFormed);
    ASSERT_TRUE(doc.SaveText(Path("back.xml").wstring()));
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), u + " wide chars to " + n + " bytes");
    EXPECT_EQ(Read(Path("back.xml")), c.bytes);
  }
}

TEST_F(Files, TooLargeForTheIndex) {
  // The limit lowered to 10 units stands for the 32-bit offsets.
  struct Restore {
    ~Restore() { CXmlDoc::LimitTextLengthForTests(0); }
  } restore;
  CXmlDoc::LimitTextLengthForTests(10);
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<kept/>"));
  Write(Path("big.xml"), "<a>123456</a>");  // 13 units
  EXPECT_FALSE(doc.LoadText(Path("big.xml").wstring()));
  EXPECT_EQ(doc.ResultText(), L"File too large");
  EXPECT_EQ(xmltest::W(doc.Text()), L"<kept/>");
  // 13 bytes, but 9 units: it fits.
  Write(Path("wide.xml"), "<a>\xE2\x82\xAC\xE2\x82\xAC</a>");
  ASSERT_TRUE(doc.LoadText(Path("wide.xml").wstring()));
  EXPECT_EQ(doc.ResultText(), L"13 bytes to 9 wide chars");
  EXPECT_TRUE(doc.Parse());
  // A text set directly is refused by the parser.
  doc.SetText(xmltest::X(L"<a>12345</a>"));
  EXPECT_FALSE(doc.Parse());
  EXPECT_EQ(doc.ResultText(), L"Document too large");
  EXPECT_EQ(doc.EntryCount(), 1);
}

TEST_F(Files, CharacterAcrossTheReadPiecesLoadsWhole) {
  // The file comes in pieces of platform::kReadPiece bytes: a character of
  // each length, cut at each of its bytes by the end of the first piece,
  // decodes as it would whole; so does a cut sequence that the next piece
  // does not finish.
  const std::string sequences[] = {"\xC3\xA8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF0\x9F<"};
  const std::vector<Utf16Unit> units[] = {{0xE8}, {0x20AC}, {0xD83D, 0xDE00}, {0xDCF0, 0xDC9F, '<'}};
  for (size_t k = 0; k < 4; ++k) {
    for (size_t cut = 1; cut < sequences[k].size(); ++cut) {
      SCOPED_TRACE(std::to_string(k) + " cut at " + std::to_string(cut));
      const std::string bytes = std::string(platform::kReadPiece - cut, 'a') + sequences[k] + "<z/>";
      XmlText expected(platform::kReadPiece - cut, 'a');
      expected.append(units[k].begin(), units[k].end());
      expected += xmltest::X(L"<z/>");
      Write(Path("cut.xml"), bytes);
      CXmlDoc doc;
      ASSERT_TRUE(doc.LoadText(Path("cut.xml").wstring()));
      EXPECT_TRUE(doc.Text() == expected);
      EXPECT_EQ(xmltest::Narrow(doc.ResultText()), std::to_string(bytes.size()) + " bytes to " +
                                                       std::to_string(expected.size()) + " wide chars");
    }
  }
}

TEST_F(Files, TooLargeIsFoundPieceByPiece) {
  // A file larger than the limit in bytes is counted as it comes: refused
  // once its units pass the limit, taken when they do not.
  struct Restore {
    ~Restore() { CXmlDoc::LimitTextLengthForTests(0); }
  } restore;
  const size_t limit = platform::kReadPiece + 10;
  CXmlDoc::LimitTextLengthForTests(limit);
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<kept/>"));
  Write(Path("big.xml"), std::string(limit + 1, 'x'));
  EXPECT_FALSE(doc.LoadText(Path("big.xml").wstring()));
  EXPECT_EQ(doc.ResultText(), L"File too large");
  EXPECT_EQ(xmltest::W(doc.Text()), L"<kept/>");
  std::string euros;
  while (euros.size() < 2 * platform::kReadPiece) euros += "\xE2\x82\xAC";
  Write(Path("wide.xml"), euros);
  ASSERT_TRUE(doc.LoadText(Path("wide.xml").wstring()));
  EXPECT_EQ(doc.Text(), XmlText(euros.size() / 3, static_cast<XmlChar>(0x20AC)));
}

#ifndef _WIN32
TEST_F(Files, FileWhoseSizeDiffersFromItsBytesIsRefused) {
  // A file that tells one size and then gives more bytes (as one being
  // written meanwhile would, or a file of /proc) is not taken half read.
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<kept/>"));
  EXPECT_FALSE(doc.LoadText(L"/proc/self/status"));
  EXPECT_EQ(doc.ResultText(), L"Resource temporarily unavailable");
  EXPECT_EQ(xmltest::W(doc.Text()), L"<kept/>");
}
#endif

TEST_F(Files, LongTextIsWrittenInWholePieces) {
  // Characters of every length stand across the borders of the pieces the
  // save encodes at a time; the file holds them whole, and odd bytes too.
  std::string bytes;
  for (size_t piece = 1; piece <= 3; ++piece) {
    bytes.append(piece * platform::kWritePiece - bytes.size() - 2, 'a');
    bytes += piece == 1 ? "\xF0\x9F\x98\x80" : piece == 2 ? "\xE2\x82\xAC" : "\xC3\xA8\xE8";
  }
  bytes += "<z/>";
  Write(Path("long.xml"), bytes);
  CXmlDoc doc;
  ASSERT_TRUE(doc.LoadText(Path("long.xml").wstring()));
  ASSERT_TRUE(doc.SaveText(Path("back.xml").wstring()));
  EXPECT_EQ(xmltest::Narrow(doc.ResultText()),
            std::to_string(doc.Text().size()) + " wide chars to " + std::to_string(bytes.size()) + " bytes");
  EXPECT_TRUE(Read(Path("back.xml")) == bytes);
}

TEST_F(Files, OneFixedTemporaryName) {
  // The leftover of a killed save is overwritten, and nothing is left beside
  // the target afterwards.
  Write(Path("c.xml"), "<old/>");
  Write(Path("c.xml.saving"), std::string(5000, 'x'));
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<new/>"));
  ASSERT_TRUE(doc.SaveText(Path("c.xml").wstring()));
  EXPECT_EQ(Read(Path("c.xml")), "<new/>");
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) (void)entry, ++entries;
  EXPECT_EQ(entries, 1u);
}

#ifdef _WIN32
TEST_F(Files, ReadOnlyFileIsNotReplaced) {
  Write(Path("ro.xml"), "<old/>");
  fs::permissions(Path("ro.xml"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<new/>"));
  EXPECT_FALSE(doc.SaveText(Path("ro.xml").wstring()));
  EXPECT_FALSE(doc.ResultText().empty());
  fs::permissions(Path("ro.xml"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Read(Path("ro.xml")), "<old/>");
  EXPECT_FALSE(fs::exists(Path("ro.xml.saving")));
}
#else
TEST_F(Files, SaveKeepsOwnerGroupAndModeAndNeverTheUmask) {
  const mode_t mask = ::umask(027);
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<new/>"));
  // A new file: the usual bits less the umask, which stays as it was.
  ASSERT_TRUE(doc.SaveText(Path("fresh.xml").wstring()));
  struct stat st;
  ASSERT_EQ(::stat(Path("fresh.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(::umask(mask), 027u);
  // An existing file keeps its bits, and its owner and group where the
  // process may set them.
  Write(Path("old.xml"), "<old/>");
  ASSERT_EQ(::chmod(Path("old.xml").c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path("old.xml").c_str(), 4321, 8765), 0);
  }
  ASSERT_TRUE(doc.SaveText(Path("old.xml").wstring()));
  ASSERT_EQ(::stat(Path("old.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Read(Path("old.xml")), "<new/>");
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  } else {
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}
#endif

TEST_F(Files, LoadThenFailedParseJoinsTheTexts) {
  Write(Path("two.xml"), "<a/><b/>");
  CXmlDoc doc;
  ASSERT_TRUE(doc.LoadText(Path("two.xml").wstring()));
  EXPECT_FALSE(doc.Parse());
  EXPECT_EQ(doc.ResultText(), L"8 bytes to 8 wide chars, Root element has sibling");
}

TEST_F(Files, RoundTripOfRandomValidUtf8) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    for (int i = 0, n = static_cast<int>(random() % 400); i < n; ++i) {
      uint32_t v;
      do v = 1 + random() % 0x10FFFF; while (v >= 0xD800 && v <= 0xDFFF);
      if (random() % 3 == 0) v = 1 + v % 0x7F;
      if (v < 0x80) {
        bytes += static_cast<char>(v);
      } else if (v < 0x800) {
        bytes += static_cast<char>(0xC0 | v >> 6);
        bytes += static_cast<char>(0x80 | (v & 0x3F));
      } else if (v < 0x10000) {
        bytes += static_cast<char>(0xE0 | v >> 12);
        bytes += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (v & 0x3F));
      } else {
        bytes += static_cast<char>(0xF0 | v >> 18);
        bytes += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (v & 0x3F));
      }
    }
    Write(Path("r.xml"), bytes);
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadText(Path("r.xml").wstring()));
    ASSERT_TRUE(doc.SaveText(Path("r2.xml").wstring()));
    ASSERT_EQ(Read(Path("r2.xml")), bytes) << round;
  }
}

TEST_F(Files, SaveEmptyText) {
  Write(Path("old.xml"), "<old/>");
  CXmlDoc doc;
  ASSERT_TRUE(doc.SaveText(Path("old.xml").wstring()));
  EXPECT_EQ(doc.ResultText(), L"0 wide chars to 0 bytes");
  EXPECT_TRUE(fs::exists(Path("old.xml")));
  EXPECT_EQ(fs::file_size(Path("old.xml")), 0u);
}

TEST_F(Files, MissingFolderOrFile) {
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<a/>"));
  ASSERT_TRUE(doc.Parse());
  EXPECT_FALSE(doc.SaveText((folder_ / "missing" / "x.xml").wstring()));
  const std::wstring saveError = doc.ResultText();
  EXPECT_FALSE(saveError.empty());
  EXPECT_EQ(saveError.find_first_of(L"\r\n"), std::wstring::npos);
  EXPECT_EQ(xmltest::W(doc.Text()), L"<a/>");
  EXPECT_EQ(doc.EntryCount(), 2);

  EXPECT_FALSE(doc.LoadText((folder_ / "none.xml").wstring()));
  EXPECT_FALSE(doc.ResultText().empty());
  EXPECT_EQ(doc.ResultText().find_first_of(L"\r\n"), std::wstring::npos);
  EXPECT_EQ(xmltest::W(doc.Text()), L"<a/>");
}

TEST_F(Files, FailedSaveLeavesTheOldFile) {
  // A name so long that the file written beside it cannot be created.
  const std::string name = std::string(245, 'n') + ".xml";
  const std::string old = "<old attr='1'>\xC3\xA8</old>";
  Write(Path(name), old);
  ASSERT_EQ(Read(Path(name)), old);
  CXmlDoc doc;
  doc.SetText(xmltest::X(L"<new/>"));
  EXPECT_FALSE(doc.SaveText(Path(name).wstring()));
  EXPECT_FALSE(doc.ResultText().empty());
  EXPECT_EQ(Read(Path(name)), old);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) (void)entry, ++entries;
  EXPECT_EQ(entries, 1u);  // nothing left behind

  // A folder where the file should be is never replaced.
  fs::create_directories(Path("dir.xml") / "inner");
  EXPECT_FALSE(doc.SaveText(Path("dir.xml").wstring()));
  EXPECT_TRUE(fs::is_directory(Path("dir.xml") / "inner"));
}

}  // namespace
