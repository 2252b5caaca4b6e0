/*
 * Creates, opens, saves and tears down a sheet, and hands out the columns and rows of its grid.
 * Columns and rows are made on first request, and line requests pass through their column, while
 * the Find calls only look and return null for what was not made. Column and line numbers start at
 * 1, so each array is indexed one lower. Rows are counted: a use taken with GetRow has to go back
 * through ReleaseRow. Title changes pass through one stored base title, to which the modified star
 * is added only for display.
 */
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <platform/archive.h>

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CTolvaDoc, COleServerDoc)

namespace {
// Holds the application's loading flag for the duration of an open, whatever way it ends.
class OpeningFlag {
public:
    explicit OpeningFlag(CTolvaApp* pApp) : m_pApp(pApp)
    {
        if (m_pApp)
            m_pApp->m_bOpeningSheet = 1;
    }
    ~OpeningFlag()
    {
        if (m_pApp)
            m_pApp->m_bOpeningSheet = 0;
    }

private:
    CTolvaApp* m_pApp;
};

// Needs lo <= hi, since std::clamp is undefined otherwise; the currency count passed as hi must
// therefore not be negative.
int ClampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
} // namespace

CTolvaDoc::CTolvaDoc() : m_rowPool(sizeof(CSheetRow), ROW_POOL_BLOCK_SIZE, ROW_POOL_BLOCK_SIZE)
{
    AfxOleLockApp();
    try {
        m_pColumns = new CSheetColumn*[SHEET_COLUMNS]();
    } catch (const std::bad_alloc&) {
        // No destructor runs for an object whose constructor throws, so the lock taken above has
        // to be given back here.
        AfxOleUnlockApp();
        AfxThrowMemoryException();
    }
    // Set only once the array exists, because FindColumn and DeleteGrid trust this count before
    // they touch m_pColumns.
    m_nColumnSlots = SHEET_COLUMNS;

    CTolvaApp* pApp = TolvaApp();
    if (pApp) {
        pApp->LinesClipboardFormat();
        m_nDocNumber = DWORD(++pApp->m_nDocumentSerial);
    }
    // Without its ring buffer the sheet simply has no undo log.
    m_pUndoBuffer = new (std::nothrow) BYTE[UNDO_BUFFER_SIZE];
    InitUndoLog();

    ReadStyles();
    if (pApp) {
        m_chDecimal = pApp->m_chDecimal;
        m_chThousands = pApp->m_chThousands;
        m_chList = pApp->m_chList;
    }
    m_nScreenDpi = 96;
}

void CTolvaDoc::ReadStyles()
{
    m_numberStyle = NumberStyle{0x228, 2, 0};
    m_currencyStyle = NumberStyle{0x228, 2, 0};
    // -1 means that no currency was chosen; it survives when there is no application or no stored
    // setting, and leads to the locale lookup below.
    int nCurrencyUnits = -1;
    CTolvaApp* pApp = TolvaApp();
    if (pApp) {
        // Settings are outside input: decimals and currency indices are held to what the
        // styles can carry.
        int nCurrencies = pApp->m_nCurrencies;
        // Clamped as an int before narrowing: a stored 300 cast straight to BYTE would wrap to 44
        // and look like a real setting.
        m_numberStyle.m_nDecimals = BYTE(ClampInt(int(pApp->GetProfileInt("STL_NUMBER", "Decimals", 2)), 0, NUMBER_STYLE_MAX_DECIMALS));
        m_numberStyle.m_nFlags = DWORD(pApp->GetProfileInt("STL_NUMBER", "Flags", 552));
        m_numberStyle.m_nCurrency = WORD(ClampInt(int(pApp->GetProfileInt("STL_NUMBER", "Units", 0)), 0, nCurrencies));
        m_currencyStyle.m_nDecimals = BYTE(ClampInt(int(pApp->GetProfileInt("STL_CURRENCY", "Decimals", 2)), 0, NUMBER_STYLE_MAX_DECIMALS));
        m_currencyStyle.m_nFlags = DWORD(pApp->GetProfileInt("STL_CURRENCY", "Flags", 552));
        nCurrencyUnits = int(pApp->GetProfileInt("STL_CURRENCY", "Units", -1));
        // -1 has to skip the clamp, which would turn it into 0 and suppress the locale lookup.
        // Other negative values, such as -5, do become 0.
        if (nCurrencyUnits != -1)
            nCurrencyUnits = ClampInt(nCurrencyUnits, 0, nCurrencies);
    }
    if (nCurrencyUnits == -1)
        LookUpLocaleCurrency();
    else
        m_currencyStyle.m_nCurrency = WORD(nCurrencyUnits);
}

void CTolvaDoc::LookUpLocaleCurrency()
{
    // The fallback is stored first, so it stands when there is no application, the locale call
    // fails or the currency code is not found (0).
    m_currencyStyle.m_nCurrency = 1;
    CTolvaApp* pApp = TolvaApp();
    if (!pApp)
        return;
    char sz[11] = {};
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, sz, 11) > 0) {
        if (int n = pApp->FindCurrencyByIsoCode(sz))
            m_currencyStyle.m_nCurrency = WORD(n);
    }
}

CTolvaDoc::~CTolvaDoc()
{
    ClearBlockLines();
    ClearRelinkList();
    DeleteGrid();
    // The sheet's own uses (default and header fonts, printer fonts still held) go back to the
    // shared slots, so the last sheet to close frees the fonts.
    ReleaseAllFonts();
    for (WORD i = 1; i <= SHARED_FONT_SLOTS; ++i)
        ReleaseFont(i, m_nFontUses[i]);
    AfxOleUnlockApp();
    delete[] m_pColumns;
    m_pColumns = nullptr;
    delete[] m_pRows;
    m_pRows = nullptr;
    // The line pool may go only after DeleteGrid has deleted the lines, as their records lie in
    // its blocks. The row pool is a member and outlives this body.
    m_pLinePool.reset();
    FreeUndoLog();
}

void CTolvaDoc::DeleteGrid()
{
    // Columns delete their lines; rows go with their pool's blocks, not one by one.
    for (int i = 0; i < m_nColumnSlots; ++i) {
        // Slots are nulled but the array stays, so GetColumn can fill the grid again after it has
        // been emptied.
        delete m_pColumns[i];
        m_pColumns[i] = nullptr;
    }
    m_nUsedLines = 1;
    m_nUsedColumns = 1;
}

// ---- life of the document -----------------------------------------------------------------------

void CTolvaDoc::SetTitle(LPCTSTR lpszTitle)
{
    m_strBaseTitle = lpszTitle;
    COleServerDoc::SetTitle(m_bTitleMarked ? (m_strBaseTitle + "*").c_str() : m_strBaseTitle.c_str());
}

void CTolvaDoc::UpdateTitleMark(BOOL bMark)
{
    // The mark is kept apart from the title, so a name that really ends in "*" keeps it.
    m_bTitleMarked = bMark ? TRUE : FALSE;
    COleServerDoc::SetTitle(m_bTitleMarked ? (m_strBaseTitle + "*").c_str() : m_strBaseTitle.c_str());
}

void CTolvaDoc::SetModifiedFlag(BOOL bModified)
{
    UpdateTitleMark(bModified);
    m_bModifiedCopy = bModified;
    COleServerDoc::SetModifiedFlag(bModified);
}

void CTolvaDoc::DeleteContents() { COleServerDoc::DeleteContents(); }

BOOL CTolvaDoc::OnNewDocument()
{
    CTolvaApp* pApp = TolvaApp();
    if (pApp)
        pApp->m_bSheetCreated = 1;
    if (!COleServerDoc::OnNewDocument())
        return FALSE;
    int n = pApp ? pApp->m_nNewSheetCount : 0;
    CString title;
    // The first sheet gets no number: counts 0, 1 and 2 give "New TolvaSheet", "New TolvaSheet 1"
    // and "New TolvaSheet 2". The count rises only after the base class has succeeded.
    if (n == 0)
        title = "New TolvaSheet";
    else
        title.Format("New TolvaSheet %-i", n);
    SetTitle(title);
    if (pApp)
        ++pApp->m_nNewSheetCount;
    // A sheet with no view yet gets its fonts now; the first view finds them made.
    EnsureDefaultFont();
    return TRUE;
}

BOOL CTolvaDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    CTolvaApp* pApp = TolvaApp();
    BOOL bOk;
    {
        // The inner block ends the loading flag before the sheet is marked modified and titled
        // below, and also if the load throws.
        OpeningFlag opening(pApp);
        if (pApp) {
            // An embedded start that has made no sheet yet restarts the numbering, so the next new
            // sheet takes the plain title.
            if (pApp->m_bEmbeddedStart && !pApp->m_bSheetCreated)
                pApp->m_nNewSheetCount = 0;
            pApp->m_bSheetCreated = 1;
        }
        // Cleared first so that an earlier aborted load can't fail this one. A load that sets it
        // counts as failed even if the base class returns TRUE.
        m_bLoadAborted = FALSE;
        bOk = COleServerDoc::OnOpenDocument(lpszPathName) && !m_bLoadAborted;
    }
    if (!bOk)
        return FALSE;
    // The flag is used up here, so a later open is not marked modified on account of this
    // conversion.
    if (m_bConvertedOnLoad) {
        SetModifiedFlag(TRUE);
        m_bConvertedOnLoad = FALSE;
    }
    // The sheet is named after its file.
    const char* psz = lpszPathName ? lpszPathName : "";
    // Only the part after the last slash is kept: "/tmp/tax.tlv" gives "tax.tlv", shown as
    // "tax.tlv*" if the conversion above set the mark. A path with no slash is used whole.
    const char* slash = std::strrchr(psz, '/');
    SetTitle(slash ? slash + 1 : psz);
    return TRUE;
}

BOOL CTolvaDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!IsEmbedded())
        UpdateItemNames();
    BOOL bOk = COleServerDoc::OnSaveDocument(lpszPathName);
    // A failed save leaves the star in place, so the title still shows unsaved changes.
    if (bOk)
        UpdateTitleMark(FALSE);
    return bOk;
}

void CTolvaDoc::OnCloseDocument() { COleServerDoc::OnCloseDocument(); }

void CTolvaDoc::OnFileSaveAs()
{
    // The library's save-as (a file dialog, then OnSaveDocument) comes with the frames; the
    // calculator's caption strip is redrawn by the calculator when it shows.
}

void CTolvaDoc::OnFileSaveCopyAs()
{
    // The server document's save-copy-as (a file dialog, then a save that keeps the sheet's own
    // path) comes with the frames and the embedding server.
}

// ---- the grid ---------------------------------------------------------------------------------------

CSheetColumn* CTolvaDoc::FindColumn(int nColumn) const
{
    if (nColumn < 1 || nColumn > SHEET_COLUMNS || nColumn > m_nColumnSlots)
        return nullptr;
    return m_pColumns[nColumn - 1];
}

CSheetColumn* CTolvaDoc::GetColumn(int nColumn)
{
    // Columns outside A..Z are never made, whatever asks for them.
    if (nColumn < 1 || nColumn > SHEET_COLUMNS)
        return nullptr;
    CSheetColumn*& slot = m_pColumns[nColumn - 1];
    if (!slot) {
        CSheetColumn* pColumn;
        try {
            pColumn = new CSheetColumn(this);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        pColumn->m_nColumn = WORD(nColumn);
        // The slot is filled only when the column has its number, and before UpdateFieldBases,
        // which reads the array and would otherwise count the column as missing.
        slot = pColumn;
        UpdateFieldBases();
    }
    return slot;
}

void CTolvaDoc::UpdateFieldBases()
{
    // An order outside the table falls back to entry 0. If the default shows 3 fields, A is
    // missing and B shows 2, then B gets base 3 and C gets base 5.
    int nMissing = g_fieldDisplayOrders[m_nDefaultDisplayOrder < FIELD_DISPLAY_ORDERS ? m_nDefaultDisplayOrder : 0].shown;
    int nBase = 0;
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        if (CSheetColumn* p = m_pColumns[c - 1]) {
            p->m_nFieldBase = SHORT(nBase);
            nBase += p->m_nShownFields;
        } else {
            nBase += nMissing;
        }
    }
}

CSheetRow* CTolvaDoc::FindRow(int nLine) const
{
    if (nLine < 1 || nLine > m_nRowSlots)
        return nullptr;
    return m_pRows[nLine - 1];
}

// Each successful call adds a use that the caller must return with ReleaseRow. A line number out
// of range gives null and takes no use.
CSheetRow* CTolvaDoc::GetRow(int nLine)
{
    if (nLine < 1 || nLine > SHEET_LINES)
        return nullptr;
    if (nLine > m_nRowSlots) {
        int nSlots = (nLine + 99) / 100 * 100;
        CSheetRow** pNew;
        try {
            pNew = new CSheetRow*[std::size_t(nSlots)]();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        if (m_pRows)
            std::copy(m_pRows, m_pRows + m_nRowSlots, pNew);
        delete[] m_pRows;
        m_pRows = pNew;
        m_nRowSlots = nSlots;
    }
    CSheetRow*& slot = m_pRows[nLine - 1];
    if (!slot) {
        CSheetRow* pRow = new (this) CSheetRow(this);
        pRow->m_nLine = WORD(nLine);
        slot = pRow;
    }
    ++slot->m_nUseCount;
    return slot;
}

void CTolvaDoc::ReleaseRow(CSheetRow* pRow)
{
    if (!pRow)
        return;
    --pRow->m_nUseCount;
    // A row goes only when it has no uses left, holds no line and lies beyond the first KEPT_ROWS;
    // the kept rows stay even when idle.
    if (pRow->m_nUseCount <= 0 && !pRow->m_pFirstLine && pRow->m_nLine > KEPT_ROWS) {
        // The slot is emptied before the delete, or FindRow would return a dangling pointer. The
        // comparison spares a slot that holds a different row.
        if (pRow->m_nLine <= m_nRowSlots && m_pRows[pRow->m_nLine - 1] == pRow)
            m_pRows[pRow->m_nLine - 1] = nullptr;
        delete pRow;
    }
}

CSheetLine* CTolvaDoc::GetLineAt(int nColumn, int nLine)
{
    if (nColumn < 1 || nLine < 1)
        return nullptr;
    CSheetColumn* pColumn = GetColumn(nColumn);
    return pColumn ? pColumn->GetLine(nLine) : nullptr;
}

void CTolvaDoc::ReleaseLine(CSheetLine* pLine)
{
    if (!pLine)
        return;
    // Uses FindColumn, not GetColumn, so that releasing a line can't create a column.
    if (CSheetColumn* pColumn = FindColumn(pLine->m_nColumn))
        pColumn->ReleaseLine(pLine);
}

CSheetLine* CTolvaDoc::GetLastUsedLine(int nColumn)
{
    CSheetColumn* pColumn = FindColumn(nColumn);
    return pColumn ? pColumn->LastUsedLine() : nullptr;
}

SHORT CTolvaDoc::GetLineHeight(int nLine) const
{
    CSheetRow* pRow = FindRow(nLine);
    return pRow ? pRow->m_nHeight : m_nDefaultLineHeight;
}

SHORT CTolvaDoc::GetPrintLineHeight(int nLine) const
{
    CSheetRow* pRow = FindRow(nLine);
    return pRow ? pRow->m_nPrintHeight : m_nDefaultPrintLineHeight;
}

// ---- pools and handles ---------------------------------------------------------------------------

void* CTolvaDoc::AllocLineRecord(std::size_t nSize)
{
    // The first request fixes the record size the pool is built with, unlike the row pool, which
    // the constructor sizes from CSheetRow.
    if (!m_pLinePool)
        m_pLinePool = std::make_unique<RecordPool>(nSize, LINE_POOL_BLOCK_SIZE, 4096);
    return m_pLinePool->Allocate(nSize);
}

void CTolvaDoc::FreeLineRecord(void* p) { RecordPool::Release(p); }

void* CTolvaDoc::AllocRowRecord(std::size_t nSize) { return m_rowPool.Allocate(nSize); }

void CTolvaDoc::FreeRowRecord(void* p) { RecordPool::Release(p); }

// The line is dereferenced for its handle, here and in RetireLineHandle, so it must not be null
// and must still exist when its handle is retired.
DWORD CTolvaDoc::GetLineHandle(CSheetLine* pLine) { return m_handles.Acquire(pLine, pLine->m_nHandle); }

void CTolvaDoc::RetireLineHandle(CSheetLine* pLine) { m_handles.Retire(pLine->m_nHandle); }
