// The doubly linked lists that thread a sheet's lines: each line sits in its column's list
// (sorted by line number) and in its row's list (sorted by column), through its own pair of
// neighbour pointers. The list operations are the same for both; only the pointers differ.
#pragma once

#include <lines/SheetLine.h>

template <CSheetLine* CSheetLine::*Prev, CSheetLine* CSheetLine::*Next>
struct LineLinks {
    // Threads pLine in after pAfter, or first when pAfter is null.
    static void LinkAfter(CSheetLine*& pFirst, CSheetLine*& pLast, CSheetLine* pAfter, CSheetLine* pLine)
    {
        CSheetLine* pNext = pAfter ? pAfter->*Next : pFirst;
        pLine->*Prev = pAfter;
        pLine->*Next = pNext;
        (pNext ? pNext->*Prev : pLast) = pLine;
        (pAfter ? pAfter->*Next : pFirst) = pLine;
    }
    // Threads pLine in before pBefore, or last when pBefore is null.
    static void LinkBefore(CSheetLine*& pFirst, CSheetLine*& pLast, CSheetLine* pBefore, CSheetLine* pLine)
    {
        LinkAfter(pFirst, pLast, pBefore ? pBefore->*Prev : pLast, pLine);
    }
    static void Unlink(CSheetLine*& pFirst, CSheetLine*& pLast, CSheetLine* pLine)
    {
        if (pLine->*Prev)
            (pLine->*Prev)->*Next = pLine->*Next;
        else if (pFirst == pLine)
            pFirst = pLine->*Next;
        if (pLine->*Next)
            (pLine->*Next)->*Prev = pLine->*Prev;
        else if (pLast == pLine)
            pLast = pLine->*Prev;
        pLine->*Next = pLine->*Prev = nullptr;
    }
};

using ColumnLinks = LineLinks<&CSheetLine::m_pPrevInColumn, &CSheetLine::m_pNextInColumn>;
using RowLinks = LineLinks<&CSheetLine::m_pPrevInRow, &CSheetLine::m_pNextInRow>;
