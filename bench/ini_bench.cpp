// CFileIni speed and memory: loading a large file (MB/s, heap per line) and
// lookups on a file of thousands of sections, beside a plain walk of the
// arrays for comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ini/FileIni.h"

// ---- Heap accounting: every allocation of the process, by usable size. ----
#if defined(__GNUC__) && !defined(__clang__)
// The replacement operators below pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
// Bytes currently held through operator new, counted by malloc_usable_size, so it is what the
// allocator handed out rather than what was asked for. Atomic so the count stays whole if several
// threads allocate.
std::atomic<long long> g_liveBytes{0};
// The highest value g_liveBytes has reached. BM_Load sets it to the live count before each load,
// so the peak it reads belongs to that one load.
std::atomic<long long> g_peakBytes{0};

// fetch_add returns the total before the add, so the size is added once more to get the new total:
// 100 live plus a 32-byte block gives 132. On failure compare_exchange_weak reloads `peak`, so the
// loop ends once the peak is at least `live`.
void CountAlloc(void* p) {
  if (!p) return;
  long long live = g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                   static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peakBytes.load();
  while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
  }
}
}  // namespace

// A zero-size request becomes 1 byte, so each new still gets its own non-null block. Only
// allocations through operator new are counted; direct malloc calls elsewhere are not.
void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  CountAlloc(p);
  return p;
}
// The usable size is read before free, because it cannot be read once the block is released. It
// matches what CountAlloc added. Null returns early so it never reaches malloc_usable_size.
void operator delete(void* p) noexcept {
  if (!p) return;
  g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
// The sized form ignores its size and subtracts the usable size, so the count balances whichever
// form the compiler calls.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// A settings file of about `targetBytes`: sections of 40 keys with comments,
// blank lines, indented and spaced keys, CR LF line ends.
std::string MakeIni(size_t targetBytes, int keysPerSection) {
  std::string out;
  out.reserve(targetBytes + 4096);
  // The size is tested only before a new section starts, so the text ends on a whole section,
  // slightly past `targetBytes`.
  for (int s = 0; out.size() < targetBytes; ++s) {
    out += "; section " + std::to_string(s) + " of the suite's settings\r\n";
    out += "[Modulo" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < keysPerSection; ++k) {
      // A blank line and a group comment come before keys 0, 10, 20 and 30. Every third key is
      // indented with spaces around '='. The others carry a trailing comment.
      if (k % 10 == 0) out += "\r\n; group " + std::to_string(k / 10) + "\r\n";
      if (k % 3 == 0)
        out += "  chiave" + std::to_string(k) + " = C:\\Programmi\\Suite\\Dati\\file" + std::to_string(s) + ".dat\r\n";
      else
        out += "chiave" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + " ; note\r\n";
    }
  }
  return out;
}

// Writes the bytes to a file in the temporary folder; its path.
std::wstring WriteTemp(const std::string& name, const std::string& bytes) {
  // The process id in the name keeps two runs at once from writing the same file.
  std::string path = "/tmp/arkivo-ini-bench-" + std::to_string(getpid()) + "-" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return std::wstring(path.begin(), path.end());
}

// Keeps the text both in memory, for the SplitLines and ClassifyLines rows, and on disk, for
// BM_Load. `bytes` is declared before `path`, so it is built first and `path`'s initializer can
// write it. 32u << 20 is 33,554,432 bytes.
struct BigFile {
  std::string bytes;
  std::wstring path;
  BigFile() : bytes(MakeIni(32u << 20, 40)), path(WriteTemp("big.ini", bytes)) {}
  ~BigFile() { std::remove(std::string(path.begin(), path.end()).c_str()); }
};

// Built on first use and shared by every row that reads it; its destructor removes the file at
// exit.
const BigFile& Big() {
  static BigFile file;
  return file;
}

void BM_Load(benchmark::State& state) {
  const BigFile& file = Big();
  long long modelBytes = 0, peakBytes = 0;
  size_t lines = 0;
  for (auto _ : state) {
    const long long before = g_liveBytes.load();
    // Starting the peak at the live count makes `peakBytes` the rise above what was held before
    // this load.
    g_peakBytes.store(before);
    std::unique_ptr<CFileIni> ini(new CFileIni);
    ini->path = file.path;
    if (!ini->Load()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(ini->sections.data());
    // Counters are read and the model freed with the clock stopped.
    state.PauseTiming();  // freeing the model is not loading
    // What the finished model still holds; the peak also covers temporaries that Load freed before
    // returning.
    modelBytes = g_liveBytes.load() - before;
    peakBytes = g_peakBytes.load() - before;
    lines = ini->lines.size();
    ini.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
  state.counters["file_MB"] = static_cast<double>(file.bytes.size()) / (1 << 20);
  state.counters["lines"] = static_cast<double>(lines);
  // The model's heap cost per line. For example, 64 MB of model over 1 M lines gives about 64
  // bytes a line.
  state.counters["heap_B_per_line"] = static_cast<double>(modelBytes) / static_cast<double>(lines);
  state.counters["file_B_per_line"] = static_cast<double>(file.bytes.size()) / static_cast<double>(lines);
  state.counters["peak_heap_x_file"] = static_cast<double>(peakBytes) / static_cast<double>(file.bytes.size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two halves of Load without the file: cutting bytes into lines, and
// classifying the lines.
void BM_SplitLines(benchmark::State& state) {
  const BigFile& file = Big();
  for (auto _ : state) {
    std::vector<std::wstring> lines;
    CFileIni::SplitLines(file.bytes, lines);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times ClassifyLines alone on fresh copies of `lines`: copying the input and
// freeing the model are not classification.
void TimeClassify(benchmark::State& state, const std::vector<std::wstring>& lines) {
  for (auto _ : state) {
    state.PauseTiming();
    // ClassifyLines takes its lines by move and consumes them, so each round needs its own copy.
    std::vector<std::wstring> copy = lines;
    std::unique_ptr<CFileIni> ini(new CFileIni);
    state.ResumeTiming();
    ini->ClassifyLines(std::move(copy));
    benchmark::DoNotOptimize(ini->sections.data());
    state.PauseTiming();
    ini.reset();
    state.ResumeTiming();
  }
}

void BM_ClassifyLines(benchmark::State& state) {
  const BigFile& file = Big();
  std::vector<std::wstring> lines;
  CFileIni::SplitLines(file.bytes, lines);
  TimeClassify(state, lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}
BENCHMARK(BM_ClassifyLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Duplicate checks stay linear overall: classifying state.range(0) sections of
// state.range(1) keys costs about the same per line whatever the shape.
void BM_ClassifyShape(benchmark::State& state) {
  const int sectionCount = static_cast<int>(state.range(0));
  const int keyCount = static_cast<int>(state.range(1));
  std::vector<std::wstring> lines;
  for (int s = 0; s < sectionCount; ++s) {
    lines.push_back(L"[Modulo" + std::to_wstring(s) + L"]");
    for (int k = 0; k < keyCount; ++k) lines.push_back(L"chiave" + std::to_wstring(k) + L"=1");
  }
  TimeClassify(state, lines);
  state.counters["lines"] = static_cast<double>(lines.size());
  // kIsRate divides lines classified by elapsed time, giving lines per second. kInvert turns that
  // into time per line.
  state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                     benchmark::Counter::kIs1000);
}
// The same line counts in two shapes, many one-key sections or one section of many keys. Each row
// has sections × (keys + 1) lines.
BENCHMARK(BM_ClassifyShape)
    ->Args({10000, 1})
    ->Args({50000, 1})
    ->Args({200000, 1})
    ->Args({800000, 1})
    ->Args({1, 10000})
    ->Args({1, 200000})
    ->Unit(benchmark::kMillisecond);

// ---- Lookups on a file of state.range(0) sections of 20 keys. ----

struct Lookups {
  CFileIni ini;
  std::vector<std::wstring> names;  // every section name, in capitals, shuffled
  std::vector<std::wstring> keys;   // "CHIAVE0".."CHIAVE19"
  explicit Lookups(int sectionCount) {
    std::vector<std::wstring> lines;
    for (int s = 0; s < sectionCount; ++s) {
      lines.push_back(L"[Modulo" + std::to_wstring(s) + L"]");
      for (int k = 0; k < 20; ++k) lines.push_back(L"chiave" + std::to_wstring(k) + L"=" + std::to_wstring(k));
    }
    ini.ClassifyLines(std::move(lines));
    for (int s = 0; s < sectionCount; ++s)
      names.push_back(L"MODULO" + std::to_wstring((static_cast<long long>(s) * 7919) % sectionCount));
    for (int k = 0; k < 20; ++k) keys.push_back(L"CHIAVE" + std::to_wstring(k));
  }
};

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    // Only ASCII A–Z are folded, by adding 32; any other unit must match exactly.
    if (x >= L'A' && x <= L'Z') x += 32;
    if (y >= L'A' && y <= L'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// What a lookup costs without an index: the walk from the first section.
int WalkSections(const CFileIni& ini, const std::wstring& name) {
  // Cost grows with the section's position, n/2 comparisons on average for names spread evenly.
  for (size_t i = 0; i < ini.sections.size(); ++i)
    if (EqualsNoCase(ini.sections[i].name, name)) return static_cast<int>(i);
  return -1;
}

void BM_FindSection(benchmark::State& state) {
  Lookups data(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.ini.FindSection(data.names[i]));
    if (++i == data.names.size()) i = 0;
  }
}
BENCHMARK(BM_FindSection)->Arg(1000)->Arg(5000)->Arg(20000);

void BM_FindSectionMissing(benchmark::State& state) {
  Lookups data(static_cast<int>(state.range(0)));
  // No section has this name, so the lookup must take its miss path on every round.
  const std::wstring missing = L"MODULO-NONE";
  for (auto _ : state) benchmark::DoNotOptimize(data.ini.FindSection(missing));
}
BENCHMARK(BM_FindSectionMissing)->Arg(5000);

void BM_WalkSections(benchmark::State& state) {
  Lookups data(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WalkSections(data.ini, data.names[i]));
    if (++i == data.names.size()) i = 0;
  }
}
BENCHMARK(BM_WalkSections)->Arg(1000)->Arg(5000)->Arg(20000);

void BM_FindKey(benchmark::State& state) {
  Lookups data(static_cast<int>(state.range(0)));
  const int sections = static_cast<int>(data.ini.sections.size());
  int s = 0;
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.ini.FindKey(s, data.keys[k]));
    if (++k == data.keys.size()) {
      k = 0;
      // After all 20 keys, the section index jumps by 7919 mod count. This reaches every section,
      // since 7919 and 5000 share no factor.
      s = (s + 7919) % sections;
    }
  }
}
BENCHMARK(BM_FindKey)->Arg(5000);

void BM_GetValue(benchmark::State& state) {
  Lookups data(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    // Section by name and key by name in one call, cycling through all sections and the 20 keys.
    benchmark::DoNotOptimize(data.ini.GetValue(data.names[i], data.keys[i % data.keys.size()]));
    if (++i == data.names.size()) i = 0;
  }
}
BENCHMARK(BM_GetValue)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
