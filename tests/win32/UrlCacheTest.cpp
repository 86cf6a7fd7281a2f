// Clearing the user's internet cache deletes entries of every kind.
#include <windows.h>

#include <wininet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/browser/UrlCache.h"
#include "platform/win32/browser/UrlCacheClearing.h"

namespace {

bool InCache(const std::wstring& url)
{
    DWORD size = 0;
    if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size))
        return true;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// Puts a small file into the cache under url, as the browser does for a page.
bool CachePage(const std::wstring& url)
{
    wchar_t file[MAX_PATH] = {};
    if (!CreateUrlCacheEntryW(url.c_str(), 0, L"html", file, 0))
        return false;
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const char page[] = "<html><body>cached</body></html>";
    DWORD written = 0;
    WriteFile(handle, page, sizeof page - 1, &written, nullptr);
    CloseHandle(handle);
    FILETIME never{};
    return CommitUrlCacheEntryW(url.c_str(), file, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr);
}

// True when a listing of the cache (all entries, or those of pattern) names host.
bool ListedEntryFor(const wchar_t* pattern, const std::wstring& host)
{
    std::vector<std::uint64_t> buffer(1024);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    HANDLE find = FindFirstUrlCacheEntryW(pattern, entry, &size);
    if (!find)
        return false;
    bool found = false;
    do {
        if (entry->lpszSourceUrlName && std::wstring(entry->lpszSourceUrlName).find(host) != std::wstring::npos)
            found = true;
        size = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
    } while (!found && FindNextUrlCacheEntryW(find, entry, &size));
    FindCloseUrlCache(find);
    return found;
}

// Cookie entries are listed with the others on some systems, under "cookie:" on others.
bool CookieEntryFor(const std::wstring& host)
{
    return ListedEntryFor(nullptr, host) || ListedEntryFor(L"cookie:", host);
}

TEST(UrlCache, ClearingDeletesCachedPagesAndCookies)
{
    const std::wstring pages[] = {L"http://cache-a.zv.test/index.html", L"http://cache-b.zv.test/game/s12.js"};
    for (const std::wstring& page : pages)
        ASSERT_TRUE(CachePage(page)) << "the cache is not usable here";
    for (const std::wstring& page : pages)
        ASSERT_TRUE(InCache(page));
    ASSERT_TRUE(InternetSetCookieW(L"http://cookie.zv.test/", nullptr,
                                   L"account=alice; expires=Sat, 01-Jan-2050 00:00:00 GMT"));
    ASSERT_TRUE(CookieEntryFor(L"cookie.zv.test"));

    ClearUrlCache();

    for (const std::wstring& page : pages)
        EXPECT_FALSE(InCache(page)) << testing::PrintToString(page);
    EXPECT_FALSE(CookieEntryFor(L"cookie.zv.test"));
}

// Serves this thread's messages until condition holds or the time is up.
bool ServeMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return condition();
}

// The GUI thread starts a clearing and goes on; its completion comes back
// through the thread's own messages, and not at all once its owner has gone.
TEST(UrlCache, ClearingEndsOffTheGuiThreadAndReportsThroughItsMessages)
{
    const std::wstring page = L"http://cache-async.zv.test/index.html";
    ASSERT_TRUE(CachePage(page)) << "the cache is not usable here";
    TUrlCacheClearing clearing;
    bool done = false;
    DWORD doneOn = 0;
    clearing.Start([&] {
        done = true;
        doneOn = GetCurrentThreadId();
    });
    EXPECT_FALSE(done) << "nothing of it runs inside Start";
    EXPECT_EQ(clearing.Pending(), 1u);
    ASSERT_TRUE(ServeMessagesUntil([&] { return done; }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(doneOn, GetCurrentThreadId());
    EXPECT_FALSE(InCache(page));
    EXPECT_EQ(clearing.Pending(), 0u);

    bool late = false;
    {
        TUrlCacheClearing gone;
        gone.Start([&] { late = true; });
    }
    ServeMessagesUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_FALSE(late) << "a completion ran for an owner that had gone";
}

} // namespace
