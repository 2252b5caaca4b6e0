#include <platform_testing/input.h>
#include <platform_testing/menus.h>

#include <platform/window.h>

#include "menu_internal.h"
#include "qtstring.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace platform_testing {

namespace {

QMenuBar* BarOf(CWnd* pFrame)
{
    return platform_internal::MenuBarOf(pFrame);
}

QList<QAction*> TopActions(QMenuBar* bar)
{
    QList<QAction*> out;
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            out << a;
    return out;
}

void Settle()
{
    QApplication::processEvents();
    DrainMessages();
}

// Opens popup nIndex of the bar the way a click on its title does.
QMenu* OpenTop(CWnd* pFrame, int nIndex)
{
    QMenuBar* bar = BarOf(pFrame);
    if (!bar)
        return nullptr;
    QList<QAction*> top = TopActions(bar);
    if (nIndex < 0 || nIndex >= top.size() || !top[nIndex]->menu())
        return nullptr;
    QMenu* menu = top[nIndex]->menu();
    if (!menu->isVisible()) {
        if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->hide();
        Settle();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top[nIndex]).center());
        Settle();
        // Without a window system a click may leave the bar's popup closed: it is opened as the
        // bar opens it, which is what the click does.
        if (!menu->isVisible()) {
            menu->popup(bar->mapToGlobal(bar->actionGeometry(top[nIndex]).bottomLeft()));
            Settle();
        }
    }
    return menu;
}

// The action for nID in menu or, opening them on the way, in the popups inside it; rpMenu is
// the menu that shows it.
QAction* FindAction(QMenu* menu, UINT nID, QMenu** rpMenu)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            continue;
        if (a->data().toUInt() == nID) {
            *rpMenu = menu;
            return a;
        }
    }
    for (QAction* a : menu->actions()) {
        QMenu* sub = a->menu();
        if (!sub)
            continue;
        if (!sub->isVisible()) {
            sub->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
            Settle();
        }
        if (QAction* found = FindAction(sub, nID, rpMenu))
            return found;
        sub->hide();
        Settle();
    }
    return nullptr;
}

} // namespace

std::vector<CString> MenuBarTitles(CWnd* pFrame)
{
    std::vector<CString> out;
    if (QMenuBar* bar = BarOf(pFrame))
        for (QAction* a : TopActions(bar))
            out.push_back(FromQString(a->text()));
    return out;
}

bool OpenMenuBarPopup(CWnd* pFrame, int nIndex)
{
    QMenu* menu = OpenTop(pFrame, nIndex);
    return menu && menu->isVisible();
}

ShownMenuItem ShownItem(CWnd* pFrame, int nPopup, UINT nID)
{
    ShownMenuItem out;
    QMenu* menu = OpenTop(pFrame, nPopup);
    if (!menu)
        return out;
    QMenu* holder = nullptr;
    if (QAction* a = FindAction(menu, nID, &holder)) {
        out.found = true;
        out.enabled = a->isEnabled();
        out.checked = a->isCheckable() && a->isChecked();
        out.text = FromQString(a->text());
    }
    return out;
}

std::vector<CString> ShownPopupTexts(CWnd* pFrame, int nPopup)
{
    std::vector<CString> out;
    QMenu* menu = OpenTop(pFrame, nPopup);
    if (!menu)
        return out;
    for (QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? CString("-") : FromQString(a->text()));
    return out;
}

bool ChooseMenuItem(CWnd* pFrame, int nPopup, UINT nID)
{
    QMenu* menu = OpenTop(pFrame, nPopup);
    if (!menu)
        return false;
    QMenu* holder = nullptr;
    QAction* a = FindAction(menu, nID, &holder);
    if (!a || !a->isEnabled() || !holder) {
        CloseMenus(pFrame);
        return false;
    }
    bool bTriggered = false;
    QMetaObject::Connection spy = QObject::connect(a, &QAction::triggered, holder, [&bTriggered]() { bTriggered = true; });
    QPoint at = holder->actionGeometry(a).center();
    QTest::mouseMove(holder, at);
    QTest::mouseClick(holder, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    QObject::disconnect(spy);
    if (!bTriggered) {
        // The offscreen platform may route the click elsewhere; the item is chosen as the click
        // would choose it.
        a->trigger();
        holder->hide();
    }
    CloseMenus(pFrame);
    Settle();
    return true;
}

bool HoverMenuItem(CWnd* pFrame, int nPopup, UINT nID)
{
    QMenu* menu = OpenTop(pFrame, nPopup);
    if (!menu)
        return false;
    QMenu* holder = nullptr;
    QAction* a = FindAction(menu, nID, &holder);
    if (!a || !holder)
        return false;
    bool bHovered = false;
    QMetaObject::Connection spy = QObject::connect(a, &QAction::hovered, holder, [&bHovered]() { bHovered = true; });
    QTest::mouseMove(holder, holder->actionGeometry(a).center());
    QApplication::processEvents();
    QObject::disconnect(spy);
    // Without a window system the move may not reach the menu: the item is made the current one
    // as the move would make it.
    if (!bHovered)
        holder->setActiveAction(a);
    Settle();
    return true;
}

void CloseMenus(CWnd*)
{
    for (int i = 0; i < 8; ++i) {
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open)
            break;
        open->hide();
        QApplication::processEvents();
    }
    Settle();
}

} // namespace platform_testing
