#include <document/TolvaDoc.h>

// The least the undo log's records need until the log is built in full: no record is kept.

void CTolvaDoc::BeginUndoRecord(WORD) {}

void CTolvaDoc::EndUndoRecord() {}
