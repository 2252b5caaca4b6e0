// CSheetColumn: one of the 26 columns of a sheet: its lines in a list sorted by line number,
// the screen and printer widths and positions of its three fields, and the order in which the
// fields are shown. Lines are created here on demand and handed out with their use count raised.
#pragma once

#include <platform/types.h>

class CArchive;
class CDC;
class CSheetLine;
class CTolvaDoc;
class CTolvaView;

constexpr int SHEET_COLUMNS = 26;
constexpr int SHEET_LINES = 9999;
constexpr int KEPT_ROWS = 100;

// FieldDisplayOrder: which fields a column shows, left to right.
enum FieldDisplayOrder : WORD {
    FDO_OP_NUM_COM = 0,
    FDO_COM_OP_NUM = 1,
    FDO_OP_NUM = 2,
    FDO_NUM = 3,
    FDO_NUM_COM = 4,
    FDO_COM_NUM = 5,
};
constexpr int FIELD_DISPLAY_ORDERS = 6;

struct FieldOrderInfo {
    SHORT prev[3];
    SHORT next[3];
    SHORT first;
    SHORT last;
    SHORT shown;
};
extern const FieldOrderInfo g_fieldDisplayOrders[FIELD_DISPLAY_ORDERS];

class CSheetColumn {
public:
    explicit CSheetColumn(CTolvaDoc* pDoc);
    virtual ~CSheetColumn();
    virtual void Serialize(CArchive& ar);

    CSheetLine* InsertLine(CSheetLine* pAfter, const char* pszOp, BOOL bIgnored, BOOL bRepaint);
    void ShiftLineNumbers(CSheetLine* pFirst, int nLineHeight, int nNewNumber, int nIgnored);
    void AutoFitFields(BOOL bMeasure);
    void ScaleFixedWidths(int nZoom, int nDpi);
    // Printer widths for a printer of the given horizontal resolution.
    void ScaleForDevice(int nPrinterDpi);
    void LayoutFields();
    void LayoutPrintFields();
    void SetDisplayOrder(int nCode);

    void InsertSorted(CSheetLine* pLine);
    CSheetLine* NextLine(CSheetLine* pLine);
    CSheetLine* PrevLine(CSheetLine* pLine);
    CSheetLine* FirstLine();
    CSheetLine* GetLine(int nLine, CSheetLine* pStart = nullptr);
    CSheetLine* LastUsedLine() const;
    CSheetLine* FindAtOrAfter(int nLine) const;
    CSheetLine* FindAtOrBefore(int nLine) const;
    void ReleaseLine(CSheetLine* pLine);

    void LinkFirst(CSheetLine* pLine);
    void LinkLast(CSheetLine* pLine);
    void LinkAfter(CSheetLine* pAfter, CSheetLine* pLine);
    void LinkBefore(CSheetLine* pBefore, CSheetLine* pLine);
    void Unlink(CSheetLine* pLine);

    void DrawHeader(CTolvaView* pView, int xLeft, int xRight, int nCaretColumn, int nCaretField);

    // Whether the column must be written: it has a line, a fixed width or its own order.
    BOOL NeedsWriting() const;

    WORD m_nColumn = 0;
    CSheetLine* m_pFirstLine = nullptr;
    CSheetLine* m_pLastLine = nullptr;
    SHORT m_nWidth[3] = {};
    SHORT m_nPrintWidth[3] = {};
    SHORT m_nFixedWidth[3] = {};
    SHORT m_nSetWidth[3] = {};
    SHORT m_nSetDpi[3] = {};
    SHORT m_nSetZoom[3] = {};
    SHORT m_nPrintFixedWidth[3] = {};
    SHORT m_nPrevField[3] = {};
    SHORT m_nNextField[3] = {};
    SHORT m_nFirstField = 0;
    SHORT m_nLastField = 0;
    SHORT m_xFieldLeft[3] = {};
    SHORT m_xFieldRight[3] = {};
    SHORT m_xPrintFieldLeft[3] = {};
    SHORT m_xPrintFieldRight[3] = {};
    BYTE m_bFieldShown[3] = {};
    SHORT m_nShownFields = 0;
    SHORT m_nFieldBase = 0;
    WORD m_nDisplayOrder = 0;
    WORD m_nPrevDisplayOrder = 0;
    CTolvaDoc* m_pDoc = nullptr;
    CSheetLine* m_pFirstPasted = nullptr;

private:
    // Makes a line at (this column, nLine), links it after pAfter (or in order) and into its row.
    CSheetLine* CreateLine(int nLine, CSheetLine* pAfter);
};
