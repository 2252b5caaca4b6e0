/*
 * Records each request and answers from a queue in order; an empty queue or an empty answer means
 * cancelled, returning FALSE with rPath untouched.
 */
#include <platform_testing/fake_filedialog.h>

namespace platform_testing {

BOOL FakeFileDialogs::Run(const FileDialogRequest& request, CWnd*, CString& rPath)
{
    m_asked.push_back(request);
    if (m_answers.empty())
        return FALSE;
    std::optional<CString> answer = m_answers.front();
    m_answers.pop_front();
    if (!answer)
        return FALSE;
    rPath = *answer;
    return TRUE;
}

} // namespace platform_testing
