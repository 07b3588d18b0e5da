#pragma once
// The AIXM library as the form loads it, by name from the host folder, and its files read back
// with libxml2 and XPath (prefixes message, aixm, gml, xlink).

#include "Library.h"
#include "gevxchg.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>
#include <vector>

namespace aixmtest {

struct AixmLibrary {
    using ConnectFn = AixmHandle (*)(const char*, const char*, int, const char*, const char*);
    using ExportFn = int (*)(AixmHandle, HWND, const char16_t*, const char*, TAixmCounters*);
    using DisconnectFn = void (*)(AixmHandle);

    AixmLibrary();
    ~AixmLibrary();
    // A connection to the test cluster's database `name` with the cluster's settings.
    AixmHandle connect(const std::string& name) const;

    HMODULE module = nullptr;
    ConnectFn connectFn = nullptr;
    ExportFn exportFn = nullptr;
    DisconnectFn disconnectFn = nullptr;
};

class XmlFile {
public:
    explicit XmlFile(const std::string& path);   // a file that is no well-formed XML leaves doc() null
    ~XmlFile();
    xmlDocPtr doc() const { return mDoc; }
    // The texts of the nodes (elements or attributes) the expression selects.
    std::vector<std::string> texts(const std::string& xpath) const;
    std::string text(const std::string& xpath) const;   // the first, "" for none
    std::size_t count(const std::string& xpath) const { return texts(xpath).size(); }

private:
    xmlDocPtr mDoc = nullptr;
};

// The official AIXM 5.1.1 schema read from its folder (message/AIXM_BasicMessage.xsd in it).
class AixmSchema {
public:
    explicit AixmSchema(const std::string& folder);
    ~AixmSchema();
    AixmSchema(const AixmSchema&) = delete;
    AixmSchema& operator=(const AixmSchema&) = delete;
    bool loaded() const { return mSchema != nullptr; }
    // 0 when the file is valid; libxml2's error code otherwise (-1 for no schema or no document).
    int validate(const XmlFile& file) const;

private:
    xmlSchemaParserCtxtPtr mParser = nullptr;
    xmlSchemaPtr mSchema = nullptr;
};

} // namespace aixmtest
