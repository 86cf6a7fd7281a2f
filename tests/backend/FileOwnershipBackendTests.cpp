// The file system's answers that decide what this user may trust and where
// short-lived files go: a file's owner, whether two files hold the same
// bytes, new files under names nobody holds, and the private temporary folder.
#include <algorithm>
#include <string>

#include "SystemFixture.h"

#ifndef _WIN32
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TextUtf8.h"
#endif

namespace {

using TOwnership = TSystemFixture;

// Files the test writes, and the scratch folder itself, must report this user. A path that does
// not exist reports Unknown rather than failing.
TEST_F(TOwnership, FilesThisProcessMakesAreThisUsersAndMissingOnesHaveNoOwner)
{
    const std::wstring file = Scratch() + L"mine.txt";
    WriteBytes(file, "x");
    EXPECT_EQ(Ports.Files->OwnerOf(file), TFileOwner::ThisUser);
    // The folder is passed without its trailing delimiter, in the same form as an ordinary file
    // path.
    EXPECT_EQ(Ports.Files->OwnerOf(ExcludeTrailingDelimiter(Scratch())), TFileOwner::ThisUser);
    EXPECT_EQ(Ports.Files->OwnerOf(Scratch() + L"missing"), TFileOwner::Unknown);
#ifndef _WIN32
    // Root's file, and one of another user's id.
    if (::geteuid() == 0) {
        const std::wstring other = Scratch() + L"other.txt";
        WriteBytes(other, "x");
        // A failed chown stops the test here, because the owner check that follows would mean
        // nothing.
        ASSERT_EQ(::chown(ToUtf8(other).c_str(), 65534, 65534), 0);
        EXPECT_EQ(Ports.Files->OwnerOf(other), TFileOwner::SomeoneElse);
    } else {
        EXPECT_EQ(Ports.Files->OwnerOf(L"/"), TFileOwner::System);
    }
#endif
}

TEST_F(TOwnership, SameContentComparesEveryByte)
{
    // 200000 bytes is large enough that a comparison made in blocks must cross several of them.
    const std::string big(200000, 'a');
    std::string lastDiffers = big;
    // Only the final byte differs, so a comparison that stopped early would wrongly report the
    // files as equal.
    lastDiffers.back() = 'b';
    struct TCase {
        const char* What;
        std::string First;
        std::string Second;
        bool Same;
    } cases[] = {
        {"equal, over several blocks", big, big, true},
        {"the last byte differs", big, lastDiffers, false},
        {"one is longer", big, big + "a", false},
        {"both empty", "", "", true},
    };
    // Every row rewrites the same two files, and both are replaced whole each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(Scratch() + L"first", c.First);
        WriteBytes(Scratch() + L"second", c.Second);
        EXPECT_EQ(Ports.Files->HaveSameContent(Scratch() + L"first", Scratch() + L"second"), c.Same);
    }
    // A missing file, or a folder in place of a file, makes the answer false rather than an error.
    EXPECT_FALSE(Ports.Files->HaveSameContent(Scratch() + L"first", Scratch() + L"missing"));
    EXPECT_FALSE(Ports.Files->HaveSameContent(Scratch() + L"first", ExcludeTrailingDelimiter(Scratch())));
}

TEST_F(TOwnership, NewFilesGetNamesOfTheirOwnAndNeverTakeAnExistingOne)
{
    const std::wstring folder = Scratch();
    const std::vector<std::uint8_t> bytes{'s', 'h'};
    // Writing twice with the same stem and extension must produce two different paths; neither
    // write may replace the other.
    const std::wstring first = Ports.Files->WriteNewFile(folder, L"~stem", L".sh", bytes);
    const std::wstring second = Ports.Files->WriteNewFile(folder, L"~stem", L".sh", bytes);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const auto& path : {first, second}) {
        // The scratch folder ends in a delimiter, so the delimiter is put back onto the extracted
        // directory before comparing.
        EXPECT_EQ(ExtractFileDir(path) + PathDelim, folder);
        const std::wstring name = ExtractFileName(path);
        // rfind with position 0 succeeds only at the start, so this checks that the name begins
        // with "~stem.". Something is expected between the stem and ".sh".
        EXPECT_EQ(name.rfind(L"~stem.", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 3), L".sh");
        EXPECT_EQ(ReadBytes(path), "sh");
#ifndef _WIN32
        struct stat st {};
        ASSERT_EQ(::stat(ToUtf8(path).c_str(), &st), 0);
        // The new file is readable and writable by its owner alone, even though its extension
        // marks it as a script.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    }
    // A folder that is not there, or a file in the way of the folder.
    EXPECT_EQ(Ports.Files->WriteNewFile(folder + L"missing", L"~stem", L".sh", bytes), L"");
    WriteBytes(folder + L"plain", "x");
    EXPECT_EQ(Ports.Files->WriteNewFile(folder + L"plain", L"~stem", L".sh", bytes), L"");
}

#ifndef _WIN32
// $XDG_RUNTIME_DIR is the private folder only when it is this user's folder
// and closed to everyone else; otherwise the temporary folder is.
TEST_F(TOwnership, ThePrivateTemporaryFolderIsTheRuntimeFolderOnlyWhenItIsThisUsersAlone)
{
    // The variable is saved so that the end of the test can put it back. No ASSERT comes between
    // here and the restore, so the restore always runs.
    const std::optional<std::string> saved =
        std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    const std::string root = ToUtf8(Scratch());
    const std::wstring temp = Ports.Folders->TempDir();
    // mkdir's mode is reduced by the umask, so chmod afterwards sets the exact mode that each case
    // needs.
    auto folder = [&](const char* name, mode_t mode) {
        const std::string path = root + name;
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), mode);
        return path;
    };
    const std::string own = folder("own", 0700);
    const std::string open = folder("open", 0777);
    const std::string groupReadable = folder("group", 0750);
    const std::string others = folder("others", 0700);
    // Giving a folder away needs root, so the case for another user's folder runs only when this
    // succeeds.
    const bool canGiveAway = ::geteuid() == 0 && ::chown(others.c_str(), 65534, 65534) == 0;
    ::symlink(own.c_str(), (root + "link").c_str());
    WriteBytes(Scratch() + L"file", "x");

    struct TCase {
        const char* What;
        std::optional<std::string> Runtime;
        std::wstring Expected;
    } cases[] = {
        {"this user's closed folder", own, FromUtf8(own) + L"/"},
        {"the same with a trailing delimiter", own + "/", FromUtf8(own) + L"/"},
        {"unset", std::nullopt, temp},
        {"open to everyone", open, temp},
        {"readable by the group", groupReadable, temp},
        {"a link to this user's folder", root + "link", temp},
        {"a file", root + "file", temp},
        {"a relative path", "own", temp},
        {"missing", root + "missing", temp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Runtime)
            ::setenv("XDG_RUNTIME_DIR", c.Runtime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        // Only this user's own real folder with mode 0700 is accepted, and its trailing delimiter
        // is normalised to a single "/". Every other case falls back to the ordinary temporary
        // folder.
        EXPECT_EQ(Ports.Folders->PrivateTempDir(), c.Expected);
    }
    if (canGiveAway) {
        SCOPED_TRACE("another user's folder");
        ::setenv("XDG_RUNTIME_DIR", others.c_str(), 1);
        EXPECT_EQ(Ports.Folders->PrivateTempDir(), temp);
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}
#endif

} // namespace
