#pragma once

#include <thread>

namespace kevo {

// Where the system's fonts are found through fontconfig (Linux and the other free Unixes), the
// first text a program measures waits for fontconfig to read its configuration and font caches.
// FontSetup has that done on a thread of its own from the moment it is made, beside the start of
// the application; wait() before the first text is measured (or destroying it) waits for it to
// end. Elsewhere it does nothing.
class FontSetup {
public:
    FontSetup();
    ~FontSetup();

    void wait();

    FontSetup(const FontSetup&) = delete;
    FontSetup& operator=(const FontSetup&) = delete;

private:
    std::thread m_setup;
};

}  // namespace kevo
