// resources_probe: what a running Windows program holds, read from outside it, for the soak
// of the Windows saver (bench/wine_soak.sh). Run under the same Wine server as the program.
//
//   resources_probe.exe PROGRAM.EXE
//
// Prints one line, "gdi=N windows=N handles=N", for the first process of that name: its GDI
// objects, its windows (top-level and child) and its kernel handles. Wine does not implement
// GetGuiResources, so the GDI objects are counted in the process's own GDI handle table (the
// PEB's GdiSharedHandleTable, as on Windows); of the USER objects only windows can be counted
// from outside. Exit code 1 when the process is not found or cannot be read.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// An entry of the GDI handle table (64-bit layout).
struct GdiEntry {
    unsigned long long object;
    unsigned short processId;
    unsigned short count;
    unsigned short unique;
    unsigned char type;
    unsigned char flags;
    unsigned long long user;
};
static_assert(sizeof(GdiEntry) == 24, "the 64-bit table layout");
constexpr std::size_t kGdiEntries = 0x10000;
constexpr std::size_t kPebGdiTable = 0xF8;  // PEB.GdiSharedHandleTable on 64-bit

DWORD findProcess(const wchar_t* name) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

long gdiObjects(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
    unsigned long long table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + kPebGdiTable, &table,
                           sizeof table, &read) ||
        table == 0) {
        return -1;
    }
    std::vector<GdiEntry> entries(kGdiEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiEntry), &read)) {
        return -1;
    }
    long live = 0;
    for (const GdiEntry& e : entries) live += e.type != 0;
    return live;
}

struct WindowCount {
    DWORD processId;
    long windows;
};

BOOL CALLBACK countChild(HWND window, LPARAM data) {
    auto* count = reinterpret_cast<WindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId) ++count->windows;
    return TRUE;
}

BOOL CALLBACK countTopLevel(HWND window, LPARAM data) {
    countChild(window, data);
    EnumChildWindows(window, countChild, data);
    return TRUE;
}

long kernelHandles(DWORD processId) {
    ULONG size = 1 << 20;
    std::vector<unsigned char> buffer;
    NTSTATUS status;
    do {
        buffer.resize(size);
        status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(), size, &size);
        size *= 2;
    } while (status == static_cast<NTSTATUS>(0xC0000004L));  // STATUS_INFO_LENGTH_MISMATCH
    if (status != 0) return -1;
    for (std::size_t at = 0;;) {
        const auto* info = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        if (reinterpret_cast<ULONG_PTR>(info->UniqueProcessId) == processId) {
            return static_cast<long>(info->HandleCount);
        }
        if (info->NextEntryOffset == 0) return -1;
        at += info->NextEntryOffset;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: resources_probe.exe PROGRAM.EXE\n", stderr);
        return 2;
    }
    const DWORD processId = findProcess(argv[1]);
    if (processId == 0) {
        std::fprintf(stderr, "resources_probe: no process %ls\n", argv[1]);
        return 1;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) {
        std::fprintf(stderr, "resources_probe: cannot open process %lu\n", processId);
        return 1;
    }
    WindowCount windows{processId, 0};
    EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::printf("gdi=%ld windows=%ld handles=%ld\n", gdiObjects(process), windows.windows, kernelHandles(processId));
    CloseHandle(process);
    return 0;
}
