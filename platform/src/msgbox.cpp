#include <platform/msgbox.h>
#include <platform/winapp.h>
#include <platform/window.h>

#include "qtstring.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

class QtMessageBoxes final : public MessageBoxService {
public:
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, UINT) override
    {
        // As on Windows, the owner is activated again when the box closes, so the window that had
        // the focus gets it back (and with it its set-focus message).
        QPointer<QWidget> owner = QApplication::activeWindow();
        QMessageBox box(owner);
        box.setWindowTitle(ToQString(lpszCaption ? lpszCaption : ""));
        box.setText(ToQString(lpszText ? lpszText : ""));
        switch (nType & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        struct Button {
            int id;
            QMessageBox::StandardButton qt;
        };
        std::vector<Button> buttons;
        switch (nType & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
            break;
        case MB_YESNO:
            buttons = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
            break;
        default:
            buttons = {{IDOK, QMessageBox::Ok}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const auto& b : buttons)
            all |= b.qt;
        box.setStandardButtons(all);
        std::size_t def = (nType & MB_DEFMASK) >> 8;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].qt);
        int result = box.exec();
        if (owner)
            QApplication::setActiveWindow(owner);
        for (const auto& b : buttons)
            if (result == b.qt)
                return b.id;
        // Closed without a button: Cancel where there is one, else the only answer there is.
        for (const auto& b : buttons)
            if (b.id == IDCANCEL)
                return IDCANCEL;
        return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
    }
};

QtMessageBoxes g_qtBoxes;
MessageBoxService* g_pBoxes = &g_qtBoxes;

// One pass over the template, so that a "%2" inside the first argument stays as it is.
CString FormatArgs(const CString& templ, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString out;
    for (int i = 0; i < templ.GetLength(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.GetLength() && (templ[i + 1] == '1' || templ[i + 1] == '2')) {
            LPCTSTR arg = templ[i + 1] == '1' ? lpsz1 : lpsz2;
            out += arg ? arg : "";
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}

} // namespace

void SetMessageBoxService(MessageBoxService* pService)
{
    g_pBoxes = pService ? pService : &g_qtBoxes;
}

// A box takes the mouse from whatever window held it, as the system does when a modal window
// comes up; otherwise a drag would keep the pointer and the box could not be clicked.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    ReleaseCapture();
    return g_pBoxes->MessageBox(lpszText, AfxGetAppName(), nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

int MessageBox(HWND, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    ReleaseCapture();
    return g_pBoxes->MessageBox(lpText, lpCaption ? lpCaption : "Error", uType, 0);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    CString templ;
    templ.LoadString(nIDS);
    rString = FormatArgs(templ, lpsz1, nullptr);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString templ;
    templ.LoadString(nIDS);
    rString = FormatArgs(templ, lpsz1, lpsz2);
}
