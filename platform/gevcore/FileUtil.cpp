// Whole-file reads and writes.
#include "FileUtil.h"

#include "Codec.h"
#include "Model.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace gev {

std::string readWholeFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw MapError("cannot open \"" + fileName + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw MapError("cannot read \"" + fileName + "\"");
    return std::move(bytes).str();
}

void writeFileAtomically(const std::string& fileName, const std::string& bytes) {
    const std::string temp = fileName + ".tmp~";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw MapError("cannot write \"" + fileName + "\"");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        throw MapError("cannot write \"" + fileName + "\"");
    }
}

std::string pathFromCp1251(const char* name) { return win::fromCp1251(name); }

} // namespace gev
