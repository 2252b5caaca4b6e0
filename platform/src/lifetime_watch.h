// Whether an object still exists after a call that may have deleted it: a window whose creation
// fails after WM_CREATE destroys itself, and frames and views delete themselves then.
#pragma once

namespace platform_internal {

// Frames and views tell their end here (their destructors call NoteObjectGone).
void NoteObjectGone(const void* p);

class LifetimeWatch {
public:
    explicit LifetimeWatch(const void* p);
    ~LifetimeWatch();
    LifetimeWatch(const LifetimeWatch&) = delete;
    LifetimeWatch& operator=(const LifetimeWatch&) = delete;
    bool Alive() const { return m_p != nullptr; }
    void Gone() { m_p = nullptr; }

private:
    const void* m_p;
    LifetimeWatch* m_pNext;
    friend void NoteObjectGone(const void* p);
};

} // namespace platform_internal
