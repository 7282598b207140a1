/*
 * Carries out the screen-saver services over replaceable system calls: WindowCalls for z-order and
 * the saver-running flag, Registry for values, and SystemLibraries for functions of DLLs in the
 * system folder. readRegistryString opens a key through an OpenKey guard, reads into a fixed
 * 2048-byte buffer and turns the value into text, and usePassword compares that text with "1".
 * mayCloseSaver chains these, so the password dialog appears only when usePassword holds. The real
 * implementations are function-local statics shared by every caller.
 */
#include "win32/saver_services.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "win32/text.hpp"

namespace nib::win32 {

void setTopmost(HWND window, bool onTop, const WindowCalls& calls) {
    calls.setWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void disableTaskKeys(bool restore, const WindowCalls& calls) {
    UINT previous = 0;  // the system reports the old state here; nobody reads it
    calls.systemParametersInfo(SPI_SCREENSAVERRUNNING, restore ? 0 : 1, &previous, 0);
}

namespace {

class RealRegistry final : public Registry {
public:
    LONG open(HKEY root, const char* subKey, HKEY* key) const override { return RegOpenKeyA(root, subKey, key); }
    LONG query(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) const override {
        return RegQueryValueExA(key, valueName, nullptr, type, data, size);
    }
    void close(HKEY key) const override { RegCloseKey(key); }
};

// Closes the key through the same Registry that opened it, so a test registry sees its own
// handles; a null key marks a failed open.
class OpenKey {
public:
    OpenKey(const Registry& registry, HKEY root, const char* subKey) : registry_(registry) {
        // The key is reset on failure, whatever open may have written, so the destructor never
        // closes it.
        if (registry.open(root, subKey, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_) registry_.close(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return key_; }

private:
    const Registry& registry_;
    HKEY key_ = nullptr;
};

constexpr DWORD kBufferSize = 2048;
const char* const kNotFound = "Not Found";

}  // namespace

const Registry& systemRegistry() {
    // Built on first use; initialisation of a function-local static is thread-safe in C++11 and
    // later.
    static const RealRegistry registry;
    return registry;
}

std::string readRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                               const Registry& registry) {
    const OpenKey key(registry, root, subKey.c_str());
    if (!key.get()) return kNotFound;

    std::string buffer(kBufferSize, ' ');
    DWORD type = REG_NONE;
    DWORD length = kBufferSize;
    const LONG status =
        registry.query(key.get(), valueName.c_str(), &type, reinterpret_cast<BYTE*>(buffer.data()), &length);
    // A value that does not fit the buffer gives Not Found, never a truncated text.
    if (status != ERROR_SUCCESS || length > kBufferSize) return kNotFound;

    if (type == REG_DWORD) {
        const auto byte = [&](int i) {
            return static_cast<unsigned long>(static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]));
        };
        // Little-endian: bytes 01 00 00 00 give 1, printed "001". The length of 4 then cuts it to
        // 3 characters, so 1234 becomes "123".
        const unsigned long value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03lu", value);
        buffer = digits;
    }
    // The reported size counts a string's terminating null: one character less is the value.
    // An empty value (size 0) is the empty text.
    buffer.resize(std::min<std::size_t>(buffer.size(), length == 0 ? 0 : length - 1));
    return buffer;
}

bool usePassword(const Registry& registry) {
    return readRegistryString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveUsePassword", registry) == "1";
}

namespace {

class RealLibraries final : public SystemLibraries {
public:
    FoundFunction find(const char* fileName, const char* function) const override {
        // Only the system folder is searched: a library of that name planted beside the saver or
        // in the current folder is never loaded. Wide, as every name handed to the system: the
        // Windows folder may lie outside the ANSI code page.
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return {};
        const std::wstring path = std::wstring(folder, length) + L"\\" + widen(fileName);
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) return {};
        // The deleter frees the library when the last FoundFunction holding it goes; on the
        // failure returns below, that happens at once.
        std::shared_ptr<void> library(module, [](void* m) { FreeLibrary(static_cast<HMODULE>(m)); });
        FARPROC address = GetProcAddress(module, function);
        if (!address) return {};
        return {address, std::move(library)};
    }
};

template <class Function>
Function as(FARPROC address) {
    // The cast goes through a plain function-pointer type, so it stays a cast between function
    // pointers.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

const SystemLibraries& systemLibraries() {
    static const RealLibraries libraries;
    return libraries;
}

bool verifyScreenSavePassword(HWND saver, const SystemLibraries& libraries) {
    using Verify = BOOL(WINAPI*)(HWND);
    const FoundFunction verify = libraries.find("password.cpl", "VerifyScreenSavePwd");
    // A missing library or function counts as permission to close.
    if (!verify.address) return true;
    const BOOL result = as<Verify>(verify.address)(saver);
    return (static_cast<unsigned>(result) & 0xFFFFu) != 0;  // only the low 16 bits count
}

void changePassword(HWND parent, const SystemLibraries& libraries) {
    using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    const FoundFunction change = libraries.find("mpr.dll", "PwdChangePasswordA");
    if (!change.address) return;
    // The dialog's result is ignored: the call only returns once the user has finished.
    as<Change>(change.address)("SCRSAVE", parent, 0, nullptr);
}

bool mayCloseSaver(HWND saver, const Registry& registry, const SystemLibraries& libraries) {
    // The || short-circuits, so the password library is neither loaded nor called when no password
    // is in use.
    return !usePassword(registry) || verifyScreenSavePassword(saver, libraries);
}

}  // namespace nib::win32
