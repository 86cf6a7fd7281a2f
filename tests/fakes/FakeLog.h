// One log of what the fakes were asked to do, in order, shared by all of them,
// so that a test can check the order of steps across windows.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct TFakeLog {
    std::vector<std::string> Entries;

    void Add(std::string entry) { Entries.push_back(std::move(entry)); }
    void Clear() { Entries.clear(); }
    bool Contains(const std::string& entry) const
    {
        return std::find(Entries.begin(), Entries.end(), entry) != Entries.end();
    }
    // Position of the first entry equal to entry, or -1.
    int IndexOf(const std::string& entry) const
    {
        const auto it = std::find(Entries.begin(), Entries.end(), entry);
        return it == Entries.end() ? -1 : static_cast<int>(it - Entries.begin());
    }
    // The entries that start with prefix, in order.
    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& e : Entries)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }
};
