#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/byte_file.h"
#include "engine/chain_scanner.h"

namespace kevo::test {

struct CollectedScan {
    std::vector<ChainHit> hits;  // every key met, in file order
    std::error_code error;
};

// Runs the scan to its end and keeps every hit, for comparing with the plain scanner. Only tests
// do this: the files they scan are small.
CollectedScan CollectHits(ChainScanner& scanner, ByteFile& file);

// Hands the bytes to a chain step in pieces of the given lengths in turn (the last length again
// for the rest), and keeps every hit.
std::vector<ChainHit> CollectStepHits(std::string_view bytes, std::span<const std::size_t> pieces);

}  // namespace kevo::test
