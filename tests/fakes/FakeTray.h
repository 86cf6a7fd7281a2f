// Tray icons as a set of (owner window, id) with their records.
#pragma once

#include <map>
#include <utility>

#include "fakes/FakeLog.h"
#include "platform/ITray.h"
#include "platform/IWindow.h"

class TFakeTray final : public ITray {
public:
    explicit TFakeTray(TFakeLog& log) : FLog(log) {}

    // Host is both Add's result and the answer of HostAvailable.
    bool Host = true;
    std::map<std::pair<TNativeHandle, std::uint32_t>, TTrayIconRecord> Icons;

    bool Add(IWindow& owner, const TTrayIconRecord& record) override
    {
        FLog.Add("Tray.Add");
        // The icon is stored even when Host is false. Icons are keyed by owner handle and record
        // Id, so adding again replaces the record.
        Icons[{owner.Handle(), record.Id}] = record;
        return Host;
    }
    bool Remove(IWindow& owner, std::uint32_t id) override
    {
        FLog.Add("Tray.Remove");
        // The call is logged even when nothing was removed; the result says whether an icon
        // existed.
        return Icons.erase({owner.Handle(), id}) > 0;
    }
    bool HostAvailable() const override { return Host; }

    // The id defaults to 0.
    bool HasIcon(const IWindow& owner, std::uint32_t id = 0) const { return Icons.count({owner.Handle(), id}) > 0; }

private:
    TFakeLog& FLog;
};
