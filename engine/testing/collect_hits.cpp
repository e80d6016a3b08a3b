#include "engine/testing/collect_hits.h"

namespace kevo::test {

CollectedScan CollectHits(ChainScanner& scanner, ByteFile& file) {
    CollectedScan scan;
    scan.error = scanner.Scan(file, [&](const ChainHit& hit) {
        scan.hits.push_back(hit);
        return true;
    });
    return scan;
}

}  // namespace kevo::test
