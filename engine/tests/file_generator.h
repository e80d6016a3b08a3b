#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace kevo::test {

// Files made of the pieces that matter to a scan: keys in chain order with gaps and repeats, keys
// cut short or in the wrong case, key prefixes, digits and other bytes where values belong, and
// runs of the letters keys are made of. The same seed makes the same files.
class FileGenerator {
public:
    explicit FileGenerator(std::uint64_t seed) : rng_(seed) {}

    // A file of exactly `size` bytes.
    std::string Make(std::size_t size);

private:
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(rng_() % bound); }
    // The key, perhaps damaged, then two separator bytes and a value byte.
    void AddKey(std::string& bytes, std::string_view key);

    std::mt19937_64 rng_;
};

}  // namespace kevo::test
