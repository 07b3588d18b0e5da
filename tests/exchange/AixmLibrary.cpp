/*
 * Loads the exchange library at run time and resolves its three entry points, and reads XML files
 * back through libxml2 for XPath queries and schema validation. Constructors acquire the module,
 * document or schema and destructors release it. A failed load throws nothing but leaves a null
 * pointer, which the later steps test. The document that XmlFile parses is only lent to
 * AixmSchema::validate, so the XmlFile must outlive the call.
 */
#include "AixmLibrary.h"

#include <cstdlib>

namespace aixmtest {

namespace {

// getenv gives null for an unset variable, and a std::string must not be built from null, so unset
// and empty both read as "".
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

AixmLibrary::AixmLibrary() {
    module = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevxchg.dll");
    if (!module) return;
    connectFn = reinterpret_cast<ConnectFn>(win::GetProcAddress(module, "aixmConnectAIXM"));
    exportFn = reinterpret_cast<ExportFn>(win::GetProcAddress(module, "aixmExportToAIXM"));
    disconnectFn = reinterpret_cast<DisconnectFn>(win::GetProcAddress(module, "aixmDisconnectAIXM"));
}

AixmLibrary::~AixmLibrary() {
    if (module) win::FreeLibrary(module);
}

AixmHandle AixmLibrary::connect(const std::string& name) const {
    const std::string port = env("PGPORT");
    // The strings env returns are temporaries that live until the call ends, so their c_str()
    // pointers hold for its whole length. An empty PGPORT gives 5432, while "5433" gives 5433.
    return connectFn(env("PGHOST").c_str(), name.c_str(), port.empty() ? 5432 : std::stoi(port), env("PGUSER").c_str(), "");
}

XmlFile::XmlFile(const std::string& path) { mDoc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR); }

XmlFile::~XmlFile() {
    if (mDoc) xmlFreeDoc(mDoc);
}

std::vector<std::string> XmlFile::texts(const std::string& xpath) const {
    std::vector<std::string> result;
    if (!mDoc) return result;
    xmlXPathContextPtr context = xmlXPathNewContext(mDoc);
    // XPath knows only the prefixes registered in its own context, whatever the file declares.
    // Nodes match by URI, so elements in another namespace select nothing.
    const std::pair<const char*, const char*> spaces[] = {
        {"message", "http://www.aixm.aero/schema/5.1.1/message"}, {"aixm", "http://www.aixm.aero/schema/5.1.1"},
        {"gml", "http://www.opengis.net/gml/3.2"}, {"xlink", "http://www.w3.org/1999/xlink"}};
    for (const auto& [prefix, uri] : spaces)
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>(prefix), reinterpret_cast<const xmlChar*>(uri));
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
    // A malformed expression gives a null result, and one that selects nothing may have no node
    // set. Both end as an empty vector.
    if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            // The content is a copy owned by the caller, hence the xmlFree on every pass.
            xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            result.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return result;
}

std::string XmlFile::text(const std::string& xpath) const {
    const std::vector<std::string> all = texts(xpath);
    return all.empty() ? std::string() : all.front();
}

AixmSchema::AixmSchema(const std::string& folder) {
    mParser = xmlSchemaNewParserCtxt((folder + "/message/AIXM_BasicMessage.xsd").c_str());
    if (mParser) mSchema = xmlSchemaParse(mParser);
}

AixmSchema::~AixmSchema() {
    if (mSchema) xmlSchemaFree(mSchema);
    if (mParser) xmlSchemaFreeParserCtxt(mParser);
}

int AixmSchema::validate(const XmlFile& file) const {
    if (!mSchema || !file.doc()) return -1;
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(mSchema);
    const int result = xmlSchemaValidateDoc(validator, file.doc());
    xmlSchemaFreeValidCtxt(validator);
    return result;
}

} // namespace aixmtest
