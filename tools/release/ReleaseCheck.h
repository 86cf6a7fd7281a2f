// The release checker: a release folder looked at with the launcher's own
// code (version comparison, download addresses, profile reader, signature
// verifier of this build), before it goes to the download host.
#pragma once

#include <string>
#include <vector>

#include "platform/Ports.h"

// arguments (after the program name):
//   newer OLD NEW            exit 0 when a launcher of version OLD takes NEW as newer, 1 when not
//   addresses                the addresses this build fetches: "version URL", "update URL",
//                            "signature URL" (empty when the signature is inside the file)
//   verify FOLDER VERSION [PREVIOUS]
//                            FOLDER holds host/path for each address; the version document
//                            names VERSION, and a launcher of version PREVIOUS (0.0.0.0 when
//                            not given) takes the update: it passes this build's verifier
//                            and carries VERSION itself
// Returns the exit code; explains a refusal on standard error.
int RunReleaseCheck(const TPorts& ports, const std::vector<std::wstring>& arguments);
