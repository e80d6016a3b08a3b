#pragma once

namespace kevo {

enum class PassStatus {
    Ok,
    NotFound,      // the path names no file
    NotAFile,      // the path names a folder or another non-regular file
    AccessDenied,  // the file exists but cannot be opened as the pass needs
    InUse,         // another save of the file runs, or another program holds it for writing
    ReadFailed,    // reading the file failed part way
    WriteFailed,   // a write, flush, sync or close failed
    FileChanged,   // another program changed the file while the save ran; the rest was not written
};

}  // namespace kevo
