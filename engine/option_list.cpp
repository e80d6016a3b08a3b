/*
 * Translates a load pass's per-key counts into a presence for each option.
 */
#include "engine/option_list.h"

namespace kevo {

OptionPresence PresenceOf(const PassResult& load) {
    OptionPresence presence{};
    for (std::size_t i = 0; i < Options.size(); ++i) {
        // Always a valid row: the header's static_assert proves that a key holds every option.
        const std::size_t row = KeyRowOf(Options[i]);
        if (load.times_met[row] == 0) {
            presence[i] = Presence::Absent;
        } else {
            presence[i] = load.values_used[row] == 0 ? Presence::Unreadable : Presence::Held;
        }
    }
    return presence;
}

}  // namespace kevo
