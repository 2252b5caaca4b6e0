/*
 * Produces the text of numbered prompts, with one argument filled in. LoadPrompt tries the string
 * resources first and turns to the built-in English table when nothing loads, so a string
 * registered under the same ID wins over the table.
 */
#include <platform/prompts.h>

#include <iterator>

namespace {

struct Prompt {
    UINT id;
    const char* text;
};

const Prompt kPrompts[] = {
    {IDP_DOC_OPEN_FAILED, "Failed to open document."},
    {IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {IDP_FILE_SAVE_AS_TITLE, "Save As"},
    {IDP_FILE_OPEN_TITLE, "Open"},
    {IDP_DOC_SAVE_FAILED, "Failed to save document."},
    {IDP_DOC_INVALID_NAME, "%1 cannot be saved under this name."},
    {IDP_FILE_NOT_FOUND, "%1 was not found."},
    {IDP_FILE_BAD_PATH, "%1 contains an invalid path."},
    {IDP_FILE_TOO_MANY_OPEN, "%1 could not be opened because there are too many open files."},
    {IDP_FILE_ACCESS_DENIED, "Access to %1 was denied."},
    {IDP_FILE_SHARING_READ, "Unable to read from %1, it is opened by someone else."},
    {IDP_FILE_SHARING_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
    {IDP_FILE_DISK_FULL, "%1 could not be written: the disk is full."},
    {IDP_FILE_HARD_IO, "A hardware error occurred while accessing %1."},
    {IDP_FILE_END_OF_FILE, "An attempt was made to access %1 beyond its end."},
    {IDP_FILE_GENERIC_READ, "An unexpected error occurred while reading %1."},
    {IDP_FILE_GENERIC_WRITE, "An unexpected error occurred while writing %1."},
    {IDP_ARCHIVE_BAD_FORMAT, "%1 is not a valid document or is damaged."},
    {IDP_ARCHIVE_BAD_SCHEMA, "%1 was written by a version of the program that this one cannot read."},
    {IDP_OUT_OF_MEMORY, "There is not enough memory for this operation."},
    {IDP_DOC_ASK_TO_SAVE, "Save changes to %1?"},
};

} // namespace

LPCTSTR BuiltInPrompt(UINT nID)
{
    // The table is scanned in order, so if an ID were listed twice the first entry would win.
    for (const auto& p : kPrompts)
        if (p.id == nID)
            return p.text;
    // An unknown ID gives an empty string, not null, so LoadPrompt can assign the result without a
    // test.
    return "";
}

CString LoadPrompt(UINT nID, LPCTSTR lpsz1)
{
    CString templ;
    if (!templ.LoadString(nID))
        templ = BuiltInPrompt(nID);
    CString out;
    // One pass copies the template and replaces each "%1"; "Save changes to %1?" with "a.txt"
    // gives "Save changes to a.txt?". Inserted text goes straight to the output and is not scanned
    // again, so an argument that itself contains "%1" comes through unchanged.
    for (int i = 0; i < templ.GetLength(); ++i) {
        // The length test keeps a '%' at the very end from reading past the text; it is copied as
        // it stands.
        if (templ[i] == '%' && i + 1 < templ.GetLength() && templ[i + 1] == '1') {
            // A null argument simply drops the placeholder.
            out += lpsz1 ? lpsz1 : "";
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}
