#pragma once
// Site files ".sit" and ".sitx" (one format): a little-endian binary image of a site.
//
//   "QORSITE" 0x1A, u32 version 1, u32 body length, body, u32 CRC-32 of the body, "ENDS"
//   body: text name, text classifier file, i32 scale, f64 axis meridian (rad), false easting,
//         false northing, scale factor, i32 next key, u32 object count, objects in the site's
//         drawing order (a file whose keys do not ascend gives the site that drawing order)
//   object: i32 key, i32 excode, u8 local, i32 metric kind, text, i32 h-align, i32 v-align,
//           u32 contours { u32 points { f64 x, y, h } }, u32 semantics { i32 code, text,
//           u8 has number, f64 number }
//   text: u32 byte length, UTF-8 bytes
// Any length, count, key or checksum that does not fit refuses the whole file.

#include "Model.h"

#include <string>

namespace gev {

struct SiteImage {
    std::shared_ptr<Site> site;    // classifier not yet attached
    Projection projection;
    std::string classifierFile;    // as the file names it
};

SiteImage readSiteFile(const std::string& fileName);
// The bytes of a site file; `fileName` names it in the errors.
SiteImage decodeSite(const std::string& bytes, const std::string& fileName);
std::string encodeSite(const Site& site, const Projection& projection);
void writeSiteFile(const Site& site, const Projection& projection, const std::string& fileName);

} // namespace gev
