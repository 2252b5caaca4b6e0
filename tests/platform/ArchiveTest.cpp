/*
 * Stores values through CArchive into memory files, compares the resulting bytes with literal
 * layouts, and loads them back. A storing archive sits in its own block, so its destructor has
 * written out the buffer before the file's bytes are examined; the file is then rewound for
 * loading. The loading tests feed cut or malformed input and expect CArchiveException. Two
 * CMemFile subclasses stand in for files that must see the traffic themselves: one records writes
 * and counts reads, the other wraps round at a fixed size.
 */
#include <platform/archive.h>
#include <platform/file.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const CMemFile& f)
{
    return std::vector<BYTE>(f.GetData(), f.GetData() + f.GetLength());
}

// Leaves the position at the start, so an archive opened on the file next loads from the first of
// these bytes.
void Fill(CMemFile& f, const std::vector<BYTE>& bytes)
{
    f.Write(bytes.data(), UINT(bytes.size()));
    f.SeekToBegin();
}

// A memory file that records every call the archive makes on it, as the undo ring does.
class RecordingMemFile : public CMemFile {
public:
    UINT Read(void* lpBuf, UINT nCount) override
    {
        ++m_nReads;
        return CMemFile::Read(lpBuf, nCount);
    }
    // The record is append-only and ignores the file position, so it shows the order in which
    // bytes were handed over, not the final content of the file.
    void Write(const void* lpBuf, UINT nCount) override
    {
        const auto* p = static_cast<const BYTE*>(lpBuf);
        m_written.insert(m_written.end(), p, p + nCount);
        CMemFile::Write(lpBuf, nCount);
    }
    // Offers no direct access to the memory, so bytes have to pass through Read and Write above,
    // where they are noted.
    UINT GetBufferPtr(UINT, UINT, void**, void**) override { return 0; }
    std::vector<BYTE> m_written;
    int m_nReads = 0;
};

} // namespace

TEST(ArchiveString, EveryLengthFormRoundTripsByteForByte)
{
    // The prefix grows with the length: one byte up to 254, then 0xFF and a 16-bit length, then
    // 0xFF 0xFF 0xFF and a 32-bit length. The 16-bit form stops at 0xFFFD because 0xFFFE there is
    // the wide-text marker and 0xFFFF announces the 32-bit form; length 0xFFFE is therefore stored
    // as FF FF FF, FE FF 00 00.
    struct Case {
        UINT len;
        std::vector<BYTE> prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        std::string text(c.len, '\0');
        // The step 7 is odd, so 256 consecutive positions run through all 256 byte values;
        // position 73 gives 512, which is the NUL.
        for (UINT i = 0; i < c.len; ++i)
            text[i] = char(i * 7 + 1); // every byte value, NUL included
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            // The byte after the string is a sentinel: it loads back as 0x5A only if the loader
            // consumed exactly the prefix and the text.
            ar << CString(text) << BYTE(0x5A);
        }
        std::vector<BYTE> expected = c.prefix;
        expected.insert(expected.end(), text.begin(), text.end());
        expected.push_back(0x5A);
        EXPECT_EQ(Bytes(f), expected) << "length " << c.len;

        f.SeekToBegin();
        CArchive in(&f, CArchive::load);
        CString back;
        BYTE tail = 0;
        in >> back >> tail;
        EXPECT_EQ(back.str(), text) << "length " << c.len;
        EXPECT_EQ(tail, 0x5A);
    }
}

TEST(ArchiveValues, AreLittleEndianAtExactWidths)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        // The negative values show two's complement at their own width: SHORT -2 is 0xFFFE, stored
        // FE FF, and LONG -3 is 0xFFFFFFFD, stored FD FF FF FF.
        ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << SHORT(-2) << LONG(-3) << 1.5 << 2.0f;
    }
    const std::vector<BYTE> expected = {
        0x12,                                           // BYTE
        0x56, 0x34,                                     // WORD
        0xDE, 0xBC, 0x9A, 0x78,                         // DWORD
        0xFE, 0xFF,                                     // SHORT
        0xFD, 0xFF, 0xFF, 0xFF,                         // LONG
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, // double 1.5
        0x00, 0x00, 0x00, 0x40,                         // float 2.0
    };
    EXPECT_EQ(Bytes(f), expected);

    f.SeekToBegin();
    CArchive in(&f, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    SHORT s;
    LONG l;
    double x;
    float y;
    in >> b >> w >> d >> s >> l >> x >> y;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, -3);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.0f);
}

TEST(ArchiveLoading, TruncatedInputThrowsAtEveryCut)
{
    CMemFile whole;
    {
        CArchive ar(&whole, CArchive::store);
        ar << CString(std::string(300, 'x')) << DWORD(7) << 3.25;
    }
    std::vector<BYTE> bytes = Bytes(whole);
    // The stream has 3 + 300 + 4 + 8 = 315 bytes and the cuts run from 0 to 314, so at least one
    // byte is missing each time. Cuts below 3 hit the prefix, below 303 the text, below 307 the
    // DWORD, and the rest the double.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CMemFile f;
        Fill(f, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
        CArchive ar(&f, CArchive::load, 128);
        CString s;
        DWORD d;
        double x;
        try {
            ar >> s >> d >> x;
            ADD_FAILURE() << "no exception at cut " << cut;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << "cut " << cut;
        }
    }
}

TEST(ArchiveLoading, MalformedStringLengthsAreRejected)
{
    // Lengths are little-endian here too: FF 00 10 claims 0x1000 = 4096 bytes, and F0 FF FF 7F
    // claims 0x7FFFFFF0.
    const std::vector<BYTE> inputs[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, // claims 4 GB, holds 2 bytes
        {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a'},      // claims 2 GB
        {0xFF, 0x00, 0x10, 'a', 'b', 'c'},                    // claims 4096
        {0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00},                  // the wide-text marker: not ours
    };
    for (const auto& input : inputs) {
        CMemFile f;
        Fill(f, input);
        CArchive ar(&f, CArchive::load);
        // Starts with a text so that the check after the throw can tell an untouched string from
        // one that was emptied or half filled.
        CString s("unchanged");
        EXPECT_THROW(ar >> s, CArchiveException);
        EXPECT_EQ(s, "unchanged");
    }
}

TEST(ArchiveLoading, CloseGivesUnreadBytesBackToTheFile)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        for (DWORD i = 0; i < 100; ++i)
            ar << i;
    }
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        DWORD a, b;
        ar >> a >> b;
        // The archive may have read ahead into its buffer; closing must move the file back to just
        // behind the two DWORDs consumed, offset 8 of 400.
        ar.Close();
    }
    EXPECT_EQ(f.GetPosition(), 8u);

    // A second archive continues where the first stopped, and deleting one gives back as well.
    {
        CArchive ar(&f, CArchive::load, 128);
        DWORD c;
        ar >> c;
        EXPECT_EQ(c, 2u);
    }
    EXPECT_EQ(f.GetPosition(), 12u);
}

TEST(ArchiveOverSubclass, EveryByteGoesThroughTheVirtualOperations)
{
    RecordingMemFile f;
    std::vector<BYTE> expected;
    {
        CArchive ar(&f, CArchive::store, 128);
        for (int i = 0; i < 200; ++i) {
            ar << WORD(i);
            // The values stay below 200, so the low byte carries the whole number and the high
            // byte is 0.
            expected.push_back(BYTE(i));
            expected.push_back(0);
        }
        ar << CString(std::string(500, 'q')); // larger than the buffer: written directly
        // Length 500 is 0x01F4, hence the prefix FF F4 01.
        expected.push_back(0xFF);
        expected.push_back(0xF4);
        expected.push_back(0x01);
        expected.insert(expected.end(), 500, 'q');
        // Compared while the archive is still open, and again after its destructor, which must not
        // write anything twice.
        ar.Flush();
        EXPECT_EQ(f.m_written, expected) << "Flush hands every buffered byte to the file";
    }
    EXPECT_EQ(f.m_written, expected);

    f.SeekToBegin();
    CArchive in(&f, CArchive::load, 128);
    WORD w = 0;
    for (int i = 0; i < 200; ++i)
        in >> w;
    EXPECT_EQ(w, 199);
    CString s;
    in >> s;
    EXPECT_EQ(s.GetLength(), 500);
    // The 200 words alone are 400 bytes, more than three fills of a 128-byte buffer.
    EXPECT_GT(f.m_nReads, 3);
}

TEST(ArchiveMode, WrongDirectionAndUseAfterCloseThrow)
{
    CMemFile f;
    CArchive out(&f, CArchive::store);
    BYTE b;
    EXPECT_TRUE(out.IsStoring());
    EXPECT_THROW(out >> b, CArchiveException);
    out.Close();
    EXPECT_THROW(out << BYTE(1), CArchiveException);

    f.SeekToBegin();
    CArchive in(&f, CArchive::load);
    EXPECT_TRUE(in.IsLoading());
    EXPECT_THROW(in << BYTE(1), CArchiveException);
}

namespace {
// A fixed ring in the manner of the undo log: reads and writes run over the end to offset 0.
class RingFile : public CMemFile {
public:
    // The memory belongs to the caller and must outlive this object.
    RingFile(BYTE* buffer, UINT size) : CMemFile(buffer, size), m_nSize(size) {}
    UINT Read(void* lpBuf, UINT nCount) override
    {
        auto* out = static_cast<BYTE*>(lpBuf);
        for (UINT i = 0; i < nCount; ++i) {
            // Wrapping is put off until the next byte is needed: after the last byte the position
            // rests at m_nSize, and the following access starts at 0. Going byte by byte lets a
            // single call cross the end at any point.
            if (GetPosition() == m_nSize)
                Seek(0, CFile::begin);
            CMemFile::Read(out + i, 1);
        }
        return nCount;
    }
    void Write(const void* lpBuf, UINT nCount) override
    {
        const auto* in = static_cast<const BYTE*>(lpBuf);
        for (UINT i = 0; i < nCount; ++i) {
            if (GetPosition() == m_nSize)
                Seek(0, CFile::begin);
            CMemFile::Write(in + i, 1);
        }
    }
    UINT m_nSize;
};
} // namespace

TEST(ArchiveOverRing, AStringMayRunOverTheEndOfTheFile)
{
    std::vector<BYTE> ring(1024);
    RingFile f(ring.data(), UINT(ring.size()));
    // Prefix, text and DWORD take 3 + 600 + 4 = 607 bytes, less than the ring's 1024, so the end
    // of the data cannot overwrite its start. Of the text, 521 bytes fit before the end and 79 go
    // to the front.
    const std::string text(600, 'r');
    f.Seek(500, CFile::begin); // the text runs from 503 over the end to 79
    {
        CArchive ar(&f, CArchive::store, 128);
        ar << CString(text) << DWORD(77);
    }
    f.Seek(500, CFile::begin); // the text runs from 503 over the end to 79
    CArchive in(&f, CArchive::load, 128);
    CString back;
    DWORD d = 0;
    in >> back >> d;
    EXPECT_EQ(back.str(), text);
    EXPECT_EQ(d, 77u);
}
