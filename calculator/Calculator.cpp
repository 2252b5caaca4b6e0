/*
 * Works out the calculator window's size, creates the window and lines the main frame up with it.
 * Both constructors compute the size from the size and mode settings, and window creation uses the
 * stored result. After a change to either setting, ComputeSize must therefore run again before the
 * window is made. The caption, key state and display methods do nothing.
 */
#include <calculator/Calculator.h>

#include <shell/MainFrame.h>

#include <platform/winapp.h>

namespace {
// Face width and height of the large and the small calculator, and the scientific panel's width.
constexpr int kFaceWidth[2] = {317, 243};
constexpr int kFaceHeight[2] = {292, 239};
constexpr int kPanelWidth[2] = {154, 116};
} // namespace

CCalculator::CCalculator() { ComputeSize(); }

CCalculator::CCalculator(int nColor, int nSize, int nMode, int bShow, int nLeft, int nTop)
    : m_nColor(nColor), m_nSize(nSize), m_nMode(nMode), m_bVisible(bShow), m_nLeft(nLeft), m_nTop(nTop)
{
    ComputeSize();
}

CCalculator::~CCalculator()
{
    if (m_hWnd)
        DestroyWindow();
}

void CCalculator::ComputeSize()
{
    // Any size other than small counts as large. A small scientific calculator is 243 + 116 = 359
    // wide and 239 high.
    const int s = m_nSize == CALCULATOR_SIZE_SMALL ? 1 : 0;
    m_nPanelWidth = m_nMode == CALCULATOR_MODE_SCIENTIFIC ? kPanelWidth[s] : 0;
    m_nWidth = kFaceWidth[s] + m_nPanelWidth;
    m_nHeight = kFaceHeight[s];
}

BOOL CCalculator::CreateCalculatorWindow(CWnd* pOwner)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CreateEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP | WS_CLIPCHILDREN, m_nLeft, m_nTop, m_nWidth, m_nHeight,
                    pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr);
}

void CCalculator::DrawCaptionBar(CDC*) {}

void CCalculator::UpdateKeyStates() {}

// The display shows the caret's line once the calculator draws its face.
void CCalculator::DrawDisplay(CSheetLine*, BOOL) {}

void CCalculator::AlignSheet()
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !m_hWnd)
        return;
    CRect rc;
    GetWindowRect(&rc);
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    const int nHeight = rcFrame.Height();
    // The frame keeps its height: with the calculator's top at 700 and a frame 500 high, the
    // frame's top goes to 200.
    pFrame->MoveWindow(rc.left, rc.top - nHeight, rc.Width(), nHeight, TRUE);
}
