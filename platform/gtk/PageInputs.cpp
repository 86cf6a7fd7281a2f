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

using TDone = std::function<void(std::shared_ptr<IHtmlDocument>)>;

std::shared_ptr<IHtmlDocument> ToSnapshot(JSCValue* value)
{
    if (!value || !jsc_value_is_array(value))
        return nullptr;
    TGObjectPtr<JSCValue> lengthValue(jsc_value_object_get_property(value, "length"));
    const int length = jsc_value_to_int32(lengthValue.get());
    auto text = [value](int index) {
        TGObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(index)));
        TGCharPtr utf8(jsc_value_to_string(item.get()));
        return FromGtkText(utf8.get());
    };
    std::vector<THtmlInputElement> inputs;
    for (int i = 0; i + 2 < length; i += 3) inputs.push_back({text(i), text(i + 1), text(i + 2)});
    return std::make_shared<TInputSnapshot>(std::move(inputs));
}

void ReadFinished(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<TDone> done(static_cast<TDone*>(data));
    GError* error = nullptr;
    TGObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
    g_clear_error(&error);
    (*done)(ToSnapshot(value.get()));
}

} // namespace

std::shared_ptr<TInputSnapshot> TInputSnapshot::Unanswered()
{
    auto snapshot = std::make_shared<TInputSnapshot>();
    snapshot->FAnswered = false;
    return snapshot;
}

std::optional<THtmlInputElement> TInputSnapshot::InputElement(int index) const
{
    if (index < 0 || index >= ElementCount())
        return std::nullopt;
    return FInputs[static_cast<std::size_t>(index)];
}

void ReadPageInputs(WebKitWebView* view, TDone done)
{
    webkit_web_view_evaluate_javascript(view, ReadInputsScript, -1, CaptureWorld, nullptr, nullptr, ReadFinished,
                                        std::make_unique<TDone>(std::move(done)).release());
}
