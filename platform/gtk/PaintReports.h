// The page's report of its first paint, which takes the loading sign away.
//
// A script of ours, in the main frame only and in a script world of its own
// (the page's scripts neither see nor wrap it), asks once per document for an
// address of our own scheme carrying a secret of the process. A rule list in
// the engine's content filter blocks every other request for that scheme
// inside the page's process, so a page or a frame that asks for it again and
// again never reaches the launcher's process. What still comes (before the
// rules are compiled) is refused by the handler after one comparison.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

class TPaintReports {
public:
    static constexpr const char* Scheme = "zv-painted";

    // The rules are compiled once, into filterFolder.
    explicit TPaintReports(const std::string& filterFolder);
    ~TPaintReports();
    TPaintReports(const TPaintReports&) = delete;
    TPaintReports& operator=(const TPaintReports&) = delete;

    // Adds the rules to content as soon as they are compiled, and with
    // withScript the report script.
    void Install(WebKitUserContentManager* content, bool withScript);
    // Whether uri is the report our script asks for.
    bool IsReport(const char* uri) const;
    // Whether the rules are compiled (a view installed before then gets them then).
    bool RulesReady() const;

private:
    struct TRules;
    std::string FReport; // the address our script asks for
    std::string FScript;
    std::shared_ptr<TRules> FRules; // shared with the compile's callback
};
