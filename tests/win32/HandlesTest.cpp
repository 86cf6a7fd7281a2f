// The ownership family of the Windows backend: every handle is closed once,
// no "no handle" value is ever closed, and the COM owners give back what
// they took.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/ComApartment.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/Handles.h"

namespace {

// Each handle given to RecordClose, in order; it is shared by all tests, so each one clears it
// before use.
std::vector<HANDLE> Closed;

void RecordClose(HANDLE h)
{
    Closed.push_back(h);
}

// Distinct handle values from small numbers; they are only ever closed through RecordClose.
HANDLE Fake(std::uintptr_t n)
{
    return reinterpret_cast<HANDLE>(n);
}

using TRecordedNull = TOwnedHandle<TNullIsNone<HANDLE, &RecordClose>>;
using TRecordedInvalid = TOwnedHandle<TInvalidIsNone<&RecordClose>>;

template <class TOwner>
class TOwnedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { Closed.clear(); }
};
using TOwners = ::testing::Types<TRecordedNull, TRecordedInvalid>;
TYPED_TEST_SUITE(TOwnedHandleTest, TOwners);

// Order of closing: 2 by the move assignment, 1 by Reset, 3 by Put, 4 when target leaves scope; 5
// is released and never appears.
TYPED_TEST(TOwnedHandleTest, EveryHandleIsClosedOnceWhateverPathItTakes)
{
    {
        TypeParam first(Fake(1));
        TypeParam moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
        EXPECT_TRUE(Closed.empty());

        TypeParam target(Fake(2));
        target = std::move(moved); // closes 2, holds 1
        EXPECT_EQ(Closed, std::vector<HANDLE>{Fake(2)});
        EXPECT_EQ(target.Get(), Fake(1));

        target.Reset(Fake(3));       // closes 1
        // Put closes the held handle and hands out the slot for an out-parameter; writing 4
        // through it makes target own 4.
        HANDLE* slot = target.Put(); // closes 3
        EXPECT_FALSE(target);
        *slot = Fake(4);
        EXPECT_TRUE(target);

        TypeParam released(Fake(5));
        EXPECT_EQ(released.Release(), Fake(5)); // the caller's now: never closed here
        EXPECT_FALSE(released);
    }
    EXPECT_EQ(Closed, (std::vector<HANDLE>{Fake(2), Fake(1), Fake(3), Fake(4)}));
}

// For both policies a default owner and one made from nullptr hold nothing, and moving or
// resetting them closes nothing.
TYPED_TEST(TOwnedHandleTest, EmptyOwnersCloseNothing)
{
    {
        TypeParam empty;
        EXPECT_FALSE(empty);
        TypeParam null(nullptr);
        EXPECT_FALSE(null);
        empty = std::move(null);
        empty.Reset();
    }
    EXPECT_TRUE(Closed.empty());
}

TEST(OwnedHandle, InvalidHandleValueMeansNoHandleOnlyForFileAndSearchHandles)
{
    Closed.clear();
    {
        // TInvalidIsNone takes INVALID_HANDLE_VALUE as no handle, so this owner closes nothing;
        // only the TNullIsNone owner closes it, which leaves exactly one entry.
        const TRecordedInvalid file(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(file);
        EXPECT_EQ(TRecordedInvalid().Get(), INVALID_HANDLE_VALUE); // what CreateFileW's callers test for
        // The pseudo handle of the current process has the same value and is a handle.
        const TRecordedNull process(INVALID_HANDLE_VALUE);
        EXPECT_TRUE(process);
    }
    EXPECT_EQ(Closed, std::vector<HANDLE>{INVALID_HANDLE_VALUE});
}

// The process id keeps runs in parallel apart; GetTempPathW's folder already ends in a separator.
std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId());
}

TEST(OwnedHandle, RealHandlesAreClosedWhenTheirOwnerGoes)
{
    const std::wstring path = TempPath(L"zv-owned-file-");
    {
        const TFileHandle missing(CreateFileW((path + L".missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_FALSE(missing);
        const TFileHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        // Deletion fails while the file is open with share mode 0 and succeeds after the owner's
        // scope ends, which shows the owner closed it.
        EXPECT_FALSE(DeleteFileW(path.c_str())); // held without delete sharing
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));

    const std::wstring keyPath = L"Software\\ZenqoVarkonTest\\Owned" + std::to_wstring(GetCurrentProcessId());
    EXPECT_FALSE(OpenRegKey(HKEY_CURRENT_USER, keyPath.c_str(), KEY_READ));
    {
        const TRegKey created = CreateRegKey(HKEY_CURRENT_USER, keyPath.c_str(), KEY_ALL_ACCESS);
        ASSERT_TRUE(created);
        EXPECT_TRUE(OpenRegKey(HKEY_CURRENT_USER, keyPath.c_str(), KEY_READ));
    }
    // Deleting the parent tree removes the per-process key as well.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZenqoVarkonTest"), ERROR_SUCCESS);
}

TEST(ComValues, BstrKeepsEveryCharacterAndVariantClearsWhatItHeld)
{
    // Six characters with an embedded null, which a null-terminated copy would cut at the 'a'.
    const std::wstring text(L"a\0b 游戏", 6);
    const TBstr bstr = MakeBstr(text);
    ASSERT_TRUE(bstr);
    EXPECT_EQ(SysStringLen(bstr.Get()), text.size());
    EXPECT_EQ(BstrText(bstr.Get()), text);
    EXPECT_EQ(BstrText(nullptr), L"");

    TVariant value;
    EXPECT_EQ(value.Get().vt, VT_EMPTY);
    VARIANT* slot = value.Put();
    slot->vt = VT_BSTR;
    slot->bstrVal = SysAllocString(L"held");
    EXPECT_EQ(value.Get().vt, VT_BSTR);
    EXPECT_EQ(value.Put()->vt, VT_EMPTY); // the string was freed with the clearing
}

enum class TApartment { None, SingleThreaded, MultiThreaded, Other };

// CoGetApartmentType fails when the thread has not entered COM, which is reported as None.
TApartment CurrentApartment()
{
    APTTYPE type = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return TApartment::None;
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return TApartment::SingleThreaded;
    case APTTYPE_MTA:
        return TApartment::MultiThreaded;
    default:
        return TApartment::Other;
    }
}

TEST(ComApartment, EachOwnerUndoesOnlyWhatItDid)
{
    // Each case runs on a fresh thread, so its COM state starts empty and leaves the test's own
    // thread untouched.
    std::thread([] {
        EXPECT_EQ(CurrentApartment(), TApartment::None);
        {
            const TComApartment com;
            EXPECT_TRUE(com.Entered());
            EXPECT_EQ(CurrentApartment(), TApartment::SingleThreaded);
            {
                const TComApartment ole(TApartmentUse::Ole);
                EXPECT_TRUE(ole.Entered());
            }
            EXPECT_EQ(CurrentApartment(), TApartment::SingleThreaded); // the outer owner still holds it
        }
        EXPECT_EQ(CurrentApartment(), TApartment::None);
    }).join();

    std::thread([] {
        // The thread enters the multi-threaded apartment first and undoes that itself after the
        // refused owner is gone.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            const TComApartment refused; // a thread in the multi-threaded apartment stays there
            EXPECT_FALSE(refused.Entered());
        }
        EXPECT_EQ(CurrentApartment(), TApartment::MultiThreaded);
        CoUninitialize();
    }).join();
}

} // namespace
