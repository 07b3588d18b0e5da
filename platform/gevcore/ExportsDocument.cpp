// Exports: documents, sites, their records and classifiers.
#include "Codec.h"
#include "Exports.h"
#include "FileUtil.h"
#include "SiteFile.h"
#include "gevcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace gev;

namespace {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84InverseF = 298.257223563;
constexpr int kWgs84Kind = 9;
constexpr int kPointKindWgs84Radians = 9;   // the point kind of geodetic WGS 84 radians
constexpr int kDefaultScale = 100000;

// dladdr finds the file that contains a given address, here that of a function of this library.
// The result ends in a slash, or is empty when the lookup fails.
std::string libraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&mapGetPathShell), &info) || !info.dli_fname) return {};
    return fs::absolute(fs::path(info.dli_fname)).parent_path().string() + "/";
}

// A classifier by name: as given, else (for a site) beside the site file, else beside the library,
// where the program's own "qor.rsc" lies.
std::shared_ptr<const Classifier> findClassifier(const std::string& named, const std::string& siteFile = {}) {
    if (named.empty()) throw MapError("no classifier named");
    // Only the last part of the name is used for the fallback places, so a site that names
    // "/old/a.rsc" still finds "a.rsc" beside itself.
    const fs::path name = fs::path(named).filename();
    std::vector<fs::path> candidates{fs::path(named)};
    if (!siteFile.empty()) candidates.push_back(fs::path(siteFile).parent_path() / name);
    candidates.push_back(fs::path(libraryFolder()) / name);
    // The first candidate that exists decides. If that file is damaged, readClassifier throws and
    // the later candidates are not tried.
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate))
            return std::make_shared<const Classifier>(readClassifier(fs::absolute(candidate).string()));
    throw MapError("the classifier \"" + named + "\" is not found" + (siteFile.empty() ? "" : " for the site \"" + siteFile + "\""));
}

// A site file read whole, with its classifier; throws before anything is changed.
SiteImage loadSite(const std::string& fileName, bool readOnly) {
    SiteImage image = readSiteFile(fileName);
    image.site->classifier = findClassifier(image.classifierFile, fileName);
    image.site->readOnly = readOnly;
    // Kept absolute, so that later saves do not depend on the current directory.
    image.site->fileName = fs::absolute(fs::path(fileName)).string();
    return image;
}

// Compares only the low 32 bits of a non-zero mode, so the flag matches whether or not it was
// sign-extended into the long.
bool validMode(long mode) { return mode == 0 || std::uint32_t(mode) == kOpenReadOnly; }

Projection projectionOf(const MAPREGISTEREX& reg) {
    if (reg.MapType != kMapTypeTransverseMercator)
        throw MapError("map type " + std::to_string(reg.MapType) + " is not supported (only transverse Mercator, 17)");
    // A scale factor left at 0 means 1.
    Projection p{reg.AxisMeridian, reg.FalseEasting, reg.FalseNorthing, reg.ScaleFactor == 0 ? 1.0 : reg.ScaleFactor};
    // The scale test is written as a negated range so that NaN fails it too; the other three
    // values need isfinite for that.
    if (!std::isfinite(p.axisMeridianRad) || !std::isfinite(p.falseEasting) || !std::isfinite(p.falseNorthing) ||
        !(p.scaleFactor > 0 && p.scaleFactor < 2))
        throw MapError("the register record's projection is not valid");
    return p;
}

// Zeroes the record first, so that fields not set here read as 0. The document must have at least
// one site, since name and scale come from the first.
void fillRegister(const Document& doc, MAPREGISTEREX& reg) {
    std::memset(&reg, 0, sizeof reg);
    reg.Length = sizeof reg;
    win::copyToCp1251(reg.Name, sizeof reg.Name, doc.sites.front()->name);
    reg.Scale = doc.sites.front()->scale;
    reg.MapType = kMapTypeTransverseMercator;
    reg.PointKind = kPointKindWgs84Radians;
    reg.AxisMeridian = doc.projection.axisMeridianRad;
    reg.FalseEasting = doc.projection.falseEasting;
    reg.FalseNorthing = doc.projection.falseNorthing;
    reg.ScaleFactor = doc.projection.scaleFactor;
    reg.EllipsoidKind = kWgs84Kind;
    reg.DatumKind = kWgs84Kind;
    reg.SheetCount = 1;
}

// The given site becomes the main one. Its scale is read before the pointer is moved into the
// list, after which `site` is empty.
std::shared_ptr<Document> newDocument(std::shared_ptr<Site> site, const Projection& projection) {
    auto doc = std::make_shared<Document>();
    doc->projection = projection;
    doc->showScale = site->scale;
    doc->sites.push_back(std::move(site));
    doc->placePictureOrigin();
    return doc;
}

std::string fromFixed(const char* text, std::size_t size) { return win::fromCp1251(text, size); }

std::string pathOf(const char16_t* name) {
    if (!name || !*name) throw MapError("no file name given");
    return win::utf16ToUtf8(name);
}

// Compares the files themselves, not the spelling of their paths, so a link to an open file is
// recognised. The error_code form does not throw: a file that does not exist yet simply compares
// as different.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Two copies of one file in memory would overwrite each other's changes: a file opens once in a
// map, and for writing only where no map has it open for writing.
void requireNotOpen(const Document* into, const std::string& fileName, bool forWriting) {
    // Sites without a file are skipped. Within `into` any open copy is a conflict; in other maps
    // only a writable copy is, and only when writing is asked for. With no `into`, opening for
    // reading is therefore never refused here, even while another map has the file open for
    // writing.
    Registry::instance().forEachDocument([&](const Document& doc) {
        for (const auto& site : doc.sites)
            if (!site->fileName.empty() && (&doc == into || (forWriting && !site->readOnly)) && sameFile(site->fileName, fileName))
                throw MapError("the site \"" + fileName + "\" is open already");
    });
}

// Writes a site's changes and then forgets it; a site whose changes cannot be written stays.
void saveBeforeClose(Document& doc, Site& site) {
    // If the write throws, the flag below stays set and the caller never reaches the step that
    // forgets the site.
    if (site.changed && !site.readOnly && !site.fileName.empty()) writeSiteFile(site, doc.projection, site.fileName);
    // Also reached for a site that is read-only or has no file: its changes are dropped.
    site.changed = false;
}

// Saving comes before forgetting, so when a file cannot be written the exception leaves the
// document registered and its handle usable.
long closeDocument(HMAP map) {
    auto doc = documentOf(map);
    doc->saveChangedSites();
    forgetDocument(map, *doc);
    return 1;
}

} // namespace

extern "C" {

HMAP mapOpenMap(const char* name, long mode) {
    return guarded<HMAP>(nullptr, [&] {
        if (!validMode(mode)) throw MapError("unknown access mode");
        // required() refuses a null pointer and returns a reference; taking the address gives back
        // the pointer, now known not to be null.
        const std::string fileName = pathFromCp1251(&required(name, "file name"));
        const bool readOnly = std::uint32_t(mode) == kOpenReadOnly;
        // Checked before the file is read, so a conflict costs no loading.
        requireNotOpen(nullptr, fileName, !readOnly);
        SiteImage image = loadSite(fileName, readOnly);
        return registerDocument(newDocument(image.site, image.projection));
    });
}

// Returns nothing, so a failed save shows only in the last error text, and the map then stays
// open.
void mapCloseMap(HMAP map) { guardedVoid([&] { closeDocument(map); }); }

void mapCloseData(HMAP map) { guardedVoid([&] { closeDocument(map); }); }

// The last two parameters are accepted and ignored. The site file is written before the document
// is registered, so a returned handle stands for a map that already exists on disk.
HMAP mapCreateMapPro(const char16_t* mapName, const char16_t* rscName, const MAPREGISTEREX* reg, const CREATEMAP* create,
                     const SHEETNAMES* sheets, const char16_t* chartName, long, long) {
    return guarded<HMAP>(nullptr, [&] {
        const MAPREGISTEREX& r = required(reg, "register record");
        auto site = std::make_shared<Site>();
        site->fileName = fs::absolute(fs::path(pathOf(mapName))).string();
        // Has to come before the write below, which would otherwise replace the file of a map that
        // is open for writing.
        requireNotOpen(nullptr, site->fileName, true);
        site->classifier = findClassifier(pathOf(rscName));
        // The chart's name: as given, else the creation record's, else the first sheet's.
        site->name = chartName && *chartName ? win::utf16ToUtf8(chartName)
                     : create                ? fromFixed(create->MapName, sizeof create->MapName)
                     : sheets                ? win::utf16ToUtf8(sheets->Names[0])
                                             : fromFixed(r.Name, sizeof r.Name);
        // A scale of 0 or less in the record means 1:100000.
        site->scale = r.Scale > 0 ? r.Scale : kDefaultScale;
        // Validated before anything is written, so a bad projection leaves no new file behind.
        const Projection projection = projectionOf(r);
        writeSiteFile(*site, projection, site->fileName);
        return registerDocument(newDocument(site, projection));
    });
}

HMAP mapCreateTempSiteEx(const char* rscName, const MAPREGISTEREX* reg) {
    return guarded<HMAP>(nullptr, [&] {
        const MAPREGISTEREX& r = required(reg, "register record");
        // An exact match is demanded, because a different length means the caller was built with
        // another layout of the record.
        if (r.Length != sizeof(MAPREGISTEREX)) throw MapError("the register record's length is not 208");
        auto site = std::make_shared<Site>();
        site->classifier = findClassifier(pathFromCp1251(&required(rscName, "classifier name")));
        site->name = fromFixed(r.Name, sizeof r.Name);
        site->scale = r.Scale > 0 ? r.Scale : kDefaultScale;
        // The site gets no file name. That is why saveBeforeClose does not write such a site and
        // mapSaveSite refuses it.
        auto doc = newDocument(site, projectionOf(r));
        doc->temporary = true;
        return registerDocument(doc);
    });
}

long mapOpenSiteForMap(HMAP map, const char* name, long mode) {
    return guarded(0L, [&] {
        auto doc = documentOf(map);
        if (!validMode(mode)) throw MapError("unknown access mode");
        const std::string fileName = pathFromCp1251(&required(name, "file name"));
        const bool readOnly = std::uint32_t(mode) == kOpenReadOnly;
        requireNotOpen(doc.get(), fileName, !readOnly);
        SiteImage image = loadSite(fileName, readOnly);
        // The map has one plane for all its sites, so a site stored in another projection is
        // converted before it joins.
        if (!(image.projection == doc->projection)) {
            // The temporary document shares the site by pointer, so setProjection changes the very
            // object that is added below; the site outlives this document.
            Document moved;   // carries the site over to the map's plane
            moved.projection = image.projection;
            moved.sites.push_back(image.site);
            moved.setProjection(doc->projection);
        }
        doc->sites.push_back(image.site);
        registerSite(doc, image.site);
        ++doc->version;
        // The new site's number in the map. The main site holds 0, so the first added one gives 1
        // and no success looks like the failure value 0.
        return long(doc->sites.size() - 1);
    });
}

long mapCloseSiteForMap(HMAP map, HSITE site) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        // The main site supplies the map's name, scale and path and is addressed through the map
        // handle, so the map cannot go on without it.
        if (s == doc->sites.front()) throw MapError("the main site closes only with its map");
        // Saved first: if that throws, the site keeps its handle and its place in the map.
        saveBeforeClose(*doc, *s);
        forgetSite(*s);
        doc->sites.erase(std::find(doc->sites.begin(), doc->sites.end(), s));
        ++doc->version;
        return 1L;
    });
}

HSITE mapCreateAndAppendSite(HMAP map, const char* name, const char* rscName, const CREATESITE* create) {
    return guarded<HSITE>(nullptr, [&] {
        auto doc = documentOf(map);
        const std::string fileName = fs::absolute(fs::path(pathFromCp1251(&required(name, "file name")))).string();
        requireNotOpen(doc.get(), fileName, true);
        auto site = std::make_shared<Site>();
        site->fileName = fileName;
        site->classifier = findClassifier(pathFromCp1251(&required(rscName, "classifier name")));
        // Without a creation record the name comes from the file: "/maps/north.dat" gives "north".
        site->name = create ? fromFixed(create->MapName, sizeof create->MapName) : fs::path(fileName).stem().string();
        // Falls back to the main site's scale when the record is missing or holds no positive
        // scale.
        site->scale = create && create->Scale > 0 ? create->Scale : doc->main().scale;
        // Written before the site joins the map, so a failed write leaves the map as it was. The
        // map's own projection is used, so nothing has to be converted.
        writeSiteFile(*site, doc->projection, fileName);
        doc->sites.push_back(site);
        ++doc->version;
        return registerSite(doc, site);
    });
}

// Writes whether or not the site is marked as changed, and clears the mark only after the write
// succeeds. The last parameter is ignored.
long mapSaveSite(HMAP map, HSITE site, long) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        if (s->readOnly) throw MapError("the site is open for reading only");
        if (s->fileName.empty()) throw MapError("a temporary site has no file");
        writeSiteFile(*s, doc->projection, s->fileName);
        s->changed = false;
        return 1L;
    });
}

long mapGetSiteCount(HMAP map) {
    // The main site is not counted: a map on its own gives 0, which is why failure has to be -1.
    return guarded(-1L, [&] { return long(documentOf(map)->sites.size() - 1); });
}

HSITE mapGetSiteIdent(HMAP map, long number) {
    return guarded<HSITE>(nullptr, [&]() -> HSITE {
        auto doc = documentOf(map);
        if (number < 0 || number >= long(doc->sites.size())) throw MapError("no site of number " + std::to_string(number));
        // The main site has the map's own handle; the others have theirs from registerSite.
        // Numbers run from 0 to mapGetSiteCount inclusive.
        return number == 0 ? map : doc->sites[number]->handle;
    });
}

long mapGetSiteName(HMAP map, HSITE site, char* name, long size) {
    return guarded(0L, [&] { return textOut(siteOf(map, site)->name, name, size); });
}

long mapGetSiteFileName(HMAP map, HSITE site, char* name, long size) {
    return guarded(0L, [&] { return textOut(siteOf(map, site)->fileName, name, size); });
}

long mapGetSiteFileNameEx(HMAP map, HSITE site, char* name, long size) { return mapGetSiteFileName(map, site, name, size); }

long mapGetSiteScale(HMAP map, HSITE site) {
    return guarded(0L, [&] { return long(siteOf(map, site)->scale); });
}

long mapGetMapScale(HMAP map) {
    // Accepts a site handle too and then gives that site's scale; a map handle gives the main
    // site's.
    return guarded(0L, [&] { return long(siteOfAny(map)->scale); });
}

long mapGetMapPath(HMAP map, char* name, long size) {
    return guarded(0L, [&] { return textOut(documentOf(map)->main().fileName, name, size); });
}

long mapGetPathShell(char* path, long size) {
    return guarded(0L, [&] { return textOut(libraryFolder(), path, size); });
}

// Shortens a path for display to at most `length` characters. With length 20,
// "/home/user/maps/area/north.map" (30) keeps the head "/home/"; the tails from "/maps" and
// "/area" are too long, and "/north.map" fits, giving "/home/.../north.map" with 19.
long mapPathToShort(const char* path, char* shortPath, long length) {
    return guarded(0L, [&] {
        const std::string full = textIn(&required(path, "path"));
        // Three characters go to the dots, so four is the least that still shows something of the
        // path.
        if (length < 4) throw MapError("too short a length");
        const std::size_t max = std::size_t(length);
        std::string result = full;
        if (win::utf8Length(full) > max) {
            // The first folder, "...", and as much of the end as fits, cut at a separator.
            const std::size_t firstSep = full.find_first_of("/\\", full[0] == '/' ? 1 : 0);
            // The search for the first separator skips a leading "/", so that the head of an
            // absolute path is its first folder and not the bare root. A path without separators
            // has an empty head.
            const std::string head = firstSep == std::string::npos ? std::string() : full.substr(0, firstSep + 1);
            std::string tail;
            // Tries the longest tail first and drops one folder at each step, so the first that
            // fits keeps the most. A tail that is too long is cleared, which leaves it empty when
            // none fits.
            for (std::size_t sep = full.find_first_of("/\\", firstSep == std::string::npos ? 0 : firstSep + 1); sep != std::string::npos;
                 sep = full.find_first_of("/\\", sep + 1)) {
                tail = full.substr(sep);
                if (win::utf8Length(head) + 3 + win::utf8Length(tail) <= max) break;
                tail.clear();
            }
            if (!tail.empty()) {
                result = head + "..." + tail;
            } else {
                // Not even the file name fits behind the head, so only the last max - 3 characters
                // are kept. The cut is made in UTF-16 because cutting UTF-8 bytes could split a
                // Cyrillic letter.
                const std::size_t keep = max - 3;
                const std::u16string wide = win::utf8ToUtf16(full);
                result = "..." + win::utf16ToUtf8(wide.substr(wide.size() - std::min(keep, wide.size())));
            }
        }
        // One byte more for the terminator: the caller's buffer must hold length + 1 bytes.
        return textOut(result, &required(shortPath, "buffer"), length + 1);
    });
}

long mapGetSiteInfoEx(HMAP map, HSITE site, SITEINFO* info, void*, long) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        SITEINFO& i = required(info, "information record");
        // Cleared first, so that fields not set below read as 0. The two unnamed parameters are
        // ignored.
        std::memset(&i, 0, sizeof i);
        i.Length = sizeof i;
        win::copyToCp1251(i.Name, sizeof i.Name, s->name);
        i.Scale = s->scale;
        i.ObjectCount = std::int32_t(s->objectCount());
        i.NextKey = s->nextKey();
        i.PointKind = kPointKindWgs84Radians;
        i.MapType = kMapTypeTransverseMercator;
        i.AxisMeridian = doc->projection.axisMeridianRad;
        i.FalseEasting = doc->projection.falseEasting;
        i.FalseNorthing = doc->projection.falseNorthing;
        i.ScaleFactor = doc->projection.scaleFactor;
        return 1L;
    });
}

long mapGetMapInfo(HMAP map, long sheet, MAPREGISTEREX* reg, void*) {
    return guarded(0L, [&] {
        auto doc = documentOfAny(map);
        // Sheets are numbered from 1, so 0 is refused as well.
        if (sheet != 1) throw MapError("a map has the one sheet 1");
        fillRegister(*doc, required(reg, "register record"));
        return 1L;
    });
}

long mapGetMapInfoEx(HMAP map, long sheet, MAPREGISTEREX* reg, void* sheetRecord) { return mapGetMapInfo(map, sheet, reg, sheetRecord); }

long mapGetDocProjection(HMAP map, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
    return guarded(0L, [&] {
        auto doc = documentOfAny(map);
        fillRegister(*doc, required(reg, "register record"));
        // Both extra records are optional. The datum is WGS 84 itself, so its three shifts are 0.
        if (datum) *datum = DATUMPARAM{kWgs84Kind, {0, 0, 0}};
        if (ellipsoid) *ellipsoid = ELLIPSOIDPARAM{kWgs84A, kWgs84InverseF};
        return 1L;
    });
}

// Every check comes before the document is touched, so a refused request leaves the projection and
// the sites unchanged. A missing datum or ellipsoid record is taken as agreement.
long mapSetDocProjection(HMAP map, const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
    return guarded(0L, [&] {
        auto doc = documentOf(map);
        const Projection p = projectionOf(required(reg, "register record"));
        if (datum && datum->Kind != kWgs84Kind) throw MapError("only the WGS 84 datum is supported");
        // The tolerances allow for rounding in the caller: a semi-major axis of 6378137.0005
        // passes, while 6378245 is refused.
        if (ellipsoid && (std::fabs(ellipsoid->SemiMajorAxis - kWgs84A) > 1e-3 ||
                          std::fabs(ellipsoid->InverseFlattening - kWgs84InverseF) > 1e-6))
            throw MapError("only the WGS 84 ellipsoid is supported");
        doc->setProjection(p);
        for (auto& site : doc->sites) site->changed = true;   // the projection is part of every file
        return 1L;
    });
}

long mapRegisterFromMapType(long type, MAPREGISTEREX* reg) {
    return guarded(0L, [&] {
        if (type != kMapTypeTransverseMercator) throw MapError("map type " + std::to_string(type) + " is not supported");
        // A throwaway document lets fillRegister do the work. It needs one site, because it reads
        // name and scale from the first. The projection keeps its default values.
        Document plain;
        plain.sites.push_back(std::make_shared<Site>());
        plain.main().scale = 1000000;
        fillRegister(plain, required(reg, "register record"));
        return 1L;
    });
}

long mapAdjustData(HMAP map) {
    return guarded(0L, [&] {
        auto doc = documentOf(map);
        // Raised before saving, so the new version number stands even if a file then cannot be
        // written.
        ++doc->version;
        doc->saveChangedSites();
        return 1L;
    });
}

long mapGetDataVersion(HMAP map) {
    return guarded(0L, [&] { return documentOfAny(map)->version; });
}

long mapSetSiteDrawOrder(HMAP map, HSITE site, const long* keys, long count) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        if (count < 0 || (count > 0 && !keys)) throw MapError("no keys given");
        // With a count of 0 the keys may be null: the range is empty and an empty order is set.
        s->setDrawOrder(std::vector<int>(keys, keys + count));
        ++doc->version;
        return 1L;
    });
}

long mapGetSiteDrawOrder(HMAP map, HSITE site, long* keys, long size) {
    return guarded(-1L, [&] {
        const std::vector<int> order = siteOf(map, site)->drawOrder();
        if (size > 0 && !keys) throw MapError("no buffer given");
        // Fills at most `size` keys but returns the full count below, so a call with size 0 and no
        // buffer tells how large the buffer must be. Since 0 is a valid count, failure is -1.
        for (std::size_t i = 0; i < order.size() && long(i) < size; ++i) keys[i] = order[i];
        return long(order.size());
    });
}

long mapGetSiteFrame(HMAP map, HSITE site, DFRAME* frame) {
    return guarded(0L, [&] {
        const auto f = frameOf(*siteOf(map, site));
        // A site without a frame gives 0 without an exception, so the last error is not set; the
        // frame pointer is not even checked then.
        if (!f) return 0L;
        required(frame, "frame") = DFRAME{f->x1, f->y1, f->x2, f->y2};
        return 1L;
    });
}

HRSC mapGetRscIdent(HMAP map, HSITE site) {
    return guarded<HRSC>(nullptr, [&] { return classifierHandleOf(*siteOf(map, site)); });
}

HRSC mapOpenRsc(const char* name) {
    return guarded<HRSC>(nullptr, [&] {
        // No site file is given, so only the path as named and the library's folder are searched.
        // Each call adds a handle of its own, to be released with mapCloseRsc.
        return Registry::instance().add(findClassifier(pathFromCp1251(&required(name, "file name"))));
    });
}

void mapCloseRsc(HRSC rsc) {
    guardedVoid([&] {
        // Called only for its check: it throws for a handle that is not a classifier's, so that a
        // map handle passed by mistake is not removed from the registry.
        classifierOf(rsc);
        Registry::instance().remove(rsc);
    });
}

long mapGetRscName(HRSC rsc, char* name, long size) {
    return guarded(0L, [&] { return textOut(classifierOf(rsc)->name, name, size); });
}

long mapGetRscFileName(HRSC rsc, char* name, long size) {
    return guarded(0L, [&] { return textOut(classifierOf(rsc)->fileName, name, size); });
}

long mapSeriaDescribe(HRSC rsc, long excode, long local, RSCSERIA* seria) {
    return guarded(0L, [&] {
        auto c = classifierOf(rsc);
        // A series is found through its object number 1; without that object it counts as absent,
        // and 0 is returned with no error set.
        const int first = c->incode(int(excode), int(local), 1);
        if (first == 0) return 0L;
        RSCSERIA& s = required(seria, "series record");
        std::memset(&s, 0, sizeof s);
        s.Excode = std::int32_t(excode);
        s.Local = std::int32_t(local);
        s.Count = c->seriesCount(int(excode), int(local));
        // The key attribute reported for the series is that of its first object.
        s.KeySemantic = c->object(first)->keySemantic;
        return 1L;
    });
}

long mapGetRscObjectCodeByNumber(HRSC rsc, long excode, long local, long number) {
    // 0 stands both for an object that is absent and for a bad handle; only the latter sets the
    // last error.
    return guarded(0L, [&] { return long(classifierOf(rsc)->incode(int(excode), int(local), int(number))); });
}

long mapGetRscObjectFunction(HRSC rsc, long incode) {
    return guarded(0L, [&] {
        const auto* o = classifierOf(rsc)->object(int(incode));
        // An unknown code gives 0 quietly, the same value as an object whose function is 0.
        // mapGetRscObjectName treats such a code as an error instead.
        return o ? long(o->function) : 0L;
    });
}

long mapGetRscObjectName(HRSC rsc, long incode, char* name, long size) {
    return guarded(0L, [&] {
        auto c = classifierOf(rsc);
        const auto* o = c->object(int(incode));
        if (!o) throw MapError("no object of incode " + std::to_string(incode));
        return textOut(o->name, name, size);
    });
}

long mapGetRscSemanticName(HRSC rsc, long code, char* name, long size) {
    return guarded(0L, [&] {
        auto c = classifierOf(rsc);
        const auto* s = c->semantic(int(code));
        // Refused with a reason, because a returned length of 0 could also mean an empty name.
        if (!s) throw MapError("no semantic of code " + std::to_string(code));
        return textOut(s->name, name, size);
    });
}

} // extern "C"
