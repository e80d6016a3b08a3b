#include "engine/testing/collect_hits.h"

namespace kevo::test {

namespace {

template <typename RunScan>
CollectedScan Collect(RunScan run_scan) {
    CollectedScan scan;
    scan.error = run_scan([&](const ChainHit& hit) {
        scan.hits.push_back(hit);
        return true;
    });
    return scan;
}

}  // namespace

CollectedScan CollectHits(ChainScanner& scanner, ByteFile& file) {
    return Collect([&](const ChainScanner::HitHandler& keep) { return scanner.Scan(file, keep); });
}

CollectedScan CollectMappedHits(ChainScanner& scanner, ByteFile& file, std::size_t view_size) {
    return Collect([&](const ChainScanner::HitHandler& keep) {
        return scanner.ScanMapped(file, view_size, keep);
    });
}

CollectedScan CollectAheadHits(ChainScanner& scanner, ByteFile& file, ChainScanner::Ahead ahead) {
    return Collect(
        [&](const ChainScanner::HitHandler& keep) { return scanner.ScanAhead(file, ahead, keep); });
}

}  // namespace kevo::test
