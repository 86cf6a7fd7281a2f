// The fakes keep the ports' promise: a TPorts handed out has every member set.
#include <gtest/gtest.h>

#include <array>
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
    // The reading itself: an empty TPorts is all null.
    for (const void* port : Row(TPorts{}))
        EXPECT_EQ(port, nullptr);
}

} // namespace
