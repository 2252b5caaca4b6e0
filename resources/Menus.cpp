// Menu 1, the main frame's (it stays while sheets are open, since the sheet type has no menu of
// its own), and menu 5, shown while a sheet that another program embeds is open.
#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/menu.h>
#include <platform/stdids.h>

#include <iterator>

namespace {

// MF_STRING is 0, so a plain command carries no flag bits; the other kinds of entry are told apart
// by MF_POPUP, MF_END and MF_SEPARATOR.
constexpr UINT CMD = MF_STRING;
// Opens a submenu. The tables are flat lists, so nesting comes from order alone: entries after a
// POPUP belong to it until the matching END, and one END too few or too many would move the later
// entries to another level.
#define POPUP(text) {MF_POPUP, 0, text}
// Closes the innermost open POPUP. It is an entry of its own after the last item, not a flag on
// that item.
#define END {MF_END, 0, nullptr}
#define SEP {MF_SEPARATOR, 0, nullptr}

// The parts that both menus share, between the places where they differ.
#define FILE_HEAD                                                                                 \
    POPUP("&File"), {CMD, ID_FILE_NEW, "&New\tCtrl+N"}, {CMD, ID_FILE_OPEN, "&Open...\tCtrl+O"},  \
        {CMD, ID_FILE_CLOSE, "&Close"}
// Continues the popup that FILE_HEAD opened and closes it, so a table must use both, with its own
// save or update commands in between.
#define FILE_TAIL                                                                                 \
    {CMD, ID_FILE_SAVE_ALL, "Save All"}, SEP, {CMD, ID_FILE_PRINT, "&Print...\tCtrl+P"},          \
        {CMD, ID_FILE_PRINT_PREVIEW, "Print Pre&view"}, {CMD, ID_FILE_PRINT_SETUP, "P&rint Setup..."}, SEP, \
        {CMD, ID_FILE_PROPERTIES, "TolvaSheet Properties..."}, SEP, {CMD, ID_FILE_MRU_FILE1, "Recent File"}, SEP, \
        {CMD, ID_APP_EXIT, "E&xit"}, END

// Opens and closes its popup itself. The text after "\t" only shows a key; the key works through
// the accelerator tables, so a changed shortcut must be changed there too, and in the string
// table's tool tips that name it.
#define EDIT_MENU                                                                                 \
    POPUP("&Edit"), {CMD, ID_EDIT_UNDO, "&Undo\tCtrl+Z"}, {CMD, ID_EDIT_REDO, "Redo\tCtrl+Y"}, SEP, \
        {CMD, ID_EDIT_CUT, "Cu&t\tCtrl+X"}, {CMD, ID_EDIT_COPY, "&Copy\tCtrl+C"},                   \
        {CMD, ID_EDIT_PASTE, "&Paste\tCtrl+V"}, {CMD, ID_EDIT_PASTE_OVERLAY, "Paste Overlay"}, SEP, \
        {CMD, ID_EDIT_CLEAR, "Clear\tDel"}, {CMD, ID_EDIT_DELETE_LINE, "Delete Line\tCtrl+Del"},    \
        {CMD, ID_EDIT_SELECT_LINE, "Select Line\tCtrl+L"}, SEP, {CMD, ID_EDIT_FIND, "Find...\tCtrl+F"}, \
        {CMD, ID_EDIT_REPEAT_FIND, "Repeat Find\tCtrl+G"}, {CMD, ID_EDIT_REPLACE, "Replace...\tCtrl+H"}, END

// Leaves the View popup open; the table closes it with its own END after Keep on Top.
#define VIEW_HEAD                                                                                 \
    POPUP("&View"), {CMD, ID_VIEW_TOOLBAR1, "Toolbar 1"}, {CMD, ID_VIEW_TOOLBAR2, "Toolbar 2"},    \
        {CMD, ID_VIEW_STATUS_BAR, "&Status Bar"}, {CMD, ID_VIEW_GRIDS, "Grids"}

// Must follow the entries of an open Column popup inside View. With View as level 1 and Column as
// 2, Field Display Order goes to 3, its two ENDs return to 1, and Zoom opens level 2 and closes
// it, so the next entry is a View item again.
#define FIELD_ORDER_AND_ZOOM                                                                      \
    POPUP("Field Display Order"), {CMD, ID_ORDER_OP_NUMBER_COMMENT, "Op  Number  Comment"},       \
        {CMD, ID_ORDER_COMMENT_OP_NUMBER, "Comment  Op  Number"}, {CMD, ID_ORDER_OP_NUMBER, "Op  Number"}, \
        {CMD, ID_ORDER_NUMBER, "Number"}, {CMD, ID_ORDER_NUMBER_COMMENT, "Number  Comment"},        \
        {CMD, ID_ORDER_COMMENT_NUMBER, "Comment  Number"}, END, END, POPUP("Zoom"),                 \
        {CMD, ID_VIEW_ZOOM_50, "50%"}, {CMD, ID_VIEW_ZOOM_63, "63%"}, {CMD, ID_VIEW_ZOOM_75, "75%"}, {CMD, ID_VIEW_ZOOM_87, "87%"}, \
        {CMD, ID_VIEW_ZOOM_100, "100%"}, {CMD, ID_VIEW_ZOOM_112, "112%"}, {CMD, ID_VIEW_ZOOM_125, "125%"},         \
        {CMD, ID_VIEW_ZOOM_150, "150%"}, {CMD, ID_VIEW_ZOOM_200, "200%"}, END

// Leaves both Line and Change to open, so the table can add the calculation entry in its own
// wording. The two Change to entries show Ctrl+K, but that key sends a third command,
// ID_TOGGLE_COMMENT_LINE.
#define LINE_HEAD                                                                                 \
    POPUP("&Line"), {CMD, ID_LINE_NUMBER_FORMAT, "Number Format..."}, {CMD, ID_LINE_FONT, "Font..."}, \
        {CMD, ID_LINE_INSERT_AFTER, "Insert Line After\tCtrl+Ins"},                                 \
        {CMD, ID_LINE_INSERT_BEFORE, "Insert Line Before\tAlt+Ins"}, POPUP("Change to"),            \
        {CMD, ID_LINE_TO_COMMENT, "Comment Line\tCtrl+K"}
// The first END closes Change to, the second Use Style and the third Line.
#define LINE_TAIL                                                                                 \
    END, POPUP("Use Style"), {CMD, ID_STYLE_DEFAULT, "Default"}, {CMD, ID_STYLE_CURRENCY, "Currency"}, END, END

#define WINDOW_MENU                                                                               \
    POPUP("&Window"), {CMD, ID_WINDOW_NEW, "&New Window"}, {CMD, ID_WINDOW_CASCADE, "&Cascade"},   \
        {CMD, ID_WINDOW_ARRANGE, "Arrange"}, {CMD, ID_WINDOW_TILE_HORZ, "&Tile Horizontal"},        \
        {CMD, ID_WINDOW_TILE_VERT, "Tile Vertical"}, END

// Has no POPUP of its own: the table opens Help and puts its own first entry there before this
// part closes it.
#define HELP_TAIL                                                                                 \
    {CMD, ID_HELP_USING, "&Using Help"}, SEP, {CMD, ID_HELP_REPORT_BUG, "Report a Bug"},           \
        {CMD, ID_HELP_SUGGESTION, "Send a Suggestion or Comment"}, {CMD, ID_HELP_WEB, "Tolva2 on the Web"}, SEP, \
        {CMD, ID_APP_ABOUT, "&About Tolva2..."}, END

// Six popups at the top level, File to Help, at positions 0 to 5. 57604 is the Save As command,
// the same number that keys its prompt in the string table.
const MenuTemplateItem kMainMenu[] = {
    FILE_HEAD,
    {CMD, ID_FILE_SAMPLES, "Sample TolvaSheets..."},
    SEP,
    {CMD, ID_FILE_SAVE, "&Save\tCtrl+S"},
    {CMD, 57604, "Save &As..."},
    FILE_TAIL,
    EDIT_MENU,
    VIEW_HEAD,
    {CMD, ID_VIEW_PROMPT_ON_CLOSE, "Prompt on Close"},
    {CMD, ID_VIEW_CALCULATOR, "Calculator"},
    POPUP("Column"),
    {CMD, ID_COLUMN_FIXED_WIDTH, "Fixed Field Width"},
    {CMD, ID_COLUMN_AUTO_WIDTH, "Auto Field Width"},
    {CMD, ID_COLUMN_FIT_WIDTH, "Resize Fields to Fit"},
    FIELD_ORDER_AND_ZOOM,
    {CMD, ID_VIEW_KEEP_ON_TOP, "Keep on Top \tAlt+T"},
    END,
    LINE_HEAD,
    {CMD, ID_LINE_TO_CALCULATION, "Calculation Line\tCtrl+K"},
    LINE_TAIL,
    WINDOW_MENU,
    POPUP("&Help"),
    {CMD, ID_HELP_FINDER, "Help Topics"},
    HELP_TAIL,
};

// Has the same six top popups in the same order as kMainMenu. Some captions differ for the same
// command, such as ID_COLUMN_FIXED_WIDTH, so code must tell commands apart by id and not by text.
// Update stands in place of Save, as it does for Ctrl+S in the embedded accelerator table.
const MenuTemplateItem kEmbeddedMenu[] = {
    FILE_HEAD,
    SEP,
    {CMD, ID_FILE_UPDATE, "&Update"},
    {CMD, 57611, "Save to File..."},
    FILE_TAIL,
    EDIT_MENU,
    VIEW_HEAD,
    {CMD, ID_VIEW_PROMPT_ON_CLOSE, "Prompt on close"},
    {CMD, ID_VIEW_CALCULATOR, "Calculator"},
    POPUP("Column"),
    {CMD, ID_COLUMN_FIXED_WIDTH, "Manual Width Resizing"},
    {CMD, ID_COLUMN_AUTO_WIDTH, "Automatic Width Resizing"},
    {CMD, ID_COLUMN_FIT_WIDTH, "Resize to Fit Text"},
    FIELD_ORDER_AND_ZOOM,
    {CMD, ID_VIEW_KEEP_ON_TOP, "Keep on Top  \tAlt+T"},
    END,
    LINE_HEAD,
    {CMD, ID_LINE_TO_CALCULATION, "Calc Line\tCtrl+K"},
    LINE_TAIL,
    WINDOW_MENU,
    POPUP("&Help"),
    {CMD, ID_HELP_INDEX, "&Index"},
    HELP_TAIL,
};

} // namespace

void RegisterMenus()
{
    // The accelerator tables are registered under the same two ids, so a menu and its keys are
    // found as a pair.
    RegisterMenu(IDR_MAINFRAME, kMainMenu, std::size(kMainMenu));
    RegisterMenu(IDR_SRVR_EMBEDDED, kEmbeddedMenu, std::size(kEmbeddedMenu));
}
