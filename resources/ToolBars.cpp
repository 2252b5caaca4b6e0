// The layouts of the two toolbars. Places that the frame fills with its own controls (the two
// input-mode buttons, the font boxes) are gaps here; the frame sets their ids and widths.
#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/stdids.h>
#include <platform/toolbar.h>

#include <iterator>

namespace {

const UINT kFileEditButtons[] = {
    ID_SEPARATOR, // the calculator-mode button
    ID_SEPARATOR,
    ID_SEPARATOR, // the editor-mode button
    ID_SEPARATOR,
    ID_CHANGE_SIGN,
    ID_VIEW_CALCULATOR,
    ID_SEPARATOR,
    ID_STYLE_DEFAULT,
    ID_STYLE_CURRENCY,
    ID_SEPARATOR,
    ID_EDIT_UNDO,
    ID_EDIT_REDO,
    ID_EDIT_FIND,
    ID_EDIT_CUT,
    ID_EDIT_COPY,
    ID_EDIT_PASTE,
    ID_SEPARATOR,
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    ID_FILE_SAVE_ALL,
    ID_FILE_PRINT,
    ID_SEPARATOR,
};

const UINT kFormatButtons[] = {
    ID_TOGGLE_COMMENT_LINE,
    ID_DECREASE_DECIMALS,
    ID_INCREASE_DECIMALS,
    ID_SEPARATOR,
    ID_SEPARATOR, // the font-face box
    ID_SEPARATOR, // the font-size box
    ID_FORMAT_BOLD,
    ID_FORMAT_ITALIC,
    ID_FORMAT_UNDERLINE,
    ID_SEPARATOR,
    ID_ORDER_OP_NUMBER_COMMENT,
    ID_ORDER_COMMENT_OP_NUMBER,
    ID_ORDER_OP_NUMBER,
    ID_ORDER_NUMBER,
    ID_ORDER_NUMBER_COMMENT,
    ID_ORDER_COMMENT_NUMBER,
    ID_SEPARATOR,
};

// "buttons 21 x 17" is the size of each picture; the buttons take the bar's usual margin.
const ToolBarResource kFileEditBar = {21, 17, kFileEditButtons, std::size(kFileEditButtons)};
const ToolBarResource kFormatBar = {21, 17, kFormatButtons, std::size(kFormatButtons)};

} // namespace

void RegisterToolBars()
{
    RegisterToolBar(IDR_TOOLBAR, &kFileEditBar);
    RegisterToolBar(IDR_FORMATBAR, &kFormatBar);
}
