// Owners for GLib-allocated things: one reference of a GObject, one g_malloc'd
// block, a GError, a GBytes, a main context, an attached source, and a std::function
// handed to a GLib callback.
#pragma once

#include <glib-object.h>

#include <functional>
#include <memory>
#include <utility>

// Holds one reference of a GObject (released with g_object_unref).
template <typename T>
class TGObjectPtr {
public:
    TGObjectPtr() = default;
    // Takes over a reference the caller owns (a *_new result, or a ref_sink'd one).
    explicit TGObjectPtr(T* adopted) : FObject(adopted) {}
    TGObjectPtr(const TGObjectPtr& other) : FObject(other.FObject)
    {
        if (FObject)
            g_object_ref(FObject);
    }
    TGObjectPtr(TGObjectPtr&& other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
    TGObjectPtr& operator=(TGObjectPtr other) noexcept
    {
        std::swap(FObject, other.FObject);
        return *this;
    }
    ~TGObjectPtr()
    {
        if (FObject)
            g_object_unref(FObject);
    }

    // Adds a reference to an object the caller does not own (sinking a floating one).
    static TGObjectPtr Share(T* object)
    {
        if (object)
            g_object_ref_sink(object);
        return TGObjectPtr(object);
    }

    T* get() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }
    void reset() { TGObjectPtr().swap(*this); }
    void swap(TGObjectPtr& other) noexcept { std::swap(FObject, other.FObject); }

private:
    T* FObject = nullptr;
};

struct TGFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
// A string or block allocated by GLib.
using TGCharPtr = std::unique_ptr<char, TGFreeDeleter>;

struct TGErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using TGErrorPtr = std::unique_ptr<GError, TGErrorDeleter>;

struct TGBytesDeleter {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using TGBytesPtr = std::unique_ptr<GBytes, TGBytesDeleter>;

struct TGMainContextDeleter {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
using TGMainContextPtr = std::unique_ptr<GMainContext, TGMainContextDeleter>;

// A source attached to a context: destroyed (its callback never runs again) and released.
struct TGSourceDeleter {
    void operator()(GSource* source) const
    {
        g_source_destroy(source);
        g_source_unref(source);
    }
};
using TGSourcePtr = std::unique_ptr<GSource, TGSourceDeleter>;

// A std::function owned by a GLib source or signal: passed as user data with
// DestroyClosure as its destroy notifier.
using TClosure = std::function<void()>;

inline gpointer ReleaseClosure(TClosure closure)
{
    return std::make_unique<TClosure>(std::move(closure)).release();
}

inline void DestroyClosure(gpointer data)
{
    std::unique_ptr<TClosure> owned(static_cast<TClosure*>(data));
}

// Runs the closure once from the default main context at the given priority.
inline guint PostToMainLoop(TClosure closure, gint priority = G_PRIORITY_DEFAULT)
{
    return g_idle_add_full(
        priority,
        [](gpointer data) -> gboolean {
            (*static_cast<TClosure*>(data))();
            return G_SOURCE_REMOVE;
        },
        ReleaseClosure(std::move(closure)), DestroyClosure);
}
