/*
 * Runs the open and save-as dialogs behind a replaceable service. CFileDialog::DoModal gathers its
 * settings into a request, hands it to whatever GetFileDialogService returns, then completes and
 * checks the path that comes back. Until another service is set, the Qt dialog here answers. The
 * path is stored only on the way to IDOK, so after a cancel the name getters still work on the
 * earlier one.
 */
#include <platform/filedialog.h>
#include <platform/msgbox.h>
#include <platform/prompts.h>
#include <platform/window.h>

#include "qtstring.h"
#include "window_impl.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "Name (*.ext)|*.ext|...|" as Qt's name filters: "Name (*.ext)", whose patterns Qt reads from
// the parentheses, so the patterns of the second half are put there.
QStringList QtFilters(const CString& filter)
{
    QStringList out;
    QStringList parts = ToQString(filter).split('|');
    // Parts go in pairs. "Text|*.txt;*.log|All|*.*||" splits into six, giving "Text (*.txt *.log)"
    // and "All (*.*)"; the last pair has an empty name and is skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed().replace(';', ' ');
        if (name.isEmpty())
            continue;
        int paren = name.indexOf('(');
        QString shown = paren >= 0 ? name.left(paren).trimmed() : name;
        out << QStringLiteral("%1 (%2)").arg(shown, patterns.isEmpty() ? QStringLiteral("*") : patterns);
    }
    return out;
}

class DesktopFileDialogs final : public FileDialogService {
public:
    BOOL Run(const FileDialogRequest& request, CWnd* pParent, CString& rPath) override
    {
        QWidget* parent = pParent && pParent->GetImpl() ? pParent->GetImpl()->qwidget() : nullptr;
        QFileDialog dlg(parent ? parent->window() : nullptr, ToQString(request.title));
        dlg.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // AnyFile lets a name be typed that does not exist yet, which saving needs and opening
        // allows unless the flag forbids it.
        dlg.setFileMode(request.bOpen && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                              : QFileDialog::AnyFile);
        QStringList filters = QtFilters(request.filter);
        if (!filters.isEmpty())
            dlg.setNameFilters(filters);
        if (!request.defaultExt.IsEmpty())
            dlg.setDefaultSuffix(ToQString(request.defaultExt));
        // Qt asks before overwriting by default, so a missing flag has to switch the question off.
        if (!(request.flags & OFN_OVERWRITEPROMPT))
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!request.initialName.IsEmpty())
            dlg.selectFile(PathToQString(request.initialName));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return FALSE;
        rPath = PathFromQString(dlg.selectedFiles().front());
        return TRUE;
    }
};

DesktopFileDialogs s_desktop;
FileDialogService* s_pService = nullptr;

} // namespace

void SetFileDialogService(FileDialogService* pService)
{
    // Only the pointer is kept, so the service must outlive its use here; null brings the Qt
    // dialog back.
    s_pService = pService;
}

FileDialogService* GetFileDialogService()
{
    return s_pService ? s_pService : &s_desktop;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFilter(lpszFilter ? lpszFilter : ""), m_strPathName(lpszFileName ? lpszFileName : ""), m_pParentWnd(pParentWnd)
{
    m_ofn.Flags = dwFlags;
    // While this stays null, DoModal uses m_strDefExt; a value found here at that time wins over
    // it.
    m_ofn.lpstrDefExt = nullptr;
    // DoModal puts its own dot before the extension, so ".txt" is kept as "txt".
    if (m_strDefExt.Left(1) == ".")
        m_strDefExt = m_strDefExt.Mid(1);
}

int CFileDialog::DoModal()
{
    FileDialogRequest request;
    request.bOpen = m_bOpenFileDialog;
    request.title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle)
                                     : LoadPrompt(m_bOpenFileDialog ? IDP_FILE_OPEN_TITLE : IDP_FILE_SAVE_AS_TITLE);
    request.filter = m_strFilter;
    request.defaultExt = m_ofn.lpstrDefExt ? CString(m_ofn.lpstrDefExt) : m_strDefExt;
    request.initialName = m_strPathName;
    request.flags = m_ofn.Flags;
    CString path;
    // As with the system's dialog, the window that had the focus gets it back when the dialog
    // closes (without a window manager nobody else would give it back).
    CWnd* pOldFocus = CWnd::GetFocus();
    const BOOL bChosen = GetFileDialogService()->Run(request, m_pParentWnd, path);
    // The dialog runs an event loop in which the old focus window can be destroyed, so the pointer
    // is checked before it is used.
    if (platform_internal::IsLiveWindow(pOldFocus) && CWnd::GetFocus() != pOldFocus)
        pOldFocus->SetFocus();
    if (!bChosen || path.IsEmpty())
        return IDCANCEL;
    QFileInfo info(PathToQString(path));
    // A name given without an extension takes the default one, as the system's dialog adds it.
    if (!m_bOpenFileDialog && !request.defaultExt.IsEmpty() && info.suffix().isEmpty())
        info = QFileInfo(PathToQString(path + "." + request.defaultExt));
    // Checked for every service, whatever it verified itself. A missing file ends as a cancel,
    // with m_strPathName unchanged.
    if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !info.isFile())
        return IDCANCEL;
    m_strPathName = PathFromQString(info.absoluteFilePath());
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    int slash = m_strPathName.ReverseFind('/');
    return slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place starts a hidden file's name, not an extension: ".profile" gives an
    // empty string, "a.tar.gz" gives "gz".
    return dot > 0 ? name.Mid(dot + 1) : CString();
}
