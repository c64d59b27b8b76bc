// tintora-decoder: decodes one image file for func__loadimage, in a process
// of its own, so that whatever a decoder does with a hostile file stays here.
//
//   tintora-decoder NAME  <FILE  3>RESULT
//
// Reads the whole file from standard input and decodes it with decode_image;
// NAME serves only to tell an SVG file by its ending. Writes the result
// described in decoder_process.h to descriptor 3. Before touching the file it
// caps its own address space and processor time, forbids itself new
// privileges and core dumps, asks to be killed with its parent, and closes
// every descriptor but 0 to 3.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include "decode_limits.h"
#include "decoder_process.h"
#include "decoders.h"

namespace {

using namespace platform;

bool limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit value{soft, hard};
    return setrlimit(resource, &value) == 0;
}

bool confine() {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0) return false;
    if (close_range(decoder_result_fd + 1, ~0U, 0) != 0) return false;
    if (!limit(RLIMIT_CORE, 0, 0)) return false;
    if (!limit(RLIMIT_CPU, decoder_cpu_seconds, decoder_cpu_seconds + 1)) return false;
    const rlim_t address_space = decoder_base_address_space + decode_budget_bytes(max_image_pixels);
    return sanitizer_build || limit(RLIMIT_AS, address_space, address_space);
}

bool read_all(int fd, std::vector<unsigned char>& bytes) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= max_file_bytes)
        bytes.reserve(size_t(info.st_size));
    unsigned char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (bytes.size() + size_t(n) > max_file_bytes) return false;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

bool write_all_at(int fd, const void* data, size_t size, off_t at) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
        at += n;
    }
    return true;
}

bool write_result(const Image& image) {
    DecodedHeader header{};
    std::memcpy(header.magic, decoded_magic, sizeof header.magic);
    header.width = image.pixels.empty() ? 0 : uint32_t(image.width);
    header.height = image.pixels.empty() ? 0 : uint32_t(image.height);
    const size_t pixel_bytes = image.pixels.size() * sizeof(uint32_t);
    return ftruncate(decoder_result_fd, off_t(sizeof header + pixel_bytes)) == 0 &&
           write_all_at(decoder_result_fd, &header, sizeof header, 0) &&
           write_all_at(decoder_result_fd, image.pixels.data(), pixel_bytes, sizeof header);
}

}  // namespace

int main(int argc, char** argv) {
    if (!confine() || argc != 2) return decoder_refused;
    try {
        std::vector<unsigned char> file;
        if (!read_all(STDIN_FILENO, file)) return decoder_refused;
        const std::optional<Image> image = decode_image(file, argv[1], max_image_pixels);
        if (!image || !write_result(*image)) return decoder_refused;
        return decoder_succeeded;
    } catch (const std::bad_alloc&) {
        return decoder_refused;
    }
}
