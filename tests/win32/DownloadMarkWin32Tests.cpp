// The download mark is the file's Zone.Identifier stream. Wine keeps no
// alternate data streams (the name becomes a file of its own beside the
// program), so this shows the name the backend deletes; that a copy carries
// the stream along and loses it is Windows behaviour, shown over the ports.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "backend/SystemFixture.h"
#include "platform/win32/Win32Files.h"

namespace {

using TDownloadMark = TSystemFixture;

bool CanOpen(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Written in place, as a browser writes the stream (a stream cannot be renamed).
void WriteInPlace(const std::wstring& path, const std::string& text)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    CloseHandle(file);
}

TEST_F(TDownloadMark, TheZoneIdentifierStreamGoesAndTheProgramStays)
{
    const std::wstring program = Scratch() + L"vk.exe";
    WriteBytes(program, "MZ program");
    const std::wstring mark = program + L":Zone.Identifier";
    EXPECT_EQ(DownloadMarkStream(program), mark);
    WriteInPlace(mark, "[ZoneTransfer]\r\nZoneId=3\r\n");
    ASSERT_TRUE(CanOpen(mark));

    TWin32FileSystem files;
    EXPECT_TRUE(files.RemoveDownloadMark(program));
    EXPECT_FALSE(CanOpen(mark));
    EXPECT_EQ(ReadBytes(program), "MZ program");
    // No mark: nothing to do, and that is no failure.
    EXPECT_TRUE(files.RemoveDownloadMark(program));
}

} // namespace
