/*
 * Tells a code's condition from the portable conditions alone, whatever its category.
 */
#include "ui/main_window/system_condition.h"

namespace kevo {

std::optional<SystemCondition> systemCondition(const std::error_code& error) {
    return errcCondition(error);
}

}  // namespace kevo
