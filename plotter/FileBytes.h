// Files named by the bytes of their path, as the system takes them: a name is never
// converted through text, so every name the system can hold is written or read as given.
// Failures throw std::runtime_error carrying the system's reason alone ("Permission
// denied"); callers name the file and what they were doing.
#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

// Replaces `path` with `size` bytes through a temporary file in the same folder, renamed over
// it once complete and on disk: a failed write leaves nothing behind and the old file whole.
// A replaced file keeps its permissions; a new one gets those the process' umask allows.
void utils_writeFileAtomically(const std::string& path, const void* data, std::size_t size);
// The whole of `path`, a regular file (anything else is refused without waiting on it); more
// than `maxBytes` is refused.
std::string utils_readFile(const std::string& path, std::size_t maxBytes);

}  // namespace kestrel
