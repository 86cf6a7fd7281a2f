// The process's own executable and its arguments.
#pragma once

#include <string>
#include <vector>

class ICommandLine {
public:
    virtual ~ICommandLine() = default;
    // Argument 0: the full path of the running executable (the module's own file name).
    virtual std::wstring ExecutablePath() const = 0;
    // Arguments 1 and up, split by the platform's rules.
    virtual std::vector<std::wstring> Arguments() const = 0;
};
