#include "ui/platform/font_setup.h"

#ifdef KEVO_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kevo {

FontSetup::FontSetup() {
#ifdef KEVO_WITH_FONTCONFIG
    // The same set-up Qt's font database asks for, which then finds it done.
    m_setup = std::thread([] { FcInit(); });
#endif
}

FontSetup::~FontSetup() {
    wait();
}

void FontSetup::wait() {
    if (m_setup.joinable()) {
        m_setup.join();
    }
}

}  // namespace kevo
