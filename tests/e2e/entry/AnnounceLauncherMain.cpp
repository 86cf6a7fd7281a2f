// The Linux launcher as the end-to-end test of announcements runs it: the
// announcement worker on, reading the portal's feed (the demo platform
// answers it), with short waits so that a test sees several fetches within
// seconds. Everything else is the product's start-up.
#include <chrono>

#include "ui/PopupWorker.h"
#include "app/Program.h"
#include "platform/Ports.h"

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    TPopupWorkerSettings announcements;
    announcements.Enabled = true;
    announcements.FeedUrl = std::wstring(L"http://") + BuildConfig::PortalHost + L"/notice/feed.xml";
    announcements.Schedule.FirstWait = 3s;
    announcements.Schedule.LaterWait = 8s;
    auto platform = CreatePlatform(argc, argv);
    return RunProgram(*platform, announcements);
}
