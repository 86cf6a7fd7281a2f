/*
 * Classifies the owner of a file or folder. It reads the owner SID from the object's security
 * descriptor and compares it with the process token's user and default owner, then with
 * LocalSystem, Administrators and TrustedInstaller. Any failure to open the object or read its
 * owner gives Unknown rather than a guess.
 */
#include "platform/win32/FileOwner.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/Handles.h"

namespace {

// TrustedInstaller's SID in string form; IsTrustedInstaller converts it on each check.
constexpr const wchar_t* TrustedInstallerSid = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// The process token's information of one class, or nothing.
std::vector<BYTE> TokenInformation(TOKEN_INFORMATION_CLASS kind)
{
    TKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    // A size of zero means even the size query failed; otherwise the second call fills the buffer.
    if (size == 0 || !::GetTokenInformation(token.Get(), kind, buffer.data(), size, &size))
        return {};
    return buffer;
}

bool IsThisUser(PSID owner)
{
    const auto user = TokenInformation(TokenUser);
    // A failed token query leaves an empty buffer, which simply skips that comparison.
    if (!user.empty() && ::EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid))
        return true;
    const auto defaultOwner = TokenInformation(TokenOwner);
    return !defaultOwner.empty() && ::EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner);
}

bool IsTrustedInstaller(PSID owner)
{
    PSID sid = nullptr;
    if (!::ConvertStringSidToSidW(TrustedInstallerSid, &sid))
        return false;
    // ConvertStringSidToSidW allocates the SID with LocalAlloc, so held frees it with LocalFree on
    // return.
    const TLocalMemory held(sid);
    return ::EqualSid(owner, sid) != 0;
}

} // namespace

TFileOwner FileOwnerOf(const std::wstring& path)
{
    // READ_CONTROL is enough to read the owner. Backup semantics let folders open,
    // OPEN_REPARSE_POINT opens a link itself, and full sharing lets files that others hold open
    // still be checked.
    const TFileHandle file(::CreateFileW(path.c_str(), READ_CONTROL,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return TFileOwner::Unknown;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return TFileOwner::Unknown;
    // The owner pointer points into the descriptor, so the descriptor is held until the function
    // returns.
    const TLocalMemory held(descriptor);
    if (!owner || !::IsValidSid(owner))
        return TFileOwner::Unknown;
    if (IsThisUser(owner))
        return TFileOwner::ThisUser;
    if (::IsWellKnownSid(owner, WinLocalSystemSid) || ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
        IsTrustedInstaller(owner))
        return TFileOwner::System;
    return TFileOwner::SomeoneElse;
}
