// LineRef: holds one use of a line that a get-line operation handed out, and gives it back to
// the line's column when it goes out of scope, so that an early return or an exception cannot
// leave a line counted for ever (or freed while still held).
#pragma once

class CSheetLine;

class LineRef {
public:
    LineRef() = default;
    // Takes over a use already raised by the get-line operation that returned pLine.
    explicit LineRef(CSheetLine* pLine) : m_pLine(pLine) {}
    ~LineRef() { Release(); }
    LineRef(const LineRef&) = delete;
    LineRef& operator=(const LineRef&) = delete;
    LineRef(LineRef&& o) noexcept : m_pLine(o.m_pLine) { o.m_pLine = nullptr; }
    LineRef& operator=(LineRef&& o) noexcept
    {
        if (this != &o) {
            Release();
            m_pLine = o.m_pLine;
            o.m_pLine = nullptr;
        }
        return *this;
    }

    CSheetLine* get() const { return m_pLine; }
    CSheetLine* operator->() const { return m_pLine; }
    explicit operator bool() const { return m_pLine != nullptr; }
    // Hands the use on to the caller.
    CSheetLine* Detach()
    {
        CSheetLine* p = m_pLine;
        m_pLine = nullptr;
        return p;
    }
    void Reset(CSheetLine* pLine = nullptr)
    {
        Release();
        m_pLine = pLine;
    }
    void Release();

private:
    CSheetLine* m_pLine = nullptr;
};
