#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/option_table.h"

namespace kevo {

enum class PassStatus {
    Ok,
    NotFound,        // the path names no file
    NotAFile,        // the path names a folder or another non-regular file
    AccessDenied,    // the file exists but cannot be opened as the pass needs
    ReadFailed,      // reading the file failed part way
    WriteFailed,     // a write, flush, sync or close failed
};

struct KeyHit {
    int key;                       // index into OptionKeys
    std::uint64_t value_position;  // 1-based byte position of the value digit (key end + 3)
    bool value_used;               // false when the value byte was no digit or lay past the end
};

struct PassResult {
    PassStatus status = PassStatus::Ok;
    std::error_code error;      // the system's reason when status is not Ok
    std::vector<KeyHit> hits;   // every key met, in file order

    bool ok() const { return status == PassStatus::Ok; }
};

// The load pass: follows the chain of keys through the file and reads each met key's value digit
// into the state. Opens the file for reading only; a failure changes no cell.
PassResult ReadOptions(const std::filesystem::path& file, OptionState& state);

// The save pass: runs the same scan and overwrites each met key's value digit from the state, in
// place. Never creates, grows or truncates the file, and only replaces bytes that hold a digit.
PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state);

}  // namespace kevo
