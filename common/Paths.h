// Path text helpers. Folder paths in this system end with the delimiter.
#pragma once

#include <string>
#include <string_view>

#include "platform/BackendFacts.h"

// Between the parts of a path on this build's system.
inline constinit const wchar_t& PathDelim = BackendFacts.PathDelim;

// The path with one delimiter at its end (none added when one is there).
std::wstring IncludeTrailingDelimiter(std::wstring_view path);
// The path without a delimiter at its end.
std::wstring ExcludeTrailingDelimiter(std::wstring_view path);
// The folder part without its final delimiter ("C:\a\b.txt" -> "C:\a").
std::wstring ExtractFileDir(std::wstring_view path);
// The folder part with its final delimiter ("C:\a\b.txt" -> "C:\a\").
std::wstring ExtractFilePath(std::wstring_view path);
// The part after the last delimiter ("C:\a\b.txt" -> "b.txt").
std::wstring ExtractFileName(std::wstring_view path);
