#pragma once

#include <string_view>
#include <vector>

#include "engine/chain_scanner.h"

namespace kevo::test {

// The scan done the slow, obvious way: every window read afresh and compared with the key table,
// one byte position at a time. The fast scanner must meet exactly the same keys.
std::vector<ChainHit> PlainScan(std::string_view bytes);

}  // namespace kevo::test
