/*
 * Hands every file request unchanged to the standardFiles function of the same name and keeps no
 * state here, so a FileError thrown by a read or a replacement reaches the caller as it is.
 */
#include "PortableFiles.h"

#include "StandardFiles.h"

bool PortableFiles::fileExists(const std::string& path) const {
    return standardFiles::fileExists(path);
}

bool PortableFiles::folderWritable(const std::string& folder) const {
    return standardFiles::folderWritable(folder);
}

std::string PortableFiles::readFile(const std::string& path, std::size_t maxBytes) const {
    return standardFiles::readFile(path, maxBytes);
}

void PortableFiles::createFolders(const std::string& folder) {
    standardFiles::createFolders(folder);
}

void PortableFiles::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    standardFiles::replaceFile(path, bytes);
}
