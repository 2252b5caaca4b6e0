/*
 * Records what the code under test asks of each service and returns an answer the test controls.
 * Message boxes answer from a queue or with their default button; help and shell calls return
 * m_bResult. FakeServices registers its own members with the layer's setters and unregisters them
 * when destroyed.
 */
#include <platform/clock.h>
#include <platform/locale.h>
#include <platform/memory.h>
#include <platform_testing/fake_services.h>

namespace platform_testing {

int FakeMessageBoxes::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT nIDHelp)
{
    m_shown.push_back({lpszText ? lpszText : "", lpszCaption ? lpszCaption : "", nType, nIDHelp});
    // A scripted answer is returned as given, without a check that the box has such a button.
    if (!m_answers.empty()) {
        int id = m_answers.front();
        m_answers.pop_front();
        return id;
    }
    // One row for each box type, MB_OK to MB_RETRYCANCEL, and one column for each default button.
    // Rows with fewer than three buttons repeat the last one.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},         {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},    {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT kind = nType & MB_TYPEMASK;
    // MB_DEFBUTTON2 is 0x100, so the shift turns it into column 1: MB_YESNO | MB_DEFBUTTON2 picks
    // row 4, column 1, IDNO.
    UINT def = (nType & MB_DEFMASK) >> 8;
    return kind < 6 && def < 3 ? kButtons[kind][def] : IDOK;
}

BOOL FakeHelp::WinHelp(LPCTSTR lpszHelpFile, UINT uCommand, ULONG_PTR dwData)
{
    m_calls.push_back({lpszHelpFile ? lpszHelpFile : "", uCommand, dwData});
    return m_bResult;
}

BOOL FakeShell::OpenUrl(LPCTSTR lpszUrl)
{
    m_opened.emplace_back(lpszUrl);
    return m_bResult;
}

void FakeFileTypes::RegisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName,
                                     BOOL bCompat)
{
    m_calls.push_back({lpszExtension, lpszFileTypeId, lpszFileTypeName, bCompat});
}

void FakeFileTypes::UnregisterFileType(LPCTSTR lpszExtension, LPCTSTR)
{
    m_unregistered.emplace_back(lpszExtension);
}

FakeServices::FakeServices()
{
    SetMessageBoxService(&boxes);
    SetBeepService(&beep);
    SetHelpService(&help);
    SetShellService(&shell);
    SetFileTypeService(&fileTypes);
    SetFileDialogService(&fileDialogs);
    SetModalDialogService(&dialogs);
    SetClockService(&clock);
    SetLocaleService(&locale);
    SetMemoryService(&memory);
    SetScreenService(&screen);
}

FakeServices::~FakeServices()
{
    // The destructor body runs before the members are destroyed, so each service is unregistered
    // while its object still exists.
    SetMessageBoxService(nullptr);
    SetBeepService(nullptr);
    SetHelpService(nullptr);
    SetShellService(nullptr);
    SetFileTypeService(nullptr);
    SetFileDialogService(nullptr);
    SetModalDialogService(nullptr);
    SetClockService(nullptr);
    SetLocaleService(nullptr);
    SetMemoryService(nullptr);
    SetScreenService(nullptr);
}

} // namespace platform_testing
