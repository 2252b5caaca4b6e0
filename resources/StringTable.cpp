// The program's string table, in Windows-1252.
#include <resources/Resources.h>
#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/resources.h>

#include <iterator>

namespace {

// A macro and not a constant, because the table builds its character sets by joining adjacent
// string literals, which works on literals alone. The 52 letters are plain ASCII, so accented
// Windows-1252 letters belong to none of the sets. IDS_CHARS_TYPEABLE adds a blank, the ten digits
// and 32 punctuation marks, which gives the 95 printable ASCII characters.
#define LETTERS "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
// Three sets in the table do not overlap: IDS_CHARS_WORD has 73 characters (the letters and 21
// marks), IDS_CHARS_NUMBER has 15 (the digits and five marks) and IDS_CHARS_OPERATORS has 5.
// IDS_CHARS_NAME_OR_MARK is exactly the first two together, 88 characters. The blank and "=" are
// in none of these and appear in IDS_CHARS_TYPEABLE alone. A character that moves from one set to
// another must leave the first, and IDS_CHARS_NAME_OR_MARK must be kept in step.
#define DIGITS "0123456789"

// Many entries pack fields split by "\n", so their order matters. A currency holds name, symbol,
// code and placement: 58000 has "$" and "BN", so 5 is written $5, while 58007 has "BF" and "AY",
// which gives 5 BF. The currency ids run from 58000 to 58045 without a gap, and IDS_CURRENCY_END
// follows with nothing but a separator. IDR_TOLVATYPE has the seven fields of an MFC document
// string; its leading "\n" leaves the window title empty and must stay, or the later fields would
// each move up one place.
const ResourceString kStrings[] = {
    {IDP_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},

    {IDS_ERR_INVALID_OPERATOR, "Error: invalid operator"},
    {IDS_ERR_INVALID_NUMBER, "Error: invalid number"},
    {IDS_ERR_DIVIDE_BY_ZERO, "Error: divide by zero"},
    {IDS_ERR_SQRT_NEGATIVE, "Error: sqrt of negative"},
    {IDS_ERR_INVALID_EXPONENT, "Error: invalid exponent"},
    {IDS_ERR_LN_NOT_POSITIVE, "Error: ln of number <= 0"},
    {IDS_ERR_LOG_NOT_POSITIVE, "Error: log of number <= 0"},
    {IDS_ERR_ROOT_NEGATIVE, "Error: root of negative"},
    {IDS_ERR_INVALID_OPERAND, "Error: invalid operand"},
    {IDS_ERR_FACTORIAL_NEGATIVE, "Error: factorial of negaitve"},
    {IDS_ERR_ZERO_ROOT, "Error: zero root"},
    {IDS_ERR_NUMBER_TOO_LARGE, "Error: number too large"},

    {IDS_APP_TITLE, "Tolva2"},

    // Placement letters: "B" the symbol before the number (else after), "Y" a blank between.
    {58000, "United States Dollar\n$\nUSD\nBN"},
    {58001, "British Pound\n\xA3\nGBP\nBN"},
    {58002, "Japanese Yen\n\xA5\nJPY\nBN"},
    {58003, "German Mark\nDM\nDEM\nAY "},
    {58004, "Argentinean Peso\n$\nARS\nBN"},
    {58005, "Australian Dollar\nA$\nAUD\nBN"},
    {58006, "Austrian Schilling\nS\nATS\nBY"},
    {58007, "Belgian Franc\nBF\nBEF\nAY"},
    {58008, "Brazilian Real\nR$\nBRL\nBY"},
    {58009, "Canadian Dollar\nC$\nCAD\nBN"},
    {58010, "Chinese Yuan\n\xA5\nCNY\nBN"},
    {58011, "Czech Koruna\nKc\nCZK\nAY"},
    {58012, "Danish Krone\nkr\nDKK\nBY"},
    {58013, "ECU\nECU\nXEU\nBY"},
    {58014, "Euro\neuro\nEUR\nAY"},
    {58015, "Finnish Markka\nmk\nFIM\nAY"},
    {58016, "French Franc\nF\nFRF\nAY"},
    {58017, "Greek Drachma\nDr\nGRD\nAY"},
    {58018, "Hong Kong Dollar\nHK$\nHKD\nBN"},
    {58019, "Hungarian Forint\nFt\nHUF\nAY"},
    {58020, "Indian Rupee\nRs\nINR\nBY"},
    {58021, "Indonesian Rupiah\nRp\nIDR\nBN"},
    {58022, "Irish Punt\nIR\xA3\nIEP\nBN"},
    {58023, "Italian Lira\nL.\nITL\nBY"},
    {58024, "Luxembourg Franc\nLuxF\nLUF\nAY"},
    {58025, "Malaysian Ringgit\nRM\nMYR\nBN"},
    {58026, "Mexican Peso\n$\nMXN\nBN"},
    {58027, "Netherlands Guilder\nf\nNLG\nBY"},
    {58028, "New Zealand Dollar\nNZ$\nNZD\nBN"},
    {58029, "Norwegian Krone\nkr\nNOK\nBY"},
    {58030, "Polish Zloty\nzl\nPLN\nAY"},
    {58031, "Portuguese Escudo\nEsc\nPTE\nAY"},
    {58032, "Romanian Leu\nlei\nROL\nAY"},
    {58033, "Russian Ruble\nr.\nRUB\nAY"},
    {58034, "Singapore Dollar\nS$\nSGD\nBN"},
    {58035, "Slovakian Koruna\nSk\nSKK\nAY"},
    {58036, "Slovenian Tolar\nSIT\nSIT\nAY"},
    {58037, "South African Rand\nR\nZAR\nBY"},
    {58038, "South Korean Won\nW\nKRW\nBN"},
    {58039, "Spanish Peseta\nPts\nESP\nAY"},
    {58040, "Swedish Krona\nkr\nSEK\nAY"},
    {58041, "Swiss Franc\nSFr.\nCHF\nBY"},
    {58042, "Taiwan Dollar\nNT$\nTWD\nBN"},
    {58043, "Thai Baht\nBt\nTHB\nAY"},
    {58044, "Other Country\n\xA4\nXXX\nBY"},
    {58045, "Chilean Peso\n$\nCLP\nBN"},
    {IDS_CURRENCY_END, "\n"},

    {IDS_CHARS_WORD, LETTERS "~!#$&_|\\{}[]:;'<>?`\"@"},
    {IDS_CHARS_NAME_OR_MARK, DIGITS LETTERS "~!#$%&()_|\\{}[]:;'<>,.?`\"@"},
    {IDS_CHARS_TYPEABLE, LETTERS " " DIGITS "~!#$%^&*()_-+=|\\{[}]:;'<,>.?/`\"@"},
    {IDS_CHARS_NUMBER, DIGITS ",.()%"},
    {IDS_CHARS_LETTERS, LETTERS},
    {IDS_CHARS_OPERATORS, "+-*/^"},
    {IDS_CHARS_NAME, LETTERS "1234567890_"},

    {IDS_SEPARATORS_DIFFER,
     " was created with the following settings:\n"
     " - thousands separator:   '%1c'\n"
     " - decimal separator:       '%1c'\n"
     "\n"
     "The current settings on this computer are:\n"
     " - thousands separator:   '%1c'\n"
     " - decimal separator:       '%1c'\n"
     "\n"
     "Click OK to convert the TolvaSheet to the current settings.\n"
     "\n"
     "Click CANCEL to cancel the open and leave the \n"
     "TolvaSheet unchanged."},
    {IDP_CALC_RESULT_READONLY, "You can't directly modify the result of a calculation.   \n"
                               "To change a calculation result, change the numbers   \n"
                               "or operators in the calculation."},
    {IDP_FAILED_UPDATE_CLIENT, "Could not update client."},

    // ---- the main frame ----
    {IDR_MAINFRAME, "Tolva2"},
    {IDR_TOLVATYPE, "\nTolva2\nTolvaSheet\nTolva2 Files (*.tlv)\n.tlv\nTolva2.TolvaSheet\nTolva2 TolvaSheet"},
    {IDS_IDLE_MESSAGE, "Ready"},
    {IDP_NO_CALCULATOR, "Unable to create graphical calculator."},
    {IDP_HELP_NOT_INSTALLED, "The help file TOLVA2.HLP is not installed."},
    {IDP_PRINT_NOT_AVAILABLE, "Printing is not available yet."},
    {IDP_NO_EMBEDDING, "Tolva2 cannot be started for embedding on this system."},
    {61440, "Open"},  // the title of the file dialog for opening
    {61441, "Save As"}, // and for saving
    {ID_INDICATOR_INPUT_MODE, "CALC"},
    {59140, "OVR"}, // the typing-mode pane

    // Command prompts: the status text, then after "\n" the tool tip.
    {57600, "Create a new TolvaSheet\nNew  (Ctrl+N)"},
    {57601, "Open an existing TolvaSheet\nOpen  (Ctrl+O)"},
    {57602, "Close the active TolvaSheet\nClose"},
    {57603, "Save the active TolvaSheet\nSave  (Ctrl+S)"},
    {57604, "Save the active TolvaSheet with a new name\nSave As"},
    {57606, "Change the printer and printing options"},
    {57607, "Print the active TolvaSheet\nPrint  (Ctrl+P)"},
    {57609, "Display the active TolvaSheet as it will look on paper"},
    {57610, "Update the container to show any changes\nUpdate"},
    {57611, "Save a copy of the TolvaSheet in a file\nSave to File"},
    {57616, "Open this TolvaSheet"},
    {57617, "Open this TolvaSheet"},
    {57618, "Open this TolvaSheet"},
    {57619, "Open this TolvaSheet"},
    {57620, "Open this TolvaSheet"},
    {57632, "Erase the selection\nErase"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy  (Ctrl+C)"},
    {57635, "Cut the selection and put it on the Clipboard\nCut  (Ctrl+X)"},
    {57636, "Find the specified text\nFind  (Ctrl+F)"},
    {57637, "Insert Clipboard contents\nPaste  (Ctrl+V)"},
    {57641, "Replace specified text with different text\nReplace"},
    {57643, "Undo the last action\nUndo  (Ctrl+Z)"},
    {57644, "Redo the previously undone action\nRedo  (Ctrl+Y)"},
    {57648, "Open another window for the active TolvaSheet\nNew Window"},
    {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
    {57650, "Arrange windows so they overlap\nCascade Windows"},
    {57651, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {57652, "Arrange windows side by side as non-overlapping tiles\nTile Windows"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save TolvaSheets\nExit"},
    {57666, "List Help topics\nHelp Index"},
    {57667, "List Help topics\nHelp Topics"},
    {57668, "Display instructions about how to use help\nHelp"},
    {57670, "Display help for current task or command\nHelp"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},

    {ID_FORMAT_BOLD, "Make the selection bold\nBold (Ctrl+B)"},
    {ID_FORMAT_ITALIC, "Make the selection italic\nItalic (Ctrl+I)"},
    {ID_FORMAT_UNDERLINE, "Underline the selection\nUnderline (Ctrl+U)"},
    {ID_EDIT_DELETE_LINE, "Delete the selected line(s)"},
    {ID_LINE_INSERT_AFTER, "Insert a new line after the current line"},
    {ID_VIEW_GRIDS, "Show or hide grid lines"},
    {ID_EDIT_REPEAT_FIND, "Repeat last find"},
    {ID_LINE_INSERT_BEFORE, "Insert a new line before the current line"},
    {ID_VIEW_ZOOM_50, "View at 50% of normal size"},
    {ID_VIEW_ZOOM_63, "View at 63% of normal size"},
    {ID_VIEW_ZOOM_75, "View at 75% of normal size"},
    {ID_VIEW_ZOOM_87, "View at 87% of normal size"},
    {ID_VIEW_ZOOM_100, "View at 100% of normal size"},
    {ID_VIEW_ZOOM_112, "View at 112% of normal size"},
    {ID_VIEW_ZOOM_125, "View at 125% of normal size"},
    {ID_VIEW_ZOOM_150, "View at 150% of normal size"},
    {ID_VIEW_ZOOM_200, "View at 200% of normal size"},
    {ID_ORDER_OP_NUMBER_COMMENT, "Display comments on right\nComments right"},
    {ID_ORDER_COMMENT_OP_NUMBER, "Display comments on left\nComments left"},
    {ID_ORDER_OP_NUMBER, "Hide comments\nHide comments"},
    {ID_ORDER_NUMBER, "Hide operators and comments\nHide operators and comments"},
    {ID_ORDER_NUMBER_COMMENT, "Hide operators, display comments on right\nHide operators, comments right"},
    {ID_ORDER_COMMENT_NUMBER, "Hide operators, display comments on left\nHide operators, comments left"},
    {ID_COLUMN_FIT_WIDTH, "Resize fields to fit data"},
    {ID_COLUMN_FIXED_WIDTH, "Do not automatically resize fields"},
    {ID_COLUMN_AUTO_WIDTH, "Automatically resize fields as data is entered"},
    {ID_EDIT_PASTE_OVERLAY, "Paste clipboard contents - overlay existing lines"},
    {ID_TOGGLE_COMMENT_LINE, "Toggle between comment and calculation line\nToggle comment line (Ctrl+K)"},
    {ID_CHANGE_SIGN, "Change sign\nChange sign  (Ctrl+-)"},
    {ID_LINE_FONT, "Change font"},
    {ID_LINE_NUMBER_FORMAT, "Change number format"},
    {ID_VIEW_CALCULATOR, "Show/hide calculator\nShow/hide calculator"},
    {ID_HELP_WEB, "Visit the Tolva2 web site\nTolva2 on the Web"},
    {ID_POUND, "Pound"},
    {ID_LINE_TO_COMMENT, "Make the current line a comment line"},
    {ID_LINE_TO_CALCULATION, "Make the current line a calculation line"},
    {ID_EDIT_SELECT_LINE, "Select the current line"},
    {ID_VIEW_KEEP_ON_TOP, "Keep the TolvaSheet window above other windows\nKeep on Top  (Alt+T)"},
    {ID_CALCULATOR_MODE, "Switch to calculator input mode\nCalculator input mode (F8)"},
    {ID_EDITOR_MODE, "Switch to editor input mode\nEditor input mode (F8)"},
    {ID_INCREASE_DECIMALS, "Increase the number of decimal places\nIncrease decimals (Alt+I)"},
    {ID_DECREASE_DECIMALS, "Decrease the number of decimal places\nDecrease decimals (Alt+D)"},
    {ID_TOGGLE_INPUT_MODE, "Switch between calculator and editor input mode\nInput mode (F8)"},
    {ID_VIEW_TOOLBAR2, "Show or hide the Format toolbar\nToolbar 2"},
    {ID_VIEW_TOOLBAR1, "Show or hide the File & Edit toolbar\nToolbar 1"},
    {ID_STYLE_DEFAULT, "Format with the default style\nDefault style"},
    {ID_STYLE_CURRENCY, "Format with the currency style\nCurrency style"},
    {ID_FILE_PROPERTIES, "Display properties for this TolvaSheet"},
    {ID_FILE_SAVE_ALL, "Save all open TolvaSheets\nSave all"},
    {ID_VIEW_PROMPT_ON_CLOSE, "Ask whether to close the calculator when the TolvaSheet window is closed"},
    {ID_HELP_REPORT_BUG, "Report a bug by mail\nReport a Bug"},
    {ID_HELP_SUGGESTION, "Send a suggestion or comment by mail\nSend a Suggestion"},
    {ID_FILE_SAMPLES, "Open one of the sample TolvaSheets"},
    {IDC_FONT_FACE, "Select font\nFont"},
    {IDC_FONT_SIZE, "Select font size\nFont size"},
};

#undef LETTERS
#undef DIGITS

} // namespace

// The tables are tied together by ids. IDR_MAINFRAME names a string, a menu and an accelerator
// table at once, which works because each kind has its own registration call. A command's number
// is also the id of its prompt: Ctrl+S in the main accelerator table sends 57603, and entry 57603
// here describes saving. A new command therefore needs the same id in each table that mentions it,
// or its key, menu item, button and prompt will not belong together.
void RegisterTolva2Resources()
{
    // Symbols outside ASCII are single Windows-1252 bytes, such as \xA3 for the pound sign, so the
    // text must not be read as UTF-8. A hex escape takes in all hex digits that follow it; here
    // "\n" ends each one, but a digit or a letter from A to F would need a new literal.
    // IDS_SEPARATORS_DIFFER is a printf format for four characters: the sheet's thousands and
    // decimal separators, then the computer's. The zoom prompts hold a bare "%" and must not be
    // used as formats.
    RegisterStringTable(kStrings, std::size(kStrings));
    // The main and embedded tables share their keys except for Ctrl+S, which saves the file in the
    // first and updates the container in the second.
    RegisterAcceleratorTables();
    // Captions are literals in the menu tables; kStrings holds only the prompts for the same ids,
    // so rewording a command can mean editing both.
    RegisterMenus();
    // The layouts hold only command ids and gaps. A button's tip is the part after "\n" in the
    // string with the same id.
    RegisterToolBars();
    // Dialog titles and labels are literals in the templates, so rewording them does not touch
    // kStrings.
    RegisterDialogs();
    // Bitmaps are handed over as a function that draws by id, not as finished pictures.
    RegisterArt();
}
