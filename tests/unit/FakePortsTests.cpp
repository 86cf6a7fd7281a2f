// The fakes keep the ports' promise: a TPorts handed out has every member set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "fakes/FakePorts.h"

namespace {

// TPorts is a row of pointers to the port interfaces, nothing else: read it as such.
static_assert(std::is_standard_layout_v<TPorts> && sizeof(TPorts) % sizeof(void*) == 0);
using TPortRow = std::array<const void*, sizeof(TPorts) / sizeof(void*)>;

TPortRow Row(const TPorts& ports)
{
    TPortRow row;
    std::memcpy(row.data(), &ports, sizeof ports);
    return row;
}

TEST(FakePorts, EveryPortIsSet)
{
    TFakePorts fakes;
    const TPortRow row = Row(fakes.Ports());
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_NE(row[i], nullptr) << "member " << i << " of TPorts (platform/Ports.h) has no fake";
    // The reading itself: an empty TPorts is all null but for the log, which
    // starts as the silent one.
    const TPortRow empty = Row(TPorts{});
    const void* silentLog = &SilentDiagnosticsLog();
    EXPECT_EQ(std::count(empty.begin(), empty.end(), silentLog), 1);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), nullptr), static_cast<std::ptrdiff_t>(empty.size()) - 1);
}

} // namespace
