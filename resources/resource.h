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
#define ID_CHANGE_SIGN 32834
#define ID_FILE_CLOSE 57602
