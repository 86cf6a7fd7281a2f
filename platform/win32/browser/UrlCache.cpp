// The cache functions come from wininet.h, which cannot share a translation
// unit with winhttp.h.
#include "platform/win32/browser/UrlCache.h"

#include <windows.h>

#include <wininet.h>

#include <cstdint>
#include <vector>

#include "platform/win32/Handles.h"

namespace {

// An entry record with room for its strings, suitably aligned.
class TCacheEntryBuffer {
public:
    INTERNET_CACHE_ENTRY_INFOW* Entry() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(FWords.data()); }
    DWORD Size() const { return static_cast<DWORD>(FWords.size() * sizeof(std::uint64_t)); }
    void Grow(DWORD bytes) { FWords.resize(bytes / sizeof(std::uint64_t) + 1); }

private:
    std::vector<std::uint64_t> FWords = std::vector<std::uint64_t>(512);
};

using TCacheFind = TOwnedHandle<TNullIsNone<HANDLE, &::FindCloseUrlCache>>;

HANDLE FindFirst(const wchar_t* pattern, TCacheEntryBuffer& buffer)
{
    DWORD size = buffer.Size();
    HANDLE find = FindFirstUrlCacheEntryW(pattern, buffer.Entry(), &size);
    if (!find && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.Grow(size);
        size = buffer.Size();
        find = FindFirstUrlCacheEntryW(pattern, buffer.Entry(), &size);
    }
    return find;
}

bool FindNext(HANDLE find, TCacheEntryBuffer& buffer)
{
    DWORD size = buffer.Size();
    if (FindNextUrlCacheEntryW(find, buffer.Entry(), &size))
        return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    buffer.Grow(size);
    size = buffer.Size();
    return FindNextUrlCacheEntryW(find, buffer.Entry(), &size) != FALSE;
}

void DeleteMatching(const wchar_t* pattern)
{
    TCacheEntryBuffer buffer;
    const TCacheFind find(FindFirst(pattern, buffer));
    if (!find)
        return;
    do {
        if (buffer.Entry()->lpszSourceUrlName)
            DeleteUrlCacheEntryW(buffer.Entry()->lpszSourceUrlName);
    } while (FindNext(find.Get(), buffer));
}

} // namespace

void ClearUrlCache()
{
    // No pattern lists the page cache; cookies and history live in containers
    // of their own that are listed by their prefixes.
    for (const wchar_t* pattern : {static_cast<const wchar_t*>(nullptr), L"cookie:", L"visited:"})
        DeleteMatching(pattern);
}
