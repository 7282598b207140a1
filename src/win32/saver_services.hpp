#pragma once
// The screen-saver duties owed to the system: staying on top, telling the system that a saver
// runs, honouring the screen-saver password, and opening the dialog that changes it.
#include <windows.h>

#include <memory>
#include <string>

namespace nib::win32 {

// The user32 calls that setTopmost and disableTaskKeys make; tests record them instead.
struct WindowCalls {
    BOOL(WINAPI* setWindowPos)(HWND, HWND, int, int, int, int, UINT) = ::SetWindowPos;
    BOOL(WINAPI* systemParametersInfo)(UINT, UINT, PVOID, UINT) = ::SystemParametersInfoA;
};

// Puts the window above every normal window (or takes it off), changing nothing but the z-order.
void setTopmost(HWND window, bool onTop, const WindowCalls& calls = {});
// restore = false tells the system that a saver runs (it then withholds the task-switch keys);
// restore = true tells it that none runs any more.
void disableTaskKeys(bool restore, const WindowCalls& calls = {});

// Registry reads, so that tests can answer in the registry's place.
class Registry {
public:
    virtual ~Registry() = default;
    virtual LONG open(HKEY root, const char* subKey, HKEY* key) const = 0;
    virtual LONG query(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) const = 0;
    virtual void close(HKEY key) const = 0;
};
const Registry& systemRegistry();

// One registry value as text: strings as stored, a REG_DWORD as its number with at least three
// digits cut to three characters ("001", "123" for 1234), other types as their bytes (less the
// last); "Not Found" when the key or value is missing or larger than 2048 bytes.
std::string readRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                               const Registry& registry = systemRegistry());
// True when the user's "ScreenSaveUsePassword" is the string "1".
bool usePassword(const Registry& registry = systemRegistry());

// Functions of optional system libraries, found at run time so that a missing one is no crash.
struct FoundFunction {
    FARPROC address = nullptr;
    std::shared_ptr<void> library;  // keeps the library loaded while the address is in use
};
class SystemLibraries {
public:
    virtual ~SystemLibraries() = default;
    // `function` of the library `fileName` in the system folder; no address when either is missing.
    virtual FoundFunction find(const char* fileName, const char* function) const = 0;
};
const SystemLibraries& systemLibraries();

// Asks the system's screen-saver password (VerifyScreenSavePwd of password.cpl) in a dialog owned
// by `saver`. True when the saver may close. Where password.cpl does not exist (the NT family and
// Wine) the system guards the session itself, and the saver closes without a check.
bool verifyScreenSavePassword(HWND saver, const SystemLibraries& libraries = systemLibraries());
// The system's dialog for changing the screen-saver password (PwdChangePasswordA of mpr), owned
// by `parent`; returns when the user has finished. Nothing happens where mpr lacks it.
void changePassword(HWND parent, const SystemLibraries& libraries = systemLibraries());

// The saver's close check: true when no password is in use, or the user confirmed it.
bool mayCloseSaver(HWND saver, const Registry& registry = systemRegistry(),
                   const SystemLibraries& libraries = systemLibraries());

}  // namespace nib::win32
