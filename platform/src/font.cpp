#include <platform/dc.h>
#include <platform/font.h>

#include "gdi_internal.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

// The standard faces that sheets and settings name, and the installed fonts drawn for them:
// metric twins where they exist, so text measures the same as where the sheet was made.
struct FaceEntry {
    const char* face;
    const char* target;
};
constexpr FaceEntry kFaceTable[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Sans Serif", "Liberation Sans"},
};

// What a face-less description is drawn with, by its family bits.
const char* FamilyFallback(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "Liberation Serif";
    case FF_MODERN: return "Liberation Mono";
    default: return (pitchAndFamily & 0x03) == FIXED_PITCH ? "Liberation Mono" : "Liberation Sans";
    }
}

// The em of a face-less, size-less description, in pixels.
constexpr int kDefaultPixelSize = 12;

// Cell height / em for a family, measured once at a large size so the rounding is the final one.
double CellPerEm(const QFont& base)
{
    static std::mutex mutex;
    static std::map<QString, double> cache;
    const QString key = base.family() + QString::number(base.weight()) + (base.italic() ? "i" : "");
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QFont f(base);
    f.setPixelSize(1000);
    const QFontMetricsF fm(f);
    const double r = fm.height() > 0 ? fm.height() / 1000.0 : 1.15;
    cache.emplace(key, r);
    return r;
}

FontFaceService* g_pFaceService = nullptr;

// The installed outline families whose names a description can hold.
std::vector<CString> InstalledFamilies()
{
    if (g_pFaceService)
        return g_pFaceService->InstalledFamilies();
    std::vector<CString> out;
    for (const QString& fam : QFontDatabase::families()) {
        if (!QFontDatabase::isScalable(fam) || QFontDatabase::isPrivateFamily(fam))
            continue;
        const QByteArray latin = fam.toLatin1();
        if (QString::fromLatin1(latin) != fam || latin.size() >= LF_FACESIZE)
            continue;
        out.emplace_back(latin.constData());
    }
    return out;
}

bool HasFamily(const std::vector<CString>& families, const CString& name)
{
    return std::find(families.begin(), families.end(), name) != families.end();
}

} // namespace

void SetFontFaceService(FontFaceService* pService)
{
    g_pFaceService = pService;
}

namespace platform_internal {

const LOGFONT& DefaultLogFont()
{
    static const LOGFONT lf = [] {
        LOGFONT f{};
        f.lfHeight = -kDefaultPixelSize;
        f.lfWeight = FW_NORMAL;
        f.lfCharSet = ANSI_CHARSET;
        f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::strcpy(f.lfFaceName, "MS Sans Serif");
        return f;
    }();
    return lf;
}

QFont MakeQFont(const LOGFONT& lf, double scale, bool bForPrinter)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QString family = face[0] ? QString::fromLatin1(MapFaceName(face).c_str())
                             : QString::fromLatin1(FamilyFallback(lf.lfPitchAndFamily));
    QFont f(family);
    f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // The system places characters at their own advances: no kerning, so that a prefix measures
    // the same alone as inside the whole text.
    f.setKerning(false);
    f.setStyleStrategy(bForPrinter ? QFont::PreferDefault : QFont::NoAntialias);
    const double s = std::fabs(scale) > 0 ? std::fabs(scale) : 1.0;
    int px = kDefaultPixelSize;
    if (lf.lfHeight < 0) {
        px = int(std::lround(-double(lf.lfHeight) * s));
    } else if (lf.lfHeight > 0) {
        // A cell height: the em that gives at most that cell.
        px = int(std::lround(double(lf.lfHeight) * s / CellPerEm(f)));
    }
    f.setPixelSize(std::max(1, px));
    if (lf.lfWidth > 0) {
        const QFontMetricsF fm(f);
        const double natural = fm.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth * s / natural)), 1, 4000));
    }
    return f;
}

} // namespace platform_internal

CString MapFaceName(LPCTSTR lpszFaceName)
{
    if (!lpszFaceName)
        return CString();
    for (const auto& e : kFaceTable)
        if (std::strcmp(e.face, lpszFaceName) == 0)
            return CString(e.target);
    return CString(lpszFaceName);
}

BOOL IsFaceInstalled(LPCTSTR lpszFaceName)
{
    if (!lpszFaceName || !*lpszFaceName)
        return FALSE;
    return HasFamily(InstalledFamilies(), MapFaceName(lpszFaceName)) ? TRUE : FALSE;
}

// ---- CFont ---------------------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (m_hObject || !lpLogFont)
        return FALSE;
    m_logFont = *lpLogFont;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    MarkCreated();
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename)
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONT lf = *lpLogFont;
    // The height is in tenths of a point: device pixels through the DC's resolution.
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : GetScreenDpi();
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, dpi, 720));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!m_hObject || !pLogFont)
        return 0;
    *pLogFont = m_logFont;
    return int(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject()
{
    return CGdiObject::DeleteObject();
}

// ---- The face list -------------------------------------------------------------------------

int EnumFontFamilies(HDC hDC, LPCTSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam)
{
    if (!lpEnumFontFamProc)
        return 0;
    CDC* pDC = CDC::FromHandle(hDC);
    const std::vector<CString> installed = InstalledFamilies();
    std::vector<CString> names;
    for (const auto& e : kFaceTable)
        if (HasFamily(installed, CString(e.target)))
            names.emplace_back(e.face);
    for (const CString& fam : installed)
        if (!HasFamily(names, fam))
            names.push_back(fam);
    int result = 1;
    for (const CString& name : names) {
        if (lpszFamily && std::strcmp(lpszFamily, name.c_str()) != 0)
            continue;
        LOGFONT lf{};
        lf.lfHeight = -kDefaultPixelSize;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        const QString fam = QString::fromLatin1(MapFaceName(name.c_str()).c_str());
        lf.lfPitchAndFamily = QFontDatabase::isFixedPitch(fam) ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        TEXTMETRIC tm{};
        CFont font;
        font.CreateFontIndirect(&lf);
        CDC measure;
        CDC* pMeasure = pDC;
        if (!pMeasure) {
            measure.CreateCompatibleDC(nullptr);
            pMeasure = &measure;
        }
        CFont* pOld = pMeasure->SelectObject(&font);
        pMeasure->GetTextMetrics(&tm);
        pMeasure->SelectObject(pOld);
        // "MS Sans Serif" is a bitmap face where sheets come from; it is listed as one, so that a
        // list of outline faces leaves it out as it always did.
        const DWORD type = name == CString("MS Sans Serif") ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
        result = lpEnumFontFamProc(&lf, &tm, type, lParam);
        if (result == 0)
            break;
    }
    return result;
}
