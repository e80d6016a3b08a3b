#pragma once

#include <cstddef>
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
// The same over views of the file of at most `view_size` bytes.
CollectedScan CollectMappedHits(ChainScanner& scanner, ByteFile& file, std::size_t view_size);
// The same, read ahead of the chain.
CollectedScan CollectAheadHits(ChainScanner& scanner, ByteFile& file, ChainScanner::Ahead ahead);

}  // namespace kevo::test
