/*
 * Gives the held line back through its document, at most once.
 */
#include <document/LineRef.h>

#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>

void LineRef::Release()
{
    if (CSheetLine* p = m_pLine) {
        m_pLine = nullptr;
        p->m_pDoc->ReleaseLine(p);
    }
}
