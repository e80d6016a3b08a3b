#pragma once

#include <cstdint>
#include <map>
#include <string>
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

// The save done the obvious way: the byte offset of every value of the hits that is a value its
// key can take, with the digit its key's cells encode. Any other byte is never written.
std::map<std::uint64_t, char> PlainSaveDigits(const std::vector<ChainHit>& hits,
                                              const OptionState& state);

// The file's bytes once the state is saved into it: those digits written over its own.
std::string PlainSave(std::string_view bytes, const OptionState& state);

}  // namespace kevo::test
