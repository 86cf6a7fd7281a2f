/*
 * Gives each test real system services and a fresh scratch folder under the system temporary
 * folder. Off Windows, the constructor also points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR
 * into that folder and saves their old values. The destructor first restores those variables and
 * then deletes the scratch tree through the same file ports, so the tests and the clean-up use one
 * path handling.
 */
#include "SystemFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "common/TextUtf8.h"

namespace {

// The steady clock's tick count plus a process-wide atomic counter, so two fixtures made in the
// same tick still get different names.
std::wstring UniqueName()
{
    static std::atomic<int> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return L"zvtest-" + std::to_wstring(now) + L"-" + std::to_wstring(counter++);
}

} // namespace

TSystemFixture::TSystemFixture()
{
    // Created with no command-line arguments and kept as a member while Ports is in use.
    FServices = CreateSystemServices(0, nullptr);
    FServices->FillPorts(Ports);
    FScratch = IncludeTrailingDelimiter(Ports.Folders->TempDir() + UniqueName());
    EXPECT_TRUE(Ports.Files->MakeDirectory(FScratch));
#ifndef _WIN32
    const std::string root = ToUtf8(FScratch);
    const std::pair<const char*, std::string> vars[] = {
        {"HOME", root + "home"},
        {"XDG_DATA_HOME", root + "home/.local/share"},
        {"XDG_CONFIG_HOME", root + "home/.config"},
        {"TMPDIR", root + "tmp"},
    };
    for (const auto& [name, value] : vars) {
        const char* old = std::getenv(name);
        // "\x01" marks a variable that was not set, so the destructor unsets it instead of setting
        // it to an empty string.
        FSavedEnv.emplace_back(name, old ? std::string(old) : std::string("\x01"));
        ::setenv(name, value.c_str(), 1);
    }
    // Only HOME and TMPDIR are created; the XDG folders under home are not made here.
    Ports.Files->MakeDirectory(FScratch + L"home");
    Ports.Files->MakeDirectory(FScratch + L"tmp");
#endif
}

TSystemFixture::~TSystemFixture()
{
#ifndef _WIN32
    for (const auto& [name, value] : FSavedEnv) {
        if (value == "\x01")
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
#endif
    RemoveTree(FScratch);
}

void TSystemFixture::WriteBytes(const std::wstring& path, const std::string& bytes)
{
    ASSERT_TRUE(Ports.Files->WriteAll(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

std::string TSystemFixture::ReadBytes(const std::wstring& path)
{
    const auto bytes = Ports.Files->ReadAll(path);
    // A missing file reads as "<missing>", so a comparison fails with a readable value.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

void TSystemFixture::RemoveTree(const std::wstring& folder)
{
    const std::wstring dir = IncludeTrailingDelimiter(folder);
    for (const TDirEntry& entry : Ports.Files->List(dir, L"*")) {
        if (entry.Name == L"." || entry.Name == L"..")
            continue;
        // A link to a folder is not followed, so nothing outside the tree is emptied; if removing
        // it as a file fails, it is tried as an empty folder.
        if (entry.IsDirectory && !entry.IsLink)
            RemoveTree(dir + entry.Name);
        else if (!Ports.Files->RemoveFile(dir + entry.Name))
            Ports.Files->RemoveEmptyDirectory(dir + entry.Name);
    }
    // Results are ignored, so a leftover entry only leaves the scratch folder behind.
    Ports.Files->RemoveEmptyDirectory(dir);
}
