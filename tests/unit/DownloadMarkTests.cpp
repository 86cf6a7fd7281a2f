// The installed copy never carries the mark the browser gave the downloaded
// file: Windows copies the mark with the file, and every start of a marked
// program from a shortcut meets the system's warning.
#include <gtest/gtest.h>

#include <string>

#include "common/Paths.h"
#include "common/uPublicUnit.h"
#include "fakes/FakePorts.h"
#include "fakes/FakeSetupPorts.h"
#include "setup/uInstall.h"

namespace {

TEST(DownloadMark, TheInstalledCopyLosesTheMarkOfTheDownloadedFile)
{
    struct TCase {
        const char* What;
        bool DownloadMarked;
        bool CopyThere;
        bool CopyMarked;
        bool MarkedAfter;
    };
    const TCase cases[] = {
        {"first start of a marked download", true, false, false, false},
        {"marked download over an older copy", true, true, false, false},
        {"unmarked download over a marked copy", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFakePorts fakes;
        TFakeShortcuts shortcuts;
        TPorts ports = fakes.Ports();
        ports.Shortcuts = &shortcuts;
        const std::wstring download = fakes.CommandLine.Path;
        for (std::wstring folder = ExtractFileDir(download); folder.size() > 1; folder = ExtractFileDir(folder))
            fakes.Files.Directories.insert(folder);
        fakes.Files.Files[download] = {'n', 'e', 'w'};
        if (c.DownloadMarked)
            fakes.Files.Marked.insert(download);
        const std::wstring copy = GetDataDir(ports) + InstalledExeName;
        if (c.CopyThere)
            fakes.Files.Files[copy] = {'o', 'l', 'd'};
        if (c.CopyMarked)
            fakes.Files.Marked.insert(copy);

        ASSERT_TRUE(InstallOnStart(ports));

        ASSERT_TRUE(fakes.Files.FileExists(copy));
        EXPECT_EQ(fakes.Files.Marked.count(copy) != 0, c.MarkedAfter);
        // The downloaded file itself is left as the browser marked it.
        EXPECT_EQ(fakes.Files.Marked.count(download) != 0, c.DownloadMarked);
    }
}

} // namespace
