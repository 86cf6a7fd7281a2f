// libFuzzer entry: two version texts and two file versions. The comparison
// only ever fails with a conversion error, and then the same way in both
// directions; a version is never newer than itself, and of two versions at
// most one is newer. A file version written as a.b.c.d compares as its four
// numbers do.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/TextUtf8.h"
#include "platform/ICommandLine.h"
#include "update/uUpdate.h"

namespace {

enum class TOrder { Newer, NotNewer, Error };

TOrder Compare(const std::wstring& local, const std::wstring& remote)
{
    try {
        return IsNewerVersion(local, remote) ? TOrder::Newer : TOrder::NotNewer;
    } catch (const TConversionError&) {
        return TOrder::Error;
    }
}

class TVersionOnly final : public ICommandLine {
public:
    explicit TVersionOnly(TFileVersion version) : FVersion(version) {}
    std::wstring ExecutablePath() const override { return L"/opt/vk"; }
    std::vector<std::wstring> Arguments() const override { return {}; }
    std::optional<TFileVersion> ExecutableVersion() const override { return FVersion; }

private:
    TFileVersion FVersion;
};

std::wstring VersionText(TFileVersion version)
{
    TVersionOnly commandLine(version);
    TPorts ports;
    ports.CommandLine = &commandLine;
    return GetFileVersionString(ports);
}

auto Numbers(TFileVersion v)
{
    return std::make_tuple(v.Ms >> 16, v.Ms & 0xFFFF, v.Ls >> 16, v.Ls & 0xFFFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const TFileVersion x{input.ConsumeIntegral<std::uint32_t>(), input.ConsumeIntegral<std::uint32_t>()};
    const TFileVersion y{input.ConsumeIntegral<std::uint32_t>(), input.ConsumeIntegral<std::uint32_t>()};
    const std::wstring a = FromUtf8(input.ConsumeRandomLengthString(100));
    const std::wstring b = FromUtf8(input.ConsumeRemainingBytesAsString());

    const TOrder ab = Compare(a, b);
    const TOrder ba = Compare(b, a);
    if ((ab == TOrder::Error) != (ba == TOrder::Error))
        __builtin_trap(); // the same components are reached either way
    if (ab == TOrder::Newer && ba == TOrder::Newer)
        __builtin_trap();
    if (Compare(a, a) == TOrder::Newer)
        __builtin_trap();

    const std::wstring tx = VersionText(x);
    const std::wstring ty = VersionText(y);
    if (Compare(tx, ty) != (Numbers(x) < Numbers(y) ? TOrder::Newer : TOrder::NotNewer))
        __builtin_trap(); // numbers, not text
    // A version document's value may carry blanks before its components.
    if (Compare(tx, L" " + ty) != Compare(tx, ty))
        __builtin_trap();
    return 0;
}
