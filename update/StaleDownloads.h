// The downloads of a new version beside the running program, by name:
// "<program>_update.exe.~<process id>.download" while it is written and
// checked, and the file writer's temporaries of that name on the way
// ("<download>.~<process id>.<serial>.<number>", common/TemporaryNames.h).
// Nothing else in the folder (a Downloads folder, a desktop) is ours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ports.h"

// The name a download is written to before it is checked, beside exePath.
std::wstring DownloadName(const std::wstring& exePath, std::uint32_t processId);

// The ids of the processes that wrote entryName when it is a download of the
// program exeName or a writer's temporary of one (the download's own id
// first); nothing for any other name. Matched character for character, the
// program's name compared without regard to ASCII letter case where the
// system's names are (ignoreCase).
std::optional<std::vector<std::uint32_t>> DownloadWriters(std::wstring_view exeName, std::wstring_view entryName,
                                                          bool ignoreCase);

// Removes the downloads (and their writers' temporaries) that earlier runs
// left when they ended before the file was checked and named; those of a
// process that still runs are its own business.
void RemoveStaleDownloads(const TPorts& ports, const std::wstring& exePath);
