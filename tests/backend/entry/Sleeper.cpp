// A program that only waits (argument 1: seconds, default 30). The setup tests
// start copies of it under the names of the launcher's processes.
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::this_thread::sleep_for(std::chrono::seconds(seconds > 0 && seconds <= 600 ? seconds : 30));
    return 0;
}
