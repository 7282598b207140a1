// frmSettings: the Win32 controls of the settings dialog, bound to the core's SettingsController.
// Every rule lives in the form, the flow in the controller and every caption in the caption
// table; this file places controls, copies values between them and the form, forwards events and
// runs the system's open-file, colour and message dialogs.
#include "win32/dialogs/settings_dialog.hpp"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/file_choices.hpp"
#include "dialogs/numeric_text.hpp"
#include "dialogs/settings_controller.hpp"
#include "dialogs/settings_form.hpp"
#include "win32/dialogs/dialog_support.hpp"
#include "win32/dialogs/help_dialog.hpp"
#include "win32/wic_frames.hpp"
#include "settings/process_location.hpp"
#include "win32/text.hpp"

namespace nib {

namespace {

using namespace nib::win32;
using I = DialogItem;

// Where each control sits, in twips, relative to its frame (or to the form for the frames and
// the buttons below them). The number boxes are wide enough for five digits.
struct Place {
    DialogItem item;
    int left, top, width, height;
};

constexpr std::array kPlaces{
    Place{I::ok, 360, 4320, 1215, 375},
    Place{I::cancel, 1680, 4320, 1215, 375},
    Place{I::help, 3600, 4320, 1215, 375},
    Place{I::numberLabel, 240, 360, 1215, 255},
    Place{I::numberBox, 1680, 360, 615, 285},
    Place{I::hungerLabel, 2760, 360, 1215, 255},
    Place{I::hungerBox, 4080, 360, 615, 285},
    Place{I::anglesLabel, 240, 720, 1335, 255},
    Place{I::anglesBox, 1680, 720, 615, 285},
    Place{I::intervalLabel, 2760, 720, 1215, 255},
    Place{I::intervalBox, 4080, 720, 615, 285},
    Place{I::collisionCheck, 240, 1080, 2175, 255},
    Place{I::nibblerAdd, 2160, 360, 1215, 255},
    Place{I::nibblerRemove, 3480, 360, 1215, 255},
    Place{I::nibblerListLabel, 240, 480, 615, 255},
    Place{I::nibblerList, 240, 720, 4455, 315},
    Place{I::nibblerPathLabel, 240, 1200, 735, 255},
    Place{I::nibblerPathBox, 960, 1200, 2775, 285},
    Place{I::nibblerPathBrowse, 3840, 1200, 855, 285},
    Place{I::ratioLabel, 240, 1560, 495, 255},
    Place{I::ratioBox, 960, 1560, 615, 285},
    Place{I::eatColorOption, 240, 360, 2055, 255},
    Place{I::eatImageOption, 240, 720, 1215, 255},
    Place{I::desktopColorOption, 240, 360, 2535, 255},
    Place{I::ownColorOption, 240, 720, 1335, 255},
    Place{I::colorSwatch, 2880, 720, 855, 255},
    Place{I::colorChange, 3840, 720, 855, 255},
    Place{I::imageLabel, 240, 360, 735, 255},
    Place{I::imagePathBox, 1080, 360, 2655, 285},
    Place{I::imageBrowse, 3840, 360, 855, 285},
    Place{I::centerOption, 240, 720, 855, 255},
    Place{I::stretchOption, 240, 1080, 855, 255},
    Place{I::tileOption, 240, 1440, 615, 255},
    Place{I::eatFrame, 5280, 120, 4935, 1215},
    Place{I::imageFrame, 5280, 2760, 4935, 1935},
    Place{I::colorFrame, 5280, 1440, 4935, 1215},
    Place{I::nibblersFrame, 120, 1800, 4935, 2055},
    Place{I::generalFrame, 120, 120, 4935, 1575},
};

constexpr int kClientWidthTwips = 10365;
constexpr int kClientHeightTwips = 4830;
// No WS_CLIPCHILDREN: group boxes do not paint their inside, the dialog does.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT;
constexpr UINT kShowWarning = WM_APP + 1;
constexpr UINT_PTR kWarningTimer = 1;
// The common dialog's flags: only existing files, no read-only box (and the overwrite prompt,
// which an Open dialog never shows).
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

const Place& placeOf(DialogItem item) {
    for (const Place& place : kPlaces) {
        if (place.item == item) return place;
    }
    return kPlaces.front();
}

// The settings dialog's controls, in tab order.
std::vector<const Caption*> controls() {
    std::vector<const Caption*> out;
    for (const Caption& c : captions()) {
        // Windows has no XScreenSaver to list Nibblers in.
        const bool control = c.kind != ItemKind::window && c.kind != ItemKind::message &&
                             c.kind != ItemKind::fileDialog && c.kind != ItemKind::systemButton;
        if (control && dialogOf(c.item) == I::settingsWindow) out.push_back(&c);
    }
    return out;
}

// The first option of each frame starts a group: arrow keys move within it, Tab leaves it.
bool startsGroup(const Caption& c) {
    if (c.kind != ItemKind::option) return true;
    for (const Caption& other : captions()) {
        if (other.kind == ItemKind::option && other.container == c.container) return other.item == c.item;
    }
    return true;
}

DWORD styleOf(const Caption& c) {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (startsGroup(c) ? WS_GROUP : 0);
    switch (c.kind) {
    case ItemKind::frame:
        return child | BS_GROUPBOX;
    case ItemKind::label:
        return child | SS_LEFT | SS_NOTIFY;
    case ItemKind::numberBox:
        return child | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
    case ItemKind::pathBox:
        return child | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
    case ItemKind::checkBox:
        return child | WS_TABSTOP | BS_AUTOCHECKBOX;
    case ItemKind::option:
        return child | BS_AUTORADIOBUTTON;
    case ItemKind::list:
        return child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case ItemKind::button:
        return child | WS_TABSTOP | BS_PUSHBUTTON;
    case ItemKind::defaultButton:
        return child | WS_TABSTOP | BS_DEFPUSHBUTTON;
    case ItemKind::swatch:
        return child | WS_BORDER | SS_CENTER | SS_NOTIFY;
    default:
        return child;
    }
}

const wchar_t* classOf(ItemKind kind) {
    switch (kind) {
    case ItemKind::label:
    case ItemKind::swatch:
        return L"STATIC";
    case ItemKind::numberBox:
    case ItemKind::pathBox:
        return L"EDIT";
    case ItemKind::list:
        return L"COMBOBOX";
    default:
        return L"BUTTON";
    }
}

bool isTextBox(ItemKind kind) { return kind == ItemKind::numberBox || kind == ItemKind::pathBox; }

bool isPlainFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// The filters as the open dialog wants them: name, NUL, patterns joined by ";", NUL, ... NUL.
std::wstring openFilter(const FileChoice& choice) {
    std::wstring out;
    for (const FileFilter& filter : choice.filters) {
        out += widen(filterTitle(filter));
        out.push_back(L'\0');
        for (std::size_t i = 0; i < filter.patterns.size(); ++i) {
            if (i > 0) out.push_back(L';');
            out += widen(filter.patterns[i]);
        }
        out.push_back(L'\0');
    }
    out.push_back(L'\0');
    return out;
}

COLORREF shownColor(std::int32_t color) { return static_cast<COLORREF>(color) & 0x00FFFFFF; }

std::optional<std::string> clipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return std::nullopt;
    std::optional<std::string> text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = narrow(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class SettingsDialog final : public DialogWindow, public SettingsWidgets {
public:
    SettingsDialog(Settings& settings, UINT forcedDpi)
        : DialogWindow(L"NibblersSettingsDialog", forcedDpi), controller_(settings, *this, isPlainFile, drawings_) {
        customColors_.fill(RGB(255, 255, 255));
    }
    ~SettingsDialog() override { destroy(); }
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    void run(HWND owner) {
        std::optional<HiddenOwner> hidden;
        if (!owner) hidden.emplace();
        const HWND realOwner = owner ? owner : hidden->get();
        if (!create(I::settingsWindow, kDialogStyle, kDialogExStyle, realOwner)) return;
        createControls();
        layout(scale());
        centre(realOwner, true);
        push(controller_.form());
        SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
        runModal(realOwner, [this](const MSG& msg) { return keyPreview(msg); });
        // Hand the activation back to the owner before this window goes.
        if (owner) SetForegroundWindow(owner);
    }

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (message) {
        case WM_COMMAND:
            onCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(lParam) == item(I::colorSwatch)) {
                return reinterpret_cast<LRESULT>(swatchBrush_.get());
            }
            break;
        case kShowWarning:
            controller_.settled();
            return 0;
        case WM_TIMER:
            if (wParam == kWarningTimer) {
                KillTimer(hwnd_, kWarningTimer);
                controller_.settled();
            }
            return 0;
        default:
            break;
        }
        handled = false;
        return 0;
    }

    void createControls() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        for (const Caption* c : controls()) {
            const HWND control =
                CreateWindowExW(isTextBox(c->kind) ? WS_EX_CLIENTEDGE : 0, classOf(c->kind),
                                shownCaption(c->item).c_str(), styleOf(*c), 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(c->item))), instance, nullptr);
            if (c->kind == ItemKind::numberBox) {
                SetWindowSubclass(control, numberBoxProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
            }
        }
        EnableWindow(item(I::nibblerPathBrowse), FALSE);
    }

    // ---- Layout. ----

    // The table's places in twips, turned into pixels at `dpi`. A font is not a fixed size in
    // twips (faces differ, and so does their rounding at each scale), so captions that need
    // more room than the table gives them get it: a label pushes the column of boxes it labels
    // to the right, a caption or a number box grows to the right as far as nothing is in the
    // way, and a label gives way to the box it would overlap. Where even that is not enough the
    // font shrinks. Labels then move down onto the line of their box's text.
    void layout(UINT dpi) override {
        // The window lets go of the old icons before they are destroyed.
        auto bigIcon = std::make_unique<ProgramIcon>(SM_CXICON, dpi);
        auto smallIcon = std::make_unique<ProgramIcon>(SM_CXSMICON, dpi);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon->get()));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon->get()));
        bigIcon_ = std::move(bigIcon);
        smallIcon_ = std::move(smallIcon);

        const auto all = controls();
        std::vector<RECT> places;
        for (int smaller = 0;; ++smaller) {
            font_ = makeDialogFont(dpi, smaller);
            for (const Caption* c : all)
                SendMessageW(item(c->item), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            numberBoxChrome_ = measureNumberBoxChrome();
            places = fitPlaces(all, dpi);
            if (allFit(all, places, dpi) || dialogFontHeight(dpi) - smaller <= 6) break;
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            const RECT& r = places[i];
            int height = r.bottom - r.top;
            if (all[i]->kind == ItemKind::list) height = scalePixels(160, dpi);  // with its drop-down list
            SetWindowPos(item(all[i]->item), nullptr, r.left, r.top, r.right - r.left, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        alignLabelsWithTheirBoxes(all);
        const SIZE size =
            windowSizeForClient(twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi),
                                kDialogStyle, kDialogExStyle, dpi);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // How much of a number box's width its text cannot use (border and margins), as the box
    // itself reports it for the current font.
    int measureNumberBoxChrome() const {
        const HWND box = item(I::numberBox);
        constexpr int kTrial = 200;
        SetWindowPos(box, nullptr, 0, 0, kTrial, kTrial / 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT format{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        return kTrial - (format.right - format.left);
    }

    static RECT tablePlace(const Caption& c, UINT dpi) {
        const Place& place = placeOf(c.item);
        int left = place.left;
        int top = place.top;
        if (caption(c.container).kind == ItemKind::frame) {
            left += placeOf(c.container).left;
            top += placeOf(c.container).top;
        }
        return RECT{twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(left + place.width, dpi),
                    twipsToPixels(top + place.height, dpi)};
    }

    // The widest value a number box accepts, as the box shows it.
    static std::string widestValue(DialogItem box) {
        const NumericFieldInfo* info = numericFieldOf(box);
        return info ? std::to_string(info->maximum) : std::string();
    }

    // The width a control needs for its caption (or a number box for its widest value) in the
    // current font; 0 for controls that need nothing in particular.
    int neededWidth(const Caption& c, UINT dpi) const {
        if (c.kind == ItemKind::numberBox) {
            return textExtent(hwnd_, font_.get(), widestValue(c.item)).cx + numberBoxChrome_ +
                   scalePixels(2, dpi);  // and the caret
        }
        const int text = textExtent(hwnd_, font_.get(), withAccessKey(c.text, '&')).cx;
        switch (c.kind) {
        case ItemKind::label:
            return text;
        case ItemKind::checkBox:
        case ItemKind::option:
            return text + systemMetric(SM_CXMENUCHECK, dpi) + scalePixels(6, dpi);
        case ItemKind::button:
        case ItemKind::defaultButton:
            return text + scalePixels(6, dpi);
        case ItemKind::frame:
            return text + scalePixels(16, dpi);
        default:
            return 0;
        }
    }

    // The nearest control to the right of control `index` on its row, if any.
    static std::optional<std::size_t> rightNeighbour(const std::vector<const Caption*>& all, std::size_t index,
                                                     const std::vector<RECT>& places) {
        const RECT& r = places[index];
        std::optional<std::size_t> nearest;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const RECT& other = places[i];
            const bool sameRow = other.top < r.bottom && other.bottom > r.top;
            if (i == index || all[i]->kind == ItemKind::frame || !sameRow || other.left < r.right - 1) continue;
            if (!nearest || other.left < places[*nearest].left) nearest = i;
        }
        return nearest;
    }

    // How far control `index` may reach to the right: its frame's inside, or the next control on
    // its row.
    static int rightLimit(const std::vector<const Caption*>& all, std::size_t index, const std::vector<RECT>& places,
                          UINT dpi) {
        int limit = twipsToPixels(kClientWidthTwips, dpi) - scalePixels(4, dpi);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i]->item == all[index]->container)
                limit = std::min<int>(limit, places[i].right - scalePixels(6, dpi));
        }
        if (const auto next = rightNeighbour(all, index, places)) {
            limit = std::min<int>(limit, places[*next].left - scalePixels(2, dpi));
        }
        return limit;
    }

    std::vector<RECT> fitPlaces(const std::vector<const Caption*>& all, UINT dpi) const {
        std::vector<RECT> places;
        for (const Caption* c : all) places.push_back(tablePlace(*c, dpi));
        const int gap = scalePixels(3, dpi);

        // A label followed (in tab order) by the box it labels on the same row: that box's
        // column moves right when the label needs more room. A box with a button after it keeps
        // its right edge, so that every box keeps the gap to its button that the table gives.
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            const Caption& label = *all[i];
            const Caption& box = *all[i + 1];
            if (label.kind != ItemKind::label || box.container != label.container || box.kind == ItemKind::label)
                continue;
            const RECT& l = places[i];
            const RECT& b = places[i + 1];
            const LONG middle = (l.top + l.bottom) / 2;
            if (b.top > middle || b.bottom < middle) continue;  // not beside the label
            const int shift = l.left + neededWidth(label, dpi) + gap - b.left;
            if (shift <= 0) continue;
            const LONG column = b.left;
            for (std::size_t j = 0; j < all.size(); ++j) {
                if (all[j]->container != box.container || places[j].left != column || all[j]->kind == ItemKind::label)
                    continue;
                RECT& moved = places[j];
                const bool keepsRightEdge = rightNeighbour(all, j, places).has_value();
                const int limit = rightLimit(all, j, places, dpi);
                moved.left += shift;
                if (!keepsRightEdge) moved.right = std::min<int>(moved.right + shift, limit);
                moved.right = std::max<int>(moved.right, moved.left + 1);
            }
        }

        for (std::size_t i = 0; i < all.size(); ++i) {
            const int needed = neededWidth(*all[i], dpi);
            RECT& r = places[i];
            if (all[i]->kind == ItemKind::frame || r.right - r.left >= needed) continue;
            r.right = std::max<int>(r.right, std::min<int>(r.left + needed, rightLimit(all, i, places, dpi)));
        }

        // A label never lies over another control: it ends where that one begins.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i]->kind != ItemKind::label) continue;
            RECT& r = places[i];
            for (std::size_t j = 0; j < all.size(); ++j) {
                RECT common{};
                if (j == i || all[j]->kind == ItemKind::frame || !IntersectRect(&common, &r, &places[j])) continue;
                if (places[j].left > r.left) {
                    r.right = places[j].left;
                } else {
                    r.bottom = std::min(r.bottom, places[j].top);
                }
            }
        }
        return places;
    }

    bool allFit(const std::vector<const Caption*>& all, const std::vector<RECT>& places, UINT dpi) const {
        const int lineHeight = textExtent(hwnd_, font_.get(), "Hg").cy;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const RECT& r = places[i];
            if (r.right - r.left < neededWidth(*all[i], dpi)) return false;
            if (all[i]->kind == ItemKind::label && r.bottom - r.top < lineHeight) return false;
        }
        return true;
    }

    // A label beside a text box stands on the line of the box's text: the box draws its text
    // inside its border and margin, the label at its own top.
    void alignLabelsWithTheirBoxes(const std::vector<const Caption*>& all) {
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            if (all[i]->kind != ItemKind::label || !isTextBox(all[i + 1]->kind)) continue;
            const HWND label = item(all[i]->item);
            const HWND box = item(all[i + 1]->item);
            RECT l{};
            RECT b{};
            GetWindowRect(label, &l);
            GetWindowRect(box, &b);
            if (l.top >= b.bottom || l.bottom <= b.top) continue;  // not on the box's row
            RECT format{};
            SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            POINT textTop{0, format.top};
            MapWindowPoints(box, hwnd_, &textTop, 1);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&l), 2);
            SetWindowPos(label, nullptr, l.left, textTop.y, l.right - l.left, l.bottom - l.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // ---- The number boxes' keys. ----

    static LRESULT CALLBACK numberBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR data) {
        const auto system = [&] { return DefSubclassProc(hwnd, message, wParam, lParam); };
        return reinterpret_cast<SettingsDialog*>(data)->guard().handle(hwnd, message, wParam, lParam, [&]() -> LRESULT {
            switch (message) {
            case WM_CHAR: {
                char32_t character = 0;
                const Key key = keyFromCharacter(wParam, character);
                if (!numericFieldTakes(key, character)) return 0;
                // Not every edit control selects all on Ctrl+A.
                if (key == Key::selectAll) {
                    SendMessageW(hwnd, EM_SETSEL, 0, -1);
                    return 0;
                }
                break;
            }
            case WM_PASTE: {
                // Ctrl+V and the context menu's Paste: only digits reach the box, and Ctrl+Z
                // takes the paste back.
                const auto text = clipboardText(hwnd);
                const auto digits = text ? pastedDigits(*text) : std::nullopt;
                if (digits) SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(widen(*digits).c_str()));
                return 0;
            }
            case WM_NCDESTROY:
                RemoveWindowSubclass(hwnd, numberBoxProcedure, 0);
                break;
            default:
                break;
            }
            return system();
        });
    }

    // ---- Between the controls and the form. ----

    // What the user may have changed since the last call.
    void pull(SettingsForm& form) override {
        for (const NumericFieldInfo& field : numericFields()) form.text(field.field) = windowText(item(field.box));
        form.collisionChecked = checked(I::collisionCheck);
        form.eatChoice = checked(I::eatImageOption) ? 1 : 0;
        form.colorChoice = checked(I::ownColorOption) ? 1 : 0;
        form.imageChoice = checked(I::tileOption) ? 2 : checked(I::stretchOption) ? 1 : 0;
    }

    void push(const SettingsForm& form) override {
        for (const NumericFieldInfo& field : numericFields()) updateWindowText(item(field.box), form.text(field.field));
        CheckDlgButton(hwnd_, controlId(I::collisionCheck), form.collisionChecked ? BST_CHECKED : BST_UNCHECKED);
        selectOption({I::eatColorOption, I::eatImageOption}, form.eatChoice);
        selectOption({I::desktopColorOption, I::ownColorOption}, form.colorChoice);
        selectOption({I::centerOption, I::stretchOption, I::tileOption}, form.imageChoice);
        if (updateWindowText(item(I::imagePathBox), form.imageFilenameText)) caretToEnd(item(I::imagePathBox));
        if (updateWindowText(item(I::nibblerPathBox), form.nibblerPathText)) caretToEnd(item(I::nibblerPathBox));
        pushSwatch(form);
        pushList(form);
        enable(I::nibblerPathBrowse, form.nibblerPathEnabled);
        enable(I::nibblerRemove, form.nibblerRemoveEnabled);
    }

    bool checked(DialogItem option) const { return IsDlgButtonChecked(hwnd_, controlId(option)) == BST_CHECKED; }

    // Only the selected option of a group is a tab stop, so Tab visits each group once.
    void selectOption(std::initializer_list<DialogItem> group, int selected) {
        int index = 0;
        for (const DialogItem id : group) {
            const HWND option = item(id);
            CheckDlgButton(hwnd_, controlId(id), index == selected ? BST_CHECKED : BST_UNCHECKED);
            const LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
            const LONG_PTR wanted = index == selected ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
            if (wanted != style) SetWindowLongPtrW(option, GWL_STYLE, wanted);
            ++index;
        }
    }

    void pushSwatch(const SettingsForm& form) {
        const COLORREF color = shownColor(form.swatchColor);
        if (swatchBrush_ && color == swatchShown_) return;
        swatchBrush_ = GdiObject<HBRUSH>(CreateSolidBrush(color));
        swatchShown_ = color;
        InvalidateRect(item(I::colorSwatch), nullptr, TRUE);
    }

    // Rebuilt only when an entry changed, so that an open drop-down list stays open.
    void pushList(const SettingsForm& form) {
        const HWND list = item(I::nibblerList);
        std::vector<std::string> shown;
        const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const auto length = static_cast<int>(SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
            std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(std::max(length, 0)));
            shown.push_back(narrow(text));
        }
        if (shown != form.listEntries) {
            SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            SendMessageW(list, CB_RESETCONTENT, 0, 0);
            for (const auto& entry : form.listEntries) {
                SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(entry).c_str()));
            }
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        }
        if (static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) != form.listIndex) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(form.listIndex), 0);
        }
    }

    // A control that loses its enabled state while it has the focus passes the focus on first.
    void enable(DialogItem id, bool enabled) {
        const HWND control = item(id);
        if (!enabled && GetFocus() == control) SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
        EnableWindow(control, enabled ? TRUE : FALSE);
    }

    // ---- Events. ----

    void onCommand(int id, int code) {
        if (done_) return;
        const auto control = itemOfControl(I::settingsWindow, id);
        if (!control) return;
        if (const NumericFieldInfo* field = numericFieldOf(*control)) {
            if (code == EN_SETFOCUS) SendMessageW(item(*control), EM_SETSEL, 0, -1);
            if (code == EN_KILLFOCUS) controller_.fieldLostFocus(field->field);
            return;
        }
        if (*control == I::nibblerList) {
            if (code == CBN_SELCHANGE) {
                controller_.entrySelected(static_cast<int>(SendMessageW(item(I::nibblerList), CB_GETCURSEL, 0, 0)));
            }
            return;
        }
        if (code != (*control == I::colorSwatch ? STN_CLICKED : BN_CLICKED)) return;
        controller_.press(*control);
    }

    // ---- What the controller asks of the dialog. ----

    void callSettledLater(int milliseconds) override {
        if (milliseconds == 0) {
            PostMessageW(hwnd_, kShowWarning, 0, 0);
        } else {
            SetTimer(hwnd_, kWarningTimer, static_cast<UINT>(milliseconds), nullptr);
        }
    }

    bool pointerButtonHeld() override { return GetCapture() != nullptr; }

    void showWarning(DialogItem title, DialogItem text) override {
        MessageBoxW(hwnd_, widen(captionText(text)).c_str(), widen(captionText(title)).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    }

    void showError(DialogItem title, const std::string& text) override {
        MessageBoxW(hwnd_, widen(text).c_str(), widen(captionText(title)).c_str(), MB_OK | MB_ICONERROR);
    }

    // No is the default button: Enter alone writes nothing.
    bool askYesNo(DialogItem title, const std::string& question) override {
        return MessageBoxW(hwnd_, widen(question).c_str(), widen(captionText(title)).c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }

    void showHelp() override { showHelpDialog(hwnd_, forcedDpi_); }

    void close() override { done_ = true; }

    bool closed() const override { return done_; }

    bool keyPreview(const MSG& msg) {
        if (msg.message != WM_KEYDOWN) return false;
        const Key key = keyFromVirtualKey(msg.wParam);
        if (key != Key::enter && key != Key::escape) return false;
        // An open drop-down list takes its own Enter and Escape.
        if (SendMessageW(item(I::nibblerList), CB_GETDROPPEDSTATE, 0, 0)) return false;
        return controller_.keyDown(key, itemOf(GetFocus()));
    }

    std::optional<std::int32_t> chooseColor(std::int32_t color) override {
        CHOOSECOLORW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = hwnd_;
        dialog.rgbResult = shownColor(color);
        dialog.lpCustColors = customColors_.data();
        dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
        if (!ChooseColorW(&dialog)) return std::nullopt;
        return static_cast<std::int32_t>(dialog.rgbResult);
    }

    // `remembered` is where the previous dialog of its kind ended; the first one starts in
    // `folder` when given.
    std::optional<std::string> openFile(const FileChoice& choice, std::wstring& remembered,
                                        const std::optional<std::filesystem::path>& folder = std::nullopt) {
        const std::wstring filter = openFilter(choice);
        const std::wstring title = widen(captionText(choice.title));
        std::wstring file(32768, L'\0');
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = hwnd_;
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrTitle = title.c_str();
        const std::wstring start = !remembered.empty() ? remembered : folder ? folder->wstring() : std::wstring();
        dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
        dialog.Flags = kOpenFlags | OFN_EXPLORER | OFN_NOCHANGEDIR;
        if (!GetOpenFileNameW(&dialog)) return std::nullopt;
        file.resize(wcslen(file.c_str()));
        // The next dialog of its kind starts where this one ended.
        remembered = file.substr(0, dialog.nFileOffset > 0 ? dialog.nFileOffset - 1u : 0u);
        return narrow(file);
    }

    // The folder the setup program recorded: installed for everyone, the saver lives in System32
    // and its gallery in that folder.
    static std::filesystem::path setupFolder() {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            std::wstring folder(32768, L'\0');  // the longest path Windows knows
            DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
            if (RegGetValueW(root, L"Software\\Nibblers", L"InstallLocation", RRF_RT_REG_SZ, nullptr, folder.data(),
                             &size) == ERROR_SUCCESS &&
                folder[0] != L'\0') {
                folder.resize(wcslen(folder.c_str()));
                return std::filesystem::path(folder);
            }
        }
        return {};
    }

    // Nibbler files are looked for first in the gallery of kinds beside the program, then in the
    // one the setup program installed.
    static std::optional<std::filesystem::path> galleryStart() {
        const auto isFolder = [](const std::filesystem::path& folder) {
            const DWORD attributes = GetFileAttributesW(folder.wstring().c_str());
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        };
        if (auto beside = nibblerStartFolder(Platform::windows, executableFolder(), isFolder)) return beside;
        return nibblerStartFolder(Platform::windows, setupFolder(), isFolder);
    }

    std::optional<std::string> chooseFile(FileRequest request) override {
        switch (request) {
        case FileRequest::image:
            return openFile(imageFileChoice(), imageFolder_);
        case FileRequest::addNibbler:
            return openFile(addNibblerChoice(), nibblerFolder_, galleryStart());
        case FileRequest::nibblerFile:
            return openFile(nibblerFileChoice(), nibblerFolder_, galleryStart());
        }
        return std::nullopt;
    }

    win32::WicFrameLoader drawings_;  // before the controller, which reads through it
    SettingsController controller_;
    GdiObject<HFONT> font_;
    int numberBoxChrome_ = 0;
    GdiObject<HBRUSH> swatchBrush_;
    COLORREF swatchShown_ = 0;
    std::unique_ptr<ProgramIcon> bigIcon_;
    std::unique_ptr<ProgramIcon> smallIcon_;
    std::array<COLORREF, 16> customColors_{};
    std::wstring imageFolder_;
    std::wstring nibblerFolder_;
};

}  // namespace

void showSettingsDialog(HWND owner, Settings& settings) { showSettingsDialog(owner, settings, 0); }

void showSettingsDialog(HWND owner, Settings& settings, unsigned dpi) {
    SettingsDialog dialog(settings, dpi);
    dialog.run(owner && IsWindow(owner) ? owner : nullptr);
}

}  // namespace nib
