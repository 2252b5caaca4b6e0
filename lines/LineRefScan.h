// What a reference scan found: the first reference written as text in a number text, so that
// the caller can replace it by a token. The sheet keeps one, written by the evaluator's scan mode.
#pragma once

#include <platform/types.h>

struct LineRefScan {
    int m_nLength = 0;  // length of the reference's text
    WORD m_nLineNo = 0; // where it points
    WORD m_nColumn = 0;
    DWORD m_nHandle = 0; // the line's handle (never a pointer: the line may be freed meanwhile)
};
