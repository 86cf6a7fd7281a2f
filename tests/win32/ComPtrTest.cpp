// Reference counting of the COM pointer owner.
#include <gtest/gtest.h>

#include "platform/win32/ComPtr.h"

namespace {

// An object that counts its references and never frees itself.
class TCounted final : public IUnknown {
public:
    // Starts at one for the stack object's own reference. Release never deletes, so the count can
    // be checked after every step.
    ULONG Refs = 1; // the test's own reference

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
};

TEST(ComPtr, EveryReferenceTakenIsGivenBack)
{
    TCounted object;
    {
        TComPtr<IUnknown> shared(&object);
        EXPECT_EQ(object.Refs, 2u);
        TComPtr<IUnknown> copy = shared;
        EXPECT_EQ(object.Refs, 3u);
        // Moving hands the reference over without an AddRef and leaves the source empty.
        TComPtr<IUnknown> moved = std::move(copy);
        EXPECT_EQ(object.Refs, 3u);
        EXPECT_FALSE(copy);
        // A successful As adds one reference. A failed one yields an empty pointer and leaves the
        // count alone.
        TComPtr<IUnknown> queried = shared.As<IUnknown>();
        EXPECT_EQ(object.Refs, 4u);
        TComPtr<IMalloc> missing = shared.As<IMalloc>();
        EXPECT_FALSE(missing);
        EXPECT_EQ(object.Refs, 4u);
        queried = moved; // assignment releases the old and shares the new
        EXPECT_EQ(object.Refs, 4u);
        // Reset gives back one reference, taking the count from 4 to 3.
        queried.Reset();
        EXPECT_EQ(object.Refs, 3u);
        // Adopt takes the reference added here without adding its own, so the count goes from 3 to
        // 4 by this AddRef alone.
        object.AddRef();
        TComPtr<IUnknown> adopted = TComPtr<IUnknown>::Adopt(&object);
        EXPECT_EQ(object.Refs, 4u);
        // Detach hands the reference to the caller, who must Release it.
        IUnknown* detached = adopted.Detach();
        EXPECT_EQ(detached, &object);
        detached->Release();
        EXPECT_EQ(object.Refs, 3u);
        // Put releases the held reference and returns an empty slot, taking the count from 3 to 2.
        IUnknown** slot = shared.Put();
        EXPECT_EQ(*slot, nullptr);
        EXPECT_EQ(object.Refs, 2u);
    }
    // Leaving the scope releases the one reference moved still holds, since Put emptied shared,
    // which leaves the test's own reference.
    EXPECT_EQ(object.Refs, 1u);
}

} // namespace
