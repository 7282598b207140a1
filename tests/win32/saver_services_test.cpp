/*
 * Tests the screen-saver system services through injected fakes. WindowCalls stands in for
 * SetWindowPos and SystemParametersInfo, Registry for the registry reads, and SystemLibraries for
 * looking up functions in password.cpl and mpr.dll. The fakes record into the file-level structs
 * logged and calls, and each test resets these before it acts, so no row sees values left by
 * another. A few tests also use the real registry and the real library lookup.
 */
#include "win32/saver_services.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nib::win32 {
namespace {

// --- setTopmost and disableTaskKeys ---------------------------------------------------------

struct WindowCallLog {
    // These defaults differ from every expected value. An expectation of 0 or 1 can therefore pass
    // only if the recorder actually stored that value.
    HWND window = nullptr;
    HWND insertAfter = nullptr;
    UINT flags = 0;
    UINT action = 0;
    UINT uiParam = 99;
    UINT winIni = 99;
    UINT valueBehindPointer = 99;
} logged;

BOOL WINAPI recordSetWindowPos(HWND window, HWND insertAfter, int, int, int, int, UINT flags) {
    logged.window = window;
    logged.insertAfter = insertAfter;
    logged.flags = flags;
    return TRUE;
}

BOOL WINAPI recordSystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT winIni) {
    logged.action = action;
    logged.uiParam = uiParam;
    logged.winIni = winIni;
    // pvParam is read as a UINT, so the value behind the pointer is logged. 99 marks a null
    // pointer.
    logged.valueBehindPointer = pvParam ? *static_cast<UINT*>(pvParam) : 99;
    return TRUE;
}

// The brace order follows the declaration order of WindowCalls' members: the SetWindowPos
// replacement first, then SystemParametersInfo.
const WindowCalls recordingCalls{recordSetWindowPos, recordSystemParametersInfo};

TEST(SetTopmost, ChangesOnlyTheZOrder) {
    // A made-up handle. It is only passed through and compared, never used as a real window.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    const struct {
        bool onTop;
        HWND insertAfter;
    } cases[] = {{true, HWND_TOPMOST}, {false, HWND_NOTOPMOST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onTop);
        // The reset makes sure values from the previous row cannot satisfy this one.
        logged = {};
        setTopmost(window, c.onTop, recordingCalls);
        EXPECT_EQ(logged.window, window);
        EXPECT_EQ(logged.insertAfter, c.insertAfter);
        EXPECT_EQ(logged.flags, 0x13u);  // no size, no move, no activation
    }
}

TEST(DisableTaskKeys, TellsTheSystemWhetherASaverRuns) {
    const struct {
        bool restore;
        UINT running;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore);
        logged = {};
        disableTaskKeys(c.restore, recordingCalls);
        EXPECT_EQ(logged.action, 97u);  // SPI_SCREENSAVERRUNNING
        EXPECT_EQ(logged.uiParam, c.running);
        EXPECT_EQ(logged.valueBehindPointer, 0u);
        EXPECT_EQ(logged.winIni, 0u);  // no profile update, no broadcast
    }
}

// --- readRegistryString and usePassword -----------------------------------------------------

struct StoredValue {
    DWORD type;
    std::vector<BYTE> data;
};

// Builds REG_SZ bytes with or without a NUL terminator, so that unterminated strings can be stored
// too.
StoredValue text(const std::string& s, bool withTerminator = true) {
    std::vector<BYTE> bytes(s.begin(), s.end());
    if (withTerminator) bytes.push_back(0);
    return {REG_SZ, bytes};
}
// The bytes are little-endian, low byte first: dword(1234) stores 0xD2, 0x04, 0, 0.
StoredValue dword(std::uint32_t v) { return {REG_DWORD, {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}}; }

// Answers like the registry: one key, its values, the size protocol of RegQueryValueExA.
class FakeRegistry final : public Registry {
public:
    std::string keyPath = "Control Panel\\Desktop";
    std::map<std::string, StoredValue> values;
    // These counters are mutable because the Registry interface is const. The tests compare them
    // to check that every opened key is closed.
    mutable int opened = 0;
    mutable int closed = 0;

    LONG open(HKEY root, const char* subKey, HKEY* key) const override {
        // Only HKEY_CURRENT_USER with exactly keyPath opens. Any other root or path is reported as
        // not found, which the missing-key test relies on.
        if (root != HKEY_CURRENT_USER || keyPath != subKey) return ERROR_FILE_NOT_FOUND;
        ++opened;
        *key = reinterpret_cast<HKEY>(0x4242);
        return ERROR_SUCCESS;
    }
    LONG query(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) const override {
        if (key != reinterpret_cast<HKEY>(0x4242)) return ERROR_INVALID_HANDLE;
        const auto found = values.find(valueName);
        if (found == values.end()) return ERROR_FILE_NOT_FOUND;
        const auto& v = found->second;
        *type = v.type;
        const DWORD needed = static_cast<DWORD>(v.data.size());
        // As with RegQueryValueExA, a buffer smaller than the value gets the needed size written
        // back and ERROR_MORE_DATA returned, and data is left untouched.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        // memcpy is skipped for an empty value, so a zero-length read does not touch data.
        if (needed) std::memcpy(data, v.data.data(), needed);
        *size = needed;
        return ERROR_SUCCESS;
    }
    void close(HKEY) const override { ++closed; }
};

// Every kind of value comes back as text read into a buffer of fixed size. A string without its
// terminator loses its last byte. A DWORD is zero-padded and cut to three characters: 1 gives
// "001" and 1234 gives "123". The four-byte binary value returns three raw bytes. 2047 characters
// plus the terminator fit, while 2048 give "Not Found".
TEST(ReadRegistryString, ReadsEachKindOfValueAsText) {
    const struct {
        const char* name;
        StoredValue stored;
        std::string expected;
    } cases[] = {
        {"string 1", text("1"), "1"},
        {"string 0", text("0"), "0"},
        {"empty string", text(""), ""},
        {"empty value without terminator", {REG_SZ, {}}, ""},
        {"string without terminator loses its last character", text("12", false), "1"},
        {"dword 1", dword(1), "001"},
        {"dword 0", dword(0), "000"},
        {"dword 1234 is cut to three characters", dword(1234), "123"},
        {"dword 4294967295", dword(0xFFFFFFFFu), "429"},
        {"binary 1 0 0 0", {REG_BINARY, {1, 0, 0, 0}}, std::string("\x01\x00\x00", 3)},
        {"string of 2047 characters fills the buffer", text(std::string(2047, 'x')), std::string(2047, 'x')},
        {"string of 2048 characters is too large", text(std::string(2048, 'x')), "Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        registry.values["V"] = c.stored;
        EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "V", registry), c.expected);
        // Each key that was opened must also be closed, on every row.
        EXPECT_EQ(registry.closed, registry.opened);
    }
}

TEST(ReadRegistryString, MissingKeyOrValueIsNotFound) {
    FakeRegistry registry;
    registry.values["V"] = text("1");
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Control Panel\\Elsewhere", "V", registry), "Not Found");
    EXPECT_EQ(readRegistryString(HKEY_LOCAL_MACHINE, "Control Panel\\Desktop", "V", registry), "Not Found");
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Other", registry), "Not Found");
    EXPECT_EQ(registry.closed, registry.opened);  // the open key is closed on the failing path too
}

// Only the exact REG_SZ "1" counts. A DWORD 1 reads as "001", and "1 " carries a blank, so both
// are off.
TEST(UsePassword, OnlyTheStringOneSwitchesItOn) {
    const struct {
        const char* name;
        std::optional<StoredValue> stored;
        bool expected;
    } cases[] = {
        {"string 1", text("1"), true},
        {"string 0", text("0"), false},
        {"empty string", text(""), false},
        {"missing", std::nullopt, false},
        {"dword 1 reads 001", dword(1), false},
        {"binary 1 0 0 0", StoredValue{REG_BINARY, {1, 0, 0, 0}}, false},
        {"string 1 with a blank", text("1 "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        // A row without a stored value leaves it absent, and absent reads as "Not Found".
        if (c.stored) registry.values["ScreenSaveUsePassword"] = *c.stored;
        EXPECT_EQ(usePassword(registry), c.expected);
    }
}

// Writes a scratch key under HKEY_CURRENT_USER, reads it with the overload that uses the real
// registry, then deletes it. The length 6 given for "hello" includes its terminator.
TEST(ReadRegistryString, ReadsTheRealRegistry) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Nibblers test", &key), ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6);
    RegCloseKey(key);
    // The real DWORD 7 reads as "007", the same three-character form the fake gives.
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Software\\Nibblers test", "Number"), "007");
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Software\\Nibblers test", "Text"), "hello");
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Software\\Nibblers test", "Absent"), "Not Found");
    EXPECT_EQ(readRegistryString(HKEY_CURRENT_USER, "Software\\Nibblers absent", "Text"), "Not Found");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Nibblers test");
}

// --- password.cpl and mpr -------------------------------------------------------------------

struct PasswordCalls {
    // The defaults of 99 differ from what changePassword passes. The zero and null checks
    // therefore prove the fake received those values.
    int verifyCalls = 0;
    HWND verifyWindow = nullptr;
    BOOL verifyResult = TRUE;
    int changeCalls = 0;
    std::string changeProvider;
    HWND changeParent = nullptr;
    DWORD changeReserved = 99;
    LPVOID changeReserved2 = reinterpret_cast<LPVOID>(99);
} calls;

BOOL WINAPI fakeVerify(HWND window) {
    ++calls.verifyCalls;
    calls.verifyWindow = window;
    return calls.verifyResult;
}

DWORD WINAPI fakeChange(LPCSTR provider, HWND parent, DWORD reserved, LPVOID reserved2) {
    ++calls.changeCalls;
    calls.changeProvider = provider;
    calls.changeParent = parent;
    calls.changeReserved = reserved;
    calls.changeReserved2 = reserved2;
    return 0;
}

// Libraries that hold exactly the functions listed.
class FakeLibraries final : public SystemLibraries {
public:
    std::map<std::string, FARPROC> functions;  // "library!function"
    // Gives an empty FoundFunction when the "library!function" key is absent, which callers treat
    // as a missing function.
    FoundFunction find(const char* fileName, const char* function) const override {
        const auto found = functions.find(std::string(fileName) + "!" + function);
        return found == functions.end() ? FoundFunction{} : FoundFunction{found->second, {}};
    }
};

// There is one overload per fake signature, so that both fakes can be stored as FARPROC in the
// functions map.
FARPROC address(BOOL(WINAPI* f)(HWND)) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); }
FARPROC address(DWORD(WINAPI* f)(LPCSTR, HWND, DWORD, LPVOID)) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// Only the low 16 bits of the BOOL answer count. 0x10000 & 0xFFFF is 0, so that answer refuses. -1
// and 0x10001 leave nonzero low bits, so they allow closing.
TEST(VerifyScreenSavePassword, OnlyTheLowSixteenBitsOfTheAnswerCount) {
    FakeLibraries libraries;
    libraries.functions["password.cpl!VerifyScreenSavePwd"] = address(fakeVerify);
    const HWND saver = reinterpret_cast<HWND>(0x777);
    const struct {
        BOOL answer;
        bool mayClose;
    } cases[] = {{0, false}, {1, true}, {-1, true}, {0x10000, false}, {0x10001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        calls = {};
        calls.verifyResult = c.answer;
        EXPECT_EQ(verifyScreenSavePassword(saver, libraries), c.mayClose);
        EXPECT_EQ(calls.verifyWindow, saver);
    }
}

TEST(VerifyScreenSavePassword, WithoutPasswordCplTheSaverClosesUnchecked) {
    // When VerifyScreenSavePwd cannot be found, verification passes and the saver may close.
    EXPECT_TRUE(verifyScreenSavePassword(nullptr, FakeLibraries{}));
    // The real lookup, on a system without password.cpl (every NT-family Windows, and Wine).
    if (GetFileAttributesA("C:\\windows\\system32\\password.cpl") == INVALID_FILE_ATTRIBUTES) {
        // This runs against the real lookup only when the file is absent, because then the
        // expected answer is known.
        EXPECT_TRUE(verifyScreenSavePassword(nullptr));
    }
}

// The password is checked only when ScreenSaveUsePassword is "1" and the verify function is found.
// Otherwise closing is allowed without asking, and the asked column counts the verify calls.
TEST(MayCloseSaver, AsksForThePasswordOnlyWhenItIsSwitchedOn) {
    const struct {
        const char* name;
        const char* usePassword;
        bool libraryPresent;
        BOOL answer;
        bool mayClose;
        int asked;
    } cases[] = {
        {"password off", "0", true, 0, true, 0},
        {"password on, confirmed", "1", true, 1, true, 1},
        {"password on, refused", "1", true, 0, false, 1},
        {"password on, no password.cpl", "1", false, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        registry.values["ScreenSaveUsePassword"] = text(c.usePassword);
        FakeLibraries libraries;
        if (c.libraryPresent) libraries.functions["password.cpl!VerifyScreenSavePwd"] = address(fakeVerify);
        calls = {};
        calls.verifyResult = c.answer;
        EXPECT_EQ(mayCloseSaver(nullptr, registry, libraries), c.mayClose);
        EXPECT_EQ(calls.verifyCalls, c.asked);
    }
}

// PwdChangePasswordA is called once, with provider "SCRSAVE", the given parent window, and zero
// for both reserved arguments.
TEST(ChangePassword, OpensTheSystemDialogForTheSaverPassword) {
    FakeLibraries libraries;
    libraries.functions["mpr.dll!PwdChangePasswordA"] = address(fakeChange);
    calls = {};
    changePassword(reinterpret_cast<HWND>(1234), libraries);
    EXPECT_EQ(calls.changeCalls, 1);
    EXPECT_EQ(calls.changeProvider, "SCRSAVE");
    EXPECT_EQ(calls.changeParent, reinterpret_cast<HWND>(1234));
    EXPECT_EQ(calls.changeReserved, 0u);
    EXPECT_EQ(calls.changeReserved2, nullptr);
}

TEST(ChangePassword, AMissingFunctionDoesNothing) {
    calls = {};
    // With no mpr function found, nothing is called and nothing fails.
    changePassword(nullptr, FakeLibraries{});
    EXPECT_EQ(calls.changeCalls, 0);
}

// The real lookup gives a null address for a missing library or a missing function. Finding
// GetTickCount in kernel32 shows that the lookup works at all.
TEST(SystemLibraries, MissingLibrariesAndFunctionsAreNoCrash) {
    EXPECT_EQ(systemLibraries().find("no-such-library.dll", "Anything").address, nullptr);
    EXPECT_EQ(systemLibraries().find("kernel32.dll", "NoSuchFunctionAnywhere").address, nullptr);
    EXPECT_NE(systemLibraries().find("kernel32.dll", "GetTickCount").address, nullptr);
}

}  // namespace
}  // namespace nib::win32
