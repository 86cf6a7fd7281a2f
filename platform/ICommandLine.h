// The process's own executable and its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileVersion.h"

class ICommandLine {
public:
    virtual ~ICommandLine() = default;
    // Argument 0: the full path of the running executable (the module's own
    // file name; after ExecutableRenamed, the name it was given).
    virtual std::wstring ExecutablePath() const = 0;
    // The running executable's file now has the name path (the update
    // hand-over renamed it): ExecutablePath reports path from now on. Windows
    // keeps reporting the name the program was started under, a file that is
    // gone; Linux reports the file's current name by itself.
    virtual void ExecutableRenamed(const std::wstring& path) { (void)path; }
    // Arguments 1 and up, split by the platform's rules.
    virtual std::vector<std::wstring> Arguments() const = 0;
    // The running executable's fixed file version; none when it carries none
    // or it cannot be read.
    virtual std::optional<TFileVersion> ExecutableVersion() const { return std::nullopt; }
};
