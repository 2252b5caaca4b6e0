// The line record: pool allocation, construction and destruction, the archive form, the
// operator field and the record's own font bookkeeping.
#include <lines/SheetLine.h>

#include <document/TolvaDoc.h>
#include <lines/FontChange.h>
#include <lines/LineText.h>
#include <platform/archive.h>
#include <platform/exceptions.h>
#include <shell/TolvaApp.h>

#include <algorithm>
#include <cmath>

// ---- pool ---------------------------------------------------------------------------------------

void* CSheetLine::operator new(std::size_t nSize, CTolvaDoc* pDoc)
{
    return pDoc->AllocLineRecord(nSize);
}

void CSheetLine::operator delete(void* p)
{
    CTolvaDoc::FreeLineRecord(p);
}

void CSheetLine::operator delete(void* p, CTolvaDoc*)
{
    CTolvaDoc::FreeLineRecord(p);
}

// ---- construction -------------------------------------------------------------------------------

CSheetLine::CSheetLine(CTolvaDoc* pDoc) : m_pDoc(pDoc)
{
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_nFieldWidth[i] = WORD(std::max<SHORT>(0, pDoc->m_nDefaultWidth[i]));
    m_nSerial = ++pDoc->m_nLineSerial;
}

CSheetLine::~CSheetLine()
{
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (m_nFont[i] != 0) {
            m_pDoc->ReleaseFont(m_nFont[i]);
            m_nFont[i] = 0;
        }
    }
    for (LineRefNode** ppList : {&m_pDependents, &m_pReferences}) {
        LineRefNode* pNode = *ppList;
        while (pNode) {
            LineRefNode* pNext = pNode->m_pNext;
            delete pNode;
            pNode = pNext;
        }
        *ppList = nullptr;
    }
    m_nState |= LSF_DELETED;
    // A token still naming this line resolves to nothing from now on.
    m_pDoc->RetireLineHandle(this);
}

BOOL CSheetLine::IsEmpty() const
{
    return m_nOp == LINEOP_NONE && !IsCommentLine() && (m_nState & LSF_NUMBER_BLANK) != 0 &&
           m_strComment.IsEmpty() && m_nFont[0] == 0 && m_nFont[1] == 0 && m_nFont[2] == 0 &&
           m_nStyleMask == 0 && m_pReferences == nullptr && m_pDependents == nullptr;
}

// ---- archive form -------------------------------------------------------------------------------

namespace {

[[noreturn]] void Reject(const char* pszWhat)
{
    CString msg("The line record is damaged: ");
    msg += pszWhat;
    msg += '.';
    AfxThrowArchiveException(CArchiveException::badIndex, msg);
}

int CurrencyTableSize()
{
    const CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_nCurrencies : MAX_CURRENCIES - 1;
}

} // namespace

void CSheetLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The references go out as text; the line itself keeps its tokens, so no writer can
        // leave a line whose references no longer follow line moves.
        const CString strNumber = RenderedNumberText();
        ar << m_nLineNo;
        ar << DWORD(m_nState & ~LSF_REFS_ENCODED);
        ar << m_nStyleMask;
        ar << m_nOverrides.Bits();
        ar << m_nDecimals;
        ar << m_nShownDecimals;
        ar << m_nStyle;
        ar << m_nCurrency;
        ar << m_nParenBalance;
        ar << m_dValue;
        ar << m_nOp;
        ar << strNumber;
        ar << m_strComment;
        ar << m_strOp;
        ar << m_strNumberDisplay;
        ar << m_strCommentDisplay;
        ar << m_strOpDisplay;
        ar << m_nSerial;
        for (int i = 0; i < FIELD_COUNT; ++i)
            ar << m_nFont[i];
        return;
    }

    // Everything is read and checked before the line is touched, so a damaged record leaves the
    // line as it was constructed and the reader can simply delete it.
    DWORD nState, nStyleMask, nOverrides, nSerial;
    BYTE nDecimals, nShownDecimals;
    WORD nStyle, nCurrency, nOp;
    SHORT nBalance;
    double dValue;
    CString strNumber, strComment, strOp, strNumberDisplay, strCommentDisplay, strOpDisplay;
    WORD nFont[FIELD_COUNT];
    ar >> nState >> nStyleMask >> nOverrides >> nDecimals >> nShownDecimals >> nStyle >> nCurrency >> nBalance;
    ar >> dValue >> nOp;
    ar >> strNumber >> strComment >> strOp >> strNumberDisplay >> strCommentDisplay >> strOpDisplay;
    ar >> nSerial;
    for (int i = 0; i < FIELD_COUNT; ++i)
        ar >> nFont[i];

    if (nDecimals > NUMBER_STYLE_MAX_DECIMALS)
        Reject("too many decimal places");
    if (nShownDecimals > NUMBER_STYLE_MAX_DECIMALS + 1)
        Reject("too many shown decimal places");
    if (nStyle > 1)
        Reject("unknown number style");
    if (nCurrency > CurrencyTableSize())
        Reject("unknown currency");
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (nFont[i] > MAX_FONT_INDEX)
            Reject("unknown font");
    // Outside bytes never become reference tokens.
    StripTokenBytes(strNumber);
    // No text opens or closes more tape parentheses than it has characters.
    if (std::abs(int(nBalance)) > strNumber.GetLength())
        Reject("parenthesis count beyond its text");
    if (nOp > LINEOP_LAST)
        nOp = OperatorCode(strOp);

    m_nState = nState & LSF_ARCHIVE_KEEP;
    m_nRecalc &= ~(LRF_DIRTY | LRF_IN_ROW);
    m_nStyleMask = nStyleMask;
    m_nOverrides = LineOverrideWord(nOverrides);
    m_nDecimals = nDecimals;
    m_nShownDecimals = nShownDecimals;
    m_nStyle = nStyle;
    m_nCurrency = nCurrency;
    m_nParenBalance = nBalance;
    m_dValue = dValue;
    m_nOp = nOp;
    m_strNumber = std::move(strNumber);
    m_strComment = std::move(strComment);
    m_strOp = std::move(strOp);
    m_strNumberDisplay = std::move(strNumberDisplay);
    m_strCommentDisplay = std::move(strCommentDisplay);
    m_strOpDisplay = std::move(strOpDisplay);
    m_strTokens.Empty();
    m_nSerial = nSerial;
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_nFont[i] = nFont[i];
    const int nCapacity = (m_strComment.GetLength() / COMMENT_CAPACITY_STEP) * COMMENT_CAPACITY_STEP + COMMENT_CAPACITY_STEP;
    m_nCommentCapacity = WORD(std::min(nCapacity, 0xFFFF - 0xFFFF % COMMENT_CAPACITY_STEP));

    if (m_strComment.IsEmpty() && m_nOp == LINEOP_NONE && (m_nState & LSF_NUMBER_BLANK) && m_nFont[0] == 0 &&
        m_nFont[1] == 0 && m_nFont[2] == 0)
        return;
    m_pDoc->NoteMaxExtents(m_nLineNo, m_nColumn);
}

// ---- operator field -----------------------------------------------------------------------------

void CSheetLine::ParseOperator(BOOL bRecalc)
{
    const BOOL bWasTotal = IsResultLine();
    m_nOp = OperatorCode(m_strOp);

    if (IsResultLine() && !bWasTotal) {
        m_strNumber.Empty();
        m_strTokens.Empty();
        if (m_nParenBalance < 0)
            m_strNumber = CString(')', std::min<int>(-m_nParenBalance, MAX_TAPE_PARENS));
        else
            m_nParenBalance = 0;
        m_nState &= ~LSF_REFS_ENCODED;
        if (bRecalc) {
            m_nState |= LSF_TEXT_CHANGED;
            Recalculate(FIELD_NUMBER, TRUE, TRUE);
            m_nState &= ~LSF_TEXT_CHANGED;
            UpdateDisplay(FIELD_NUMBER, TRUE);
        }
    } else if (!IsResultLine() && bWasTotal) {
        // The total becomes the line's number. It is written from the value rather than copied
        // from the display, which may carry a currency symbol, separators, a sign in parentheses
        // or a tape error, none of which would read back as the same number.
        if (m_strNumberDisplay.Left(3) == "ERR") {
            m_strNumberDisplay.Empty();
            m_strNumber.Empty();
            m_strTokens.Empty();
        } else {
            m_strNumber = PlainValueText(m_dValue, IsScientific() ? -1 : Decimals(), SheetDecimal());
            if (m_nParenBalance < 0)
                m_strNumber += CString(')', std::min<int>(-m_nParenBalance, MAX_TAPE_PARENS));
            m_strTokens.Empty();
        }
        RepaintInAllViews();
    }
}

// ---- fonts --------------------------------------------------------------------------------------

void CSheetLine::CollectFonts(BYTE* pUsed) const
{
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (m_nFont[i] != 0 && m_nFont[i] <= MAX_FONT_INDEX)
            pUsed[m_nFont[i]] = 1;
}

void CSheetLine::RemapFonts()
{
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (m_nFont[i] == 0)
            continue;
        const WORD nIndex = m_nFont[i] <= MAX_FONT_INDEX ? m_pDoc->m_nFileFontMap[m_nFont[i]] : 0;
        m_nFont[i] = nIndex;
        // One use in the sheet and one in the shared slot, as the destructor releases both.
        if (nIndex != 0)
            m_pDoc->TakeFont(nIndex);
    }
}

WORD CSheetLine::GetFieldFont(int nField) const
{
    const WORD n = m_nFont[nField];
    return n != 0 ? n : m_pDoc->m_nDefaultFont;
}

BOOL CSheetLine::SetFieldFont(const CFontChange& change, int nField)
{
    if (!IsFieldVisible(nField))
        return FALSE;
    if (change.m_nDefaultFont == 1) {
        if (m_nFont[nField] == 0)
            return FALSE;
        m_pDoc->ReleaseFont(m_nFont[nField]);
        m_nFont[nField] = 0;
        return TRUE;
    }
    const WORD nNew = MakeFieldFont(nField, change);
    if (nNew == 0)
        return FALSE;
    if (nNew == m_nFont[nField]) {
        m_pDoc->ReleaseFont(nNew);
        return FALSE;
    }
    m_pDoc->SetModifiedFlag(TRUE);
    const WORD nOld = m_nFont[nField];
    m_nFont[nField] = nNew;
    if (nOld != 0)
        m_pDoc->ReleaseFont(nOld);
    return TRUE;
}
