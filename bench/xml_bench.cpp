// CXmlDoc speed and memory figures: parse throughput on a large generated
// document and a configuration-sized one, index memory per element, a whole
// load + parse + edit + save round, and the UTF-8 converters alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "common/Utf8.h"
#include "xml/XmlDoc.h"

namespace {

// Records of elements with attributes, text with references, comments.
std::wstring MakeDocument(int records) {
  std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<db>\n";
  // Each record is 195 + 3×d characters for a d-digit index, at most 213 for six digits. So 260
  // per record also covers the 69 characters of head and tail for any positive count, and the text
  // is built without regrowing.
  text.reserve(static_cast<size_t>(records) * 260 + 64);
  for (int i = 0; i < records; ++i) {
    const std::wstring n = std::to_wstring(i);
    text += L"  <rec id=\"" + n + L"\" name=\"name &amp; " + n + L"\" kind='k'>\n";
    text += L"    <val unit=\"mm\">12.5 &lt; 13</val>\n";
    text += L"    <!-- note " + n + L" -->\n";
    text += L"    <text>Some text with &#65; references &gt; and \u00e8 accents</text>\n";
    text += L"    <flag on=\"1\"/>\n  </rec>\n";
  }
  text += L"</db>\n";
  return text;
}

const XmlText& LargeDocument() {
  static const XmlText text = XmlTextOf(MakeDocument(120000));  // about 30 million characters
  return text;
}

const XmlText& SmallDocument() {
  static const XmlText text = XmlTextOf(MakeDocument(8));
  return text;
}

void Parse(benchmark::State& state, const XmlText& text) {
  CXmlDoc doc;
  doc.SetText(text);
  // Every round parses the same CXmlDoc again, so the index allocated in the first round is
  // reused; BM_ParseLargeFresh times the allocating first parse.
  for (auto _ : state) {
    bool ok = doc.Parse();
    benchmark::DoNotOptimize(ok);
  }
  // Each record holds four elements (rec, val, text, flag) and db adds one: 33 for the small
  // document, 480001 for the large.
  const int32_t elements = doc.EntryCount() - 1;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["elements"] = elements;
  // Uses the index's capacity, not its count, so room that is reserved but unused is charged to
  // the elements too.
  state.counters["index_bytes_per_element"] =
      static_cast<double>(doc.IndexCapacity()) * sizeof(CXmlDoc::ElementEntry) / elements;
  state.counters["chars"] = static_cast<double>(text.size());
}

void BM_ParseLarge(benchmark::State& state) { Parse(state, LargeDocument()); }
void BM_ParseSmall(benchmark::State& state) { Parse(state, SmallDocument()); }

// The first parse of a fresh document also allocates the index.
void BM_ParseLargeFresh(benchmark::State& state) {
  const XmlText& text = LargeDocument();
  for (auto _ : state) {
    state.PauseTiming();
    // Only the copy is untimed. Constructing the CXmlDoc, SetText, Parse and the destruction at
    // the end of the body all count.
    XmlText copy = text;  // not the parser's cost
    state.ResumeTiming();
    CXmlDoc doc;
    doc.SetText(std::move(copy));
    benchmark::DoNotOptimize(doc.Parse());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

std::string Utf8Of(const XmlText& text) {
  // The first call, with no output, only counts the bytes; the second fills exactly that many.
  // Since room equals the count, no terminator is written past the string's end.
  std::string bytes(Utf16ToUtf8(text.data(), text.size(), nullptr, 0), '\0');
  Utf16ToUtf8(text.data(), text.size(), &bytes[0], bytes.size());
  return bytes;
}

void BM_LoadParseEditSave(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "xml_bench";
  fs::create_directories(folder);
  const fs::path in = folder / "large.xml", out = folder / "large-out.xml";
  const std::string bytes = Utf8Of(LargeDocument());
  // Written once in binary before timing, so every round reads the same UTF-8 bytes from disk.
  std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  for (auto _ : state) {
    CXmlDoc doc;
    // The steps run in order and stop at the first failure, which ends the benchmark with an error
    // instead of timing a partial round.
    if (!doc.LoadText(in.wstring()) || !doc.Parse() || !doc.FindElement(L"rec") ||
        !doc.SetAttribute(L"name", L"edited <1>") || !doc.SaveText(out.wstring())) {
      state.SkipWithError("round failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  // Removes both files and the folder after the last round.
  fs::remove_all(folder);
}

// One attribute edit near the start: a splice plus a walk over every later entry.
void BM_EditNearStart(benchmark::State& state) {
  CXmlDoc doc;
  doc.SetText(LargeDocument());
  doc.Parse();
  doc.FindElement(L"rec");
  int value = 0;
  // Alternating a one- and a two-character value changes the text's length by one on every call,
  // so each edit is a real splice.
  for (auto _ : state) benchmark::DoNotOptimize(doc.SetAttribute(L"id", ++value % 2 ? L"1" : L"22"));
  state.counters["elements"] = doc.EntryCount() - 1;
}

// The converters on the large document, to the document's 16-bit units
// and (for paths and arguments) to wchar_t.
template <typename Unit, size_t (*kDecode)(const char*, size_t, Unit*)>
void Utf8Decode(benchmark::State& state) {
  const std::string bytes = Utf8Of(LargeDocument());
  std::basic_string<Unit> text(bytes.size(), Unit());  // room for the most units the bytes can give
  for (auto _ : state) {
    size_t n = kDecode(bytes.data(), bytes.size(), &text[0]);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

template <typename Unit, size_t (*kEncode)(const Unit*, size_t, char*, size_t, size_t*)>
void Utf8Encode(benchmark::State& state) {
  const std::basic_string<Unit> text(LargeDocument().begin(), LargeDocument().end());
  // Three bytes per unit covers every case: a BMP unit needs at most three, a surrogate pair needs
  // four for two units, and an escaped or replaced unit needs one. The extra byte is room for a
  // terminator.
  std::string bytes(text.size() * 3 + 1, '\0');
  for (auto _ : state) {
    // Both the counting pass and the writing pass are timed, as a caller sizing its buffer would
    // run both.
    size_t n = kEncode(text.data(), text.size(), nullptr, 0, nullptr);
    kEncode(text.data(), text.size(), &bytes[0], n, nullptr);
    benchmark::DoNotOptimize(n);
  }
  // Throughput here is counted in input units, while the decoders count input bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Utf8Decode(benchmark::State& state) { Utf8Decode<XmlChar, Utf8ToUtf16>(state); }
void BM_Utf8Encode(benchmark::State& state) { Utf8Encode<XmlChar, Utf16ToUtf8>(state); }
void BM_Utf8DecodeWide(benchmark::State& state) { Utf8Decode<wchar_t, Utf8ToWide>(state); }
void BM_Utf8EncodeWide(benchmark::State& state) { Utf8Encode<wchar_t, WideToUtf8>(state); }

}  // namespace

// Each registration sets the unit its times are shown in; only the small parse uses microseconds.
BENCHMARK(BM_ParseLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLargeFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadParseEditSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditNearStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8DecodeWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8EncodeWide)->Unit(benchmark::kMillisecond);
// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
