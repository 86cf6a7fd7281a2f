// Real system ports over a scratch folder. On Linux HOME, XDG_* and TMPDIR
// point into the scratch folder for the test; under Windows the throw-away
// Wine prefix's own folders and registry are used.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "platform/IFileSystem.h"
#include "platform/IKnownFolders.h"
#include "platform/SystemServices.h"

class TSystemFixture : public ::testing::Test {
protected:
    TSystemFixture();
    ~TSystemFixture() override;

    // A new empty folder of this test, ending with the delimiter.
    const std::wstring& Scratch() const { return FScratch; }
    void WriteBytes(const std::wstring& path, const std::string& bytes);
    std::string ReadBytes(const std::wstring& path);
    // Removes a folder tree (through the ports).
    void RemoveTree(const std::wstring& folder);

    TPorts Ports;

private:
    std::unique_ptr<ISystemServices> FServices;
    std::wstring FScratch;
    std::vector<std::pair<std::string, std::string>> FSavedEnv;
};
