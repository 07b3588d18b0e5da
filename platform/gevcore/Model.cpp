// Documents, sites, objects and the semantic index.
#include "Model.h"

#include "Number.h"
#include "SiteFile.h"

#include <algorithm>

namespace gev {
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string canonicalValue(const std::string& text) {
    const std::string t = trimmed(text);
    if (const auto number = win::parseDouble(t)) return win::formatDouble(*number == 0 ? 0.0 : *number);
    return t;
}

Semantic makeTextSemantic(int code, const std::string& text) {
    return {code, text, win::parseDouble(trimmed(text))};
}

Semantic makeNumberSemantic(int code, double value) { return {code, win::formatDouble(value), value}; }

std::optional<Local> localFromInt(long value) {
    if (value < 0 || value >= kLocalCount) return std::nullopt;
    return Local(int(value));
}

void SemanticIndex::add(int key, const ObjectData& data) {
    for (const auto& s : data.semantics) {
        mByValue[s.code][canonicalValue(s.text)].insert(key);
        mByCode[s.code].insert(key);
    }
}

void SemanticIndex::remove(int key, const ObjectData& data) {
    for (const auto& s : data.semantics) {
        if (auto byCode = mByValue.find(s.code); byCode != mByValue.end()) {
            if (auto byValue = byCode->second.find(canonicalValue(s.text)); byValue != byCode->second.end()) {
                byValue->second.erase(key);
                if (byValue->second.empty()) byCode->second.erase(byValue);
            }
        }
        if (auto it = mByCode.find(s.code); it != mByCode.end()) {
            it->second.erase(key);
            if (it->second.empty()) mByCode.erase(it);
        }
    }
}

const KeySet* SemanticIndex::keysWithValue(int code, const std::string& canonical) const {
    const auto byCode = mByValue.find(code);
    if (byCode == mByValue.end()) return nullptr;
    const auto byValue = byCode->second.find(canonical);
    return byValue == byCode->second.end() ? nullptr : &byValue->second;
}

const KeySet* SemanticIndex::keysWithCode(int code) const {
    const auto it = mByCode.find(code);
    return it == mByCode.end() ? nullptr : &it->second;
}

void SemanticIndex::clear() {
    mByValue.clear();
    mByCode.clear();
}

const ObjectData* Site::find(int key) const {
    const auto it = mByKey.find(key);
    return it == mByKey.end() ? nullptr : it->second;
}

int Site::insert(const ObjectData& data) {
    const int key = mNextKey;
    insertWithKey(key, data);
    return key;
}

void Site::insertWithKey(int key, ObjectData data) {
    if (key < 1 || mObjects.count(key)) throw MapError("object key " + std::to_string(key) + " is not free");
    mIndex.add(key, data);
    if (data.local) mByLocal[int(*data.local)].insert(key);
    mByKey[key] = &mObjects.emplace(key, std::move(data)).first->second;
    mNextKey = std::max(mNextKey, key + 1);
    changed = true;
}

void Site::replace(int key, const ObjectData& data) {
    auto it = mObjects.find(key);
    if (it == mObjects.end()) throw MapError("object " + std::to_string(key) + " is no longer on the site");
    mIndex.remove(key, it->second);
    if (it->second.local) mByLocal[int(*it->second.local)].erase(key);
    it->second = data;
    mIndex.add(key, data);
    if (data.local) mByLocal[int(*data.local)].insert(key);
    changed = true;
}

bool Site::erase(int key) {
    auto it = mObjects.find(key);
    if (it == mObjects.end()) return false;
    mIndex.remove(key, it->second);
    if (it->second.local) mByLocal[int(*it->second.local)].erase(key);
    mObjects.erase(it);
    mByKey.erase(key);
    changed = true;
    return true;
}

void Document::setProjection(const Projection& p) {
    const Projection old = projection;
    if (old == p) return;
    for (auto& site : sites)
        site->transformAll([&](PlanePoint& point) {
            const PlaneXY xy = geoToPlane(p, planeToGeo(old, {point.x, point.y}));
            point.x = xy.x;
            point.y = xy.y;
        });
    projection = p;
    ++version;
}

void Document::saveChangedSites() {
    std::optional<MapError> first;
    for (auto& site : sites) {
        if (!site->changed || site->readOnly || site->fileName.empty()) continue;
        try {
            writeSiteFile(*site, projection, site->fileName);
            site->changed = false;
        } catch (const MapError& e) {
            if (!first) first = e;
        }
    }
    if (first) throw *first;
}

void Document::placePictureOrigin() {
    const auto frame = frameOf(main());
    pictureOriginX = frame ? frame->x2 : 0;
    pictureOriginY = frame ? frame->y1 : 0;
}

std::optional<Frame> frameOf(const ObjectData& data) {
    std::optional<Frame> f;
    for (const auto& contour : data.contours)
        for (const auto& p : contour) {
            if (!f) f = Frame{p.x, p.y, p.x, p.y};
            f->x1 = std::min(f->x1, p.x);
            f->y1 = std::min(f->y1, p.y);
            f->x2 = std::max(f->x2, p.x);
            f->y2 = std::max(f->y2, p.y);
        }
    return f;
}

std::optional<Frame> frameOf(const Site& site) {
    std::optional<Frame> f;
    for (const auto& [key, data] : site.objects()) {
        const auto g = frameOf(data);
        if (!g) continue;
        if (!f) f = g;
        f->x1 = std::min(f->x1, g->x1);
        f->y1 = std::min(f->y1, g->y1);
        f->x2 = std::max(f->x2, g->x2);
        f->y2 = std::max(f->y2, g->y2);
    }
    return f;
}

} // namespace gev
