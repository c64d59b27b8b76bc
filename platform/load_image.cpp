// func__loadimage: opens the file, has tintora-decoder decode it in a process
// of its own, and takes the pixels it hands back (the manual at the top of
// decode.cpp says why and how).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

#include "decode.h"
#include "decode_limits.h"
#include "decoder_process.h"
#include "image.h"

namespace platform {
namespace {

struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// The file at path, open for reading, when it is a regular file the decoder
// may take; -1 otherwise. O_NONBLOCK and fstat on what was opened keep a pipe
// or device named by the path from being waited on.
int open_regular_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > max_file_bytes) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string decoder_path() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    const std::string program(self, size_t(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    return program.substr(0, slash + 1) + decoder_program;
}

namespace {

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// Starts the decoder on the open file with the result memory file as
// descriptor 3 and nothing else inherited: no environment, every signal at
// its default and none blocked. Answers its process id, or -1.
pid_t start_decoder(const std::string& program, const std::string& name, int file, int result) {
    SpawnActions files;
    posix_spawn_file_actions_t* a = &files.actions;
    const int quiet = sanitizer_build ? STDERR_FILENO : -1;
    if (posix_spawn_file_actions_adddup2(a, file, STDIN_FILENO) != 0 ||
        posix_spawn_file_actions_addopen(a, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) != 0 ||
        (quiet < 0 && posix_spawn_file_actions_addopen(a, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0) ||
        posix_spawn_file_actions_adddup2(a, result, decoder_result_fd) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(a, decoder_result_fd + 1) != 0)
        return -1;

    SpawnAttributes attributes;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0 ||
        posix_spawnattr_setsigmask(&attributes.attributes, &none) != 0 ||
        posix_spawnattr_setsigdefault(&attributes.attributes, &all) != 0)
        return -1;

    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()), nullptr};
    char* const environment[] = {nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), a, &attributes.attributes, argv, environment) != 0) return -1;
    return pid;
}

// Waits for the decoder to end, up to the deadline, then kills it; always
// reaps it. True when it exited with decoder_succeeded in time.
bool decoder_succeeded_in_time(pid_t pid) {
    const FileDescriptor process(int(::syscall(SYS_pidfd_open, pid, 0)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(decoder_deadline_ms);
    bool ended = false;
    while (process.fd >= 0 && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait_for{process.fd, POLLIN, 0};
        const int ready = ::poll(&wait_for, 1, int(left.count()) + 1);
        if (ready < 0 && errno != EINTR) break;
        ended = ready > 0;
    }
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == decoder_succeeded;
}

struct Mapping {
    void* at;
    size_t size;
    Mapping(int fd, size_t bytes) : at(::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0)), size(bytes) {}
    ~Mapping() {
        if (at != MAP_FAILED) ::munmap(at, size);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
};

// The handle for what the decoder wrote, once its header agrees with the
// limits and with the memory file's size: 0 for an image without pixels,
// -1 for anything else. The memory file is sealed first, so that nothing
// that may still hold it (a process the decoder started, say) can change or
// shrink it under the mapping.
int32_t adopt_result(int result) {
    if (::fcntl(result, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return -1;
    struct stat info {};
    DecodedHeader header{};
    if (::fstat(result, &info) != 0 || uint64_t(info.st_size) < sizeof header) return -1;
    const Mapping file(result, size_t(info.st_size));
    if (file.at == MAP_FAILED) return -1;
    std::memcpy(&header, file.at, sizeof header);
    if (std::memcmp(header.magic, decoded_magic, sizeof header.magic) != 0) return -1;
    if (!within_image_limits(header.width, header.height)) return -1;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    if (uint64_t(info.st_size) != sizeof header + pixels * sizeof(uint32_t)) return -1;
    if (pixels == 0) return header.width == 0 && header.height == 0 ? 0 : -1;

    Image image;
    image.width = int32_t(header.width);
    image.height = int32_t(header.height);
    const auto* first = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(file.at) + sizeof header);
    image.pixels.assign(first, first + pixels);
    return adopt_image(std::move(image));
}

}  // namespace

int32_t load_image_through(const std::string& decoder, const std::string& path) {
    try {
        const FileDescriptor file(open_regular_file(path));
        if (file.fd < 0) return -1;
        const FileDescriptor result(::memfd_create("tintora-decoded", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (result.fd < 0) return -1;
        const pid_t process = start_decoder(decoder, path, file.fd, result.fd);
        if (process < 0 || !decoder_succeeded_in_time(process)) return -1;
        return adopt_result(result.fd);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace platform

int32_t func__loadimage(const std::string& path, int32_t mode) {
    if (mode != 32) return -1;
    return platform::load_image_through(platform::decoder_path(), path);
}
