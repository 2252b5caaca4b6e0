// Reading and writing the largest sheet: 26 columns of 9999 lines, each a tape whose lines carry
// formulas that refer to the line above, so that reading encodes 259,948 references.
#include "HeadlessBenchmarks.h"

#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>

#include <platform/archive.h>
#include <platform/file.h>


#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the file's bytes low byte first by shifting, whatever the host's byte order: W(0x228)
// appends 28 02 in hex. S writes its length in a single byte, so a text may have at most 255
// characters.
class FileBytes {
public:
    void W(unsigned v) { b.push_back(BYTE(v)); b.push_back(BYTE(v >> 8)); }
    void D(unsigned long v) { for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i))); }
    void B(unsigned v) { b.push_back(BYTE(v)); }
    void S(const std::string& s) { B(unsigned(s.size())); b.insert(b.end(), s.begin(), s.end()); }
    void F(double d)
    {
        // The double's bits are copied into an integer so they can be shifted: 1.0 becomes six
        // zero bytes, then F0 and 3F in hex.
        unsigned long long u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            b.push_back(BYTE(u >> (8 * i)));
    }
    std::vector<BYTE> b;
};

// The sheet file, laid out as the sheet writes it.
std::vector<BYTE> LargestSheet()
{
    FileBytes f;
    f.D(SHEET_VERSION_1_2);
    for (int i = 0; i < 4; ++i)
        f.W(0);
    f.W(0), f.W(1), f.W(100), f.W(96), f.B('.'), f.B(','), f.W(1), f.W(0);
    f.D(0x228), f.B(2), f.W(0), f.D(0x228), f.B(2), f.W(0);
    f.W(0xFFFF);
    static const char* const kOps[] = {"+", "-", "*", "/"};
    DWORD serial = 0;
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        f.W(unsigned(c));
        for (int i = 0; i < 10; ++i)
            f.W(0);
        const std::string col(1, char('A' + c - 1));
        for (int n = 1; n <= SHEET_LINES; ++n) {
            std::string op = n == 1 ? "" : n == SHEET_LINES ? "=" : kOps[n % 4];
            std::string number = n == 1 ? "1" : n == SHEET_LINES ? "" : col + std::to_string(n - 1) + "*1.0001";
            DWORD state = n == 1 ? 0 : n == SHEET_LINES ? LSF_NUMBER_BLANK : LSF_HAS_REFS;
            f.W(unsigned(n));
            f.D(state), f.D(0), f.D(0), f.B(0), f.B(0), f.W(0), f.W(0), f.W(0), f.F(1.0), f.W(0);
            f.S(number), f.S(""), f.S(op), f.S("1.00"), f.S(""), f.S(op);
            // The serial runs on across columns, so no two lines in the file share one.
            f.D(++serial), f.W(0), f.W(0), f.W(0);
        }
        // 0xFFFF stands where the next line number would be and ends the column; the one after the
        // loop stands where the next column number would be.
        f.W(0xFFFF);
    }
    f.W(0xFFFF);
    return f.b;
}

// The memory file works on the vector's own bytes, so the vector must outlive the read. The seek
// position starts anew with each call, which lets one buffer serve all iterations.
void Read(CTolvaDoc& doc, std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()), 0);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
}

// The archive is closed before the file's length is taken, and the bytes are copied out while the
// file still owns them.
std::vector<BYTE> Write(CTolvaDoc& doc)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void BM_LoadLargestSheet(benchmark::State& state)
{
    CTolvaApp app;
    std::vector<BYTE> bytes = LargestSheet();
    // Each iteration also pays for creating and destroying its document; the file's bytes are
    // built once, outside the timing.
    for (auto _ : state) {
        CTolvaDoc doc;
        Read(doc, bytes);
        benchmark::DoNotOptimize(doc.m_nUsedColumns);
    }
    state.counters["file_bytes"] = double(bytes.size());
    std::printf("largest sheet file: %zu bytes\n", bytes.size());
}
BENCHMARK(BM_LoadLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveLargestSheet(benchmark::State& state)
{
    CTolvaApp app;
    std::vector<BYTE> bytes = LargestSheet();
    CTolvaDoc doc;
    Read(doc, bytes);
    std::size_t n = 0;
    // The time includes copying the written bytes into the returned vector.
    for (auto _ : state)
        n = Write(doc).size();
    state.counters["file_bytes"] = double(n);
    std::printf("largest sheet written: %zu bytes\n", n);
}
BENCHMARK(BM_SaveLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunHeadlessBenchmarks(argc, argv);
}
