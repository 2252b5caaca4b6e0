// Every resource id of the program with its numeric value.
#pragma once

// Start-up failures.
#define IDP_OLE_INIT_FAILED 100
#define IDP_SOCKETS_INIT_FAILED 104

// Evaluation errors: a tape keeps the code of its last error; the calculator shows the text.
#define IDS_ERR_INVALID_OPERATOR 8500
#define IDS_ERR_INVALID_NUMBER 8501
#define IDS_ERR_DIVIDE_BY_ZERO 8502
#define IDS_ERR_SQRT_NEGATIVE 8503
#define IDS_ERR_INVALID_EXPONENT 8504
#define IDS_ERR_LN_NOT_POSITIVE 8505
#define IDS_ERR_LOG_NOT_POSITIVE 8506
#define IDS_ERR_ROOT_NEGATIVE 8507
#define IDS_ERR_INVALID_OPERAND 8508
#define IDS_ERR_FACTORIAL_NEGATIVE 8509
#define IDS_ERR_ZERO_ROOT 8510
#define IDS_ERR_NUMBER_TOO_LARGE 8511
#define IDS_ERR_FIRST IDS_ERR_INVALID_OPERATOR
#define IDS_ERR_LAST IDS_ERR_NUMBER_TOO_LARGE

// The application's title, the name of its settings file and of its message boxes.
#define IDS_APP_TITLE 57344

// Currencies: one string per entry, "name\nsymbol\nISO code\nXY"; the list ends at a lone "\n".
#define IDS_CURRENCY_FIRST 58000
#define IDS_CURRENCY_END 58046

// Character classes, loaded in this order at start-up.
#define IDS_CHARS_WORD 61216
#define IDS_CHARS_NAME_OR_MARK 61217
#define IDS_CHARS_TYPEABLE 61218
#define IDS_CHARS_NUMBER 61219
#define IDS_CHARS_LETTERS 61220
#define IDS_CHARS_OPERATORS 61221
#define IDS_CHARS_NAME 61222
#define IDS_CHARS_FIRST IDS_CHARS_WORD
#define IDS_CHARS_LAST IDS_CHARS_NAME

// Messages.
#define IDS_SEPARATORS_DIFFER 61227
#define IDP_CALC_RESULT_READONLY 61228
#define IDP_FAILED_UPDATE_CLIENT 61832

// ---- frames, menus, toolbars and dialogs ----

// The main frame: its menu, accelerators, icon and caption; 5 is the set used while a sheet that
// another program embeds is open; 3 the sheet's document type string.
#define IDR_MAINFRAME 1
#define IDR_TOLVATYPE 3
#define IDR_SRVR_EMBEDDED 5

// Toolbars and their image strips; the bars' own window ids, which keep their saved state apart.
#define IDR_FORMATBAR 111
#define IDR_TOOLBAR 118
#define IDW_TOOLBAR 59392
#define IDW_FORMATBAR 59394
#define IDW_STATUS_BAR 59393

// The cursor over a field's right border in the column headers.
#define IDC_FIELD_BORDER_CURSOR 105

// The input-mode buttons' faces, 58 x 24 each.
#define IDB_CALCMODE_DOWN 141
#define IDB_EDITMODE_UP 142
#define IDB_CALCMODE_UP 143
#define IDB_EDITMODE_DOWN 144

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_CLOSE_CALCULATOR 311
#define IDC_ALWAYS_CLOSE 1029
#define IDC_ABOUT_VERSION 1030
#define IDC_FONT_FACE 1040
#define IDC_FONT_SIZE 1042

// Main frame messages.
#define IDP_NO_CALCULATOR 61230
#define IDP_HELP_NOT_INSTALLED 61231
#define IDP_PRINT_NOT_AVAILABLE 61232
#define IDP_NO_EMBEDDING 61233
// The status bar's text while nothing is pointed at (the class library's idle message id).
#define IDS_IDLE_MESSAGE 57345

// The main frame's timer that hands the focus on to the calculator.
#define IDT_REFOCUS 9999

// Status pane of the input mode ("CALC" / "EDIT").
#define ID_INDICATOR_INPUT_MODE 32837

// Sheet view commands.
#define ID_CANCEL_EDIT_SRVR 32769
#define ID_EDIT_DELETE_LINE 32771
#define ID_LINE_INSERT_AFTER 32772
#define ID_VIEW_GRIDS 32774
#define ID_LINE_INSERT_BEFORE 32783
#define ID_VIEW_ZOOM_50 32785
#define ID_VIEW_ZOOM_75 32786
#define ID_VIEW_ZOOM_100 32787
#define ID_VIEW_ZOOM_200 32788
#define ID_VIEW_ZOOM_87 32789
#define ID_VIEW_ZOOM_63 32790
#define ID_VIEW_ZOOM_112 32791
#define ID_VIEW_ZOOM_125 32792
#define ID_VIEW_ZOOM_150 32793

// Commands of the program (the class library's own ids are the layer's).
#define ID_FORMAT_BOLD 32760
#define ID_FORMAT_ITALIC 32761
#define ID_FORMAT_UNDERLINE 32762
#define ID_EDIT_REPEAT_FIND 32782
#define ID_ORDER_NUMBER_COMMENT 32794
#define ID_ORDER_COMMENT_NUMBER 32795
#define ID_COLUMN_FIT_WIDTH 32796
#define ID_COLUMN_FIXED_WIDTH 32797
#define ID_COLUMN_AUTO_WIDTH 32798
#define ID_EDIT_PASTE_OVERLAY 32815
#define ID_ORDER_OP_NUMBER_COMMENT 32827
#define ID_ORDER_COMMENT_OP_NUMBER 32828
#define ID_ORDER_OP_NUMBER 32829
#define ID_ORDER_NUMBER 32830
#define ID_TOGGLE_COMMENT_LINE 32831
#define ID_CHANGE_SIGN 32834
#define ID_LINE_FONT 32835
#define ID_LINE_NUMBER_FORMAT 32836
#define ID_VIEW_CALCULATOR 32847
#define ID_HELP_WEB 32849
#define ID_POUND 32851
#define ID_LINE_TO_COMMENT 32856
#define ID_LINE_TO_CALCULATION 32857
#define ID_EDIT_SELECT_LINE 32858
#define ID_VIEW_KEEP_ON_TOP 32860
#define ID_CALCULATOR_MODE 32861
#define ID_EDITOR_MODE 32862
#define ID_INCREASE_DECIMALS 32871
#define ID_DECREASE_DECIMALS 32874
#define ID_TOGGLE_INPUT_MODE 32888
#define ID_VIEW_TOOLBAR2 32897
#define ID_VIEW_TOOLBAR1 32899
#define ID_STYLE_DEFAULT 32902
#define ID_STYLE_CURRENCY 32903
#define ID_FILE_PROPERTIES 32929
#define ID_FILE_SAVE_ALL 32933
#define ID_VIEW_PROMPT_ON_CLOSE 33003
#define ID_HELP_REPORT_BUG 33011
#define ID_HELP_SUGGESTION 33012
#define ID_FILE_SAMPLES 33013
