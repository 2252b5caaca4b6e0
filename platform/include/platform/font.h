// Fonts as the system describes them (LOGFONT) and measures them (TEXTMETRIC), and the face
// table that maps the standard face names that sheets and settings carry to the fonts installed
// here, so that a sheet set in "Arial" measures the same on every machine.
#pragma once

#include <platform/gdi.h>
#include <platform/string.h>
#include <platform/types.h>

#include <vector>

constexpr int LF_FACESIZE = 32;

// Weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;

// Precision and quality (kept in the description; every font here is an outline font).
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// Pitch and family.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// Text metric pitch bits (as TEXTMETRIC reports them: set for a variable-pitch font).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Font types handed to an enumeration callback.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// lfHeight < 0: the character height in device pixels (the em, without internal leading);
// lfHeight > 0: the cell height (ascent plus descent); 0: the default size.
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;
using NEWTEXTMETRIC = TEXTMETRIC;

struct ENUMLOGFONT {
    LOGFONT elfLogFont;
    char elfFullName[64];
    char elfStyle[LF_FACESIZE];
};

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(hFont); }
    operator HFONT() const { return m_hObject; }

    // Keeps the description as given; GetLogFont hands it back unchanged. Fails (FALSE) for a
    // null description.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, converted with the DC's vertical resolution (the screen's
    // when pDC is null).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const;
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_FONT : 0; }

    LOGFONT m_logFont{};
};

// The font families installed on the machine: a service that tests replace, so that what a
// face list shows does not depend on the machine.
class FontFaceService {
public:
    virtual ~FontFaceService() = default;
    // Outline families by name, as the font system knows them.
    virtual std::vector<CString> InstalledFamilies() = 0;
};
// Null puts back the font system's own list.
void SetFontFaceService(FontFaceService* pService);

// The face table: the installed family that a face name is drawn and measured with ("Arial" is
// "Liberation Sans"); a name outside the table comes back as it is.
CString MapFaceName(LPCTSTR lpszFaceName);
// Whether a family of that name is installed (after the face table).
BOOL IsFaceInstalled(LPCTSTR lpszFaceName);

// The font families to offer the user: the standard faces of the face table whose font is
// installed, under their standard names, then every other installed outline family. Each comes
// with a description of its regular style at the DC's default size (lfCharSet ANSI_CHARSET), its
// metrics and TRUETYPE_FONTTYPE ("MS Sans Serif", a bitmap face, with RASTER_FONTTYPE). With a family name, only that family. The callback returns 0 to
// stop; the result is the last value it returned, or 1 when it was never called.
using FONTENUMPROC = int (*)(const LOGFONT* lpelf, const TEXTMETRIC* lpntm, DWORD FontType, LPARAM lParam);
int EnumFontFamilies(HDC hDC, LPCTSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam);
