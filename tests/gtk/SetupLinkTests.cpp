// Linux specifics of install and uninstall: desktop entries that other
// desktop-entry readers take the same way, and tree removal that never
// follows a symbolic link out of the tree.
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>

#include "backend/SetupSandbox.h"
#include "common/TextUtf8.h"
#include "platform/IShortcuts.h"
#include "setup/uUnInstall.h"

namespace {

// Goes through UTF-8 so that names with non-ASCII parts, like the CJK folders below, reach
// std::filesystem as the same bytes the tests write through the sandbox.
std::filesystem::path Fs(const std::wstring& path)
{
    return std::filesystem::path(ToUtf8(path));
}

// Exec the way GLib launches it: "%%" becomes "%", then shell-style words.
std::vector<std::string> GlibExecWords(const std::wstring& file)
{
    g_autoptr(GKeyFile) keys = g_key_file_new();
    // Returns an empty list if the file cannot be loaded or has no Exec key, so the size check in
    // the test fails instead of indexing into nothing.
    if (!g_key_file_load_from_file(keys, ToUtf8(file).c_str(), G_KEY_FILE_NONE, nullptr))
        return {};
    g_autofree char* exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
    if (!exec)
        return {};
    std::string line;
    // Copies each character but skips the second of a "%%" pair, so "100%% %%f" becomes "100% %f";
    // c[1] is at worst the terminating NUL because *c is nonzero.
    for (const char* c = exec; *c; ++c) {
        line.push_back(*c);
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    int argc = 0;
    char** argv = nullptr;
    // Splits the line by shell quoting rules; an unbalanced quote makes parsing fail and gives an
    // empty list.
    if (!g_shell_parse_argv(line.c_str(), &argc, &argv, nullptr))
        return {};
    std::vector<std::string> words(argv, argv + argc);
    g_strfreev(argv);
    return words;
}

std::string KeyOf(const std::wstring& file, const char* key)
{
    g_autoptr(GKeyFile) keys = g_key_file_new();
    // A file that does not load reads as an empty value, the same as a missing key.
    if (!g_key_file_load_from_file(keys, ToUtf8(file).c_str(), G_KEY_FILE_NONE, nullptr))
        return {};
    g_autofree char* value = g_key_file_get_string(keys, "Desktop Entry", key, nullptr);
    return value ? value : "";
}

} // namespace

TEST(DesktopEntryShortcut, TargetsWithAwkwardCharactersReadBackTheSameEverywhere)
{
    TSetupSandbox box;
    // The targets cover blanks, CJK names, quotes, backticks, "$HOME", backslashes, and percent
    // sequences such as "%f" and "%u" that a launcher could take as field codes, along with shell
    // operators.
    const std::wstring targets[] = {
        box.Path(L"plain/vk"),
        box.Path(L"with blanks/游戏 中心/vk"),
        box.Path(L"quote \" tick ` dollar $HOME back \\ slash/vk"),
        box.Path(L"100% %f %u/it's; rm -rf x &|<>*?#()/vk"),
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(ToUtf8(target));
        TShortcut written;
        written.Target = target;
        written.Arguments = L"/uninst";
        // Keeps everything up to and including the last '/', so ".../plain/vk" gives ".../plain/".
        written.WorkingFolder = target.substr(0, target.rfind(L'/') + 1);
        written.Description = L"ZenqoVarkon";
        written.IconPath = target;
        // Every target writes to this same file, so each pass replaces the previous entry.
        const std::wstring file = box.Path(L"Desktop/卸载ZenqoVarkon.desktop");
        box.Ports.Shortcuts->Write(file, written);

        const auto words = GlibExecWords(file);
        // Exactly two words: a quoting error would split the target at a blank or join it with
        // "/uninst".
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[0], ToUtf8(target));
        EXPECT_EQ(words[1], "/uninst");
        EXPECT_EQ(KeyOf(file, "Path"), ToUtf8(written.WorkingFolder));
        EXPECT_EQ(KeyOf(file, "Name"), "卸载ZenqoVarkon");
        EXPECT_EQ(KeyOf(file, "Type"), "Application");

        const TShortcut read = box.Ports.Shortcuts->Read(file);
        EXPECT_EQ(read.Target, target);
        EXPECT_EQ(read.Arguments, L"/uninst");
        EXPECT_EQ(read.WorkingFolder, written.WorkingFolder);
        EXPECT_EQ(read.Description, written.Description);
        EXPECT_EQ(read.IconPath, target);
    }
}

TEST(DeleteFolderTree, RemovesLinksButNeverWhatTheyPointTo)
{
    TSetupSandbox box;
    const std::wstring outside = box.Path(L"outside");
    const std::wstring outsideFiles[] = {outside + L"/keep.txt", outside + L"/sub/inner.txt"};
    for (const auto& file : outsideFiles)
        box.PutFile(file, "keep");

    // A tree with links to the outside folder and file at two depths.
    const std::wstring tree = box.Path(L"tree");
    box.PutFile(tree + L"/own.txt", "x");
    box.PutFile(tree + L"/deeper/own.txt", "x");
    // Links to a folder and to a file, both at the top and one level down, so removal has to skip
    // following links at both depths.
    std::filesystem::create_directory_symlink(Fs(outside), Fs(tree + L"/folder-link"));
    std::filesystem::create_symlink(Fs(outsideFiles[0]), Fs(tree + L"/deeper/file-link"));
    std::filesystem::create_directory_symlink(Fs(outside + L"/sub"), Fs(tree + L"/deeper/sub-link"));
    // A folder that is itself a link.
    const std::wstring linkedFolder = box.Path(L"linked");
    // The folder passed for removal is itself a link to the outside folder.
    std::filesystem::create_directory_symlink(Fs(outside), Fs(linkedFolder));

    for (const auto& folder : {tree, linkedFolder}) {
        SCOPED_TRACE(ToUtf8(folder));
        DeleteFolderTree(box.Ports, folder);
        // The folder is gone and every outside file still exists, so only the link entries were
        // removed.
        EXPECT_FALSE(box.Exists(folder));
        for (const auto& file : outsideFiles)
            EXPECT_TRUE(box.Exists(file)) << ToUtf8(file);
    }
}
