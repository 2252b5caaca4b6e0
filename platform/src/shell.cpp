/*
 * Opens web and mail addresses through a service that can be replaced. ShellExecute acts as a
 * gate: only the "open" operation on an address that IsOpenableAddress accepts reaches the
 * service. Both service pointers start at built-in objects and are never null.
 */
#include <platform/shell.h>

#include "qtstring.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdint>
#include <cstring>

namespace {

class Desktop final : public ShellService {
public:
    BOOL OpenUrl(LPCTSTR lpszUrl) override
    {
        // Strict mode refuses a malformed address where Qt would otherwise try to repair it.
        QUrl url(ToQString(lpszUrl), QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

Desktop g_desktop;
ShellService* g_pShell = &g_desktop;
DesktopFileTypes g_desktopFileTypes;
FileTypeService* g_pFileTypes = &g_desktopFileTypes;

HINSTANCE Result(int code)
{
    return reinterpret_cast<HINSTANCE>(std::intptr_t(code));
}

} // namespace

void SetShellService(ShellService* pService)
{
    // Null brings the built-in service back. Only the pointer is kept, so a replacement must live
    // as long as it is set.
    g_pShell = pService ? pService : &g_desktop;
}

BOOL IsOpenableAddress(LPCTSTR lpszUrl)
{
    if (!lpszUrl)
        return FALSE;
    CString url(lpszUrl);
    // Blanks, control characters and DEL rule an address out. The cast to BYTE matters: as a
    // signed char, a byte above 0x7F would be negative and count as a control character.
    for (char ch : url.view())
        if (BYTE(ch) <= 0x20 || BYTE(ch) == 0x7F)
            return FALSE;
    CString lower(url);
    lower.MakeLower();
    const char* schemes[] = {"http://", "https://", "mailto:"};
    for (const char* scheme : schemes) {
        int n = int(std::strlen(scheme));
        if (lower.Left(n) == scheme && url.GetLength() > n)
            return TRUE;
    }
    return FALSE;
}

HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR, LPCTSTR, int)
{
    // A null operation counts as "open".
    if ((lpOperation && CString(lpOperation) != "open") || !IsOpenableAddress(lpFile))
        return Result(SE_ERR_ACCESSDENIED);
    // Callers of ShellExecute take a value above 32 as success, hence 42.
    return Result(g_pShell->OpenUrl(lpFile) ? 42 : SE_ERR_NOASSOC);
}

void SetFileTypeService(FileTypeService* pService)
{
    g_pFileTypes = pService ? pService : &g_desktopFileTypes;
}

FileTypeService* GetFileTypeService()
{
    return g_pFileTypes;
}
