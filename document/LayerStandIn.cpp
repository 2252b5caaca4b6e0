// Temporary stand-ins for layer pieces that have not landed yet; see LayerStandIn.h.
#include <document/LayerStandIn.h>

#include <map>

namespace {
// One object plays both services, so a single Reset installs and clears them together.
struct StandInServices final : BeepService, MessageBoxService {
    void Beep(UINT) override { ++beeps; }
    int MessageBox(LPCTSTR lpszText, LPCTSTR, UINT, UINT) override
    {
        // The text is recorded whether or not an answer is scripted; a null text is kept as an
        // empty string.
        boxes.push_back(lpszText ? lpszText : "");
        if (answers.empty())
            return IDOK;
        int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    int beeps = 0;
    std::vector<std::string> boxes;
    std::vector<int> answers;
};
StandInServices& Services()
{
    static StandInServices s;
    return s;
}
std::map<std::string, UINT>& ClipboardFormats()
{
    static std::map<std::string, UINT> formats;
    return formats;
}
} // namespace

namespace standin {
// Call this before SetMessageBoxAnswers, since it drops any answers already queued.
void Reset()
{
    auto& s = Services();
    s.beeps = 0;
    s.boxes.clear();
    s.answers.clear();
    SetBeepService(&s);
    SetMessageBoxService(&s);
}
int BeepCount() { return Services().beeps; }
std::vector<std::string> MessageBoxTexts() { return Services().boxes; }
void SetMessageBoxAnswers(std::vector<int> answers) { Services().answers = std::move(answers); }
} // namespace standin

UINT RegisterClipboardFormat(LPCTSTR lpszFormat)
{
    auto& m = ClipboardFormats();
    auto it = m.find(lpszFormat);
    if (it != m.end())
        return it->second;
    // Names are never removed, so the map's size before the insert is an unused number: the first
    // name gets 0xC000, the second 0xC001.
    UINT id = 0xC000 + UINT(m.size());
    m[lpszFormat] = id;
    return id;
}

CView::~CView()
{
    // Detaches first, so that the document does not keep a pointer to a destroyed view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
