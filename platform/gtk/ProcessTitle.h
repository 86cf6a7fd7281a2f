// The name the system lists this process under: the command line that
// /proc/<pid>/cmdline shows (ps, the system monitor) and the short name of
// /proc/<pid>/comm (top, killall). After the update hand-over renamed the
// program's file, the process is listed under the file's new name rather
// than as "..._update.exe updateversion".
#pragma once

#include <cstddef>
#include <string>

class TProcessTitle {
public:
    // argv as main received it, before anything rearranged it: the command
    // line's bytes, laid out one after the other, are what the system shows.
    TProcessTitle(int argc, char** argv);
    // The process is listed as title from now on (cut to the length of the
    // command line it was started with). The arguments the program read at
    // its start are unchanged.
    void Set(const std::string& title);

private:
    char* FArea = nullptr;
    std::size_t FSize = 0;
};
