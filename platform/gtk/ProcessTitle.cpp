#include "platform/gtk/ProcessTitle.h"

#include <cstring>
#include <sys/prctl.h>

TProcessTitle::TProcessTitle(int argc, char** argv)
{
    if (argc < 1 || argv == nullptr || argv[0] == nullptr)
        return;
    // The arguments the kernel laid out one after the other: the area ps reads.
    FArea = argv[0];
    char* end = argv[0] + std::strlen(argv[0]) + 1;
    for (int i = 1; i < argc && argv[i] == end; ++i)
        end = argv[i] + std::strlen(argv[i]) + 1;
    FSize = static_cast<std::size_t>(end - FArea);
}

void TProcessTitle::Set(const std::string& title)
{
    if (FArea == nullptr || FSize == 0)
        return;
    // The whole area cleared: no word of the old command line stays behind.
    const std::size_t length = title.size() < FSize ? title.size() : FSize - 1;
    std::memset(FArea, 0, FSize);
    std::memcpy(FArea, title.data(), length);
    // The short name: the file name, as the system itself gives it (15 bytes).
    const std::size_t slash = title.rfind('/');
    const std::string name = title.substr(slash == std::string::npos ? 0 : slash + 1, 15);
    ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
}
