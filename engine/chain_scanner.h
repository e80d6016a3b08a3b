#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/byte_file.h"
#include "engine/key_finder.h"
#include "engine/read_ahead.h"

namespace kevo {

struct ChainHit {
    int key;                       // index into OptionKeys
    std::uint64_t value_position;  // 1-based byte position of the value digit (key end + 3)
    std::optional<char> value;     // the byte there; none when the file ends before it

    bool operator==(const ChainHit&) const = default;
};

// The reason a scan gives when the file was cut short while it was read or mapped: the system
// gives none.
std::error_code FileCutShortError();

// Follows the simulator's chain of keys through a file: a window as wide as the key expected next
// slides over the bytes, and each key met sets the width for the one after it. The scan holds a
// bounded stretch of the file at a time (read into one buffer, into a small ring of them by workers
// ahead of the chain, or mapped), so memory stays the same whatever the file's size, and searches
// each stretch for the keys of the current width instead of comparing every window in turn. Hits
// are handed on as they are met and never gathered, since a file may meet a key every ten bytes or
// so ("PadLock" sets the width to its own).
class ChainScanner {
public:
    // Takes each key met, in file order, once its value byte has been read (or the file has
    // ended before it); returns false to end the scan there.
    using HitHandler = std::function<bool(const ChainHit& hit)>;

    static constexpr std::size_t kDefaultChunkSize = std::size_t{256} << 10;
    // Each view costs a mapping and a release, enough that views of 4 MiB made the load about a
    // tenth slower; the file's pages count among the program's resident ones only while their
    // view is mapped.
    static constexpr std::size_t kDefaultViewSize = std::size_t{16} << 20;

    // Throws std::invalid_argument for a chunk size of 0. An unsupported method falls back to the
    // fastest one the processor has.
    explicit ChainScanner(std::size_t chunk_size = kDefaultChunkSize,
                          SearchMethod method = KeyFinder::Fastest());

    // Reads the file a chunk at a time into the scanner's buffer. Returns the read error that cut
    // the scan short; none when the chain or the file ended, or the handler ended the scan.
    std::error_code Scan(ByteFile& file, const HitHandler& on_hit);

    // The same scan over views of the file, so that the file is never copied. A view holds about
    // `view_size` bytes (rounded up to reach well past the view before). Where the file cannot be
    // mapped, or a view fails to map, the scan reads on as Scan does. The file is scanned as long
    // as it was when the scan began, and what it has grown since is read. Where another program
    // cuts it short meanwhile, the scan ends with FileCutShortError(): at once where a view loses
    // pages, before a hit from them is handed on, and otherwise at the end. A page the system
    // cannot read ends it as an I/O error.
    std::error_code ScanMapped(ByteFile& file, std::size_t view_size, const HitHandler& on_hit);

    // How the scan reads ahead of the chain: segments of `segment_size` bytes, each read and
    // searched by one of `threads` workers; where there are none, views of `view_size` bytes.
    struct Ahead {
        std::size_t segment_size;
        int threads;
        std::size_t view_size = kDefaultViewSize;
    };
    // Segments as long as a chunk; a worker for each processor but one, at most six, and none
    // where that would be fewer than two.
    static Ahead DefaultAhead();

    // The same scan with workers reading and searching the file ahead of the chain step, which
    // meets the keys in file order as Scan does. A file no longer than a segment is read as Scan
    // does, without starting any thread; where no thread reads ahead (none asked for, as on fewer
    // than three processors, or none would start), the file is mapped as ScanMapped does, which on
    // one thread is the faster way. The file is scanned as long as it was when the scan began;
    // where another program cuts it short meanwhile, the scan ends with FileCutShortError().
    std::error_code ScanAhead(ByteFile& file, Ahead ahead, const HitHandler& on_hit);

private:
    class HeldBytes;
    class ChunkReader;
    class ViewSource;
    class AheadSource;

    // The chain step: slides the window over what the source holds and hands on each hit, asking
    // the source for more whenever the window runs past its end.
    std::error_code Follow(HeldBytes& source, const HitHandler& on_hit);

    std::size_t chunk_size_;
    std::vector<KeyFinder> finders_;   // indexed by window width
    std::unique_ptr<char[]> storage_;  // the chunk buffer, with room to align it
    char* chunk_;                      // where each chunk is read to, aligned
};

}  // namespace kevo
