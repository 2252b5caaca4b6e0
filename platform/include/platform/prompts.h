// Ids of the layer's own message texts. The texts are in the program's string table; the layer
// falls back on built-in English ones when a table lacks them.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

enum : UINT {
    IDP_DOC_OPEN_FAILED = 61952,    // "Failed to open document."
    IDP_DOC_SAVE_FAILED = 61953,    // "Failed to save document."
    IDP_DOC_INVALID_NAME = 61954,   // "%1 cannot be saved under this name."
    IDP_FILE_NOT_FOUND = 61955,     // %1: the file's name
    IDP_FILE_BAD_PATH = 61956,
    IDP_FILE_TOO_MANY_OPEN = 61957,
    IDP_FILE_ACCESS_DENIED = 61958,
    IDP_FILE_SHARING_READ = 61959,  // "Unable to read from %1, it is opened by someone else."
    IDP_FILE_SHARING_WRITE = 61960,
    IDP_FILE_DISK_FULL = 61961,
    IDP_FILE_HARD_IO = 61962,
    IDP_FILE_END_OF_FILE = 61963,
    IDP_FILE_GENERIC_READ = 61964,
    IDP_FILE_GENERIC_WRITE = 61965,
    IDP_ARCHIVE_BAD_FORMAT = 61966,
    IDP_ARCHIVE_BAD_SCHEMA = 61967,
    IDP_OUT_OF_MEMORY = 61968,
    IDP_DOC_ASK_TO_SAVE = 61969,    // "Save changes to %1?"
    IDP_FAILED_TO_CREATE_DOC = 61970, // "Failed to create empty document."
    IDP_FILE_SAVE_AS_TITLE = 61971,   // "Save As"
    IDP_FILE_OPEN_TITLE = 61972,      // "Open"
};

// The text of one of the ids above: the string table's, else the built-in one; "%1" becomes
// lpsz1.
CString LoadPrompt(UINT nID, LPCTSTR lpsz1 = nullptr);
// The built-in text, for the string table to hold the same words.
LPCTSTR BuiltInPrompt(UINT nID);
