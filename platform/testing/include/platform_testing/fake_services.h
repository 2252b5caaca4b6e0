// Scripted stand-ins for the services a test must not leave to a person or to the machine:
// message boxes, beeps, help, shell and file-type registration, and FakeServices, which installs
// them with a fake clock, locale and memory service for its lifetime.
#pragma once

#include <platform/beep.h>
#include <platform/help.h>
#include <platform/msgbox.h>
#include <platform/shell.h>
#include <platform_testing/fake_clock.h>
#include <platform_testing/fake_dialogs.h>
#include <platform_testing/fake_filedialog.h>
#include <platform_testing/fake_locale.h>
#include <platform_testing/fake_memory.h>
#include <platform_testing/fake_metrics.h>

#include <deque>
#include <vector>

namespace platform_testing {

struct ShownBox {
    CString text;
    CString caption;
    UINT type;
    UINT helpId;
};

// Records every box. Answers come from the script in order; with the script empty, a box gets
// its default button, as if the user pressed Enter.
class FakeMessageBoxes final : public MessageBoxService {
public:
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT nIDHelp) override;
    void Answer(int nId) { m_answers.push_back(nId); }
    std::vector<ShownBox> m_shown;

private:
    std::deque<int> m_answers;
};

class FakeBeep final : public BeepService {
public:
    void Beep(UINT uType) override { m_types.push_back(uType); }
    int Count() const { return int(m_types.size()); }
    std::vector<UINT> m_types;
};

struct HelpCall {
    CString file;
    UINT command;
    ULONG_PTR data;
};

class FakeHelp final : public HelpService {
public:
    BOOL WinHelp(LPCTSTR lpszHelpFile, UINT uCommand, ULONG_PTR dwData) override;
    std::vector<HelpCall> m_calls;
    BOOL m_bResult = TRUE;
};

class FakeShell final : public ShellService {
public:
    BOOL OpenUrl(LPCTSTR lpszUrl) override;
    std::vector<CString> m_opened;
    BOOL m_bResult = TRUE;
};

struct FileTypeCall {
    CString extension, id, name;
    BOOL compat;
};

class FakeFileTypes final : public FileTypeService {
public:
    void RegisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName,
                          BOOL bCompat) override;
    void UnregisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId) override;
    std::vector<FileTypeCall> m_calls;
    std::vector<CString> m_unregistered; // the extensions
};

// Installs every fake on construction and puts the real services back on destruction.
class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    FakeMessageBoxes boxes;
    FakeBeep beep;
    FakeHelp help;
    FakeShell shell;
    FakeFileTypes fileTypes;
    FakeFileDialogs fileDialogs;
    FakeDialogs dialogs;
    FakeClock clock;
    FakeLocale locale;
    FakeMemory memory;
    FakeScreen screen;
};

} // namespace platform_testing
