#include "platform/win32/Win32Profile.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/AsciiCase.h"
#include "common/ProfileRules.h"
#include "platform/win32/Handles.h"

#include <sddl.h>

// The mutex every process of this program takes to write this file: its name
// is made from the file's path in upper case (a path cannot be a name: it
// holds backslashes).
std::wstring ProfileMutexName(const std::wstring& file)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : AsciiUpperCase(file)) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t digits[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digits[i] = L"0123456789abcdef"[hash & 0xF];
    return std::wstring(L"Global\\ZenqoVarkon.profile.") + digits;
}

namespace {

constexpr DWORD ProfileLockWaitMs = 10000;
// Every user may wait for and release the mutex, and nothing more: nobody
// but its maker can change its rights or take it away from the others.
constexpr const wchar_t* ProfileMutexRights = L"D:(A;;0x00100001;;;WD)"; // SYNCHRONIZE | MUTEX_MODIFY_STATE, Everyone
constexpr DWORD ProfileMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;

} // namespace

TKernelHandle OpenProfileMutex(const std::wstring& file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(ProfileMutexRights, SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return TKernelHandle();
    const TLocalMemory held(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    return TKernelHandle(::CreateMutexExW(&attributes, ProfileMutexName(file).c_str(), 0, ProfileMutexAccess));
}

namespace {

// Holds the file's mutex while it lives; Held() is false when it could not
// be had within the wait. A holder that was killed leaves it abandoned: the
// file is whole (it is only ever replaced), so it is taken.
class TProfileLock {
public:
    explicit TProfileLock(const std::wstring& file) : FMutex(OpenProfileMutex(file))
    {
        if (!FMutex)
            return;
        const DWORD result = ::WaitForSingleObject(FMutex.Get(), ProfileLockWaitMs);
        FHeld = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    TProfileLock(const TProfileLock&) = delete;
    TProfileLock& operator=(const TProfileLock&) = delete;
    ~TProfileLock()
    {
        if (FHeld)
            ::ReleaseMutex(FMutex.Get());
    }
    bool Held() const { return FHeld; }

private:
    TKernelHandle FMutex;
    bool FHeld = false;
};

std::optional<std::string> ReadBytes(const std::wstring& file)
{
    const auto bytes = TWin32FileSystem().ReadAll(file);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace

std::wstring TWin32Profile::ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                       const std::wstring& defaultValue, int bufferChars) const
{
    return ReadProfileValue(ReadBytes(file), section, key, defaultValue, bufferChars);
}

bool TWin32Profile::WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                const std::wstring& value)
{
    const TProfileLock lock(file);
    if (!lock.Held())
        return false;
    TWin32FileSystem files;
    files.RemoveOrphanedTemporaries(file);
    auto content = ReadBytes(file);
    // A file that is there but cannot be read is not replaced by one key.
    if (!content && ::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const std::string text = WriteProfileValue(content.value_or(std::string()), section, key, value);
    return files.WriteAll(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

namespace {

constexpr const wchar_t* RunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* ApprovedKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

} // namespace

bool TWin32AutoRunStore::Open()
{
    return static_cast<bool>(CreateRegKey(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS));
}

bool TWin32AutoRunStore::ValueExists(const std::wstring& name) const
{
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, RunKeyPath, KEY_READ);
    return key && ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void TWin32AutoRunStore::WriteValue(const std::wstring& name, const std::wstring& commandLine)
{
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS);
    if (!key)
        throw std::runtime_error("cannot open the Run key");
    const auto bytes = static_cast<DWORD>((commandLine.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(commandLine.c_str()),
                         bytes) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the Run value");
}

bool TWin32AutoRunStore::DeleteValue(const std::wstring& name)
{
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS);
    return key && ::RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

std::wstring TWin32AutoRunStore::ReadValue(const std::wstring& name) const
{
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, RunKeyPath, KEY_READ);
    if (!key)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    return std::wstring(buffer.data());
}

bool TWin32AutoRunStore::IsSwitchedOffByUser(const std::wstring& name) const
{
    const TRegKey key = OpenRegKey(HKEY_CURRENT_USER, ApprovedKeyPath, KEY_READ);
    if (!key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size == 0)
        return false;
    std::vector<BYTE> state(size);
    return ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, state.data(), &size) == ERROR_SUCCESS &&
           size > 0 && (state[0] & 1) != 0;
}

bool TWin32AutoRunStore::SwitchOnForUser(const std::wstring& name)
{
    // What Task Manager writes when the user switches an entry on.
    const BYTE enabled[12] = {0x02};
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, ApprovedKeyPath, KEY_SET_VALUE);
    return key && ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_BINARY, enabled, sizeof(enabled)) == ERROR_SUCCESS;
}
