/*
 * Returns the executable's path. The buffer starts at MAX_PATH and doubles until the count from
 * GetModuleFileNameW falls below the buffer size, which means the path was not cut short.
 */
#include "platform/win32/ModulePath.h"

#include <windows.h>

#include <vector>

std::wstring RunningModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}
