// The least of the caret and scrolling operations that painting needs until their own files
// hold them: each moves out of here whole when its file takes it over.
#include <view/TolvaView.h>

#include <document/TolvaDoc.h>

void CTolvaView::HideFieldCaret() {}
void CTolvaView::ShowFieldCaret() {}
