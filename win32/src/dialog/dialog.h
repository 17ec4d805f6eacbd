// The dialog manager's own view of a dialog window: its procedure, font,
// base units, default push button and the state of its modal loop.
#pragma once

#include <windows.h>

namespace w32 {

struct DialogTemplate;

// Sent by a control to its parent when it has taken the focus, so that a
// dialog can move the default push button's frame after it.
constexpr UINT kControlTookFocus = 0x03FE;

struct DialogState {
    HFONT font = nullptr;        // from DS_SETFONT; null: the System font
    bool ownsFont = false;
    SIZE baseUnits{};            // x: average width, y: height, in pixels
    int defaultId = 0;           // DM_SETDEFID, or the template's BS_DEFPUSHBUTTON
    HWND savedFocus = nullptr;   // restored when the dialog is activated again
    bool modal = false;
    bool ended = false;          // EndDialog was called
    INT_PTR result = 0;
    HWND disabledOwner = nullptr;  // the owner this dialog disabled, until it is enabled again
};

// The state of a dialog window (one whose class procedure reaches
// DefDlgProcA), or null.
DialogState *DialogStateOf(HWND dialog);
DLGPROC DialogProcOf(HWND dialog);

void RegisterDialogClass();

// Creates the dialog and its controls and sends WM_SETFONT and
// WM_INITDIALOG.  For a modal dialog the owner is disabled first.  Null
// when the dialog or one of its controls cannot be created, or when the
// procedure ended a modeless dialog during WM_INITDIALOG.
HWND CreateDialogFromTemplate(const DialogTemplate &t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal);

// Shows a modal dialog (unless it already ended) and runs its message
// loop until EndDialog; then destroys it, enables and activates the owner
// and returns the EndDialog result.  A WM_QUIT ends the loop and is posted
// again for the loops outside.
INT_PTR RunModalDialog(HWND dialog, HWND owner);

// Moves the focus to a control the way the dialog manager does it (Tab,
// mnemonics, WM_NEXTDLGCTL): an edit field gets its whole text selected.
void FocusDialogControl(HWND dialog, HWND control);

// The dialog's child that holds the focus or contains the focus window.
HWND FocusedDialogChild(HWND dialog);

// Dialog units to pixels as MulDiv does it: units * base / divisor, rounded
// half away from zero (divisor 4 across, 8 down).
int ScaleDialogUnits(int units, int base, int divisor);

// Moves the default push button's frame after the focus.
void UpdateDefaultButton(HWND dialog, HWND focus);

}  // namespace w32
