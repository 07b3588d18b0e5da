#pragma once
// The feature kinds of an export, one per item key ("point", "route", "space", ...). Each kind
// reads its rows once and then writes one object at a time; a kind joins by registering itself in
// its own file, so that adding one touches no other.

#include "AixmRequest.h"
#include "AixmSource.h"
#include "AixmWriter.h"

#include <functional>
#include <memory>
#include <string>

namespace aixm {

class AixmFeatureKind {
public:
    virtual ~AixmFeatureKind() = default;
    // Reads what the request asks for.
    virtual void Read(const AixmSource& source, const AixmRequest& request) = 0;
    // Objects read, those that cannot be written among them (no position, say).
    virtual int ObjectCount() const = 0;
    virtual bool CanWrite(int object) const = 0;
    // Writes the features of one object that CanWrite.
    virtual void Write(int object, AixmWriter& writer) = 0;
};

using AixmFeatureFactory = std::function<std::unique_ptr<AixmFeatureKind>()>;

// Returns true, so that a kind registers itself by initialising a static of its file.
bool RegisterFeatureKind(const std::string& key, AixmFeatureFactory factory);
// Null for a key no kind registered.
std::unique_ptr<AixmFeatureKind> MakeFeatureKind(const std::string& key);

// The counters that the export fills (the form's counter record).
struct AixmCounts {
    int total = 0, exported = 0, errors = 0, percent = 0;
};

// Reads and writes the request into the file at `path`. `progress` gets the percentage whenever it
// changes and answers false to stop; the objects written up to then stay in a complete file.
// Throws AixmError when nothing can be written; the counters hold what was done.
void RunExport(const AixmSource& source, const std::string& params, const std::string& path, AixmCounts& counts,
               const std::function<bool(int)>& progress);

} // namespace aixm
