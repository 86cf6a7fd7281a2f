// One value of an INI file's bytes, read and written with the rules of the
// system's profile functions (see IProfile). Both backends' profiles use
// these between reading the file and replacing it.
#pragma once

#include <optional>
#include <string>

// The value of section/key in the file's bytes (nothing: no file), else the
// default without its trailing blanks; cut to bufferChars - 1 characters.
std::wstring ReadProfileValue(std::optional<std::string> fileBytes, const std::wstring& section,
                              const std::wstring& key, const std::wstring& defaultValue, int bufferChars);
// The value found in a file (UTF-8), else the default without its trailing
// blanks; cut to bufferChars - 1 characters.
std::wstring ProfileValueOrDefault(const std::optional<std::string>& found, const std::wstring& defaultValue,
                                   int bufferChars);
// The file's bytes with section/key set to value (a new file when fileBytes
// is empty). Every other line is kept as it was.
std::string WriteProfileValue(std::string fileBytes, const std::wstring& section, const std::wstring& key,
                              const std::wstring& value);
