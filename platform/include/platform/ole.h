// COleDropTarget: makes a window a place that drops may land on. Registering ties the target to
// its window for the window's life; what a drop over it does is the target's owner's to handle.
#pragma once

#include <platform/object.h>
#include <platform/types.h>

class CWnd;

class COleDropTarget : public CObject {
public:
    COleDropTarget() = default;
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // FALSE when the window does not exist or a window is registered already.
    BOOL Register(CWnd* pWnd);
    void Revoke();
    CWnd* GetWindow() const { return m_pWnd; }

private:
    CWnd* m_pWnd = nullptr;
};
