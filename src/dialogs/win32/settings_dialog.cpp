// frmSettings: the Win32 controls of the settings dialog, bound to the core's SettingsForm. Every
// rule lives in the form; this file places controls, copies values between them and the form,
// and runs the system's open-file, colour and message dialogs.
#include "dialogs/win32/settings_dialog.hpp"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/numeric_text.hpp"
#include "dialogs/settings_form.hpp"
#include "dialogs/win32/dialog_support.hpp"
#include "dialogs/win32/help_dialog.hpp"
#include "system/win32/text.hpp"

namespace nib {

namespace {

using namespace nib::win32;

// The first two ids equal IDOK and IDCANCEL, so the commands the dialog manager sends for the
// default button, Escape and the close box arrive as idOk and idCancel. The rest count up from 100
// in the order listed.
enum ControlId : int {
    idOk = IDOK,
    idCancel = IDCANCEL,
    idHelp = 100,
    idNumberLabel,
    idNumber,
    idHungerLabel,
    idHunger,
    idAnglesLabel,
    idAngles,
    idIntervalLabel,
    idInterval,
    idCollision,
    idNibblerAdd,
    idNibblerRemove,
    idListLabel,
    idList,
    idPathLabel,
    idPath,
    idPathBrowse,
    idRatioLabel,
    idRatio,
    idEat0,
    idEat1,
    idColor0,
    idColor1,
    idSwatch,
    idColorChange,
    idImageLabel,
    idImagePath,
    idImageBrowse,
    idImage0,
    idImage1,
    idImage2,
    idFrameEat,
    idFrameImage,
    idFrameColor,
    idFrameNibblers,
    idFrameGeneral,
};

// Each kind chooses a window class in classOf, a style in styleOf and a width rule in neededWidth.
// firstOption starts a radio group; option joins the group of the firstOption before it in the
// table.
enum class Kind { frame, label, edit, readOnlyEdit, check, option, firstOption, combo, button, defaultButton, swatch };

// One control: where it sits in twips (relative to its frame, or to the form for frame 0).
struct ControlSpec {
    int id;
    Kind kind;
    // The id of the group box whose FrameSpec offsets this control. 0 matches no FrameSpec, so
    // frameOf returns null and the place counts from the client area.
    int frame;
    const char* text;
    int left, top, width, height;
};

// The top-left corner, in twips, of each group box, which placeOf adds to its children's places.
// It holds the same left and top as that box's own entry in kControls, so children land inside the
// box as drawn.
struct FrameSpec {
    int id;
    int left, top;
};

// One entry per frame control in kControls; a control whose frame is not listed here would be
// placed relative to the form.
constexpr std::array<FrameSpec, 5> kFrames{{
    {idFrameGeneral, 120, 120},
    {idFrameNibblers, 120, 1800},
    {idFrameEat, 5280, 120},
    {idFrameColor, 5280, 1440},
    {idFrameImage, 5280, 2760},
}};

// In tab order: creating them in this order makes it the order of Tab and of the access keys.
constexpr std::array<ControlSpec, 38> kControls{{
    {idOk, Kind::defaultButton, 0, "&Ok", 360, 4320, 1215, 375},
    {idCancel, Kind::button, 0, "&Cancel", 1680, 4320, 1215, 375},
    {idHelp, Kind::button, 0, "&Help/about...", 3600, 4320, 1215, 375},
    {idNumberLabel, Kind::label, idFrameGeneral, "&Number of nibblers:", 240, 360, 1215, 255},
    {idNumber, Kind::edit, idFrameGeneral, "9", 1680, 360, 495, 285},
    {idHungerLabel, Kind::label, idFrameGeneral, "H&unger (0-100):", 2760, 360, 1215, 255},
    {idHunger, Kind::edit, idFrameGeneral, "50", 4200, 360, 495, 285},
    {idAnglesLabel, Kind::label, idFrameGeneral, "Number o&f Angles:", 240, 720, 1335, 255},
    {idAngles, Kind::edit, idFrameGeneral, "16", 1680, 720, 495, 285},
    {idIntervalLabel, Kind::label, idFrameGeneral, "Inter&val (ms):", 2760, 720, 1455, 255},
    {idInterval, Kind::edit, idFrameGeneral, "100", 4200, 720, 495, 285},
    {idCollision, Kind::check, idFrameGeneral, "Enable collision &detection", 240, 1080, 2175, 255},
    {idNibblerAdd, Kind::button, idFrameNibblers, "Add &nibbler...", 2160, 360, 1215, 255},
    {idNibblerRemove, Kind::button, idFrameNibblers, "Remove &nibbler", 3480, 360, 1215, 255},
    {idListLabel, Kind::label, idFrameNibblers, "Nibbler l&ist:", 240, 480, 615, 255},
    {idList, Kind::combo, idFrameNibblers, "", 240, 720, 4455, 315},
    {idPathLabel, Kind::label, idFrameNibblers, "Nibbler file:", 240, 1200, 735, 255},
    {idPath, Kind::readOnlyEdit, idFrameNibblers, "", 960, 1200, 2775, 285},
    {idPathBrowse, Kind::button, idFrameNibblers, "Bro&wse...", 3840, 1185, 855, 255},
    {idRatioLabel, Kind::label, idFrameNibblers, "&Ratio:", 240, 1560, 495, 255},
    {idRatio, Kind::edit, idFrameNibblers, "", 960, 1560, 495, 285},
    {idEat0, Kind::firstOption, idFrameEat, "E&at to background color", 240, 360, 2055, 255},
    {idEat1, Kind::option, idFrameEat, "E&at to Image", 240, 720, 1215, 255},
    {idColor0, Kind::firstOption, idFrameColor, "Use Desktop background co&lor", 240, 360, 2535, 255},
    {idColor1, Kind::option, idFrameColor, "Use this co&lor:", 240, 720, 1335, 255},
    {idSwatch, Kind::swatch, idFrameColor, "", 2880, 720, 855, 255},
    {idColorChange, Kind::button, idFrameColor, "Chang&e...", 3840, 720, 855, 255},
    {idImageLabel, Kind::label, idFrameImage, "Image file:", 240, 360, 735, 255},
    {idImagePath, Kind::readOnlyEdit, idFrameImage, "No file specified", 1080, 360, 2655, 285},
    {idImageBrowse, Kind::button, idFrameImage, "Brow&se...", 3840, 360, 855, 255},
    {idImage0, Kind::firstOption, idFrameImage, "Cen&ter", 240, 720, 855, 255},
    {idImage1, Kind::option, idFrameImage, "S&tretch", 240, 1080, 855, 255},
    {idImage2, Kind::option, idFrameImage, "&Tile", 240, 1440, 615, 255},
    {idFrameEat, Kind::frame, 0, "Eating", 5280, 120, 4935, 1215},
    {idFrameImage, Kind::frame, 0, "Image options", 5280, 2760, 4935, 1935},
    {idFrameColor, Kind::frame, 0, "Background color", 5280, 1440, 4935, 1215},
    {idFrameNibblers, Kind::frame, 0, "Nibblers", 120, 1800, 4935, 2055},
    {idFrameGeneral, Kind::frame, 0, "General settings", 120, 120, 4935, 1575},
}};

// At 96 dots per inch this client area is 10365 / 15 = 691 by 4830 / 15 = 322 pixels, since a
// pixel there is 1440 / 96 = 15 twips.
constexpr int kClientWidthTwips = 10365;
constexpr int kClientHeightTwips = 4830;
// No WS_CLIPCHILDREN: group boxes do not paint their inside, the dialog does.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT;
// Private message that fieldLostFocus posts to itself. Its value lies in the application range, so
// it clashes with no system or control message.
constexpr UINT kShowWarning = WM_APP + 1;
// The common dialog's flags: only existing files, no read-only box (and the overwrite prompt,
// which an Open dialog never shows).
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Ties an edit box to the form field whose text it shows. pull and push walk these bindings, and
// numericFieldOf uses them to tell numeric boxes apart.
struct NumericBinding {
    int id;
    NumericField field;
};
constexpr std::array<NumericBinding, 5> kNumericFields{{
    {idNumber, NumericField::NumberOfNibblers},
    {idHunger, NumericField::Hunger},
    {idAngles, NumericField::Angles},
    {idInterval, NumericField::Interval},
    {idRatio, NumericField::NibblerRatio},
}};

// Linear search over the five bindings; empty for any other id. createControls uses it to attach
// the key filter, and onCommand uses it to route edit notifications.
std::optional<NumericField> numericFieldOf(int id) {
    for (const auto& binding : kNumericFields) {
        if (binding.id == id) return binding.field;
    }
    return std::nullopt;
}

// Null for 0 and for any id that is not in kFrames.
const FrameSpec* frameOf(int id) {
    for (const auto& frame : kFrames) {
        if (frame.id == id) return &frame;
    }
    return nullptr;
}

// Every kind except option gets WS_GROUP, so each control starts its own arrow-key group, while a
// plain option stays in the group its firstOption opened. Options get no WS_TABSTOP here;
// selectOption gives it to the checked one.
DWORD styleOf(Kind kind) {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (kind) {
    case Kind::frame: return child | WS_GROUP | BS_GROUPBOX;
    case Kind::label: return child | WS_GROUP | SS_LEFT | SS_NOTIFY;
    case Kind::edit: return child | WS_GROUP | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
    case Kind::readOnlyEdit: return child | WS_GROUP | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    case Kind::check: return child | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX;
    case Kind::firstOption: return child | WS_GROUP | BS_AUTORADIOBUTTON;
    case Kind::option: return child | BS_AUTORADIOBUTTON;
    case Kind::combo: return child | WS_GROUP | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case Kind::button: return child | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;
    case Kind::defaultButton: return child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON;
    // SS_NOTIFY makes the swatch send STN_CLICKED, which onCommand treats as a request to change
    // the colour.
    case Kind::swatch: return child | WS_GROUP | WS_BORDER | SS_CENTER | SS_NOTIFY;
    }
    return child;
}

// Frames, check boxes, options and buttons all fall to the default and are BUTTON windows; their
// styles tell them apart.
const wchar_t* classOf(Kind kind) {
    switch (kind) {
    case Kind::label:
    case Kind::swatch: return L"STATIC";
    case Kind::edit:
    case Kind::readOnlyEdit: return L"EDIT";
    case Kind::combo: return L"COMBOBOX";
    default: return L"BUTTON";
    }
}

// False when the attributes cannot be read (for example, a missing path), and false for hidden,
// system or directory entries. fillFields receives it as its test for a usable file.
bool isPlainFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// "Description|pattern|..." as the open dialog wants it: NUL-separated, ending in two NULs.
std::wstring openFilter(std::string_view filter) {
    // For example, "Images|*.bmp" becomes "Images", NUL, "*.bmp", NUL, NUL. The second pushed NUL
    // ends the list.
    std::wstring out = widen(filter);
    std::replace(out.begin(), out.end(), L'|', L'\0');
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

// Keeps the low three bytes and clears the top one, so 0x12345678 is shown as 0x00345678.
COLORREF shownColor(std::int32_t color) { return static_cast<COLORREF>(color) & 0x00FFFFFF; }

class SettingsDialog {
public:
    // Custom colours start white. The form is filled from the settings before any window exists,
    // so the first push in run already has values to show.
    SettingsDialog(Settings& settings, UINT forcedDpi) : settings_(settings), forcedDpi_(forcedDpi) {
        customColors_.fill(RGB(255, 255, 255));
        form_.fillFields(settings_, isPlainFile);
    }
    // run clears hwnd_ after destroying the window, so this only acts when run did not reach its
    // end.
    ~SettingsDialog() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    void run(HWND owner) {
        // Declared first, so the hidden owner outlives the DestroyWindow call below and is
        // destroyed only when run returns.
        std::optional<HiddenOwner> hidden;
        if (!owner) hidden.emplace();
        const HWND realOwner = owner ? owner : hidden->get();
        const wchar_t* className =
            registerDialogClass(L"NibblersSettingsDialog", dialogProcedure<SettingsDialog>);
        hwnd_ = CreateWindowExW(kDialogExStyle, className, L"Nibblers! Settings", kDialogStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                100, 100, realOwner, nullptr, GetModuleHandleW(nullptr), this);
        // With no window, run returns without touching the settings, because only ok hands them to
        // the form.
        if (!hwnd_) return;
        // The order matters: layout needs the controls to set fonts and places, and push needs
        // them to show the form's values.
        createControls();
        layout(forcedDpi_ ? forcedDpi_ : windowDpi(hwnd_));
        push();
        // Makes Ok the default button, which DefDlgProc presses for Enter and draws with the heavy
        // border.
        SendMessageW(hwnd_, DM_SETDEFID, idOk, 0);
        // keyPreview sees each key before the dialog manager. The loop ends once Ok, Cancel, the
        // close box or a previewed key sets done_.
        runModal(
            hwnd_, realOwner, [this](const MSG& msg) { return keyPreview(msg); }, [this] { return done_; });
        // Hand the activation back to the owner before this window goes.
        if (owner) SetForegroundWindow(owner);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

    // Anything left with handled false falls through to DefDlgProcW, which gives tab order, access
    // keys and default-button handling.
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
        handled = true;
        switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            // Returning the swatch brush makes the static control paint its background in the
            // chosen colour. Other statics go to the default colours.
            if (reinterpret_cast<HWND>(lParam) == item(idSwatch)) return reinterpret_cast<LRESULT>(swatchBrush_.get());
            break;
        case kShowWarning:
            showPendingWarning();
            return 0;
        case WM_DPICHANGED:
            if (!forcedDpi_) {
                // HIWORD(wParam) is the new vertical scale. With a forced scale, moves between
                // monitors change nothing.
                layout(HIWORD(wParam));
                moveToSuggestedRect(hwnd, lParam);
            }
            return 0;
        default:
            break;
        }
        handled = false;
        return 0;
    }

private:
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }

    // Windows are created in table order, which fixes their z-order and so the order of Tab and of
    // the access keys.
    void createControls() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        for (const auto& entry : kControls) {
            const HWND control = CreateWindowExW(
                entry.kind == Kind::edit || entry.kind == Kind::readOnlyEdit ? WS_EX_CLIENTEDGE : 0, classOf(entry.kind),
                widen(entry.text).c_str(), styleOf(entry.kind), 0, 0, 0, 0, hwnd_,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
            // Numeric boxes get the key filter; the subclass removes itself on WM_NCDESTROY.
            if (numericFieldOf(entry.id)) SetWindowSubclass(control, numericKeyFilter, 0, 0);
        }
        // Disabled at creation; push then enables it whenever the form says the nibbler path may
        // change.
        EnableWindow(item(idPathBrowse), FALSE);
    }

    // The table's places in twips, turned into pixels at `dpi`. A font is not a fixed size in
    // twips (faces differ, and so does their rounding at each scale), so captions that need
    // more room than the table gives them get it: a label pushes the column of boxes it labels
    // to the right, a caption grows to the right as far as nothing is in the way, and a label
    // gives way to the box it would overlap. Where even that is not enough the font shrinks.
    void layout(UINT dpi) {
        // The window lets go of the old icons before they are destroyed.
        auto bigIcon = std::make_unique<ProgramIcon>(SM_CXICON, dpi);
        auto smallIcon = std::make_unique<ProgramIcon>(SM_CXSMICON, dpi);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon->get()));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon->get()));
        // Replacing the pointers destroys the previous icons only after WM_SETICON has swapped
        // them out of the window.
        bigIcon_ = std::move(bigIcon);
        smallIcon_ = std::move(smallIcon);

        std::vector<RECT> places;
        // Each pass rebuilds the font one pixel smaller and refits everything. It stops when every
        // caption fits, or when the height minus the reduction reaches 6. For example, with a
        // height of 13 the loop makes at most eight passes, from smaller 0 to 7.
        for (int smaller = 0;; ++smaller) {
            font_ = makeDialogFont(dpi, smaller);
            places = fitPlaces(dpi);
            if (allCaptionsFit(places, dpi) || dialogFontHeight(dpi) - smaller <= 6) break;
        }
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const HWND control = item(kControls[i].id);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            const RECT& r = places[i];
            int height = r.bottom - r.top;
            // A drop-down combo's window height includes its list. 160 pixels at 96 dots per inch
            // leaves room to open it, while its closed height is its own.
            if (kControls[i].kind == Kind::combo) height = scalePixels(160, dpi);  // with its drop-down list
            SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        const SIZE size = windowSizeForClient(twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi),
                                              kDialogStyle, kDialogExStyle, dpi);
        // Only the size changes; the position stays where CreateWindowEx or WM_DPICHANGED put it.
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // Example: the Number box sits at (1680, 360) in General, whose corner is (120, 120). That
    // gives (1800, 480) to (2295, 765) in twips, which is (120, 32) to (153, 51) in pixels at 96
    // dots per inch.
    static RECT placeOf(const ControlSpec& entry, UINT dpi) {
        int left = entry.left;
        int top = entry.top;
        if (const FrameSpec* frame = frameOf(entry.frame)) {
            left += frame->left;
            top += frame->top;
        }
        return RECT{twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(left + entry.width, dpi),
                    twipsToPixels(top + entry.height, dpi)};
    }

    // The width a control's caption needs in the current font; 0 for controls without one.
    int neededWidth(const ControlSpec& entry, UINT dpi) const {
        // Check boxes and options add the width of the check mark plus 6 pixels, buttons add 6,
        // and frames add 16 for the caption's inset. Edits, combos and the swatch return 0, so
        // they can never fail a width test.
        const int text = textExtent(hwnd_, font_.get(), entry.text).cx;
        switch (entry.kind) {
        case Kind::label: return text;
        case Kind::check:
        case Kind::option:
        case Kind::firstOption: return text + systemMetric(SM_CXMENUCHECK, dpi) + scalePixels(6, dpi);
        case Kind::button:
        case Kind::defaultButton: return text + scalePixels(6, dpi);
        case Kind::frame: return text + scalePixels(16, dpi);
        default: return 0;
        }
    }

    // How far control `index` may reach to the right: its frame's inside, or the next control
    // on its row.
    static int rightLimit(std::size_t index, const std::vector<RECT>& places, UINT dpi) {
        // For the Collision box, the General frame ends at 120 + 4935 = 5055 twips, or 337 pixels
        // at 96 dots per inch, so its limit is at most 331. Controls on the form itself match no
        // frame and keep the client-width limit.
        const RECT& r = places[index];
        int limit = twipsToPixels(kClientWidthTwips, dpi) - scalePixels(4, dpi);
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            if (kControls[i].id == kControls[index].frame) limit = std::min<int>(limit, places[i].right - scalePixels(6, dpi));
        }
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const RECT& other = places[i];
            const bool sameRow = other.top < r.bottom && other.bottom > r.top;
            // The r.right - 1 test also counts a neighbour that starts one pixel inside this
            // control's edge. Frames are skipped because every control lies inside one.
            if (i != index && kControls[i].kind != Kind::frame && sameRow && other.left >= r.right - 1) {
                limit = std::min<int>(limit, other.left - scalePixels(2, dpi));
            }
        }
        return limit;
    }

    // Runs three passes in order: shift columns, widen captions, trim labels. Widening sees the
    // shifted places when it computes its limits, and trimming runs last so a widened caption
    // still ends where a neighbour begins.
    std::vector<RECT> fitPlaces(UINT dpi) const {
        std::vector<RECT> places;
        for (const auto& entry : kControls) places.push_back(placeOf(entry, dpi));
        const int gap = scalePixels(3, dpi);

        // A label followed (in tab order) by the box it labels on the same row: that box's
        // column moves right when the label needs more room.
        for (std::size_t i = 0; i + 1 < kControls.size(); ++i) {
            const ControlSpec& label = kControls[i];
            const ControlSpec& box = kControls[i + 1];
            if (label.kind != Kind::label || box.frame != label.frame || box.kind == Kind::label) continue;
            const RECT& l = places[i];
            const RECT& b = places[i + 1];
            const LONG middle = (l.top + l.bottom) / 2;
            // The box counts as beside the label only when it spans the label's vertical middle.
            if (b.top > middle || b.bottom < middle) continue;  // not beside the label
            // Example: the Number label starts at 24 pixels and its box at 120, with a gap of 3.
            // If the label needs 100 pixels, the shift is 24 + 100 + 3 - 120 = 7.
            const int shift = l.left + neededWidth(label, dpi) + gap - b.left;
            if (shift <= 0) continue;
            for (std::size_t j = 0; j < kControls.size(); ++j) {
                // Every non-label control in the same frame that shares the box's table column
                // moves. Number and Angles both start at 1680, so they move together and stay
                // aligned.
                if (kControls[j].frame != box.frame || kControls[j].left != box.left || kControls[j].kind == Kind::label) continue;
                RECT& moved = places[j];
                const int limit = rightLimit(j, places, dpi);
                moved.left += shift;
                // The limit is taken before the move. The right edge is capped there, but the
                // control always stays at least one pixel wide.
                moved.right = std::min<int>(moved.right + shift, std::max<int>(limit, moved.left + 1));
            }
        }

        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const int needed = neededWidth(kControls[i], dpi);
            RECT& r = places[i];
            if (kControls[i].kind == Kind::frame || r.right - r.left >= needed) continue;
            // A control only grows, to the width it needs, and never past its right limit. The
            // outer max keeps it from narrowing when the limit lies left of its edge.
            r.right = std::max<int>(r.right, std::min<int>(r.left + needed, rightLimit(i, places, dpi)));
        }

        // A label never lies over another control: it ends where that one begins.
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            if (kControls[i].kind != Kind::label) continue;
            RECT& r = places[i];
            for (std::size_t j = 0; j < kControls.size(); ++j) {
                RECT common{};
                if (j == i || kControls[j].kind == Kind::frame || !IntersectRect(&common, &r, &places[j])) continue;
                // A neighbour to the right cuts the label's width; any other overlap cuts its
                // height, which allCaptionsFit then rejects if less than a line remains.
                if (places[j].left > r.left) {
                    r.right = places[j].left;
                } else {
                    r.bottom = std::min(r.bottom, places[j].top);
                }
            }
        }
        return places;
    }

    bool allCaptionsFit(const std::vector<RECT>& places, UINT dpi) const {
        // Height of one line in the current font; "Hg" includes both a tall letter and a
        // descender.
        const int lineHeight = textExtent(hwnd_, font_.get(), "Hg").cy;
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const RECT& r = places[i];
            if (r.right - r.left < neededWidth(kControls[i], dpi)) return false;
            if (kControls[i].kind == Kind::label && r.bottom - r.top < lineHeight) return false;
        }
        return true;
    }

    static LRESULT CALLBACK numericKeyFilter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
        // Characters that acceptsTypedCharacter rejects are swallowed before the edit box sees
        // them. Keys that do not produce WM_CHAR, such as arrows and Delete, pass through.
        if (message == WM_CHAR && !acceptsTypedCharacter(static_cast<unsigned>(wParam))) return 0;
        if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, numericKeyFilter, 0);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }

    // ---- Between the controls and the form. ----

    // What the user may have changed since the last call.
    void pull() {
        // Reads the text of each numeric box into the form.
        for (const auto& binding : kNumericFields) form_.text(binding.field) = windowText(item(binding.id));
        form_.collisionChecked = IsDlgButtonChecked(hwnd_, idCollision) == BST_CHECKED;
        form_.eatChoice = IsDlgButtonChecked(hwnd_, idEat1) == BST_CHECKED ? 1 : 0;
        form_.colorChoice = IsDlgButtonChecked(hwnd_, idColor1) == BST_CHECKED ? 1 : 0;
        // Tile wins over Stretch; with neither checked the choice is 0, Center.
        form_.imageChoice = IsDlgButtonChecked(hwnd_, idImage2) == BST_CHECKED   ? 2
                            : IsDlgButtonChecked(hwnd_, idImage1) == BST_CHECKED ? 1
                                                                                 : 0;
    }

    void push() {
        // updateWindowText leaves an unchanged box alone, so the caret and selection of the box
        // being typed in survive a push.
        for (const auto& binding : kNumericFields) updateWindowText(item(binding.id), form_.text(binding.field));
        CheckDlgButton(hwnd_, idCollision, form_.collisionChecked ? BST_CHECKED : BST_UNCHECKED);
        selectOption({idEat0, idEat1}, form_.eatChoice);
        selectOption({idColor0, idColor1}, form_.colorChoice);
        selectOption({idImage0, idImage1, idImage2}, form_.imageChoice);
        // The caret moves to the end only when the path really changed.
        if (updateWindowText(item(idImagePath), form_.imageFilenameText)) caretToEnd(item(idImagePath));
        if (updateWindowText(item(idPath), form_.nibblerPathText)) caretToEnd(item(idPath));
        pushSwatch();
        pushList();
        enable(idPathBrowse, form_.nibblerPathEnabled);
        enable(idNibblerRemove, form_.nibblerRemoveEnabled);
    }

    // Only the selected option of a group is a tab stop, so Tab visits each group once.
    void selectOption(std::initializer_list<int> group, int selected) {
        // Example: with choice 1 in the image group, Stretch is checked and is the tab stop, while
        // Center and Tile lose both. A choice outside the group checks none and leaves no tab
        // stop.
        int index = 0;
        for (const int id : group) {
            const HWND option = item(id);
            CheckDlgButton(hwnd_, id, index == selected ? BST_CHECKED : BST_UNCHECKED);
            const LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
            const LONG_PTR wanted = index == selected ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
            if (wanted != style) SetWindowLongPtrW(option, GWL_STYLE, wanted);
            ++index;
        }
    }

    void pushSwatch() {
        const COLORREF color = shownColor(form_.swatchColor);
        // A new brush is made only for a new colour. The first call always makes one, because no
        // brush exists yet.
        if (swatchBrush_ && color == swatchShown_) return;
        swatchBrush_ = GdiObject<HBRUSH>(CreateSolidBrush(color));
        swatchShown_ = color;
        InvalidateRect(item(idSwatch), nullptr, TRUE);
    }

    // Rebuilt only when an entry changed, so that an open drop-down list stays open.
    void pushList() {
        const HWND list = item(idList);
        std::vector<std::string> shown;
        const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // The reported length has no terminator, so the buffer gets one more slot and is cut
            // back afterwards. An error length (negative) counts as an empty entry.
            const auto length = static_cast<int>(SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
            std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(std::max(length, 0)));
            shown.push_back(narrow(text));
        }
        // Entries are compared as UTF-8 with the form's list. Redraw is switched off while the
        // list is refilled, so the list is drawn once, when refilling is done.
        if (shown != form_.listEntries) {
            SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            SendMessageW(list, CB_RESETCONTENT, 0, 0);
            for (const auto& entry : form_.listEntries) {
                SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(entry).c_str()));
            }
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        }
        if (static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) != form_.listIndex) {
            // Sent only on a difference. An index of -1 clears the selection.
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(form_.listIndex), 0);
        }
    }

    // A control that loses its enabled state while it has the focus passes the focus on first.
    void enable(int id, bool enabled) {
        const HWND control = item(id);
        // WM_NEXTDLGCTL with both parameters 0 moves the focus to the next tab stop. Disabling the
        // focused control first would leave the dialog with no focus.
        if (!enabled && GetFocus() == control) SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
        EnableWindow(control, enabled ? TRUE : FALSE);
    }

    template <class Change>
    void apply(Change change) {
        // Always in this order: the form sees what is on screen before it changes, and the screen
        // then shows what the change left. Each event that changes the form goes through here.
        pull();
        change();
        push();
    }

    // ---- Events. ----

    void onCommand(int id, int code) {
        // Once the dialog is finished, later notifications no longer reach the form.
        if (done_) return;
        if (const auto field = numericFieldOf(id)) {
            // Selecting all on entry lets typing replace the value. Leaving the box hands it to
            // the form to be checked.
            if (code == EN_SETFOCUS) SendMessageW(item(id), EM_SETSEL, 0, -1);
            if (code == EN_KILLFOCUS) fieldLostFocus(*field);
            return;
        }
        if (id == idList) {
            if (code == CBN_SELCHANGE) {
                apply([&] { form_.selectEntry(static_cast<int>(SendMessageW(item(idList), CB_GETCURSEL, 0, 0))); });
            }
            return;
        }
        // The swatch acts only on STN_CLICKED; every other control acts only on BN_CLICKED.
        if (id == idSwatch && code != STN_CLICKED) return;
        if (code != BN_CLICKED && id != idSwatch) return;
        switch (id) {
        case idOk: ok(); break;
        case idCancel: done_ = true; break;
        // The help dialog is owned by this one and uses the same forced scale; 0 lets it follow
        // the monitor.
        case idHelp: showHelpDialog(hwnd_, forcedDpi_); break;
        case idColorChange:
        case idSwatch: chooseColor(); break;
        case idImageBrowse: browseImage(); break;
        case idNibblerAdd: addNibbler(); break;
        case idNibblerRemove: apply([&] { form_.removeNibbler(); }); break;
        case idPathBrowse: changeNibblerFile(); break;
        default: break;
        }
    }

    void fieldLostFocus(NumericField field) {
        apply([&] {
            // The form's reply to leaving the field goes back to the controls through apply. A
            // high-count warning is only flagged here, not shown yet.
            if (form_.fieldLostFocus(field).showHighCountWarning) warningPending_ = true;
        });
        // Shown once the focus has settled: a message box inside a focus change confuses both.
        if (warningPending_) PostMessageW(hwnd_, kShowWarning, 0, 0);
    }

    void showPendingWarning() {
        // Clearing the flag before the box opens means a second posted message, or one handled
        // while the box is up, shows nothing.
        if (!warningPending_) return;
        warningPending_ = false;
        MessageBoxW(hwnd_, widen(kHighCountWarningText).c_str(), widen(kHighCountWarningTitle).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    }

    void ok() {
        // Here the warning is shown at once, before done_ ends the loop and the window goes.
        apply([&] {
            if (form_.ok(settings_).showHighCountWarning) warningPending_ = true;
        });
        showPendingWarning();
        done_ = true;
    }

    bool keyPreview(const MSG& msg) {
        // Only Enter and Escape key-downs are considered; every other key goes on to the dialog
        // manager.
        if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) return false;
        // An open drop-down list takes its own Enter and Escape.
        if (SendMessageW(item(idList), CB_GETDROPPEDSTATE, 0, 0)) return false;
        // The form decides what Enter and Escape mean. Returning true consumes the key, so
        // DefDlgProc does not act on it a second time.
        switch (SettingsForm::keyDown(static_cast<int>(msg.wParam))) {
        case FormAction::Ok: ok(); return true;
        case FormAction::Cancel: done_ = true; return true;
        case FormAction::None: break;
        }
        return false;
    }

    void chooseColor() {
        // The form is told first, so the dialog opens on the swatch colour as the form now has it.
        apply([&] { form_.colorDialogOpening(); });
        CHOOSECOLORW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = hwnd_;
        dialog.rgbResult = shownColor(form_.swatchColor);
        // Custom colours live in this object, so they are kept between colour dialogs while this
        // dialog is open.
        dialog.lpCustColors = customColors_.data();
        dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
        // Cancel, or a failure, leaves the form as the first apply left it.
        if (!ChooseColorW(&dialog)) return;
        apply([&] { form_.colorChosen(static_cast<std::int32_t>(dialog.rgbResult)); });
    }

    std::optional<std::string> openFile(std::string_view filter) {
        const std::wstring filterText = openFilter(filter);
        // 32768 characters is room for the longest extended-length path with its terminator.
        std::wstring file(32768, L'\0');
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = hwnd_;
        dialog.lpstrFilter = filterText.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrInitialDir = lastFolder_.empty() ? nullptr : lastFolder_.c_str();
        // OFN_NOCHANGEDIR keeps the process's current directory where it was.
        dialog.Flags = kOpenFlags | OFN_EXPLORER | OFN_NOCHANGEDIR;
        if (!GetOpenFileNameW(&dialog)) return std::nullopt;
        // Cuts the string at the path's terminator.
        file.resize(wcslen(file.c_str()));
        // The next dialog starts where this one ended.
        lastFolder_ = file.substr(0, dialog.nFileOffset > 0 ? dialog.nFileOffset - 1u : 0u);
        return narrow(file);
    }

    void browseImage() {
        // A cancelled open dialog returns nothing, and the form is not touched.
        if (const auto path = openFile(kImageFilter)) apply([&] { form_.imageChosen(*path); });
    }

    void addNibbler() {
        if (const auto path = openFile(kNibblerFilter)) apply([&] { form_.nibblerAdded(*path); });
    }

    void changeNibblerFile() {
        // The form is asked before the open dialog appears, so a refused change never shows one.
        if (!form_.canChangeNibblerFile()) return;
        if (const auto path = openFile(kNibblerFilter)) apply([&] { form_.nibblerFileChosen(*path); });
    }

    // Referenced, not owned: the caller's settings must outlive the dialog, and only ok writes to
    // them through the form.
    Settings& settings_;
    SettingsForm form_;
    UINT forcedDpi_;
    HWND hwnd_ = nullptr;
    bool done_ = false;
    bool warningPending_ = false;
    GdiObject<HFONT> font_;
    GdiObject<HBRUSH> swatchBrush_;
    // The colour the current swatch brush was made with. It means something only while
    // swatchBrush_ is set.
    COLORREF swatchShown_ = 0;
    std::unique_ptr<ProgramIcon> bigIcon_;
    std::unique_ptr<ProgramIcon> smallIcon_;
    std::array<COLORREF, 16> customColors_{};
    // Wide text as the open dialog takes it; empty until the first file is chosen.
    std::wstring lastFolder_;
};

}  // namespace

// A scale of 0 means follow the monitor the dialog is on.
void showSettingsDialog(HWND owner, Settings& settings) { showSettingsDialog(owner, settings, 0); }

void showSettingsDialog(HWND owner, Settings& settings, unsigned dpi) {
    SettingsDialog dialog(settings, dpi);
    // A handle that no longer names a window is treated as no owner, so run falls back to a hidden
    // one.
    dialog.run(owner && IsWindow(owner) ? owner : nullptr);
}

}  // namespace nib
