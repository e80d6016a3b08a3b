#pragma once

#include <string_view>
#include <vector>

#include "engine/chain_scanner.h"
#include "engine/option_table.h"

namespace kevo::test {

// The scan done the slow, obvious way: every window read afresh and compared with the key table,
// one byte position at a time. The fast scanner must meet exactly the same keys.
std::vector<ChainHit> PlainScan(std::string_view bytes);

// The load done the obvious way: every hit's value decoded into the cells in file order.
void PlainLoad(const std::vector<ChainHit>& hits, OptionState& state);

}  // namespace kevo::test
