// Temporary stand-ins for the parts of the layer that the sheet model calls and that have not
// landed yet (the view base class, clipboard format registration), in the class library's usual
// shape, so that the model's code stays as it is when the real layer replaces this file. The
// standin namespace offers the older tests a counted beep and scripted message boxes through
// the layer's own services.
#pragma once

#include <platform/archive.h>
#include <platform/beep.h>
#include <platform/document.h>
#include <platform/exceptions.h>
#include <platform/file.h>
#include <platform/locale.h>
#include <platform/memory.h>
#include <platform/msgbox.h>
#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>
#include <platform/winapp.h>

#include <string>
#include <vector>

UINT RegisterClipboardFormat(LPCTSTR lpszFormat);

class CView : public CObject {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;
};

namespace standin {
// Installs the stand-in's beep and message box services and clears what they recorded.
void Reset();
int BeepCount();
std::vector<std::string> MessageBoxTexts();
// AfxMessageBox returns these in turn, then IDOK; Reset clears them.
void SetMessageBoxAnswers(std::vector<int> answers);
} // namespace standin
