// Files dropped from the desktop's file manager on a window that accepts them
// (CWnd::DragAcceptFiles): the window gets WM_DROPFILES with the list as an HDROP, reads it with
// DragQueryFile and frees it with DragFinish.
#pragma once

#include <platform/types.h>

using HDROP = void*;

// iFile 0xFFFFFFFF: the number of files. Otherwise copies file iFile's path (UTF-8) with its NUL
// into lpszFile when it fits in cch and returns its length without the NUL (0 when there is no
// such file); lpszFile null returns the length only.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch);
void DragFinish(HDROP hDrop);
