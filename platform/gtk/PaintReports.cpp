/*
 * Builds a per-process report address (the scheme, a colon and 32 random hex digits), puts it into
 * the paint script, and starts an asynchronous compile of a content-filter rule list that blocks
 * every other address of the scheme. The compiled filter lives in a TRules shared with the save
 * callback through a weak pointer, so the callback may finish after this object is gone. Install
 * adds the script at once. It adds the filter at once, or while the compile runs it queues the
 * content manager in Waiting, which the callback empties. IsReport compares a URI with the exact
 * address.
 */
#include "platform/gtk/PaintReports.h"

#include <cstdio>
#include <vector>

#include "platform/gtk/GObjectOwner.h"

namespace {

// Runs in the main frame at document start; reports the frame after the
// document is parsed, once.
constexpr const char* ScriptTemplate = R"JS(
(function () {
  var report = '%s';
  function painted() {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        try { new Image().src = report; } catch (x) {}
      });
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', painted, true);
  else painted();
})();
)JS";

constexpr const char* ScriptWorld = "zv-paint";
constexpr const char* RulesIdentifier = "zv-paint-reports";

// Four g_random_int values, each printed as eight zero-padded hex digits, make 32 characters. part
// holds eight digits plus the terminator that snprintf writes.
std::string NewSecret()
{
    std::string secret;
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", g_random_int());
        secret += part;
    }
    return secret;
}

} // namespace

// State that must outlive the constructor's compile call: the filter once saved, the managers
// installed before that, the store, and the cancellable the destructor triggers.
struct TPaintReports::TRules {
    WebKitUserContentFilter* Filter = nullptr;                  // once compiled
    // Each entry keeps its own reference, so a manager installed early stays alive until the
    // callback adds the filter to it.
    std::vector<TGObjectPtr<WebKitUserContentManager>> Waiting; // installed before that
    TGObjectPtr<WebKitUserContentFilterStore> Store;
    // Created with the rules, so the destructor of TPaintReports can cancel a save still in
    // progress.
    TGObjectPtr<GCancellable> Cancel{g_cancellable_new()};

    // Filter holds the reference returned by save_finish, and it is dropped only here.
    ~TRules()
    {
        if (Filter)
            webkit_user_content_filter_unref(Filter);
    }
};

// FReport is built before FScript and the rule list, because both embed it.
TPaintReports::TPaintReports(const std::string& filterFolder)
    : FReport(std::string(Scheme) + ":" + NewSecret()), FRules(std::make_shared<TRules>())
{
    // Enough room: the two characters of %s are replaced by the address. With the 43-character
    // address ("zv-painted", a colon and 32 digits), the result is two characters shorter than the
    // buffer.
    std::vector<char> script(std::char_traits<char>::length(ScriptTemplate) + FReport.size() + 1);
    std::snprintf(script.data(), script.size(), ScriptTemplate, FReport.c_str());
    FScript = script.data();

    // Every request for the scheme is blocked, but our script's own report.
    const std::string rules = std::string(R"([{"trigger":{"url-filter":"^)") + Scheme +
                              R"(:"},"action":{"type":"block"}},{"trigger":{"url-filter":"^)" + FReport +
                              R"($","url-filter-is-case-sensitive":true},"action":{"type":"ignore-previous-rules"}}])";
    // The store keeps the compiled list in filterFolder under RulesIdentifier.
    FRules->Store =
        TGObjectPtr<WebKitUserContentFilterStore>(webkit_user_content_filter_store_new(filterFolder.c_str()));
    GBytes* source = g_bytes_new(rules.data(), rules.size());
    // The callback receives a heap-allocated weak_ptr and not this object, so it never touches a
    // destroyed TPaintReports.
    webkit_user_content_filter_store_save(
        FRules->Store.get(), RulesIdentifier, source, FRules->Cancel.get(),
        [](GObject* store, GAsyncResult* result, gpointer data) {
            // Taking ownership here frees the heap weak_ptr on every return path below.
            std::unique_ptr<std::weak_ptr<TRules>> owner(static_cast<std::weak_ptr<TRules>*>(data));
            GError* error = nullptr;
            WebKitUserContentFilter* filter =
                webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
            // A failed or cancelled compile leaves Filter null. RulesReady then stays false, and
            // the queued managers never receive the filter.
            if (error) {
                g_error_free(error);
            }
            // The lock fails once the TPaintReports, the only strong owner of TRules, is
            // destroyed.
            const std::shared_ptr<TRules> rules = owner->lock();
            if (!filter) {
                return;
            }
            if (!rules) {
                // Nobody is left to hold the compiled filter, so its reference is released here.
                webkit_user_content_filter_unref(filter);
                return;
            }
            // From here on Install adds the filter directly instead of queueing.
            rules->Filter = filter;
            for (const auto& content : rules->Waiting) {
                webkit_user_content_manager_add_filter(content.get(), filter);
            }
            // Drops the references taken in Install now that every queued manager has the filter.
            rules->Waiting.clear();
        },
        new std::weak_ptr<TRules>(FRules));
    g_bytes_unref(source);
}

TPaintReports::~TPaintReports()
{
    // Only cancels. The callback may still run afterwards, and it finds the weak_ptr expired.
    g_cancellable_cancel(FRules->Cancel.get());
}

// Can be called for several managers; the script is added to each one, and the filter is added to
// each one or queued.
void TPaintReports::Install(WebKitUserContentManager* content, bool withScript)
{
    if (withScript) {
        // Injected into the top frame only, at document start, inside the separate ScriptWorld
        // world.
        WebKitUserScript* script = webkit_user_script_new_for_world(
            FScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            ScriptWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        // The manager keeps its own reference to the script, so this one is released.
        webkit_user_script_unref(script);
    }
    if (FRules->Filter) {
        webkit_user_content_manager_add_filter(content, FRules->Filter);
    } else {
        // An added reference is stored, so the manager cannot go away before the callback adds the
        // filter.
        FRules->Waiting.push_back(
            TGObjectPtr<WebKitUserContentManager>(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))));
    }
}

bool TPaintReports::IsReport(const char* uri) const
{
    // Exact, case-sensitive comparison with the whole address. A null uri gives false.
    return uri && FReport == uri;
}

bool TPaintReports::RulesReady() const
{
    return FRules->Filter != nullptr;
}
