// Names of the temporaries that replace a file in one step: a new file
// "<name>.~<process id>.<anything>" is written beside the file, then renamed
// over it. A process killed in between leaves its temporary; the id in the
// name tells whether its writer still runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The writer's process id when entryName is a temporary of fileName (both
// without folder); ignoreCase compares the file name without regard to ASCII
// letter case (Windows).
std::optional<std::uint32_t> TemporaryOwner(std::wstring_view fileName, std::wstring_view entryName, bool ignoreCase);
