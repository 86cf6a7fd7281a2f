/*
 * Runs a script in a script world of its own that gathers each matching non-empty text input's
 * type, name and value into one flat array. ToSnapshot reads that array back three items at a time
 * into TPageInputs. ReadPageInputs moves the callback to the heap and passes it to WebKit as the
 * async user data. ReadFinished takes it back and calls it once, either with the snapshot or with
 * nothing.
 */
#include "platform/gtk/PageInputs.h"

#include "platform/gtk/GObjectOwner.h"
#include "platform/gtk/GtkText.h"

namespace {

constexpr const char* CaptureWorld = "zvCapture";

constexpr const char* ReadInputsScript = R"JS(
(function () {
  var out = [];
  var inputs = document.getElementsByTagName('input');
  for (var i = 0; i < inputs.length; i++) {
    var e = inputs[i];
    var type = String(e.type);
    var name = String(e.getAttribute('name'));
    if (type.toUpperCase() === 'TEXT' && (name === 'username' || name === 'loginexeaccount') && e.value)
      out.push(type, name, String(e.value));
  }
  return out;
})();
)JS";

using TDone = std::function<void(std::optional<TPageInputs>)>;

std::optional<TPageInputs> ToSnapshot(JSCValue* value)
{
    // A failed evaluation gives a null value, and a result that is not an array is also read as
    // nothing.
    if (!value || !jsc_value_is_array(value))
        return std::nullopt;
    TGObjectPtr<JSCValue> lengthValue(jsc_value_object_get_property(value, "length"));
    const int length = jsc_value_to_int32(lengthValue.get());
    auto text = [value](int index) {
        TGObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(index)));
        TGCharPtr utf8(jsc_value_to_string(item.get()));
        return FromGtkText(utf8.get());
    };
    TPageInputs page;
    // Only whole triples are taken: a length of 7 gives two inputs and drops the lone last item.
    // An empty array gives a page with no inputs, not nothing.
    for (int i = 0; i + 2 < length; i += 3)
        page.Inputs.push_back({text(i), text(i + 1), text(i + 2)});
    return page;
}

void ReadFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    // The unique_ptr frees the heap callback once it has run.
    std::unique_ptr<TDone> done(static_cast<TDone*>(data));
    GError* error = nullptr;
    TGObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
    // The error itself is dropped; the missing value alone tells done that the read failed.
    g_clear_error(&error);
    (*done)(ToSnapshot(value.get()));
}

} // namespace

void ReadPageInputs(WebKitWebView* view, TDone done)
{
    // A length of -1 means the script is NUL-terminated. The release hands ownership of the
    // callback to ReadFinished.
    webkit_web_view_evaluate_javascript(view, ReadInputsScript, -1, CaptureWorld, nullptr, nullptr, ReadFinished,
                                        std::make_unique<TDone>(std::move(done)).release());
}
