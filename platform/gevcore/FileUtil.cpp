// Whole-file reads and writes.
#include "FileUtil.h"

#include "Codec.h"
#include "Model.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gev {

// Files move as whole byte strings, and failures surface as MapError. Writing fills a temporary
// file beside the target and renames it into place last, so a failed write leaves the old content
// standing.
std::string readWholeFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw MapError("cannot open \"" + fileName + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw MapError("cannot read \"" + fileName + "\"");
    return std::move(bytes).str();
}

void writeFileAtomically(const std::string& fileName, const std::string& bytes) {
    // A temporary name of its own, so that two programs saving one file at once each replace it whole.
    std::string temp = fileName + ".XXXXXX";
    // mkostemp replaces the X's inside temp itself, which is why later calls can use that name.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw MapError("cannot write \"" + fileName + "\"");
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop continues from done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    // close comes first so the descriptor is released even after a failed write; rename runs only
    // once the data is flushed.
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        throw MapError("cannot write \"" + fileName + "\"");
    }
}

std::string pathFromCp1251(const char* name) { return win::fromCp1251(name); }

} // namespace gev
