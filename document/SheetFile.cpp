// The sheet file (.tlv): the header, the font table, the columns with their lines, and on
// reading the separator question and conversion, the mapping of the file's fonts onto the
// shared slots, and the encoding of references once every line exists. The same routine serves
// files and the embedding's storage.
//
// A file is outside input: its bytes are checked whole against the layout before the sheet is
// touched, so that a damaged file fails to open with one clear message and leaves nothing
// half-read behind.
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>

#include <platform/archive.h>
#include <platform/file.h>
#include <platform/msgbox.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr WORD END_OF_LIST = 0xFFFF;
constexpr int MIN_ZOOM = 50;
constexpr int MAX_ZOOM = 200;
constexpr int MAX_FACE_NAME = 31;
constexpr int MAX_FONT_POINTS = 1638;
constexpr int MAX_FONT_WEIGHT = 1000;
constexpr UINT SEPARATOR_MESSAGE_ID = 61227;
// No sheet of 26 x 9999 lines comes near this; a larger file is not one of ours.
constexpr std::size_t MAX_SHEET_FILE = std::size_t(1) << 30;

const char kSeparatorMessage[] =
    " was created with the following settings:\n - thousands separator:   '%1c'\n - decimal separator:       '%1c'\n\n"
    "The current settings on this computer are:\n - thousands separator:   '%1c'\n - decimal separator:       '%1c'\n\n"
    "Click OK to convert the TolvaSheet to the current settings.\n\nClick CANCEL to cancel the open and leave the \n"
    "TolvaSheet unchanged.";

[[noreturn]] void Reject(const char* pszWhy) { AfxThrowArchiveException(CArchiveException::badIndex, pszWhy); }

// Reads the file's bytes for the check, at exact widths, refusing to run past the end.
class ByteReader {
public:
    ByteReader(const BYTE* p, std::size_t n) : m_p(p), m_n(n) {}
    void Need(std::size_t n) const
    {
        if (n > m_n - m_pos)
            AfxThrowArchiveException(CArchiveException::endOfFile, "The file ends in the middle of the sheet.");
    }
    BYTE B() { Need(1); return m_p[m_pos++]; }
    WORD W() { Need(2); WORD v = WORD(m_p[m_pos] | (m_p[m_pos + 1] << 8)); m_pos += 2; return v; }
    DWORD D() { Need(4); DWORD v = 0; for (int i = 3; i >= 0; --i) v = (v << 8) | m_p[m_pos + i]; m_pos += 4; return v; }
    void Skip(std::size_t n) { Need(n); m_pos += n; }
    // An archive string's length; the characters are skipped.
    std::size_t Str()
    {
        std::size_t n = B();
        if (n == 0xFF) {
            n = W();
            if (n == 0xFFFE)
                Reject("The file holds a text in an unknown form.");
            if (n == 0xFFFF)
                n = D();
        }
        Skip(n);
        return n;
    }

private:
    const BYTE* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

// Checks every field of a sheet file against the layout and the ranges the sheet can hold.
// The line's own reader checks its record again when it is read.
void CheckSheetBytes(const BYTE* p, std::size_t n, int nCurrencies)
{
    ByteReader r(p, n);
    DWORD nVersion = r.D();
    if (nVersion != SHEET_VERSION_1_1 && nVersion != SHEET_VERSION_1_2)
        Reject("The file's version is not supported.");
    WORD block[4];
    for (WORD& w : block)
        w = r.W();
    if (block[0] || block[1] || block[2] || block[3]) {
        if (block[0] < 1 || block[1] > SHEET_COLUMNS || block[0] > block[1] || block[2] < 1 ||
            block[3] > SHEET_LINES || block[2] > block[3])
            Reject("The file's embedded block lies outside the sheet.");
    }
    WORD nDefaultFont = r.W();
    if (nDefaultFont > SHARED_FONT_SLOTS)
        Reject("The file's default font is unknown.");
    if (r.W() > 1)
        Reject("The file's grid line setting is invalid.");
    WORD nZoom = r.W();
    if (nZoom < MIN_ZOOM || nZoom > MAX_ZOOM)
        Reject("The file's zoom is out of range.");
    r.W(); // resolution: any, 0 being the reader's own
    r.B();
    r.B();
    if (r.W() > 1)
        Reject("The file's field width setting is invalid.");
    if (r.W() >= FIELD_DISPLAY_ORDERS)
        Reject("The file's field display order is unknown.");
    for (int s = 0; s < 2; ++s) {
        r.D();
        if (r.B() > NUMBER_STYLE_MAX_DECIMALS)
            Reject("The file's number style has too many decimal places.");
        if (r.W() > nCurrencies)
            Reject("The file's number style names an unknown currency.");
    }

    BYTE listed[SHARED_FONT_SLOTS + 1] = {};
    for (;;) {
        WORD nIndex = r.W();
        if (nIndex == END_OF_LIST)
            break;
        if (nIndex < 1 || nIndex > SHARED_FONT_SLOTS || listed[nIndex])
            Reject("The file lists an invalid or repeated font.");
        listed[nIndex] = 1;
        WORD nPoints = r.W();
        WORD nWeight = r.W();
        if (nPoints < 1 || nPoints > MAX_FONT_POINTS || nWeight > MAX_FONT_WEIGHT)
            Reject("The file lists a font of an invalid size or weight.");
        for (int i = 0; i < 3; ++i)
            if (r.B() > 1)
                Reject("The file lists a font with an invalid style.");
        if (r.Str() > std::size_t(MAX_FACE_NAME))
            Reject("The file lists a font with too long a name.");
    }

    int nPrevColumn = 0;
    for (;;) {
        WORD nColumn = r.W();
        if (nColumn == END_OF_LIST)
            break;
        if (nColumn < 1 || nColumn > SHEET_COLUMNS || nColumn <= nPrevColumn)
            Reject("The file lists an invalid or repeated column.");
        nPrevColumn = nColumn;
        WORD w[9];
        for (WORD& v : w)
            v = r.W();
        for (int f = 0; f < 3; ++f) {
            if (w[f] > 32767 || w[3 + f] > 32767 || w[6 + f] > 32767)
                Reject("A column's field width is out of range.");
            // A set width is rescaled by the resolution and zoom it was set at.
            if (w[f] && (!w[3 + f] || w[6 + f] < MIN_ZOOM || w[6 + f] > MAX_ZOOM))
                Reject("A column's field width was set at an invalid resolution or zoom.");
        }
        if (r.W() >= FIELD_DISPLAY_ORDERS)
            Reject("A column's field display order is unknown.");
        int nPrevLine = 0;
        for (;;) {
            SHORT nLine = SHORT(r.W());
            if (nLine == -1)
                break;
            if (nLine < 1 || nLine > SHEET_LINES || nLine <= nPrevLine)
                Reject("A column lists an invalid or repeated line number.");
            nPrevLine = nLine;
            r.Skip(30);
            for (int i = 0; i < 6; ++i)
                r.Str();
            r.D();
            for (int i = 0; i < FIELD_COUNT; ++i) {
                WORD nFont = r.W();
                if (nFont != 0 && (nFont > SHARED_FONT_SLOTS || !listed[nFont]))
                    Reject("A line names a font the file does not list.");
            }
        }
    }
}

// The computer's separators, or the sheet's own when there is no application.
void ComputerSeparators(const CTolvaDoc& doc, char& chDecimal, char& chThousands, char& chList)
{
    if (CTolvaApp* pApp = TolvaApp()) {
        chDecimal = pApp->m_chDecimal;
        chThousands = pApp->m_chThousands;
        chList = pApp->m_chList;
    } else {
        chDecimal = doc.m_chDecimal;
        chThousands = doc.m_chThousands;
        chList = doc.m_chList;
    }
}

// Gives back the shared fonts the file's font list acquired and no line took: each slot once,
// however many file indices map to it. bKeepDefault spares the sheet's default font, which
// the first view applies later.
void ReleaseUnusedFileFonts(CTolvaDoc& doc, BOOL bKeepDefault)
{
    BYTE seen[SHARED_FONT_SLOTS + 1] = {};
    if (bKeepDefault && doc.m_nFileDefaultFont <= SHARED_FONT_SLOTS)
        seen[doc.m_nFileDefaultFont] = 1;
    for (int i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        WORD nSlot = doc.m_nFileFontMap[i];
        if (nSlot == 0 || nSlot > SHARED_FONT_SLOTS || seen[nSlot])
            continue;
        seen[nSlot] = 1;
        if (doc.m_nFontUses[nSlot] == 0) {
            doc.TakeFont(nSlot);
            doc.ReleaseFont(nSlot);
        }
    }
}

void ReadSheet(CTolvaDoc& doc, CArchive& ar, const CString& strFileName)
{
    CTolvaApp* pApp = TolvaApp();
    // The whole stream is taken in first, so it can be checked before anything changes.
    std::vector<BYTE> bytes;
    for (;;) {
        std::size_t nHave = bytes.size();
        if (nHave >= MAX_SHEET_FILE)
            Reject("The file is too large to be a TolvaSheet.");
        bytes.resize(nHave + 65536);
        UINT n = ar.Read(bytes.data() + nHave, 65536);
        bytes.resize(nHave + n);
        if (n == 0)
            break;
    }
    if (bytes.size() < 4)
        AfxThrowArchiveException(CArchiveException::endOfFile, "The file is too short to be a TolvaSheet.");
    DWORD nVersion = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    doc.m_nFileVersion = nVersion;
    if (nVersion != SHEET_VERSION_1_1 && nVersion != SHEET_VERSION_1_2) {
        CString msg;
        msg.Format("The TolvaSheet version, %8.8X, is not supported\nby this release of Tolva2", unsigned(nVersion));
        AfxMessageBox(msg.c_str(), MB_OK);
        doc.m_bLoadAborted = TRUE;
        // Already told: every caller, the embedding's storage included, sees the open fail.
        AfxThrowUserException();
    }
    CheckSheetBytes(bytes.data(), bytes.size(), pApp ? pApp->m_nCurrencies : 0);

    CMemFile mem(bytes.data(), UINT(bytes.size()), 0);
    CArchive in(&mem, CArchive::load);
    in.m_pDocument = &doc;
    try {
        DWORD nFileVersion;
        in >> nFileVersion;
        // The embedded block belongs to the embedding's item, which takes it when it reads the
        // sheet for its container; a sheet opened from a file leaves it.
        WORD block[4];
        for (WORD& w : block)
            in >> w;
        WORD nDpi;
        in >> doc.m_nFileDefaultFont >> doc.m_bGridLines >> doc.m_nZoom >> nDpi;
        doc.m_nFileDpi = nDpi ? nDpi : doc.m_nScreenDpi;

        BYTE chDecimal, chThousands;
        in >> chDecimal >> chThousands;
        if (nFileVersion == SHEET_VERSION_1_1) {
            chDecimal = '.';
            chThousands = ',';
        } else {
            if (chDecimal == 0)
                chDecimal = chThousands == '.' ? ',' : '.';
            if (chThousands == 0)
                chThousands = chDecimal == ',' ? '.' : ',';
        }
        doc.m_chDecimal = char(chDecimal);
        doc.m_chThousands = char(chThousands);
        doc.m_chList = chDecimal == ',' ? ';' : ',';

        WORD nAutoFit;
        in >> nAutoFit >> doc.m_nDefaultDisplayOrder;
        doc.m_bAutoFitFields = nAutoFit;
        for (NumberStyle* pStyle : {&doc.m_numberStyle, &doc.m_currencyStyle})
            in >> pStyle->m_nFlags >> pStyle->m_nDecimals >> pStyle->m_nCurrency;

        // Fonts: the file's indices are mapped onto the shared slots the fonts take now.
        std::fill(std::begin(doc.m_nFileFontMap), std::end(doc.m_nFileFontMap), WORD(0));
        const int nVerticalDpi = int(doc.m_nScreenDpi); // the screen's, square pixels
        for (;;) {
            WORD nIndex;
            in >> nIndex;
            if (nIndex == END_OF_LIST)
                break;
            WORD nPoints, nWeight;
            BYTE bItalic, bUnderline, bStrikeOut;
            CString strFace;
            in >> nPoints >> nWeight >> bItalic >> bUnderline >> bStrikeOut >> strFace;
            LOGFONT lf{};
            lf.lfHeight = CharacterHeight(nPoints, nVerticalDpi, doc.m_nZoom);
            lf.lfWeight = nWeight;
            lf.lfItalic = bItalic;
            lf.lfUnderline = bUnderline;
            lf.lfStrikeOut = bStrikeOut;
            std::memcpy(lf.lfFaceName, strFace.c_str(), std::size_t(strFace.GetLength()));
            doc.m_nFileFontMap[nIndex] = doc.AcquireFont(lf, SHORT(nPoints), nullptr);
        }

        for (;;) {
            WORD nColumn;
            in >> nColumn;
            if (nColumn == END_OF_LIST)
                break;
            CSheetColumn* pColumn = doc.GetColumn(nColumn);
            pColumn->Serialize(in);
            for (int f = 0; f < 3; ++f)
                if (pColumn->m_nSetWidth[f] && doc.m_nUsedColumns < nColumn)
                    doc.m_nUsedColumns = nColumn;
        }
    } catch (...) {
        ReleaseUnusedFileFonts(doc, FALSE);
        throw;
    }

    // Fonts listed in the file that no line took are given back now.
    doc.m_nFileDefaultFont = doc.m_nFileDefaultFont ? doc.m_nFileFontMap[doc.m_nFileDefaultFont] : WORD(0);
    ReleaseUnusedFileFonts(doc, TRUE);

    char chDecimal, chThousands, chList;
    ComputerSeparators(doc, chDecimal, chThousands, chList);
    try {
        BOOL bConvert = FALSE;
        if (doc.m_chDecimal != chDecimal || doc.m_chThousands != chThousands) {
            CString strFormat;
            if (!strFormat.LoadString(SEPARATOR_MESSAGE_ID))
                strFormat = kSeparatorMessage;
            CString strName = strFileName;
            strName.MakeUpper();
            CString strBody;
            strBody.Format(strFormat.c_str(), doc.m_chThousands, doc.m_chDecimal, chThousands, chDecimal);
            if (AfxMessageBox((strName + strBody).c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
                doc.m_bLoadAborted = TRUE;
                AfxThrowUserException();
            }
            doc.m_bConvertedOnLoad = TRUE;
            bConvert = TRUE;
        }

        // References are encoded only now, when every line of the file exists.
        for (int c = 1; c <= SHEET_COLUMNS; ++c) {
            CSheetColumn* pColumn = doc.GetColumn(c);
            for (CSheetLine* p = pColumn->m_pFirstLine; p; p = p->m_pNextInColumn) {
                if (bConvert)
                    p->ConvertSeparators();
                if ((p->m_nState & LSF_HAS_REFS) && !(p->m_nState & LSF_REFS_ENCODED)) {
                    p->m_nState |= LSF_TEXT_CHANGED;
                    p->EncodeReferences();
                    p->m_nState &= ~LSF_TEXT_CHANGED;
                }
            }
        }
    } catch (...) {
        // The open fails: the default font, which nothing holds yet, goes back too.
        ReleaseUnusedFileFonts(doc, FALSE);
        doc.m_nFileDefaultFont = 0;
        throw;
    }
    doc.m_chDecimal = chDecimal;
    doc.m_chThousands = chThousands;
    doc.m_chList = chList;
    doc.m_nFileVersion = SHEET_VERSION_1_2;
    // The default font takes its use now, as a first view would, so that a sheet read with no
    // view (embedded, or not shown yet) is measured with its fonts and no slot waits unheld.
    // The file's font wins over one the sheet was given before it was read.
    if (!(doc.m_nFileDefaultFont != 0 && ScreenFontSlot(doc.m_nFileDefaultFont)
          && doc.ApplyDefaultFont(doc.m_nFileDefaultFont, FALSE, FALSE, TRUE)))
        doc.EnsureDefaultFont();
}

void WriteSheet(CTolvaDoc& doc, CArchive& ar)
{
    ar << SHEET_VERSION_1_2;
    WORD block[4] = {};
    if (doc.HasSelection() && !doc.IsSelectionInOneField()) {
        block[0] = WORD(doc.m_nSelFirstColumn);
        block[1] = WORD(doc.m_nSelLastColumn);
        block[2] = WORD(doc.m_nSelFirstLine);
        block[3] = WORD(doc.m_nSelLastLine);
    }
    for (WORD w : block)
        ar << w;
    ar << doc.m_nDefaultFont << doc.m_bGridLines << doc.m_nZoom << WORD(doc.m_nScreenDpi);
    ar << BYTE(doc.m_chDecimal) << BYTE(doc.m_chThousands) << WORD(doc.m_bAutoFitFields ? 1 : 0)
       << doc.m_nDefaultDisplayOrder;
    for (const NumberStyle* pStyle : {&doc.m_numberStyle, &doc.m_currencyStyle})
        ar << pStyle->m_nFlags << pStyle->m_nDecimals << pStyle->m_nCurrency;

    for (WORD s = 1; s <= SHARED_FONT_SLOTS; ++s) {
        if (doc.m_nFontUses[s] == 0)
            continue;
        SharedFontSlot* pSlot = ScreenFontSlot(s);
        if (!pSlot || pSlot->m_bFree)
            continue;
        CString strFace(pSlot->m_logFont.lfFaceName);
        ar << s << WORD(pSlot->m_nPoints) << WORD(pSlot->m_logFont.lfWeight) << pSlot->m_logFont.lfItalic
           << pSlot->m_logFont.lfUnderline << pSlot->m_logFont.lfStrikeOut << strFace;
    }
    ar << END_OF_LIST;

    // Columns up to the last one in use are written (made when missing); a column beyond it is
    // written too when it has a width of its own, which would otherwise be lost.
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        CSheetColumn* pColumn = c <= doc.m_nUsedColumns ? doc.GetColumn(c) : doc.FindColumn(c);
        if (!pColumn)
            continue;
        if (c > doc.m_nUsedColumns && !(pColumn->m_nSetWidth[0] || pColumn->m_nSetWidth[1] || pColumn->m_nSetWidth[2]))
            continue;
        pColumn->Serialize(ar);
    }
    ar << END_OF_LIST;
}

} // namespace

void CTolvaDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteSheet(*this, ar);
        return;
    }
    CString strName = ar.GetFile() ? ar.GetFile()->GetFileName() : CString();
    try {
        ReadSheet(*this, ar, strName);
    } catch (...) {
        // No half-read sheet is kept, whichever way the sheet was being loaded.
        DiscardLoadedLines();
        throw;
    }
}

void CTolvaDoc::WriteFontTable(CArchive& ar, const BYTE* pUsed)
{
    for (WORD s = 1; s <= SHARED_FONT_SLOTS; ++s) {
        if (!pUsed || !pUsed[s])
            continue;
        SharedFontSlot* pSlot = ScreenFontSlot(s);
        if (!pSlot || pSlot->m_bFree)
            continue;
        CString strFace(pSlot->m_logFont.lfFaceName);
        ar << s << WORD(pSlot->m_nPoints) << DWORD(pSlot->m_logFont.lfWeight) << pSlot->m_logFont.lfItalic
           << pSlot->m_logFont.lfUnderline << pSlot->m_logFont.lfStrikeOut << strFace;
    }
    ar << END_OF_LIST;
}

void CTolvaDoc::DiscardLoadedLines()
{
    DeleteGrid();
    m_nUsedLines = 1;
    m_nUsedColumns = 1;
}

// Opening and saving go through the layer's document steps: the file is opened (and saved
// atomically, beside the target, renamed over it only when the whole sheet is written), Serialize
// runs, and a failure is told to the user, except the reader's own boxes (CUserException).
BOOL CTolvaDoc::LoadSheetFile(LPCTSTR lpszPathName)
{
    m_bLoadAborted = FALSE;
    return COleServerDoc::OnOpenDocument(lpszPathName) && !m_bLoadAborted;
}

BOOL CTolvaDoc::SaveSheetFile(LPCTSTR lpszPathName) { return COleServerDoc::OnSaveDocument(lpszPathName); }
