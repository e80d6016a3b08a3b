/*
 * Collects the hits of a chain search in a vector, either from a scan of a whole file or from one
 * step fed with the bytes piece by piece.
 */
#include "engine/testing/collect_hits.h"

#include <algorithm>

namespace kevo::test {

CollectedScan CollectHits(ChainScanner& scanner, ByteFile& file) {
    CollectedScan scan;
    scan.error = scanner.Scan(file, [&](const ChainHit& hit) {
        scan.hits.push_back(hit);
        return true;
    });
    return scan;
}

std::vector<ChainHit> CollectStepHits(std::string_view bytes, std::span<const std::size_t> pieces) {
    std::vector<KeyFinder> finders;
    for (int width = 0; width <= kMaxKeyLength; ++width) {
        finders.emplace_back(width, KeyFinder::Fastest());
    }
    std::vector<ChainHit> hits;
    const HitHandler keep = [&](const ChainHit& hit) {
        hits.push_back(hit);
        return true;
    };
    ChainStep step(finders, keep);
    std::size_t at = 0;
    for (std::size_t piece = 0;; ++piece) {
        // With pieces {3, 5} and 10 bytes, the lengths are 3, 5 and 2. The list must hold at least
        // one length; empty bytes still give one walk, of length 0.
        const std::size_t length =
            std::min(pieces[std::min(piece, pieces.size() - 1)], bytes.size() - at);
        const bool last = at + length == bytes.size();
        if (!step.Walk(bytes.substr(at, length), last) || last) {
            return hits;
        }
        at += length;
    }
}

}  // namespace kevo::test
