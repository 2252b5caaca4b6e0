// The class library's own command, control and string ids, at their documented values: menus,
// accelerators and toolbars of the program use them, and the frames and the application handle
// several of them themselves.
#pragma once

#include <platform/types.h>

// File menu (ID_FILE_SAVE_AS 57604, ID_FILE_SAVE_COPY_AS 57611 and ID_FILE_SEND_MAIL 57612 are
// declared with the sheet document).
constexpr UINT ID_FILE_NEW = 0xE100;          // 57600
constexpr UINT ID_FILE_OPEN = 0xE101;         // 57601
constexpr UINT ID_FILE_CLOSE = 0xE102;        // 57602
constexpr UINT ID_FILE_SAVE = 0xE103;         // 57603
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;   // 57605
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;  // 57606
constexpr UINT ID_FILE_PRINT = 0xE107;        // 57607
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108; // 57608
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109; // 57609
constexpr UINT ID_FILE_UPDATE = 0xE10A;       // 57610
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;    // 57616
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;   // 57631

// Edit menu.
constexpr UINT ID_EDIT_CLEAR = 0xE120;     // 57632
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121; // 57633
constexpr UINT ID_EDIT_COPY = 0xE122;      // 57634
constexpr UINT ID_EDIT_CUT = 0xE123;       // 57635
constexpr UINT ID_EDIT_FIND = 0xE124;      // 57636
constexpr UINT ID_EDIT_PASTE = 0xE125;     // 57637
constexpr UINT ID_EDIT_REPEAT = 0xE128;    // 57640
constexpr UINT ID_EDIT_REPLACE = 0xE129;   // 57641
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A; // 57642
constexpr UINT ID_EDIT_UNDO = 0xE12B;      // 57643
constexpr UINT ID_EDIT_REDO = 0xE12C;      // 57644

// Window menu.
constexpr UINT ID_WINDOW_NEW = 0xE130;       // 57648
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;   // 57649
constexpr UINT ID_WINDOW_CASCADE = 0xE132;   // 57650
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133; // 57651
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134; // 57652
constexpr UINT ID_WINDOW_SPLIT = 0xE135;     // 57653

// Application and help.
constexpr UINT ID_APP_ABOUT = 0xE140;     // 57664
constexpr UINT ID_APP_EXIT = 0xE141;      // 57665
constexpr UINT ID_HELP_INDEX = 0xE142;    // 57666
constexpr UINT ID_HELP_FINDER = 0xE143;   // 57667
constexpr UINT ID_HELP_USING = 0xE144;    // 57668
constexpr UINT ID_CONTEXT_HELP = 0xE145;  // 57669
constexpr UINT ID_HELP = 0xE146;          // 57670
constexpr UINT ID_DEFAULT_HELP = 0xE147;  // 57671

// Panes of a split window.
constexpr UINT ID_NEXT_PANE = 0xE150; // 57680
constexpr UINT ID_PREV_PANE = 0xE151; // 57681

// Control bars, status panes and the idle prompt.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_EXT = 0xE700;   // 59136
constexpr UINT ID_INDICATOR_CAPS = 0xE701;  // 59137
constexpr UINT ID_INDICATOR_NUM = 0xE702;   // 59138
constexpr UINT ID_INDICATOR_SCRL = 0xE703;  // 59139
constexpr UINT ID_INDICATOR_OVR = 0xE704;   // 59140
constexpr UINT ID_INDICATOR_REC = 0xE705;   // 59141
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;    // 59392
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801; // 59393
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;    // 59392
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801; // 59393
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001; // 57345
constexpr UINT AFX_IDS_OPENFILE = 0xF000;    // 61440, the file dialog's title for opening
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;    // 61441, and for saving

// The MDI client window and the first window of the Window menu's list.
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00; // a splitter's horizontal bars, one per column
constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10; // its vertical bars, one per row
constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00; // 65280
