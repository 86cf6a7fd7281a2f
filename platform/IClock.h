// Time, for what depends on it (temporary names, announcement dates, pauses).
#pragma once

#include <chrono>

struct TTimeOfDay {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual TTimeOfDay UtcNow() const = 0;   // GetSystemTime
    virtual TTimeOfDay LocalNow() const = 0; // GetLocalTime
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};
