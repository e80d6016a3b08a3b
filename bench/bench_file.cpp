/*
 * Generates the input files for the benchmarks, each built in memory a block at a time and written
 * out as the block fills. WriteBenchFile picks the mission-like or the random writer, and both
 * start from the same head and cut the last block to the size asked for. WriteRepeatedKeyFile
 * derives its head and its repeated entry from OptionKeys, so the table's order and widths decide
 * what these files hold. The random generators have fixed seeds, so the same arguments give the
 * same bytes on every run.
 */
#include "bench/bench_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/option_table.h"

namespace kevo::bench {

namespace {

// Also bounds the memory: a block stays near 1 MiB however large the file is.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// How far apart, roughly, the keys that the broken chain never meets lie.
constexpr std::size_t kKeyEvery = std::size_t{64} << 10;
constexpr std::string_view kHead = "[MAIN]\n  Immortal =1\n";
constexpr auto kWords = std::to_array<std::string_view>(
    {"Static", "vehicle", "Track", "waypoint", "NORMFLY", "speed",  "altitude", "Camera",
     "target", "Wing",    "Chief", "Bridge",   "Armor",   "Class",  "Army",     "Planes",
     "Ground", "Skill",   "Fuel",  "Weapons",  "radio",   "Labels", "Unit",     "Crash"});
constexpr int kWordsPerLine = 5;
constexpr unsigned kNumberRange = 100000;
constexpr int kBitsPerByte = 8;
// The printable ASCII characters and the line end.
constexpr auto kPrintable = [] {
    // '~' - ' ' + 2 is 96: the 95 characters from space to '~', and one more place for the line
    // end.
    std::array<char, '~' - ' ' + 2> chars{};
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        chars[i] = static_cast<char>(' ' + i);
    }
    chars.back() = '\n';
    return chars;
}();
constexpr auto kKindNames = std::to_array<std::pair<std::string_view, BenchKind>>({
    {"mission", BenchKind::Mission},
    {"printable", BenchKind::Printable},
    {"bytes", BenchKind::Bytes},
});

// Keys that the chain expects after "Immortal": none of them may occur, or the scan would not
// run to the end.
bool BreaksTheChain(std::string_view key) {
    return static_cast<int>(key.size()) == OptionKeys.front().next_width;
}

// Writes `block` over and over until the file holds `size` bytes, the last copy cut short.
void WriteRepeated(std::ofstream& out, std::string_view block, std::uint64_t size) {
    // `block` must not be empty, or `written` would never advance. A size of 0 writes nothing.
    for (std::uint64_t written = 0; written < size;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
        out.write(block.data(), static_cast<std::streamsize>(count));
        written += count;
    }
}

// Mission-like lines after the head, with a key now and then.
void WriteMissionText(std::ofstream& out, std::uint64_t size) {
    // Taking remainders of the raw numbers, not a standard distribution, keeps the text the same
    // with every standard library.
    std::mt19937 rng(1);
    std::string block(kHead);
    std::size_t since_key = 0;
    std::size_t next_key = 0;
    std::uint64_t written = 0;
    while (written < size) {
        std::string line = " ";
        for (int w = 0; w < kWordsPerLine; ++w) {
            line += ' ';
            line += kWords[rng() % kWords.size()];
            line += ' ';
            line += std::to_string(rng() % kNumberRange);
        }
        line += '\n';
        since_key += line.size();
        if (since_key >= kKeyEvery) {
            since_key = 0;
            std::string_view key;
            // Keys are taken in table order, round and round, passing over those of the width that
            // would carry the chain on; the loop ends only because some key has another width.
            do {
                key = OptionKeys[next_key++ % OptionKeys.size()].text;
            } while (BreaksTheChain(key));
            line += "  " + std::string(key) + " =0\n";
        }
        block += line;
        // The second condition stops as soon as the text suffices: a file of 100 KiB would
        // otherwise build a whole block and drop most of it.
        if (block.size() >= kBlockSize || written + block.size() >= size) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
            out.write(block.data(), static_cast<std::streamsize>(count));
            written += count;
            block.clear();
        }
    }
}

// The head, then random bytes: of every value, or printable ASCII with a line end among them.
// A random key of thirteen bytes is too unlikely ever to occur, so the chain stays broken.
void WriteRandom(std::ofstream& out, std::uint64_t size, BenchKind kind) {
    std::mt19937_64 rng(2);
    std::string block(kHead);
    std::uint64_t written = 0;
    while (written < size) {
        // Bytes come eight to a draw, so the first block, with its head of 21 bytes, ends 5 bytes
        // past kBlockSize; later ones fill it exactly.
        while (block.size() < kBlockSize) {
            std::uint64_t bits = rng();
            for (std::size_t i = 0; i < sizeof bits; ++i, bits >>= kBitsPerByte) {
                const auto byte = static_cast<unsigned char>(bits);
                block += kind == BenchKind::Bytes ? static_cast<char>(byte)
                                                  : kPrintable[byte % kPrintable.size()];
            }
        }
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
        out.write(block.data(), static_cast<std::streamsize>(count));
        written += count;
        block.clear();
    }
}

}  // namespace

void WriteBenchFile(const std::filesystem::path& file, std::uint64_t size, BenchKind kind) {
    // Binary mode keeps '\n' a single byte on every system, which the exact size depends on.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (kind == BenchKind::Mission) {
        WriteMissionText(out, size);
    } else {
        WriteRandom(out, size, kind);
    }
    // A failed open or write leaves the stream in a failed state, so this one check covers every
    // step before it.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::optional<BenchKind> BenchKindNamed(std::string_view name) {
    for (const auto& [kind_name, kind] : kKindNames) {
        if (name == kind_name) {
            return kind;
        }
    }
    return std::nullopt;
}

void WriteRepeatedKeyFile(const std::filesystem::path& file, std::uint64_t size) {
    const auto self_width = std::find_if(OptionKeys.begin(), OptionKeys.end(), [](const auto& key) {
        return static_cast<std::size_t>(key.next_width) == key.text.size();
    });
    if (self_width == OptionKeys.end()) {
        throw std::logic_error("no key sets the width to its own");
    }
    std::string head = "[MAIN]\n";
    // The key that leads to the repeated width must itself be in the head, so the loop breaks only
    // after adding it.
    for (const OptionKey& key : OptionKeys) {
        head += "  " + std::string(key.text) + " =1\n";
        if (static_cast<std::size_t>(key.next_width) == self_width->text.size()) {
            break;
        }
    }
    const std::string entry = std::string(self_width->text) + " =1";
    std::string block;
    // Only whole entries go in, so the spacing holds across the seam between two copies: 104858
    // entries of ten bytes make 1048580.
    while (block.size() < kBlockSize) {
        block += entry;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    // The sizes are unsigned, so a head longer than `size` has to be caught before subtracting;
    // the file is then the head alone.
    WriteRepeated(out, block, size > head.size() ? size - head.size() : 0);
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void WriteKeysFile(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const OptionKey& key : OptionKeys) {
        out << key.text << '\n';
    }
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace kevo::bench
