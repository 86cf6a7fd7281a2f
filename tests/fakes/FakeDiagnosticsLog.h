// A diagnostics log that records what it is told.
#pragma once

#include <string>
#include <vector>

#include "platform/IDiagnosticsLog.h"

class TFakeDiagnosticsLog final : public IDiagnosticsLog {
public:
    std::vector<std::string> Notes;
    std::vector<std::wstring> WrittenTo;
    std::vector<std::wstring> RemovedFrom;
    // Sum of every wait passed to AddPlayerWait, starting at zero; a test may also set it
    // directly, and PlayerWait returns it unchanged.
    std::chrono::nanoseconds Wait{0};

    void Note(std::string_view event) override { Notes.emplace_back(event); }
    void WriteTo(const std::wstring& folder) override { WrittenTo.push_back(folder); }
    void RemoveFrom(const std::wstring& folder) override { RemovedFrom.push_back(folder); }
    void AddPlayerWait(std::chrono::nanoseconds wait) override { Wait += wait; }
    std::chrono::nanoseconds PlayerWait() const override { return Wait; }
    // The notes that start with prefix.
    std::vector<std::string> StartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // The rfind(prefix, 0) == 0 test holds only when the note begins with prefix, so an empty
        // prefix returns every note; matches keep their recording order.
        for (const auto& n : Notes)
            if (n.rfind(prefix, 0) == 0)
                out.push_back(n);
        return out;
    }
};
