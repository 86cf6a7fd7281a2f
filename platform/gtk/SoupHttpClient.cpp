#include "platform/gtk/SoupHttpClient.h"

#include <libsoup/soup.h>

#include <array>
#include <optional>
#include <span>

#include "common/TextUtf8.h"
#include "platform/gtk/ChunkedBody.h"
#include "platform/gtk/EnvironmentProxy.h"
#include "platform/gtk/GObjectOwner.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto CheckInterval = 250ms; // how often the limits are looked at
constexpr auto WatchInterval = 1s;    // longest time the watch goes unasked

// Makes a context the thread-default one while it lives.
class TThreadDefault {
public:
    explicit TThreadDefault(GMainContext* context) : FContext(context) { g_main_context_push_thread_default(context); }
    ~TThreadDefault() { g_main_context_pop_thread_default(FContext); }
    TThreadDefault(const TThreadDefault&) = delete;
    TThreadDefault& operator=(const TThreadDefault&) = delete;

private:
    GMainContext* FContext;
};

// A signal handler of an object, disconnected when this ends.
class TSignalConnection {
public:
    TSignalConnection(gpointer object, const char* signal, GCallback handler, gpointer data)
        : FObject(object), FId(g_signal_connect(object, signal, handler, data))
    {}
    ~TSignalConnection() { g_signal_handler_disconnect(FObject, FId); }
    TSignalConnection(const TSignalConnection&) = delete;
    TSignalConnection& operator=(const TSignalConnection&) = delete;

private:
    gpointer FObject;
    gulong FId;
};

bool IsHttpAddress(const std::string& address)
{
    const TGCharPtr scheme(g_uri_parse_scheme(address.c_str()));
    return scheme && (g_ascii_strcasecmp(scheme.get(), "http") == 0 || g_ascii_strcasecmp(scheme.get(), "https") == 0);
}

// One GET, from sending the request to the last byte or the first failure.
// Every callback it registers ends before Run returns: it waits for each
// outstanding operation, cancelled or not, to report back.
class TSoupTransfer {
public:
    TSoupTransfer(SoupSession* session, GMainContext* context, const THttpLimits& limits, const THttpWatch& watch,
                  const THttpValidators& known)
        : FSession(session), FContext(context), FLimits(limits), FWatch(watch), FKnown(known)
    {}

    THttpResult Run(const std::string& address)
    {
        THttpResult result;
        FMessage = TGObjectPtr<SoupMessage>(soup_message_new(SOUP_METHOD_GET, address.c_str()));
        if (!FMessage) {
            result.Error = L"not a valid address";
            return result;
        }
        SoupMessage* message = FMessage.get();
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
        SoupMessageHeaders* request = soup_message_get_request_headers(message);
        soup_message_headers_replace(request, "Accept", "text/html, */*");
        // A value that would end the header is never sent.
        const auto condition = [&](const char* name, const std::wstring& value) {
            if (!value.empty() && value.find_first_of(L"\r\n") == std::wstring::npos)
                soup_message_headers_replace(request, name, ToUtf8(value).c_str());
        };
        condition("If-None-Match", FKnown.ETag);
        condition("If-Modified-Since", FKnown.LastModified);
        TSignalConnection connected(message, "network-event", G_CALLBACK(&OnNetworkEvent), this);
        TSignalConnection wrote(message, "wrote-headers", G_CALLBACK(&OnWroteHeaders), this);

        TGSourcePtr checks(g_timeout_source_new(static_cast<guint>(CheckInterval.count())));
        g_source_set_callback(checks.get(), &OnCheck, this, nullptr);
        g_source_attach(checks.get(), FContext);

        FStarted = FLastByte = FLastWatch = TClock::now();
        FPending = true;
        soup_session_send_async(FSession, message, G_PRIORITY_DEFAULT, FCancel.get(), &OnSent, this);
        while (FPending || !FFinished)
            g_main_context_iteration(FContext, TRUE);
        checks.reset();
        if (FWholeBeyondLibrary)
            g_cancellable_cancel(FCancel.get());
        if (FStream) {
            // At the end of the body this is at once; after a failure (or a
            // chunked body read past the library) the cancelled cancellable
            // keeps it from reading what is left.
            g_input_stream_close(FStream.get(), FCancel.get(), nullptr);
            FStream.reset();
        }

        result.Status = FStatus;
        result.Validators = FValidators;
        result.AnnouncedLength = FAnnouncedLength;
        if (FFailure.empty()) {
            result.Ok = true;
            result.Body = std::move(FBody);
        } else {
            result.Error = FFailure;
        }
        return result;
    }

private:
    SoupSession* FSession;
    GMainContext* FContext;
    const THttpLimits& FLimits;
    const THttpWatch& FWatch;
    const THttpValidators& FKnown;
    THttpValidators FValidators;
    std::optional<std::uint64_t> FAnnouncedLength;
    TGObjectPtr<GCancellable> FCancel{g_cancellable_new()};
    TGObjectPtr<SoupMessage> FMessage;
    TGObjectPtr<GInputStream> FStream;
    std::array<std::uint8_t, 16 * 1024> FChunk{};
    std::vector<std::uint8_t> FBody;
    std::uint64_t FAnnounced = 0;
    bool FLengthDeclared = false;    // the answer named its length (Content-Length)
    GInputStream* FChunks = nullptr; // a chunked answer's bytes under the library's decoder (owned by FStream)
    TChunkedBody FDecoder;
    bool FWholeBeyondLibrary = false; // read whole through FChunks, past the library's own reading
    int FStatus = 0;
    bool FConnected = false;
    bool FPending = false;  // an asynchronous call has yet to report back
    bool FFinished = false; // the last byte arrived, or the request failed
    std::wstring FFailure;
    TClock::time_point FStarted, FLastByte, FLastWatch;

    void Fail(const std::wstring& why)
    {
        if (FFinished)
            return;
        FFailure = why;
        FFinished = true;
        g_cancellable_cancel(FCancel.get());
    }

    void FailWith(GError* error)
    {
        const TGErrorPtr owned(error);
        Fail(FromUtf8(error ? error->message : "the transfer failed"));
    }

    bool AskWatch()
    {
        FLastWatch = TClock::now();
        if (FWatch && !FWatch(FBody.size(), FAnnounced)) {
            Fail(L"cancelled");
            return false;
        }
        return true;
    }

    void ReadNext()
    {
        FPending = true;
        g_input_stream_read_async(FChunks ? FChunks : FStream.get(), FChunk.data(), FChunk.size(), G_PRIORITY_DEFAULT,
                                  FCancel.get(), &OnRead, this);
    }

    // Under the body stream that the library hands out lies its decoder of
    // the transfer coding, and under that the connection's bytes as they came
    // (the rest of the answer after its headers). Null when the layers are not
    // those.
    static GInputStream* ChunkedLayer(GInputStream* body)
    {
        if (!G_IS_FILTER_INPUT_STREAM(body))
            return nullptr;
        GInputStream* decoder = g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(body));
        if (!G_IS_FILTER_INPUT_STREAM(decoder) || g_strcmp0(G_OBJECT_TYPE_NAME(decoder), "SoupBodyInputStream") != 0)
            return nullptr;
        GInputStream* raw = g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(decoder));
        return G_IS_POLLABLE_INPUT_STREAM(raw) ? raw : nullptr;
    }

    // Bytes of a chunked answer: the data goes to the body; the answer is
    // whole only once its last chunk came.
    void ReadChunks(std::size_t count)
    {
        const std::size_t before = FBody.size();
        const TChunkedBody::TState state =
            count == 0 ? FDecoder.State() : FDecoder.Feed(std::span(FChunk.data(), count), FBody);
        if (state == TChunkedBody::TState::Malformed)
            return Fail(L"the chunks of the answer are malformed");
        if (FBody.size() > FLimits.MaxBodyBytes)
            return Fail(L"the answer is too large");
        if (state == TChunkedBody::TState::Whole) {
            // The library's own reading stops short of what was read here:
            // its end is cut off rather than waited for.
            FFinished = true;
            FWholeBeyondLibrary = true;
            return;
        }
        if (count == 0)
            return Fail(L"the answer ended before its last chunk");
        if (FBody.size() > before)
            FLastByte = TClock::now();
        if (AskWatch())
            ReadNext();
    }

    void Sent(GAsyncResult* outcome)
    {
        FPending = false;
        GError* error = nullptr;
        FStream = TGObjectPtr<GInputStream>(soup_session_send_finish(FSession, outcome, &error));
        if (!FStream)
            return FailWith(error);
        FConnected = true;
        FStatus = static_cast<int>(soup_message_get_status(FMessage.get()));
        SoupMessageHeaders* headers = soup_message_get_response_headers(FMessage.get());
        const auto header = [&](const char* name) {
            const char* value = soup_message_headers_get_one(headers, name);
            return value != nullptr ? FromUtf8(value) : std::wstring();
        };
        FValidators = THttpValidators{header("ETag"), header("Last-Modified")};
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
            FAnnouncedLength = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
        if (FFinished)
            return;
        if (FStatus < 200 || FStatus > 299)
            return Fail(L"HTTP status " + std::to_wstring(FStatus));
        switch (soup_message_headers_get_encoding(headers)) {
        case SOUP_ENCODING_CONTENT_LENGTH:
            FAnnounced = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
            FLengthDeclared = true;
            break;
        case SOUP_ENCODING_CHUNKED:
            // The library ends such a body at the end of the connection as if
            // the last chunk had come: its chunks are read here instead.
            FChunks = ChunkedLayer(FStream.get());
            if (!FChunks)
                return Fail(L"a chunked answer that cannot be checked");
            break;
        default:
            break;
        }
        if (FAnnounced > FLimits.MaxBodyBytes)
            return Fail(L"the answer is too large");
        if (AskWatch())
            ReadNext();
    }

    void Read(GAsyncResult* outcome)
    {
        FPending = false;
        GError* error = nullptr;
        const gssize count = g_input_stream_read_finish(FChunks ? FChunks : FStream.get(), outcome, &error);
        if (count < 0)
            return FailWith(error);
        if (FFinished)
            return;
        if (FChunks)
            return ReadChunks(static_cast<std::size_t>(count));
        if (count == 0) {
            // The library takes the end of the connection for the end of an
            // answer that closes it, however much of it came.
            if (FLengthDeclared && FBody.size() != FAnnounced)
                return Fail(L"the answer ended before its declared length");
            FFinished = true;
            return;
        }
        if (FBody.size() + static_cast<std::size_t>(count) > FLimits.MaxBodyBytes)
            return Fail(L"the answer is too large");
        FBody.insert(FBody.end(), FChunk.begin(), FChunk.begin() + count);
        FLastByte = TClock::now();
        if (AskWatch())
            ReadNext();
    }

    void Check()
    {
        const auto now = TClock::now();
        if (!FConnected && now - FStarted > FLimits.ConnectTimeout)
            return Fail(L"the connection timed out");
        if (FLimits.TotalTimeout.count() > 0 && now - FStarted > FLimits.TotalTimeout)
            return Fail(L"the request timed out");
        if (FLimits.StallTimeout.count() > 0 && now - FLastByte > FLimits.StallTimeout)
            return Fail(L"the transfer stalled");
        if (now - FLastWatch >= WatchInterval)
            AskWatch();
    }

    static void OnSent(GObject*, GAsyncResult* outcome, gpointer self)
    {
        static_cast<TSoupTransfer*>(self)->Sent(outcome);
    }
    static void OnRead(GObject*, GAsyncResult* outcome, gpointer self)
    {
        static_cast<TSoupTransfer*>(self)->Read(outcome);
    }
    static gboolean OnCheck(gpointer self)
    {
        auto* transfer = static_cast<TSoupTransfer*>(self);
        if (!transfer->FFinished)
            transfer->Check();
        return G_SOURCE_CONTINUE;
    }
    // The connection (with its proxy and TLS handshake) is up.
    static void OnNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer self)
    {
        if (event == G_SOCKET_CLIENT_COMPLETE)
            static_cast<TSoupTransfer*>(self)->FConnected = true;
    }
    // The request went out, on a new connection or a kept one.
    static void OnWroteHeaders(SoupMessage*, gpointer self) { static_cast<TSoupTransfer*>(self)->FConnected = true; }
};

class TSoupSession final : public IHttpSession {
public:
    TSoupSession()
    {
        const TThreadDefault current(FContext.get());
        FSession = TGObjectPtr<SoupSession>(soup_session_new_with_options(
            "user-agent", "Mozilla/3.0 (compatible; Indy Library)", "timeout", 0u, nullptr));
        // The answer as the server sends it: no Accept-Encoding goes out.
        soup_session_remove_feature_by_type(FSession.get(), SOUP_TYPE_CONTENT_DECODER);
        const TGObjectPtr<SoupCookieJar> cookies(soup_cookie_jar_new()); // kept in memory, for this session
        soup_session_add_feature(FSession.get(), SOUP_SESSION_FEATURE(cookies.get()));
        soup_session_set_proxy_resolver(FSession.get(), ProxyResolverFor(EnvironmentProxySettings()).get());
    }

    ~TSoupSession() override
    {
        // What the connections still have to tidy up runs here, on this
        // session's own context, before the session goes.
        const TThreadDefault current(FContext.get());
        soup_session_abort(FSession.get());
        while (g_main_context_iteration(FContext.get(), FALSE)) {
        }
        FSession.reset();
    }

    THttpResult Get(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch) override
    {
        return Fetch(url, limits, watch, {});
    }

    THttpResult GetIfChanged(const std::wstring& url, const THttpLimits& limits, const THttpValidators& known) override
    {
        return Fetch(url, limits, {}, known);
    }

private:
    THttpResult Fetch(const std::wstring& url, const THttpLimits& limits, const THttpWatch& watch,
                      const THttpValidators& known)
    {
        const std::string address = ToUtf8(url);
        if (!IsHttpAddress(address)) {
            THttpResult result;
            result.Error = L"only http and https addresses are fetched";
            return result;
        }
        const TThreadDefault current(FContext.get());
        THttpResult result = TSoupTransfer(FSession.get(), FContext.get(), limits, watch, known).Run(address);
        // Lets the session put the connection back for the next request.
        while (g_main_context_iteration(FContext.get(), FALSE)) {
        }
        return result;
    }

    TGMainContextPtr FContext{g_main_context_new()};
    TGObjectPtr<SoupSession> FSession;
};

} // namespace

std::unique_ptr<IHttpSession> TSoupHttpClient::NewSession()
{
    return std::make_unique<TSoupSession>();
}
