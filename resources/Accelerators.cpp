// Accelerator tables 1 (the main frame, also while sheets are open) and 5 (a sheet that another
// program embeds). Both carry Alt+T for Keep on Top, which the View menu shows, and F1 for help:
// Linux has no help key path of its own that would otherwise bring F1 to the frame.
#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/accel.h>
#include <platform/keys.h>

#include <iterator>

namespace {

constexpr BYTE V = FVIRTKEY;
constexpr BYTE C = FVIRTKEY | FCONTROL;
constexpr BYTE A = FVIRTKEY | FALT;
constexpr BYTE S = FVIRTKEY | FSHIFT;

// The class library's command ids that the tables name.
constexpr WORD kFileNew = 57600, kFileOpen = 57601, kFileSave = 57603, kFilePrint = 57607, kFileUpdate = 57610;
constexpr WORD kEditCopy = 57634, kEditCut = 57635, kEditFind = 57636, kEditPaste = 57637;
constexpr WORD kEditReplace = 57641, kEditUndo = 57643, kEditRedo = 57644;
constexpr WORD kAppAbout = 57664, kHelp = 57670, kNextPane = 57680, kPrevPane = 57681;

#define COMMON_ACCELERATORS                                                                       \
    {C, 'B', ID_FORMAT_BOLD}, {C, 'C', kEditCopy}, {A, 'D', ID_DECREASE_DECIMALS},                \
        {C, 'F', kEditFind}, {C, 'G', ID_EDIT_REPEAT_FIND}, {C, 'H', kEditReplace},               \
        {C, 'I', ID_FORMAT_ITALIC}, {A, 'I', ID_INCREASE_DECIMALS}, {C, 'K', ID_TOGGLE_COMMENT_LINE}, \
        {C, 'L', ID_EDIT_SELECT_LINE}, {C, 'N', kFileNew}, {C, 'O', kFileOpen}, {C, 'P', kFilePrint}, \
        {C, 'U', ID_FORMAT_UNDERLINE}, {C, 'V', kEditPaste}, {C, VK_DELETE, ID_EDIT_DELETE_LINE},  \
        {V, VK_F6, kNextPane}, {S, VK_F6, kPrevPane}, {V, VK_F8, ID_TOGGLE_INPUT_MODE},            \
        {V, VK_F9, ID_POUND}, {A, VK_HELP, kAppAbout}, {C, VK_INSERT, ID_LINE_INSERT_AFTER},       \
        {A, VK_INSERT, ID_LINE_INSERT_BEFORE}, {C, 'X', kEditCut}, {C, 'Y', kEditRedo},            \
        {C, 'Z', kEditUndo}, {A, 'T', ID_VIEW_KEEP_ON_TOP}, {V, VK_F1, kHelp}

const ACCEL kMainAccelerators[] = {
    COMMON_ACCELERATORS,
    {C, 'S', kFileSave},
};

const ACCEL kEmbeddedAccelerators[] = {
    COMMON_ACCELERATORS,
    {C, 'S', kFileUpdate},
};

#undef COMMON_ACCELERATORS

} // namespace

void RegisterAcceleratorTables()
{
    RegisterAcceleratorTable(IDR_MAINFRAME, kMainAccelerators, std::size(kMainAccelerators));
    RegisterAcceleratorTable(IDR_SRVR_EMBEDDED, kEmbeddedAccelerators, std::size(kEmbeddedAccelerators));
}
