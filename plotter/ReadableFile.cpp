#include "plotter/ReadableFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kestrel {

namespace {

[[noreturn]] void fail(int error) { throw std::runtime_error(std::strerror(error)); }

mode_t kindOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    return status.st_mode & S_IFMT;
}

}  // namespace

ReadableFile::ReadableFile(const std::string& path, Pipes pipes) {
    if (path.find('\0') != std::string::npos) {
        fail(EINVAL);
    }
    // Opened without waiting first: a pipe with no writer would hold a plain open() for ever.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        fail(errno);
    }
    const mode_t kind = kindOf(m_fd);
    if (kind == S_IFREG) {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    if (kind != S_IFIFO || pipes != Pipes::read) {
        ::close(m_fd);
        m_fd = -1;
        throw std::runtime_error(kind == S_IFDIR        ? "it is a folder, not a file"
                                 : pipes == Pipes::read ? "it is not a regular file or a pipe"
                                                        : "it is not a regular file (a pipe, a device or a socket)");
    }
    // A pipe stays open without waiting: reads wait for its writer.
    m_pipe = true;
}

ReadableFile::~ReadableFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::size_t ReadableFile::read(char* buffer, std::size_t size) {
    while (true) {
        if (m_pipe) {
            // Until a writer has come and written or gone, a pipe opened without waiting reads
            // as empty: wait for that first. A signal (Ctrl-C) ends the wait.
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0) {
                if (errno == EINTR) {
                    throw std::runtime_error(kInterrupted);
                }
                fail(errno);
            }
        }
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno == EINTR && m_pipe) {
            throw std::runtime_error(kInterrupted);
        }
        if (errno != EINTR && errno != EAGAIN) {
            fail(errno);
        }
    }
}

}  // namespace kestrel
