// CXmlDoc and CFileIni beside the libraries a C++ developer would use instead,
// each doing the same work on the same generated files:
//   - parse of a text already in memory (configuration-sized, 64 MB);
//   - read a file and parse it (configuration-sized, 64 MB, 10,000 deep);
//   - read, set one attribute, save durably (new file beside the target,
//     flush, replace, flush of the folder);
//   - read an INI file (2 KB, 32 MB).
// Every row reports time, bytes per second, minor page faults per operation
// and the heap peak of one operation (every malloc of the process counted).
// A library whose package is missing is left out at build time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ini/FileIni.h"
#include "xml/XmlDoc.h"

#if ARKIVO_BENCH_PUGIXML
#include <pugixml.hpp>
#endif
#if ARKIVO_BENCH_RAPIDXML
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_utils.hpp>
#endif
#if ARKIVO_BENCH_TINYXML2
#include <tinyxml2.h>
#endif
#if ARKIVO_BENCH_SIMPLEINI
#define SI_CONVERT_ICU 1  // the converter the Debian package is built with
#include <SimpleIni.h>
#endif
#if ARKIVO_BENCH_INIH
#include <INIReader.h>
#endif

// ---- Heap accounting: malloc of the whole process, libraries included -----
// Counting is on only while one operation is measured, so the timed loops
// pay one predictable branch per call.

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
bool g_counting = false;
long long g_live = 0;
long long g_peak = 0;

inline void Counted(void* p) {
  if (!p || !g_counting) return;
  g_live += static_cast<long long>(malloc_usable_size(p));
  if (g_live > g_peak) g_peak = g_live;
}
inline void Uncounted(void* p) {
  if (p && g_counting) g_live -= static_cast<long long>(malloc_usable_size(p));
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Counted(p);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  Counted(p);
  return p;
}
void* realloc(void* old, size_t size) {
  Uncounted(old);
  void* p = __libc_realloc(old, size);
  Counted(p ? p : old);
  return p;
}
void free(void* p) {
  Uncounted(p);
  __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Counted(p);
  return p;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {

namespace fs = std::filesystem;

// ---- Generated files ------------------------------------------------------

// A settings document: groups of entries with attributes, notes with
// references and accented letters, comments. `groups` 6 gives about 5.7 KB
// and 52 elements.
std::string MakeConfiguration(int groups) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Impostazioni della suite -->\n";
  out += "<configurazione versione=\"3\" lingua=\"it\">\n";
  for (int g = 0; g < groups; ++g) {
    const std::string n = std::to_string(g);
    out += "  <gruppo nome=\"Gruppo" + n + "\" attivo=\"1\">\n";
    out += "    <!-- voci del gruppo " + n + " -->\n";
    for (int v = 0; v < 7; ++v) {
      const std::string k = std::to_string(g * 10 + v);
      out += "    <voce chiave=\"Chiave" + k + "\" valore=\"C:\\Programmi\\Suite\\Dati\\file" + k +
             ".dat\" tipo=\"percorso\" descrizione=\"archivio dati\"/>\n";
    }
    if (g % 2 == 0) out += "    <nota>Modificato il 12/03 &amp; verificato: perch\xC3\xA8 &lt;sempre&gt; usato dal servizio di copia</nota>\n";
    out += "  </gruppo>\n";
  }
  out += "</configurazione>\n";
  return out;
}

// A data document of records; `records` 292,500 gives about 64 MB and 1.17 M
// elements.
std::string MakeData(int records) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<db>\n";
  out.reserve(static_cast<size_t>(records) * 230 + 64);
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(i);
    out += "  <rec id=\"" + n + "\" name=\"name &amp; " + n + "\" kind='kind'>\n";
    out += "    <val unit=\"mm\">12.5 &lt; 13</val>\n";
    out += "    <!-- note " + n + " -->\n";
    out += "    <text>Some longer text with &#65; references &gt; and \xC3\xA8 accents</text>\n";
    out += "    <flag on=\"1\"/>\n  </rec>\n";
  }
  out += "</db>\n";
  return out;
}

// `depth` elements, each inside the one before.
std::string MakeDeep(int depth) {
  std::string out = "<?xml version=\"1.0\"?>\n";
  for (int i = 0; i < depth; ++i) out += "<n d=\"" + std::to_string(i) + "\">";
  for (int i = 0; i < depth; ++i) out += "</n>";
  out += "\n";
  return out;
}

// An INI file with CR LF line ends: `keysFor(s)` keys per section, some
// indented and spaced, a comment line before every `commentEvery`th section.
std::string MakeIni(int sections, const std::function<int(int)>& keysFor, int commentEvery,
                    const std::string& comment) {
  std::string out;
  for (int s = 0; s < sections; ++s) {
    const std::string n = std::to_string(s);
    if (s % commentEvery == 0) out += "; modulo " + n + comment + "\r\n";
    out += "[Modulo" + n + "]\r\n";
    const int keys = keysFor(s);
    for (int k = 0; k < keys; ++k) {
      const std::string key = "chiave" + std::to_string(k);
      if (k % 3 == 0)
        out += "  " + key + " = C:\\Suite\\Dati\\f" + n + ".dat\r\n";
      else
        out += key + "=" + std::to_string(s * 100 + k) + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

struct Sample {
  std::string bytes;
  std::string path;
};

// Removes the folder of the generated files at exit.
struct Cleanup {
  fs::path folder;
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const fs::path& Folder() {
  static const fs::path folder = [] {
    const char* chosen = std::getenv("ARKIVO_BENCH_DIR");
    fs::path f = chosen ? fs::path(chosen) : fs::temp_directory_path();
    f /= "arkivo-compare-" + std::to_string(getpid());  // same file system as the target: the saves rename
    fs::create_directories(f);
    return f;
  }();
  static const Cleanup cleanup{folder};  // made after `folder`, so it goes first
  return folder;
}

Sample Write(const std::string& name, std::string bytes) {
  Sample s{std::move(bytes), (Folder() / name).string()};
  FILE* f = std::fopen(s.path.c_str(), "wb");
  if (!f || std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size() || std::fclose(f) != 0)
    std::abort();
  return s;
}

const Sample& SmallXml() {
  static const Sample s = Write("small.xml", MakeConfiguration(6));
  return s;
}
const Sample& LargeXml() {
  static const Sample s = Write("large.xml", MakeData(292500));
  return s;
}
const Sample& DeepXml() {
  static const Sample s = Write("deep.xml", MakeDeep(10000));
  return s;
}
const Sample& SmallIni() {
  static const Sample s = Write("small.ini", MakeIni(8, [](int) { return 9; }, 1, ": impostazioni del servizio di copia"));
  return s;
}
const Sample& LargeIni() {
  static const Sample s = Write("large.ini", MakeIni(152000, [](int s) { return s % 2 ? 7 : 8; }, 4, ""));
  return s;
}

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Where the saving rows write: beside the file they read.
std::string OutPath(const Sample& in) { return in.path + ".out"; }

// ---- Measurement ----------------------------------------------------------

long MinorFaults() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Runs `op` once untimed with the heap counted (also warming the page
// cache), then in the timed loop. Counters: minor page faults per timed
// operation and of the first one, the heap peak of one operation above what
// was live before it, in bytes and as a multiple of the file size.
void Measure(benchmark::State& state, size_t bytes, const std::function<bool()>& op) {
  malloc_trim(0);  // what earlier rows freed must not spare this one its first touches
  g_live = g_peak = 0;
  g_counting = true;
  const long faultsBefore = MinorFaults();
  const bool ok = op();
  const long faultsCold = MinorFaults() - faultsBefore;
  g_counting = false;
  if (!ok) {
    state.SkipWithError("operation failed");
    return;
  }
  const long long peak = g_peak;

  malloc_trim(0);
  const long before = MinorFaults();
  for (auto _ : state) {
    if (!op()) {
      state.SkipWithError("operation failed");
      break;
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["faults"] = static_cast<double>(MinorFaults() - before) / iterations;
  state.counters["faults_first"] = static_cast<double>(faultsCold);
  state.counters["peak_heap"] = benchmark::Counter(static_cast<double>(peak), benchmark::Counter::kDefaults,
                                                  benchmark::Counter::kIs1024);
  state.counters["file"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kDefaults,
                                             benchmark::Counter::kIs1024);
  state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(bytes);
}

// The durable save the peers use, step for step as Arkivo's own: a new file
// beside the target, written through `write`, given the target's permission
// bits, flushed, renamed over the target, then the folder flushed.
bool SaveDurably(const std::string& target, const std::function<bool(FILE*)>& write) {
  std::string temp = target + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st;
  mode_t mode = 0644;
  if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = write(file) && std::fflush(file) == 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// ---- Parse of a text already in memory ------------------------------------

void OursParse(benchmark::State& state, const Sample& sample) {
  CXmlDoc doc;
  if (!doc.LoadText(Wide(sample.path))) return state.SkipWithError("load failed");
  Measure(state, sample.bytes.size(), [&] { return doc.Parse(); });
  state.counters["elements"] = doc.EntryCount() - 1;
}
void BM_Parse_Ours_Small(benchmark::State& state) { OursParse(state, SmallXml()); }
void BM_Parse_Ours_Large(benchmark::State& state) { OursParse(state, LargeXml()); }
BENCHMARK(BM_Parse_Ours_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Ours_Large)->Unit(benchmark::kMillisecond);

#if ARKIVO_BENCH_RAPIDXML
// RapidXML parses in place: each round works on a fresh copy of the bytes.
void RapidParse(benchmark::State& state, const Sample& sample) {
  std::vector<char> buffer(sample.bytes.size() + 1);
  rapidxml::xml_document<> doc;
  Measure(state, sample.bytes.size(), [&] {
    std::memcpy(buffer.data(), sample.bytes.c_str(), buffer.size());
    doc.clear();
    try {
      doc.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error&) {
      return false;
    }
    return doc.first_node() != nullptr;
  });
}
void BM_Parse_RapidXml_Small(benchmark::State& state) { RapidParse(state, SmallXml()); }
void BM_Parse_RapidXml_Large(benchmark::State& state) { RapidParse(state, LargeXml()); }
BENCHMARK(BM_Parse_RapidXml_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_RapidXml_Large)->Unit(benchmark::kMillisecond);
#endif

#if ARKIVO_BENCH_PUGIXML
void PugiParse(benchmark::State& state, const Sample& sample) {
  pugi::xml_document doc;
  Measure(state, sample.bytes.size(),
          [&] { return static_cast<bool>(doc.load_buffer(sample.bytes.data(), sample.bytes.size())); });
}
void BM_Parse_Pugixml_Small(benchmark::State& state) { PugiParse(state, SmallXml()); }
void BM_Parse_Pugixml_Large(benchmark::State& state) { PugiParse(state, LargeXml()); }
BENCHMARK(BM_Parse_Pugixml_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Pugixml_Large)->Unit(benchmark::kMillisecond);
#endif

// ---- Read a file and parse it ---------------------------------------------

void OursLoad(benchmark::State& state, const Sample& sample) {
  const std::wstring path = Wide(sample.path);
  Measure(state, sample.bytes.size(), [&] {
    CXmlDoc doc;
    return doc.LoadText(path) && doc.Parse();
  });
}
void BM_Load_Ours_Small(benchmark::State& state) { OursLoad(state, SmallXml()); }
void BM_Load_Ours_Large(benchmark::State& state) { OursLoad(state, LargeXml()); }
void BM_Load_Ours_Deep(benchmark::State& state) { OursLoad(state, DeepXml()); }
BENCHMARK(BM_Load_Ours_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_Ours_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Ours_Deep)->Unit(benchmark::kMicrosecond);

#if ARKIVO_BENCH_PUGIXML
void PugiLoad(benchmark::State& state, const Sample& sample) {
  Measure(state, sample.bytes.size(), [&] {
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_file(sample.path.c_str()));
  });
}
void BM_Load_Pugixml_Small(benchmark::State& state) { PugiLoad(state, SmallXml()); }
void BM_Load_Pugixml_Large(benchmark::State& state) { PugiLoad(state, LargeXml()); }
void BM_Load_Pugixml_Deep(benchmark::State& state) { PugiLoad(state, DeepXml()); }
BENCHMARK(BM_Load_Pugixml_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_Pugixml_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Pugixml_Deep)->Unit(benchmark::kMicrosecond);
#endif

#if ARKIVO_BENCH_RAPIDXML
void RapidLoad(benchmark::State& state, const Sample& sample) {
  Measure(state, sample.bytes.size(), [&] {
    try {
      rapidxml::file<> file(sample.path.c_str());
      rapidxml::xml_document<> doc;
      doc.parse<0>(file.data());
      return doc.first_node() != nullptr;
    } catch (const std::exception&) {
      return false;
    }
  });
}
void BM_Load_RapidXml_Small(benchmark::State& state) { RapidLoad(state, SmallXml()); }
void BM_Load_RapidXml_Large(benchmark::State& state) { RapidLoad(state, LargeXml()); }
void BM_Load_RapidXml_Deep(benchmark::State& state) { RapidLoad(state, DeepXml()); }
BENCHMARK(BM_Load_RapidXml_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_RapidXml_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_RapidXml_Deep)->Unit(benchmark::kMicrosecond);
#endif

#if ARKIVO_BENCH_TINYXML2
// tinyxml2 refuses nesting deeper than its limit, so it has no deep row.
void TinyLoad(benchmark::State& state, const Sample& sample) {
  Measure(state, sample.bytes.size(), [&] {
    tinyxml2::XMLDocument doc;
    return doc.LoadFile(sample.path.c_str()) == tinyxml2::XML_SUCCESS;
  });
}
void BM_Load_TinyXml2_Small(benchmark::State& state) { TinyLoad(state, SmallXml()); }
void BM_Load_TinyXml2_Large(benchmark::State& state) { TinyLoad(state, LargeXml()); }
BENCHMARK(BM_Load_TinyXml2_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load_TinyXml2_Large)->Unit(benchmark::kMillisecond);
#endif

// ---- Read, set one attribute, save durably --------------------------------
// The edit: the first entry of the document's root ("gruppo" or "rec") gets
// a new "nome" / "name" attribute value.

const char* EditedElement(const Sample& sample) { return &sample == &SmallXml() ? "gruppo" : "rec"; }
const char* EditedAttribute(const Sample& sample) { return &sample == &SmallXml() ? "nome" : "name"; }

void OursEdit(benchmark::State& state, const Sample& sample) {
  const std::wstring in = Wide(sample.path), out = Wide(OutPath(sample));
  const std::wstring element = Wide(EditedElement(sample)), attribute = Wide(EditedAttribute(sample));
  Measure(state, sample.bytes.size(), [&] {
    CXmlDoc doc;
    return doc.LoadText(in) && doc.Parse() && doc.FindElement(element) &&
           doc.SetAttribute(attribute, L"edited <1>") && doc.SaveText(out);
  });
}
void BM_Edit_Ours_Small(benchmark::State& state) { OursEdit(state, SmallXml()); }
void BM_Edit_Ours_Large(benchmark::State& state) { OursEdit(state, LargeXml()); }
BENCHMARK(BM_Edit_Ours_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Edit_Ours_Large)->Unit(benchmark::kMillisecond);

#if ARKIVO_BENCH_PUGIXML
void PugiEdit(benchmark::State& state, const Sample& sample) {
  const std::string out = OutPath(sample);
  Measure(state, sample.bytes.size(), [&] {
    pugi::xml_document doc;
    if (!doc.load_file(sample.path.c_str())) return false;
    pugi::xml_node node = doc.document_element().child(EditedElement(sample));
    if (!node) return false;
    pugi::xml_attribute attribute = node.attribute(EditedAttribute(sample));
    if (!attribute) attribute = node.append_attribute(EditedAttribute(sample));
    attribute.set_value("edited <1>");
    return SaveDurably(out, [&](FILE* file) {
      pugi::xml_writer_file writer(file);
      doc.save(writer);
      return std::ferror(file) == 0;
    });
  });
}
void BM_Edit_Pugixml_Small(benchmark::State& state) { PugiEdit(state, SmallXml()); }
void BM_Edit_Pugixml_Large(benchmark::State& state) { PugiEdit(state, LargeXml()); }
BENCHMARK(BM_Edit_Pugixml_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Edit_Pugixml_Large)->Unit(benchmark::kMillisecond);
#endif

#if ARKIVO_BENCH_TINYXML2
void TinyEdit(benchmark::State& state, const Sample& sample) {
  const std::string out = OutPath(sample);
  Measure(state, sample.bytes.size(), [&] {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(sample.path.c_str()) != tinyxml2::XML_SUCCESS) return false;
    tinyxml2::XMLElement* node = doc.RootElement()->FirstChildElement(EditedElement(sample));
    if (!node) return false;
    node->SetAttribute(EditedAttribute(sample), "edited <1>");
    return SaveDurably(out, [&](FILE* file) { return doc.SaveFile(file) == tinyxml2::XML_SUCCESS; });
  });
}
void BM_Edit_TinyXml2_Small(benchmark::State& state) { TinyEdit(state, SmallXml()); }
void BM_Edit_TinyXml2_Large(benchmark::State& state) { TinyEdit(state, LargeXml()); }
BENCHMARK(BM_Edit_TinyXml2_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Edit_TinyXml2_Large)->Unit(benchmark::kMillisecond);
#endif

// The floor under every Edit row: the same durable save of bytes already in
// memory, with no reading, parsing or encoding. What an edit costs above
// this is what the libraries can differ in.
void DurableSaveOnly(benchmark::State& state, const Sample& sample) {
  const std::string out = OutPath(sample);
  Measure(state, sample.bytes.size(), [&] {
    return SaveDurably(out, [&](FILE* file) {
      return std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), file) == sample.bytes.size();
    });
  });
}
void BM_Edit_DurableSaveOnly_Small(benchmark::State& state) { DurableSaveOnly(state, SmallXml()); }
void BM_Edit_DurableSaveOnly_Large(benchmark::State& state) { DurableSaveOnly(state, LargeXml()); }
BENCHMARK(BM_Edit_DurableSaveOnly_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Edit_DurableSaveOnly_Large)->Unit(benchmark::kMillisecond);

// ---- Read an INI file -----------------------------------------------------

void OursIni(benchmark::State& state, const Sample& sample) {
  const std::wstring path = Wide(sample.path);
  size_t sections = 0, keys = 0;
  Measure(state, sample.bytes.size(), [&] {
    CFileIni ini;
    ini.path = path;
    if (!ini.Load()) return false;
    sections = ini.sections.size();
    keys = 0;
    for (const CFileIni::Sezione& s : ini.sections) keys += s.entries.size();
    return true;
  });
  state.counters["sections"] = static_cast<double>(sections);
  state.counters["keys"] = static_cast<double>(keys);
}
void BM_Ini_Ours_Small(benchmark::State& state) { OursIni(state, SmallIni()); }
void BM_Ini_Ours_Large(benchmark::State& state) { OursIni(state, LargeIni()); }
BENCHMARK(BM_Ini_Ours_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ini_Ours_Large)->Unit(benchmark::kMillisecond);

#if ARKIVO_BENCH_SIMPLEINI
void SimpleIni(benchmark::State& state, const Sample& sample) {
  Measure(state, sample.bytes.size(), [&] {
    CSimpleIniA ini;
    return ini.LoadFile(sample.path.c_str()) == SI_OK;
  });
}
void BM_Ini_SimpleIni_Small(benchmark::State& state) { SimpleIni(state, SmallIni()); }
void BM_Ini_SimpleIni_Large(benchmark::State& state) { SimpleIni(state, LargeIni()); }
BENCHMARK(BM_Ini_SimpleIni_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ini_SimpleIni_Large)->Unit(benchmark::kMillisecond);
#endif

#if ARKIVO_BENCH_INIH
void Inih(benchmark::State& state, const Sample& sample) {
  Measure(state, sample.bytes.size(), [&] {
    INIReader ini(sample.path);
    return ini.ParseError() == 0;
  });
}
void BM_Ini_Inih_Small(benchmark::State& state) { Inih(state, SmallIni()); }
void BM_Ini_Inih_Large(benchmark::State& state) { Inih(state, LargeIni()); }
BENCHMARK(BM_Ini_Inih_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ini_Inih_Large)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
