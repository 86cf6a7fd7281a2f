// The diagnostics log's file on the real system: appends that other
// processes never split, the cap with one previous file, and a rotation that
// stays right while another writer rotates too.
#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SystemFixture.h"
#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using TLogFile = TSystemFixture;

TEST_F(TLogFile, TheCapMovesAFullFileAsideBeforeTheBytesThatWouldPassIt)
{
    constexpr std::uint64_t Cap = 100;
    struct TCase {
        const char* What;
        int Current;  // bytes in the log before; -1: no file
        int Previous; // bytes in the previous file before; -1: none
        int Appended;
        bool MovedAside; // the current file became the previous one
    } cases[] = {
        {"a new log", -1, -1, 10, false},
        {"up to the cap", 50, -1, 50, false},
        {"one byte past the cap", 51, -1, 50, true},
        {"an empty file takes a batch larger than the cap", 0, -1, 150, false},
        {"a full file replaces the previous one", 100, 30, 1, true},
        {"a file already past the cap", 150, 30, 1, true},
        {"a small file beside a previous one", 10, 90, 20, false},
    };
    IFileSystem& fs = *Ports.Files;
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::wstring dir = Scratch() + L"log" + std::to_wstring(serial++) + PathDelim;
        ASSERT_TRUE(fs.MakeDirectory(dir));
        const std::wstring log = dir + DiagnosticsLogName;
        const std::wstring previous = dir + PreviousDiagnosticsLogName;
        const std::string before(c.Current < 0 ? 0 : c.Current, 'c');
        const std::string older(c.Previous < 0 ? 0 : c.Previous, 'p');
        const std::string added(c.Appended, 'a');
        if (c.Current >= 0)
            WriteBytes(log, before);
        if (c.Previous >= 0)
            WriteBytes(previous, older);
        ASSERT_TRUE(fs.AppendCapped(log, added, Cap, previous));
        EXPECT_EQ(ReadBytes(log), c.MovedAside ? added : before + added);
        // The previous file: the one moved aside, else the one there before, or none.
        const std::string expected = c.MovedAside ? before : c.Previous >= 0 ? older : "(none)";
        EXPECT_EQ(fs.FileExists(previous) ? ReadBytes(previous) : std::string("(none)"), expected);
    }
}

// Lines of "<writer> <serial> <padding>\n", each of the same length.
std::string WriterLine(char writer, int serial)
{
    std::string number = std::to_string(serial);
    number.insert(0, 5 - number.size(), '0');
    return std::string(1, writer) + " " + number + " " + std::string(40, writer) + "\n";
}

// Every line of text is one of the writers' whole lines; counts them by line.
bool AllLinesWhole(const std::string& text, std::map<std::string, int>& seen)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        const std::string line = text.substr(at, end + 1 - at);
        if (line.size() != WriterLine('A', 0).size() || line.find_first_not_of(line[0], 8) != line.size() - 1)
            return false;
        ++seen[line];
        at = end + 1;
    }
    return true;
}

// Two writers append at once, each opening the file for every line as two
// processes do (a second start, the hand-over): no line is split or mixed,
// and with room enough none is lost; with a small cap each rotation moves a
// whole file aside once.
TEST_F(TLogFile, TwoWritersAtOnceNeverSplitALine)
{
    constexpr int Lines = 400;
    IFileSystem& fs = *Ports.Files;
    for (const std::uint64_t cap : {std::uint64_t{1} << 20, std::uint64_t{2048}}) {
        SCOPED_TRACE(cap);
        const std::wstring dir = Scratch() + L"two" + std::to_wstring(cap) + PathDelim;
        ASSERT_TRUE(fs.MakeDirectory(dir));
        const std::wstring log = dir + DiagnosticsLogName;
        const std::wstring previous = dir + PreviousDiagnosticsLogName;
        auto writer = [&](char name, int& failures) {
            for (int i = 0; i < Lines; ++i)
                if (!fs.AppendCapped(log, WriterLine(name, i), cap, previous))
                    ++failures;
        };
        int failuresA = 0, failuresB = 0;
        std::thread a(writer, 'A', std::ref(failuresA));
        std::thread b(writer, 'B', std::ref(failuresB));
        a.join();
        b.join();
        EXPECT_EQ(failuresA + failuresB, 0);

        std::map<std::string, int> seen;
        const std::string current = ReadBytes(log);
        EXPECT_TRUE(AllLinesWhole(current, seen));
        // Both writers may find room for one more line at the same moment.
        EXPECT_LE(current.size(), cap + 2 * WriterLine('A', 0).size());
        if (fs.FileExists(previous)) {
            const std::string older = ReadBytes(previous);
            EXPECT_TRUE(AllLinesWhole(older, seen));
            EXPECT_LE(older.size(), cap + 2 * WriterLine('A', 0).size());
        }
        for (const auto& [line, count] : seen)
            EXPECT_EQ(count, 1) << line;
        if (cap > 2 * Lines * WriterLine('A', 0).size()) {
            EXPECT_FALSE(fs.FileExists(previous));
            EXPECT_EQ(seen.size(), 2u * Lines);
        } else {
            // The two files hold the newest lines: the last line of the writer
            // that ended last is among them (the other writer may have ended
            // long before, its lines since moved out by two rotations).
            EXPECT_GE(seen.count(WriterLine('A', Lines - 1)) + seen.count(WriterLine('B', Lines - 1)), 1u);
        }
        // Nothing else is left in the folder.
        std::vector<std::wstring> names;
        for (const auto& e : fs.List(dir, L"*"))
            if (e.Name != L"." && e.Name != L"..")
                names.push_back(e.Name);
        std::sort(names.begin(), names.end());
        std::vector<std::wstring> expected{DiagnosticsLogName};
        if (fs.FileExists(previous))
            expected.insert(expected.begin(), PreviousDiagnosticsLogName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

// The backend's own log writes into the folder it is given.
TEST_F(TLogFile, TheBackendsLogWritesItsNotesToTheDataFolder)
{
    const std::wstring dir = Scratch() + L"data" + PathDelim;
    ASSERT_TRUE(Ports.Files->MakeDirectory(dir));
    Ports.Log->Note("start: version 1.2.0.0, mode normal");
    EXPECT_FALSE(Ports.Files->FileExists(dir + DiagnosticsLogName));
    Ports.Log->WriteTo(dir);
    Ports.Log->Note("install step done");
    const std::string text = ReadBytes(dir + DiagnosticsLogName);
    EXPECT_NE(text.find("Z  "), std::string::npos);
    EXPECT_LT(text.find("  start: version 1.2.0.0, mode normal\n"), text.find("  install step done\n"));
    Ports.Log->RemoveFrom(dir);
    EXPECT_FALSE(Ports.Files->FileExists(dir + DiagnosticsLogName));
}

#ifndef _WIN32
// A link planted at the log's name (a shared folder) is never written through.
TEST_F(TLogFile, ALinkAtTheLogsNameIsNotFollowed)
{
    const std::wstring dir = Scratch() + L"linked" + PathDelim;
    ASSERT_TRUE(Ports.Files->MakeDirectory(dir));
    WriteBytes(Scratch() + L"victim", "keep");
    ASSERT_EQ(::symlink(ToUtf8(Scratch() + L"victim").c_str(), ToUtf8(dir + DiagnosticsLogName).c_str()), 0);
    EXPECT_FALSE(Ports.Files->AppendCapped(dir + DiagnosticsLogName, "line\n", 100, dir + PreviousDiagnosticsLogName));
    EXPECT_EQ(ReadBytes(Scratch() + L"victim"), "keep");
}
#endif

} // namespace
