/*
 * Writes a file so that its path holds either the old contents or the complete new ones, and reads
 * a file whole up to a size limit. Writing goes through a temporary file beside the target, which
 * is filled, given its permissions, synced, closed and only then renamed over the path.
 * TemporaryFile removes the leftover if any step throws. Errors carry only the reason, so callers
 * add the path.
 */
#include "plotter/FileBytes.h"

#include "plotter/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kestrel {

namespace {

[[noreturn]] void fail(int error) { throw std::runtime_error(std::strerror(error)); }

// Closes the descriptor and, unless released, removes the temporary file.
class TemporaryFile {
public:
    // Placed in the target's folder because rename() cannot cross file systems. mkstemp() replaces
    // the X's in m_name with the name it chose.
    explicit TemporaryFile(std::string folder) : m_name(std::move(folder) + ".kestrel-XXXXXX") {
        m_fd = ::mkstemp(m_name.data());
        if (m_fd < 0) {
            fail(errno);
        }
    }
    ~TemporaryFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_released) {
            ::unlink(m_name.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }
    void closeChecked() {
        // The descriptor is forgotten before closing, so the destructor does not close it again
        // when this throws.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            fail(errno);
        }
    }
    void release() { m_released = true; }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_released = false;
};

// The folder part of `path`, with its slash ("" for a bare name).
std::string folderOf(const std::string& path) {
    // "out/lines.json" gives "out/"; "lines.json" gives "", which puts the temporary file in the
    // current directory.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Keeps the mode of a file being replaced, without its type bits. A new file gets the usual
// default: with a umask of 022, 0666 becomes 0644. Needed because mkstemp() creates files readable
// by their owner only.
mode_t permissionsFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    // umask() can be read only by setting it, so the old value is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void utils_writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    // A NUL inside the path would cut it short in the system calls below and name another file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        fail(path.empty() ? ENOENT : EINVAL);
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        fail(EISDIR);
    }
    // A device, FIFO or socket would be replaced by a file: what the caller named is not one.
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        throw std::runtime_error("not a regular file (a device, FIFO or socket): give the path of a file");
    }
    TemporaryFile file(folderOf(path));
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(file.fd(), bytes + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // write() may take only part of the data, so the loop goes on from there; a result of 0
        // counts as an error, or it could loop forever.
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(file.fd(), permissionsFor(path)) != 0 || ::fsync(file.fd()) != 0) {
        fail(errno);
    }
    file.closeChecked();
    if (::rename(file.name().c_str(), path.c_str()) != 0) {
        fail(errno);
    }
    // Only after the rename is there no temporary name left to remove.
    file.release();
}

std::string utils_readFile(const std::string& path, std::size_t maxBytes) {
    ReadableFile file(path, ReadableFile::Pipes::refused);
    std::string content;
    std::vector<char> buffer(1 << 16);
    while (const std::size_t n = file.read(buffer.data(), buffer.size())) {
        content.append(buffer.data(), n);
        // Checked after each block, so memory use stays within one 64 KiB block of the limit;
        // exactly `maxBytes` still passes.
        if (content.size() > maxBytes) {
            throw std::runtime_error("the file is larger than " + std::to_string(maxBytes >> 20) + " MiB");
        }
    }
    return content;
}

}  // namespace kestrel
