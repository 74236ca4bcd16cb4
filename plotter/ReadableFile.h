// A file opened for reading: a regular file, or (where the reader takes a stream) a pipe, read
// as its writer writes. Anything else, a folder, a device or a socket, is refused, and so is
// a pipe where a file is wanted, without waiting for a writer. Failures throw
// std::runtime_error with the reason alone; callers name the file.
#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

class ReadableFile {
public:
    enum class Pipes { refused, read };
    ReadableFile(const std::string& path, Pipes pipes);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the end. A wait for a pipe's writer that a signal
    // interrupts (Ctrl-C in Python) throws kInterrupted, so the host's handler gets to act.
    std::size_t read(char* buffer, std::size_t size);

    static constexpr const char* kInterrupted = "reading was interrupted by a signal";

private:
    int m_fd = -1;
    bool m_pipe = false;
};

}  // namespace kestrel
