// UTF-8 converters, LoadText and SaveText.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cstring>

#include "XmlTestUtil.h"
#include "common/Utf8.h"

namespace {

namespace fs = std::filesystem;

std::wstring Decode(const std::string& bytes, int* consumed = nullptr) {
  int n = Utf8ToWide(bytes.data(), static_cast<int>(bytes.size()), nullptr);
  std::wstring out(static_cast<size_t>(n), L'\0');
  int used = Utf8ToWide(bytes.data(), static_cast<int>(bytes.size()), &out[0]);
  if (consumed) *consumed = used;
  return out;
}

std::string Encode(const std::wstring& text) {
  int n = WideToUtf8(text.c_str(), nullptr, 0);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideToUtf8(text.c_str(), &out[0], n + 1), n);
  return out;
}

TEST(Utf8, Decoding) {
  struct Case {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"abc", L"abc"},
      {"\xC3\xA8", L"\u00E8"},
      {"\xE8<", L"?<"},                          // sequence broken by a byte without top bit
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"\xEF\xBB\xBF<", L"\xFEFF<"},
      {"\xF8x", L"?x"},                          // never a lead byte
      {"\x80\x41", L"?A"},                       // stray continuation as a two-byte lead
      {"\xBF\xBF", L"\x07FF"},                   // ... which decodes when followed by one
      {"\xC0\xAF", L"/"},                        // overlong forms are taken at their value
      {"\xED\xA0\x80", L"\xD800"},               // so are encoded surrogates
      {"ab\xC0\x80" "cd", L"ab"},                // an overlong 0 ends the text
      {std::string("ab\0cd", 5), L"ab"},
      {"a\xE2\x82", L"a"},                       // cut short by the end: dropped
      {"\xF4\x90\x80\x80", L"\xD800\xDC00"},     // above U+10FFFF: the bits as they come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(xmltest::Narrow(Decode(c.bytes)), xmltest::Narrow(c.text));
  }
  int consumed = 0;
  Decode("a\xE2\x82", &consumed);
  EXPECT_EQ(consumed, 1);
  Decode("xyz", &consumed);
  EXPECT_EQ(consumed, 3);
}

TEST(Utf8, Encoding) {
  EXPECT_EQ(Encode(L"\u00E8"), "\xC3\xA8");
  EXPECT_EQ(Encode(L"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(Encode(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Encode(L"a\xD83D"), "a?");              // a half pair at the end
  EXPECT_EQ(Encode(L"\xDC00\xD800").size(), 4u);    // halves joined whatever their order
  // Room: whole characters only, then a 0 when there is room for it.
  char out[8];
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(WideToUtf8(L"a\u00E8", out, 2), 1);
  EXPECT_EQ(out[1], '\0');
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(WideToUtf8(L"ab", out, 2), 2);
  EXPECT_EQ(out[2], 'z');
}

TEST(Utf8, RoundTripOfValidText) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::wstring text;
    for (int i = 0, n = static_cast<int>(random() % 50); i < n; ++i) {
      uint32_t v;
      do v = random() % 0x110000; while (v == 0 || (v >= 0xD800 && v <= 0xDFFF));
      if (random() % 2) v %= 0x800;
      if (v == 0) v = 'x';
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
    EXPECT_EQ(doc.Text(), c.text);
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), std::to_string(c.bytes.size()) + " bytes to " +
                                                     std::to_string(c.text.size()) + " wide chars");
    ASSERT_TRUE(doc.SaveText(Path("out.xml").wstring()));
    EXPECT_EQ(xmltest::Narrow(doc.ResultText()), std::to_string(c.text.size()) + " wide chars to " +
                                                     std::to_string(c.bytes.size()) + " bytes");
    EXPECT_EQ(Read(Path("out.xml")), c.bytes);
  }
}

TEST_F(Files, BadBytesAndZeroByte) {
  CXmlDoc doc;
  Write(Path("bad.xml"), "\xE8<a/>");
  ASSERT_TRUE(doc.LoadText(Path("bad.xml").wstring()));
  EXPECT_EQ(doc.Text(), L"?<a/>");
  EXPECT_TRUE(doc.Parse());
  EXPECT_EQ(doc.ResultText(), L"5 bytes to 5 wide chars");

  Write(Path("zero.xml"), std::string("<a/>\0<b/>", 9));
  ASSERT_TRUE(doc.LoadText(Path("zero.xml").wstring()));
  EXPECT_EQ(doc.Text(), L"<a/>");
  EXPECT_EQ(doc.ResultText(), L"9 bytes to 4 wide chars");
}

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
  doc.SetText(L"<a/>");
  ASSERT_TRUE(doc.Parse());
  EXPECT_FALSE(doc.SaveText((folder_ / "missing" / "x.xml").wstring()));
  const std::wstring saveError = doc.ResultText();
  EXPECT_FALSE(saveError.empty());
  EXPECT_EQ(saveError.find_first_of(L"\r\n"), std::wstring::npos);
  EXPECT_EQ(doc.Text(), L"<a/>");
  EXPECT_EQ(doc.EntryCount(), 2);

  EXPECT_FALSE(doc.LoadText((folder_ / "none.xml").wstring()));
  EXPECT_FALSE(doc.ResultText().empty());
  EXPECT_EQ(doc.ResultText().find_first_of(L"\r\n"), std::wstring::npos);
  EXPECT_EQ(doc.Text(), L"<a/>");
}

TEST_F(Files, FailedSaveLeavesTheOldFile) {
  // A name so long that the file written beside it cannot be created.
  const std::string name = std::string(245, 'n') + ".xml";
  const std::string old = "<old attr='1'>\xC3\xA8</old>";
  Write(Path(name), old);
  ASSERT_EQ(Read(Path(name)), old);
  CXmlDoc doc;
  doc.SetText(L"<new/>");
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
