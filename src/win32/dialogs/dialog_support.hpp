#pragma once
// What the settings and help dialogs share: a window that behaves as a dialog (tab order, access
// keys, default button) but is placed in pixels that we compute, its modal loop with a key
// preview and the guard that keeps exceptions out of its window procedures, the display scale,
// the dialog font, the controls' ids and keys, and text in UTF-8.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/captions.hpp"
#include "dialogs/key.hpp"
#include "win32/gdi.hpp"
#include "win32/callback_guard.hpp"

namespace nib::win32 {

inline constexpr UINT kBaseDpi = 96;

// Pixels for a length at the given scale: twips (1/1440 inch), or pixels at 96 dots per inch.
int twipsToPixels(int twips, UINT dpi);
int scalePixels(int pixels, UINT dpi);

// The scale of the monitor a window is on (per-monitor where Windows tells it, else the system's).
UINT windowDpi(HWND window);

// The dialogs' font: the system's message font (as message boxes use it) at the given scale,
// `smaller` pixels less high; underlined for links. A layout that does not fit asks for a
// smaller one.
GdiObject<HFONT> makeDialogFont(UINT dpi, int smaller = 0, bool underline = false);
// The height of the message font's letters at the given scale, in pixels.
int dialogFontHeight(UINT dpi);

// A frame's size for a client area, at the given scale.
SIZE windowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
int systemMetric(int index, UINT dpi);

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);
// Sets the text only when it differs, so a caret or selection is kept when nothing changed.
bool updateWindowText(HWND window, std::string_view text);
// Puts the caret at the end, so that the end of a long path is visible.
void caretToEnd(HWND edit);

// Width and height of a text drawn with `font` (with "&" access keys taken out).
SIZE textExtent(HWND window, HFONT font, std::string_view text);

// ---- The dialogs' items as controls. ----

// The control id of a dialog item: Ok and Cancel (and Close) are IDOK and IDCANCEL, as the
// dialog manager expects.
int controlId(DialogItem item);
// The item of dialog `window` whose control has the id; nullopt for any other id.
std::optional<DialogItem> itemOfControl(DialogItem window, int id);
// A caption as Windows shows it: "&" before the access key.
std::wstring shownCaption(DialogItem item);

// Keys as the dialogs' rules see them: from a WM_KEYDOWN's virtual-key code, and from a
// WM_CHAR's character code (with the character for Key::character).
Key keyFromVirtualKey(WPARAM virtualKey);
Key keyFromCharacter(WPARAM code, char32_t& character);

// The program's own icon at a size for the given scale; null when the program has none.
class ProgramIcon {
public:
    ProgramIcon(int sizeMetric, UINT dpi);
    ~ProgramIcon();
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;
    HICON get() const { return icon_; }

private:
    HICON icon_;
};

// The owner of a dialog that has none of its own: a hidden window, so that the dialog gets no
// button in the task bar.
class HiddenOwner {
public:
    HiddenOwner();
    ~HiddenOwner();
    HiddenOwner(const HiddenOwner&) = delete;
    HiddenOwner& operator=(const HiddenOwner&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// A dialog window of our own: the dialog manager's behaviour (DefDlgProc) with a window class per
// dialog, laid out again when the monitor's scale changes, centred when shown, and modal over
// its owner. The dialog classes derive from it and answer layout() and handle(). Its window
// procedure, and those of the controls a dialog subclasses (through guard()), never let an
// exception through: the guard keeps it, the modal loop ends and rethrows it to the caller.
class DialogWindow {
public:
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

protected:
    // `forcedDpi` lays the dialog out for that scale whatever the monitor's (0: the monitor's).
    DialogWindow(const wchar_t* className, UINT forcedDpi);
    virtual ~DialogWindow();

    // Creates the window titled by `title`'s caption; false when it could not be made.
    bool create(DialogItem title, DWORD style, DWORD exStyle, HWND owner);
    // Destroys the window; a derived dialog calls it before its own members go.
    void destroy();
    // Places every control for the scale; called before the dialog is first shown and again when
    // the monitor's scale changes.
    virtual void layout(UINT dpi) = 0;
    // A message of the dialog; leave `handled` false to let the dialog manager answer it.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

    // Centres the dialog on `owner` when `onOwner` and the owner is shown, otherwise on the work
    // area of the owner's monitor; never partly off that work area.
    void centre(HWND owner, bool onOwner);
    // Shows the dialog and runs its events until done_ is set: the owner is disabled meanwhile
    // and enabled again before the dialog goes, however it ends. Every key pressed in the dialog
    // is first offered to `preview`; when it returns true the key is consumed. Rethrows what a
    // callback of the dialog threw.
    void runModal(HWND owner, const std::function<bool(const MSG&)>& preview);

    // For the window procedures of the dialog's subclassed controls.
    CallbackGuard& guard() { return guard_; }

    UINT scale() const { return forcedDpi_ ? forcedDpi_ : windowDpi(hwnd_); }
    HWND item(DialogItem id) const { return GetDlgItem(hwnd_, controlId(id)); }
    // The item whose control is `control`; nullopt for anything that is not one of ours.
    std::optional<DialogItem> itemOf(HWND control) const;

    HWND hwnd_ = nullptr;
    UINT forcedDpi_;
    bool done_ = false;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    const wchar_t* className_;
    DialogItem window_ = DialogItem::settingsWindow;
    CallbackGuard guard_;
};

}  // namespace nib::win32
