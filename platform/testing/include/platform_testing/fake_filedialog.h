// A scripted file dialog: each dialog takes the next answer of the script (a path, or a cancel)
// and records what it was asked; with the script empty a dialog is cancelled.
#pragma once

#include <platform/filedialog.h>

#include <deque>
#include <optional>
#include <vector>

namespace platform_testing {

class FakeFileDialogs final : public FileDialogService {
public:
    BOOL Run(const FileDialogRequest& request, CWnd* pParent, CString& rPath) override;
    void Choose(const CString& path) { m_answers.emplace_back(path); }
    void Cancel() { m_answers.emplace_back(std::nullopt); }
    std::vector<FileDialogRequest> m_asked;

private:
    std::deque<std::optional<CString>> m_answers;
};

} // namespace platform_testing
