#pragma once
// The reader of AIXM 5.1 and 5.1.1 basic messages: the designated points, navaids (with the
// frequencies and channels of their equipment) and aerodromes of the members' BASELINE or SNAPSHOT
// time slices. Other features are passed over.

#include "AixmMapObjects.h"

#include <string>

namespace aixm {

// The features of the file at `path` (UTF-8). A file that cannot be read, is no well-formed XML, is
// no AIXM 5.1 message, or holds one of these features without a valid position or with a value
// that is no number throws AixmError saying so; nothing is read then.
MapFeatures ReadAixmFile(const std::string& path);
// The same for the bytes of a file, which the messages call `name`.
MapFeatures ReadAixmText(const std::string& bytes, const std::string& name);

} // namespace aixm
