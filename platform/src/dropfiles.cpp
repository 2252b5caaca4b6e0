/*
 * Carries files dropped from Qt into the message-based window code. HandleFileDrag copies the
 * local paths into a heap list and posts it with WM_DROPFILES; CFrameWnd::OnDropFiles later reads
 * the list through DragQueryFile and opens each path. The list belongs to the receiver of the
 * message, who must end with DragFinish.
 */
#include <platform/dropfiles.h>
#include <platform/frame.h>
#include <platform/winapp.h>
#include <platform/message.h>
#include <platform/window.h>

#include "qtstring.h"
#include "window_impl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <vector>

namespace {

struct DropList {
    std::vector<CString> files;
};

std::vector<CString> LocalFiles(const QMimeData* pData)
{
    // Stays empty for null data or for links that are not local files, which HandleFileDrag takes
    // as a drag to leave unhandled.
    std::vector<CString> files;
    if (!pData || !pData->hasUrls())
        return files;
    for (const QUrl& url : pData->urls())
        if (url.isLocalFile())
            files.push_back(PathFromQString(url.toLocalFile()));
    return files;
}

} // namespace

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (!m_pImpl)
        return;
    // The flag is stored even while there is no widget, and HandleFileDrag checks it before
    // looking at an event.
    m_pImpl->acceptFiles = bAccept != FALSE;
    if (m_pImpl->widget)
        m_pImpl->widget->setAcceptDrops(m_pImpl->acceptFiles);
}

namespace platform_internal {

bool HandleFileDrag(CWnd* pWnd, QEvent* e)
{
    WindowImpl* pImpl = pWnd->GetImpl();
    if (!pImpl || !pImpl->acceptFiles)
        return false;
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        // Qt derives the enter and move events from QDropEvent, so one cast serves both.
        auto* pDrag = static_cast<QDropEvent*>(e);
        if (LocalFiles(pDrag->mimeData()).empty())
            return false;
        // Copy is forced so that the source does not treat the drop as a move and remove its
        // files.
        pDrag->setDropAction(Qt::CopyAction);
        pDrag->accept();
        return true;
    }
    if (e->type() == QEvent::Drop) {
        auto* pDrop = static_cast<QDropEvent*>(e);
        std::vector<CString> files = LocalFiles(pDrop->mimeData());
        if (files.empty())
            return false;
        pDrop->setDropAction(Qt::CopyAction);
        pDrop->accept();
        // Opening the files may show boxes: after the drop has ended, not inside it.
        auto* pList = new DropList{std::move(files)};
        // If posting fails, no receiver will call DragFinish, so the list is freed here.
        if (!pWnd->PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(pList), 0))
            delete pList;
        return true;
    }
    return false;
}

} // namespace platform_internal

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch)
{
    auto* pList = static_cast<DropList*>(hDrop);
    if (!pList)
        return 0;
    // This index asks for the number of files instead of a path.
    if (iFile == 0xFFFFFFFFu)
        return UINT(pList->files.size());
    if (iFile >= pList->files.size())
        return 0;
    const CString& path = pList->files[iFile];
    UINT n = UINT(path.GetLength());
    // Copies the whole path or nothing: a path of 10 characters needs cch of at least 11, and with
    // 10 the buffer stays untouched while 10 is still returned.
    if (lpszFile && cch > n)
        std::memcpy(lpszFile, path.c_str(), n + 1);
    return n;
}

void DragFinish(HDROP hDrop)
{
    delete static_cast<DropList*>(hDrop);
}

void CFrameWnd::OnDropFiles(void* hDropInfo)
{
    UINT nFiles = DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT i = 0; i < nFiles && pApp; ++i) {
        // The added byte holds the terminator, which also makes the size pass the cch > n test in
        // DragQueryFile.
        std::vector<char> path(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, path.data(), UINT(path.size()));
        pApp->OpenDocumentFile(path.data());
    }
    DragFinish(hDropInfo);
}
