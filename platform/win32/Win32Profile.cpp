#include "platform/win32/Win32Profile.h"

#include <stdexcept>
#include <vector>

#include "platform/win32/SystemHandles.h"

std::wstring TWin32Profile::ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                       const std::wstring& defaultValue, int bufferChars) const
{
    if (bufferChars <= 0)
        return {};
    std::vector<wchar_t> buffer(static_cast<std::size_t>(bufferChars) + 1, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                               static_cast<DWORD>(bufferChars), file.c_str());
    return std::wstring(buffer.data(), n);
}

bool TWin32Profile::WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                const std::wstring& value)
{
    TFileHandle created(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (created.Valid()) {
        static const unsigned char Utf16Mark[] = {0xFF, 0xFE};
        DWORD written = 0;
        ::WriteFile(created.Get(), Utf16Mark, sizeof Utf16Mark, &written, nullptr);
        created.Reset();
    }
    return ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

namespace {

constexpr const wchar_t* RunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

bool TWin32AutoRunStore::Open()
{
    TRegKey key;
    return key.Create(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS);
}

bool TWin32AutoRunStore::ValueExists(const std::wstring& name) const
{
    TRegKey key;
    return key.Create(HKEY_CURRENT_USER, RunKeyPath, KEY_READ) &&
           ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void TWin32AutoRunStore::WriteValue(const std::wstring& name, const std::wstring& commandLine)
{
    TRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS))
        throw std::runtime_error("cannot open the Run key");
    const auto bytes = static_cast<DWORD>((commandLine.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(commandLine.c_str()),
                         bytes) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the Run value");
}

bool TWin32AutoRunStore::DeleteValue(const std::wstring& name)
{
    TRegKey key;
    return key.Create(HKEY_CURRENT_USER, RunKeyPath, KEY_ALL_ACCESS) &&
           ::RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

std::wstring TWin32AutoRunStore::ReadValue(const std::wstring& name) const
{
    TRegKey key;
    if (!key.Create(HKEY_CURRENT_USER, RunKeyPath, KEY_READ))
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
