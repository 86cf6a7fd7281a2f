// A program that ends on an exception nobody catches, linked with the
// launcher's own terminate handler (platform/win32/entry/TerminateHandler.cpp).
#include <stdexcept>

int main()
{
    throw std::runtime_error("the probe's own failure");
}
