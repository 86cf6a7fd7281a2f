/*
 * Tests the settings-file port against real files in the fixture's scratch folder. Reads of absent
 * keys return the default, and every result is cut to the buffer size passed in. Writes create the
 * file or replace a key while keeping the other sections readable, even in damaged, huge or UTF-16
 * files. A write also sweeps up temporaries left by writers whose process has ended. The
 * popup-history helpers trim and search the stored comma list. Entries, Utf16 and Garbage build
 * the inputs each case compares against.
 */
#include <random>
#include <string>

#include "SystemFixture.h"
#include "common/TextUtf8.h"
#include "common/uSettingsFile.h"
#include "platform/IProfile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;
using TProfile = TSystemFixture;

// A comma-terminated run of n consecutive numbers from first, e.g. Entries(10, 3) gives
// "10,11,12,"; from 100000 each entry takes 7 characters, so 40 of them make 280.
std::wstring Entries(int first, int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += std::to_wstring(first + i) + L",";
    return text;
}

TEST_F(TProfile, ReadsWritesAndKeepsTheRestOfTheFile)
{
    IProfile& profile = *Ports.Profile;
    const std::wstring file = Scratch() + L"lander.ini";

    // Missing file: the default, cut to the buffer.
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), L"");
    // A buffer of 4 holds 3 characters plus the terminator, so "abcdef" comes back as "abc";
    // likewise 260 yields at most 259.
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"abcdef", 4), L"abc");
    // Reading alone never creates the file.
    EXPECT_FALSE(Ports.Files->FileExists(file));

    // First write creates the file, as ASCII text; names match without regard to case.
    ASSERT_TRUE(profile.WriteString(file, L"Operate", L"AutoRun", L"1"));
    EXPECT_EQ(ReadBytes(file), "[Operate]\r\nAutoRun=1\r\n");
    EXPECT_EQ(profile.ReadString(file, L"OPERATE", L"autorun", L"", 260), L"1");
    ASSERT_TRUE(profile.WriteString(file, L"History", L"PopupList", L"12,"));
    // The names differ only in case, so the existing key is replaced rather than a second one
    // added.
    ASSERT_TRUE(profile.WriteString(file, L"operate", L"AUTORUN", L"0")); // replaces
    EXPECT_EQ(profile.ReadString(file, L"Operate", L"AutoRun", L"", 260), L"0");
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), L"12,");

    // A long value comes back cut to the buffer.
    const std::wstring longValue = Entries(100000, 40); // 280 characters
    ASSERT_TRUE(profile.WriteString(file, L"History", L"PopupList", longValue));
    // 280 characters through a 260 buffer give the first 259; the 2048 read below shows the whole
    // value was stored.
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), longValue.substr(0, 259));
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 2048), longValue);
    EXPECT_EQ(profile.ReadString(file, L"Operate", L"AutoRun", L"", 260), L"0");
}

// UTF-16 text with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian)
{
    // Only ASCII input gives valid UTF-16 here: little-endian writes each byte then a zero,
    // big-endian a zero then the byte, after the matching mark.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(bigEndian ? '\0' : c);
        out.push_back(bigEndian ? c : '\0');
    }
    return out;
}

std::string Garbage(std::size_t size)
{
    // A fixed seed makes the same bytes every run, so a failing case can be repeated.
    std::mt19937 random(17);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Hand-written, damaged and hostile files: never a crash, and a write keeps
// every key that could be read before it.
TEST_F(TProfile, HandWrittenDamagedAndHostileFiles)
{
    IProfile& profile = *Ports.Profile;
    // The three keys that the cases built around them must still read back after the writes.
    const std::string keys = "[Operate]\r\nAutoRun=1\r\n[History]\r\nPopupList=3,4,\r\n[Other]\r\nk=v\r\n";
    struct TCase {
        const char* What;
        std::string Content;
        std::wstring Expected; // History / PopupList
    };
    const TCase cases[] = {
        {"CRLF, blanks around names and values, no final newline",
         "[Operate]\r\nAutoRun=1\r\n  [ history ]  \r\n  popuplist  =  12,7,  \r\n[Other]\r\nk=v", L"12,7,"},
        {"LF, quoted value", "[History]\nPopupList=\"5,6,\"\n", L"5,6,"},
        {"garbage lines", "; note\n\xff\xfe garbage\n=\n[\n]]]\n[History]\nno equals sign\nPopupList=3,\n", L"3,"},
        {"NUL bytes", "[History]\nx=\0\0\nPopupList=4,\n\0\0\0"s, L"4,"},
        {"section missing", "[Historyx]\nPopupList=1,\n", L""},
        {"first of two keys", "[History]\nPopupList=8,\nPopupList=9,\n", L"8,"},
        {"10 MB line", "[History]\nPopupList=2,\nbig=" + std::string(10 * 1024 * 1024, 'a') + "\n", L"2,"},
        {"50 MB of lines after the keys",
         keys +
             [] {
                 std::string lines;
                 // 50u << 20 is 52,428,800 bytes, filled with 11-byte lines.
                 while (lines.size() < (50u << 20))
                     lines += "key=value\r\n";
                 return lines;
             }(),
         L"3,4,"},
        {"8 MB of lines ended by CR only before the keys",
         [] {
             std::string lines;
             while (lines.size() < (8u << 20))
                 lines += "key=value\r";
             return lines;
         }() +
             "\r" + keys,
         L"3,4,"},
        {"binary garbage around the keys", Garbage(1 << 20) + "\r\n" + keys + Garbage(1 << 20), L"3,4,"},
        {"binary garbage only", Garbage(1 << 20), L""},
        {"no line ends at all", "[History]PopupList=1," + std::string(1 << 20, 'x'), L""},
        {"UTF-16 with its mark", Utf16(keys, false), L"3,4,"},
        {"UTF-16 big-endian with its mark", Utf16(keys, true), L"3,4,"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + keys, L"3,4,"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets its own file so a leftover from one cannot affect the next.
        const std::wstring file = Scratch() + L"case" + std::to_wstring(n++) + L".ini";
        WriteBytes(file, c.Content);
        EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), c.Expected);
        // Read before any write, with "-" as default, so a key that was absent must stay absent
        // and a readable one must keep its value.
        const std::wstring other = profile.ReadString(file, L"Other", L"k", L"-", 260);
        const std::wstring autoRun = profile.ReadString(file, L"Operate", L"AutoRun", L"-", 260);
        // A write keeps the other sections and keys readable.
        ASSERT_TRUE(profile.WriteString(file, L"History", L"PopupList", L"99,"));
        EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), L"99,");
        EXPECT_EQ(profile.ReadString(file, L"Other", L"k", L"-", 260), other);
        EXPECT_EQ(profile.ReadString(file, L"Operate", L"AutoRun", L"-", 260), autoRun);
        // The second write reads the file the first write produced, checking that it is still
        // parseable.
        ASSERT_TRUE(profile.WriteString(file, L"Operate", L"AutoRun", L"0"));
        EXPECT_EQ(profile.ReadString(file, L"Operate", L"AutoRun", L"", 260), L"0");
        EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), L"99,");
        EXPECT_EQ(profile.ReadString(file, L"Other", L"k", L"-", 260), other);
        Ports.Files->RemoveFile(file);
    }
}

// A writer killed between writing its temporary and renaming it leaves the
// temporary; the next write removes those whose process no longer runs.
TEST_F(TProfile, TemporariesOfWritersThatNoLongerRunAreRemovedBeforeTheNextWrite)
{
    const std::wstring file = Scratch() + L"lander.ini";
    const std::wstring dead = L"2147483646"; // beyond any process id in use
#ifdef _WIN32
    const std::wstring own = std::to_wstring(GetCurrentProcessId());
#else
    const std::wstring own = std::to_wstring(getpid());
#endif
    // Only temporaries named after lander.ini with a numeric id of a process that is not running
    // are expected to go; the running test's own id, a non-numeric id and another file's temporary
    // stay.
    struct TCase {
        std::wstring Name;
        bool Stays;
    } cases[] = {
        {L"lander.ini.~" + dead + L".0.12345", false},
        {L"lander.ini.~" + dead + L".7", false},
        {L"lander.ini.~" + own + L".0.12345", true}, // a writer that still runs
        {L"lander.ini.~abc.0", true},
        {L"lander.ini.bak", true},
        {L"other.ini.~" + dead + L".0.1", true},
    };
    for (const auto& c : cases)
        WriteBytes(Scratch() + c.Name, std::string(20000, 'x'));
    // One write is enough to trigger the sweep.
    ASSERT_TRUE(Ports.Profile->WriteString(file, L"Operate", L"AutoRun", L"1"));
    for (const auto& c : cases)
        EXPECT_EQ(Ports.Files->FileExists(Scratch() + c.Name), c.Stays) << ToUtf8(c.Name);
}

TEST_F(TProfile, AnnouncementHistoryOnTheRealProfile)
{
    IProfile& profile = *Ports.Profile;
    const std::wstring file = Scratch() + L"lander.ini";
    // No settings file: nothing is in the history; adding 12 creates the file.
    EXPECT_FALSE(IsPopupInHistory(profile, file, 12));
    AddPopupToHistory(profile, file, 12);
    EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 260), L"12,");

    struct TCase {
        std::wstring Stored;
        std::int32_t Add;
        std::wstring After;
    };
    // The long lists match dropping their first 100 characters plus the rest of the entry those
    // end in: 51 five-character entries lose 20 whole ones and 1020, leaving 1021..1050; 84
    // three-character entries lose 33 and 43, leaving 44..93.
    const TCase cases[] = {
        {L"12,", 7, L"12,7,"},
        {L"12,7,", 7, L"12,7,7,"},
        {Entries(1000, 50), 1050, Entries(1021, 30)},
        {Entries(10, 83), 93, Entries(44, 50)},
        {Entries(100000, 40), 5, Entries(100015, 22) + L"5,"}, // read cut to 259, then trimmed
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(profile.WriteString(file, L"History", L"PopupList", c.Stored));
        AddPopupToHistory(profile, file, c.Add);
        // A 2048 buffer so the stored result is not cut by the check itself.
        EXPECT_EQ(profile.ReadString(file, L"History", L"PopupList", L"", 2048), c.After) << c.Stored.size();
    }

    struct TFind {
        std::wstring Stored;
        std::int32_t Id;
        bool Found;
    };
    // Matches are whole entries: 1 and 2 are not found inside 12, a missing final comma still
    // finds 7, and a space before 7 stops the match.
    const TFind finds[] = {
        {L"12,7,", 7, true},
        {L"12,7,", 12, true},
        {L"12,7,", 1, false},
        {L"12,7,", 2, false},
        {L"12,7", 7, true},
        {L"12, 7,", 7, false},
        {L"-2147483648,", INT32_MIN, true},
    };
    for (const auto& f : finds) {
        ASSERT_TRUE(profile.WriteString(file, L"History", L"PopupList", f.Stored));
        EXPECT_EQ(IsPopupInHistory(profile, file, f.Id), f.Found) << f.Id;
    }
}

} // namespace
