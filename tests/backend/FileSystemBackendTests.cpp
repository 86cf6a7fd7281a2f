/*
 * Checks the file-system port against the real disk. Files are written whole, copied with and
 * without an overwrite guard, moved without ever replacing a file, listed through wildcard
 * patterns and removed, and on Linux copies and rewrites must keep the executable bit and listings
 * must mark links. Every step works inside the fixture's scratch folder through Ports. The last
 * test only checks that the running executable's reported path exists.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "SystemFixture.h"
#include "platform/ICommandLine.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using TFiles = TSystemFixture;

// The "." and ".." entries are dropped and the names sorted, so the checks do not depend on
// whether a listing includes those entries or on its order.
std::vector<std::wstring> Names(const std::vector<TDirEntry>& entries)
{
    std::vector<std::wstring> names;
    for (const auto& e : entries)
        if (e.Name != L"." && e.Name != L"..")
            names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TFiles, WriteCopyMoveListAndRemove)
{
    IFileSystem& fs = *Ports.Files;
    const std::wstring dir = Scratch() + L"files" + PathDelim;
    // Each later step depends on this folder, so its creation is asserted.
    ASSERT_TRUE(fs.MakeDirectory(dir));
    // Reading a missing file gives no value rather than an empty one.
    EXPECT_FALSE(fs.ReadAll(dir + L"missing").has_value());

    WriteBytes(dir + L"a.lnk", "first");
    WriteBytes(dir + L"a.lnk", "second"); // replaced whole
    EXPECT_EQ(ReadBytes(dir + L"a.lnk"), "second");
    EXPECT_TRUE(fs.FileExists(dir + L"a.lnk"));
    EXPECT_FALSE(fs.DirectoryExists(dir + L"a.lnk"));
    EXPECT_FALSE(fs.FileExists(dir));
    EXPECT_TRUE(fs.DirectoryExists(dir));

    // With the last argument true, the copy refuses to replace an existing target, as the next
    // line shows.
    EXPECT_TRUE(fs.CopyFileTo(dir + L"a.lnk", dir + L"\u6e38.txt", true));
    EXPECT_FALSE(fs.CopyFileTo(dir + L"a.lnk", dir + L"\u6e38.txt", true)); // exists
    WriteBytes(dir + L"b.lnk", "other");
    EXPECT_TRUE(fs.CopyFileTo(dir + L"b.lnk", dir + L"\u6e38.txt", false)); // overwrite
    EXPECT_EQ(ReadBytes(dir + L"\u6e38.txt"), "other");

    EXPECT_FALSE(fs.MoveFileTo(dir + L"b.lnk", dir + L"a.lnk")); // a move never replaces
    EXPECT_TRUE(fs.MoveFileTo(dir + L"b.lnk", dir + L"c.dat"));
    EXPECT_FALSE(fs.FileExists(dir + L"b.lnk"));
    EXPECT_TRUE(fs.MakeDirectory(dir + L"sub"));
    // Making a folder that already exists reports false.
    EXPECT_FALSE(fs.MakeDirectory(dir + L"sub"));

    // No temporary files are left behind by the writes and copies.
    EXPECT_EQ(Names(fs.List(dir, L"*")), (std::vector<std::wstring>{L"a.lnk", L"c.dat", L"sub", L"\u6e38.txt"}));
    EXPECT_EQ(Names(fs.List(dir, L"*.lnk")), (std::vector<std::wstring>{L"a.lnk"}));
    // "?" matches exactly one character, so a one-character stem such as the single wide character
    // of the .txt file matches, while "sub", which has no dot, does not.
    EXPECT_EQ(Names(fs.List(dir, L"?.*")), (std::vector<std::wstring>{L"a.lnk", L"c.dat", L"\u6e38.txt"}));
    EXPECT_EQ(Names(fs.List(dir, L"*.d?t")), (std::vector<std::wstring>{L"c.dat"}));
    const auto all = fs.List(dir, L"*");
    const auto sub = std::find_if(all.begin(), all.end(), [](const TDirEntry& e) { return e.Name == L"sub"; });
    ASSERT_NE(sub, all.end());
    EXPECT_TRUE(sub->IsDirectory);
    EXPECT_FALSE(sub->IsLink);

    // Removing a folder that is not there, or one that still holds a file, reports false;
    // RemoveFile refuses a folder.
    EXPECT_FALSE(fs.RemoveEmptyDirectory(dir + L"nothing"));
    WriteBytes(dir + L"sub" + PathDelim + L"f", "x");
    EXPECT_FALSE(fs.RemoveEmptyDirectory(dir + L"sub"));
    EXPECT_TRUE(fs.RemoveFile(dir + L"sub" + PathDelim + L"f"));
    EXPECT_TRUE(fs.RemoveEmptyDirectory(dir + L"sub"));
    EXPECT_FALSE(fs.RemoveFile(dir + L"sub"));
}

#ifndef _WIN32
TEST_F(TFiles, LinuxLinksAndModes)
{
    IFileSystem& fs = *Ports.Files;
    const std::wstring& dir = Scratch();
    const std::string native(dir.begin(), dir.end());
    WriteBytes(dir + L"tool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod((native + "tool").c_str(), 0755), 0);
    ASSERT_TRUE(fs.CopyFileTo(dir + L"tool", dir + L"copy", false));
    // The copy must keep the executable bit that chmod set on its source.
    EXPECT_EQ(::access((native + "copy").c_str(), X_OK), 0) << "the copy keeps the executable bit";
    WriteBytes(dir + L"tool", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(::access((native + "tool").c_str(), X_OK), 0) << "a rewrite keeps the mode";

    ASSERT_TRUE(fs.MakeDirectory(dir + L"real"));
    ASSERT_EQ(::symlink((native + "real").c_str(), (native + "link").c_str()), 0);
    // A link to a folder is reported as both a link and a directory, while the real folder is not
    // a link.
    for (const TDirEntry& e : fs.List(dir, L"*")) {
        if (e.Name == L"link") {
            EXPECT_TRUE(e.IsLink);
            EXPECT_TRUE(e.IsDirectory);
        } else if (e.Name == L"real") {
            EXPECT_FALSE(e.IsLink);
        }
    }
}
#endif

TEST_F(TFiles, RunningExecutableIsReported)
{
    const std::wstring exe = Ports.CommandLine->ExecutablePath();
    EXPECT_TRUE(Ports.Files->FileExists(exe)) << std::string(exe.begin(), exe.end());
    // The scratch check expects the name of the test executable to contain "zv_".
    EXPECT_NE(ExtractFileName(exe).find(L"zv_"), std::wstring::npos);
}

} // namespace
