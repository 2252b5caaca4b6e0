// Writing and reading 100,000 archive strings of mixed lengths through a memory file.
#include <platform/archive.h>
#include <platform/file.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each string's length and letter come from its index alone, so both benchmarks work on the same
// data. Every seventh string has 300 characters and the rest have 0 to 39: i = 0 gives 300 times
// "a", i = 1 gives "b", and i = 40 gives an empty string.
std::vector<CString> Texts()
{
    std::vector<CString> texts;
    texts.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        texts.emplace_back(std::string(std::size_t(i % 7 == 0 ? 300 : i % 40), char('a' + i % 26)));
    return texts;
}

void WriteStrings(benchmark::State& state)
{
    const auto texts = Texts();
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        for (const auto& t : texts)
            ar << t;
        // Closing flushes the archive's buffer, so the length read next covers every string.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}

void ReadStrings(benchmark::State& state)
{
    const auto texts = Texts();
    CMemFile file(1 << 20);
    {
        // The archive's scope ends before the timed loop, which flushes the last buffered strings
        // into the file.
        CArchive ar(&file, CArchive::store);
        for (const auto& t : texts)
            ar << t;
    }
    for (auto _ : state) {
        // Without the rewind, the second iteration would start reading at the end of the data.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CString s;
        for (std::size_t i = 0; i < texts.size(); ++i)
            ar >> s;
        benchmark::DoNotOptimize(s.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}

} // namespace

BENCHMARK(WriteStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadStrings)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
