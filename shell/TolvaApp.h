// CTolvaApp: the application object and what the whole program shares: the computer's
// separators and pi, the character classes, the currency table, the counters and flags that the
// sheets and the calculator read, the focused and active sheet views, and the three brushes.
#pragma once

#include <platform/gdi.h>
#include <platform/string.h>
#include <platform/templateserver.h>
#include <platform/types.h>
#include <platform/winapp.h>

class CCalculator;
class CDC;
struct LOGFONT;
class CTolvaDoc;
class CTolvaView;
struct SharedFontSlot;

constexpr int MAX_CURRENCIES = 256;
constexpr UINT IDS_CURRENCY_FIRST = 58000;
constexpr UINT IDS_CHAR_CLASS_FIRST = 61216;
constexpr int CHAR_CLASSES = 7;
constexpr int SHARED_FONT_SLOTS = 64;

// Indices of m_charClasses, in string-table order.
enum CharClass {
    CHARCLASS_WORD = 0,      // 61216 WordChars: letters and marks, no digits, no blank
    CHARCLASS_WORD_DIGITS,   // 61217: digits, letters and marks
    CHARCLASS_TYPEABLE,      // 61218 TypeableChars
    CHARCLASS_NUMBER,        // 61219 NumberChars: "0123456789,.()%"
    CHARCLASS_LETTERS,       // 61220: a..z, A..Z
    CHARCLASS_OPERATOR,      // 61221 OperatorChars: "+-*/^"
    CHARCLASS_IDENTIFIER,    // 61222: letters, digits and "_"
};

constexpr int INPUT_MODE_EDITOR = 0;
constexpr int INPUT_MODE_CALCULATOR = 1;

// The sheet class's fixed identifier: containers store it with every embedded sheet.
constexpr const char* TOLVA_SHEET_CLSID = "{6B1D2A0E-7C43-4F1B-9E2D-3A5C8F0B1D47}";
// The help topic shown on the very first run.
constexpr UINT HELP_TOPIC_FIRST_RUN = 101;

// The "Frame" settings as start-up reads them; a rectangle that is empty or larger than the
// screen, or that leaves it, is brought onto the screen or falls back to the default.
struct FrameSettings {
    UINT nFlags = 0;
    CRect rectNormal{50, 5, 600, 450};
};
FrameSettings ReadFrameSettings(CWinApp& app, SIZE sizeScreen);

// The "Calculator" settings as start-up reads them, each brought into its domain (a bad value
// takes the default), the left and top edges held to at most the screen's size less 5 percent
// of its width.
struct CalculatorSettings {
    int nLeft = 300;
    int nTop = 200;
    int nSize = 0;
    int nColor = 0;
    int nMode = 0;
    int bShow = 1;
    double dMemory = 0;
};
CalculatorSettings ReadCalculatorSettings(CWinApp& app, SIZE sizeScreen);
// Where the calculator of nWidth x nHeight goes: on the first run 5 pixels in from the work
// area's bottom right corner; otherwise its saved edges raised so that at least 5 percent of the
// screen's width of it stays on the screen.
POINT PlaceCalculator(POINT ptSaved, int nWidth, int nHeight, BOOL bFirstRun, SIZE sizeScreen, const RECT& rcWork);
// The memory register in its two settings "mem1" (low 32 bits of the double) and "mem2" (high);
// halves that form no finite number give 0.
double MemoryFromHalves(DWORD dwLow, DWORD dwHigh);
void MemoryToHalves(double dMemory, DWORD& dwLow, DWORD& dwHigh);

// Placement flags of a currency entry.
constexpr int CURRENCY_SYMBOL_BEFORE = 0x1; // the symbol stands before the number
constexpr int CURRENCY_SYMBOL_BLANK = 0x2;  // a blank stands between symbol and number

struct CurrencyInfo {
    CString m_strName;
    CString m_strSymbol;
    CString m_strIsoCode;
    int m_nPlacement = 0;
};

class CTolvaApp : public CWinApp {
public:
    CTolvaApp();
    ~CTolvaApp() override;
    // The whole start-up: the shared data, the services, the document type, the settings, the
    // calculator and the main frame, the command line and the first run. FALSE ends the program.
    BOOL InitInstance() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    BOOL OnIdle(LONG lCount) override;
    // Help cannot be shown here: every request the user makes says so.
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // Commands.
    void OnFileNew() override;
    void OnFileOpen() override;
    void OnAppAbout();
    // A file printed from the command line, and Print Setup: printing is not there yet.
    void OnFilePrintDirect();
    void OnFilePrintSetup();

    // Every open sheet counts as saved: the close that follows asks nothing more.
    void MarkAllDocumentsClean();

    // Makes the calculator from its settings, or nullptr. The skinned calculator is not part of
    // the program yet, so the program's application makes none and holds none; the settings
    // stay in m_calculatorSettings for it. Tests make a stand-in here.
    virtual CCalculator* CreateCalculator(const CalculatorSettings& settings);

    // The start-up steps that the sheets and lines depend on (separators, numeric formatting and
    // pi, cursors and icon, character classes, currencies), in start-up order.
    void InitSharedData();
    void InitSeparators();
    void LoadCharClasses();
    void LoadCurrencies();
    // The index 1..m_nCurrencies of the entry whose ISO code matches (blanks around the code
    // ignored, letters compared exactly), or 0.
    int FindCurrencyByIsoCode(const char* pszCode) const;
    // The registered id of the private lines format, registered once per run.
    UINT LinesClipboardFormat();
    // The sheet of the view that has or last had the focus, or nullptr.
    CTolvaDoc* ActiveSheetDoc() const;

    // ---- shared font slots (shell/SharedFonts.cpp) ----
    WORD FindFont(const LOGFONT& lf, SHORT nPoints, WORD& nFreeSlot) const;
    WORD CreateScreenFont(LOGFONT& lf, SHORT nPoints, WORD nSlot, CDC* pDC, CTolvaDoc* pDoc);
    WORD CreatePrintFont(LOGFONT& lf, SHORT nPoints, WORD nSlot, CDC* pDC, CTolvaDoc* pDoc);
    void TakeScreenFont(WORD nSlot, int nCount);
    void TakePrintFont(WORD nSlot, int nCount);
    void ReleaseScreenFont(WORD nSlot, int nCount);
    void ReleasePrintFont(WORD nSlot, int nCount);
    void DeleteSharedFonts(); // frees both tables' records and fonts

    int m_nNewSheetCount = 0;
    CString m_charClasses[CHAR_CLASSES];
    CString m_strFind;
    CString m_strReplace;
    // The off-screen bitmap all sheet views paint through; it only grows. Owned here.
    CBitmap* m_pOffscreenBitmap = nullptr;
    CSize m_sizeOffscreen;
    CBrush m_brushLightGrey;
    CBrush m_brushDarkGrey;
    CBrush m_brushWhite;
    int m_bCalculatorInput = INPUT_MODE_EDITOR;
    int m_bEmbeddedStart = 0;
    int m_bSheetCreated = 0;
    int m_bOpeningSheet = 0;
    CCalculator* m_pCalculator = nullptr;
    // Indexed by slot 1..64; entry 0 is never used.
    SharedFontSlot* m_screenFonts[SHARED_FONT_SLOTS + 1] = {};
    SharedFontSlot* m_printFonts[SHARED_FONT_SLOTS + 1] = {};
    CurrencyInfo m_currencies[MAX_CURRENCIES];
    int m_nCurrencies = 0;
    int m_nDocumentSerial = 0;
    CTolvaDoc* m_pDragSourceDoc = nullptr;
    WORD m_nDragLines = 0;
    WORD m_nDragColumns = 0;
    WORD m_nDragColumnOffset = 0;
    WORD m_nDragLineOffset = 0;
    void* m_pDragSourceEditor = nullptr;
    int m_bDroppedInSheet = 0;
    void* m_pDropData = nullptr;
    CTolvaView* m_pFocusView = nullptr;
    CTolvaView* m_pActiveView = nullptr;
    CTolvaView* m_pDragOverView = nullptr;
    HCURSOR m_hCursorIBeam = nullptr;
    HCURSOR m_hCursorArrow = nullptr;
    HCURSOR m_hCursorSize = nullptr;
    HICON m_hIcon = nullptr;
    COleTemplateServer m_server;

    // Program-wide values set at start-up.
    char m_chDecimal = '.';
    char m_chThousands = ',';
    char m_chList = ',';
    double m_dPi = 0;
    UINT m_nLinesFormat = 0;
    CString m_strHelpFile;
    // The "Calculator" settings as start-up read them, brought into their domains.
    CalculatorSettings m_calculatorSettings;

    DECLARE_COMMAND_TABLE()
};

// The current application object when it is the sheet program's, else nullptr.
CTolvaApp* TolvaApp();
