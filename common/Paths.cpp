#include "common/Paths.h"

namespace {

// Index just past the last delimiter (or drive colon on Windows); 0 when none.
std::size_t NameStart(std::wstring_view path)
{
    const std::size_t pos = path.find_last_of(BackendFacts.NameDelimiters);
    return pos == std::wstring_view::npos ? 0 : pos + 1;
}

} // namespace

std::wstring IncludeTrailingDelimiter(std::wstring_view path)
{
    std::wstring out(path);
    if (out.empty() || out.back() != PathDelim)
        out.push_back(PathDelim);
    return out;
}

std::wstring ExcludeTrailingDelimiter(std::wstring_view path)
{
    std::wstring out(path);
    if (!out.empty() && out.back() == PathDelim)
        out.pop_back();
    return out;
}

std::wstring ExtractFilePath(std::wstring_view path)
{
    return std::wstring(path.substr(0, NameStart(path)));
}

std::wstring ExtractFileDir(std::wstring_view path)
{
    std::size_t end = NameStart(path);
    // Keep the delimiter of a root ("/" or "C:\") and the drive's colon.
    if (end > 0 && path[end - 1] == PathDelim && end > 1 && path[end - 2] != L':')
        --end;
    return std::wstring(path.substr(0, end));
}

std::wstring ExtractFileName(std::wstring_view path)
{
    return std::wstring(path.substr(NameStart(path)));
}
