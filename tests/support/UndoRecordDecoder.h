// Prints an undo record's fields by its action code, so that the operations that write records
// can be checked field by field before anything replays them. Reads the ring directly and
// changes nothing in the sheet or its log.
#pragma once

#include <platform/types.h>

#include <string>

class CTolvaDoc;

namespace undotest {

// The record that begins at nStart and ends just before nEnd (ring offsets, nEnd may be
// 65536), e.g. "UNDO_TYPE_TEXT prev=none place(1,3,1,0,0) text'' text'5' byte(0)".
// Blocks print as "block{...}", lines inside them as "A3[op'+' num'5' com'']".
// A field cut short prints "<short>" and ends the text.
std::string DecodeUndoRecord(const CTolvaDoc& doc, DWORD nStart, DWORD nEnd);
// The last record of the log (the one Undo takes next), or "" when there is none.
std::string DecodeLastUndoRecord(const CTolvaDoc& doc);

} // namespace undotest
