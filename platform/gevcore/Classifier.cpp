// Classifiers and their ".rsc" text files.
#include "Classifier.h"

#include "FileUtil.h"
#include "Model.h"
#include "Number.h"

#include <absl/container/flat_hash_set.h>

#include <sstream>
#include <tuple>

namespace gev {
namespace {

constexpr const char* kMagic = "QORVELL-RSC";

// Keeps empty fields and gives at least one: "NAME" with a trailing tab yields two fields, the
// second empty, and an empty line yields one. The parser can therefore read f[0] unchecked and
// compare exact field counts.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

int integerField(const std::string& text, int lineNo) {
    // The range is checked before the value is narrowed to int, so a large number is refused
    // instead of wrapping.
    const auto value = win::parseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw MapError("classifier line " + std::to_string(lineNo) + ": \"" + text + "\" is not a number");
    return int(*value);
}

// The words of the file format. parseForm compares against this same function, so reading and
// writing cannot drift apart.
const char* formName(SemanticForm form) {
    switch (form) {
    case SemanticForm::Text: return "text";
    case SemanticForm::Integer: return "integer";
    case SemanticForm::Number: return "number";
    }
    return "text";
}

SemanticForm parseForm(const std::string& text, int lineNo) {
    // A new form has to be added to this list as well as to formName, or files that use it could
    // be written but not read back.
    for (SemanticForm f : {SemanticForm::Text, SemanticForm::Integer, SemanticForm::Number})
        if (text == formName(f)) return f;
    throw MapError("classifier line " + std::to_string(lineNo) + ": unknown semantic form \"" + text + "\"");
}

} // namespace

// Codes are the index plus one, which keeps 0 free for "absent": a match at index 2 gives 3.
int Classifier::incode(int excode, int local, int number) const {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].excode == excode && objects[i].local == local && objects[i].number == number) return int(i + 1);
    return 0;
}

int Classifier::seriesCount(int excode, int local) const {
    int count = 0;
    for (const auto& o : objects) count += o.excode == excode && o.local == local;
    return count;
}

// Code 1 is objects[0]; 0 and anything past the end give null. The pointer leads into the vector
// and holds only while the vector is unchanged.
const RscObject* Classifier::object(int code) const {
    return code >= 1 && code <= int(objects.size()) ? &objects[code - 1] : nullptr;
}

const RscSemantic* Classifier::semantic(int code) const {
    for (const auto& s : semantics)
        if (s.code == code) return &s;
    return nullptr;
}

Classifier readClassifier(const std::string& fileName) { return parseClassifier(readWholeFile(fileName), fileName); }

// Reads in one pass: the first line must be the signature, the definitions follow in any order,
// and END closes them. Nothing is returned unless the whole text passes, so a caller gets a
// complete classifier or a MapError.
Classifier parseClassifier(const std::string& text, const std::string& fileName) {
    std::istringstream in(text);
    Classifier rsc;
    rsc.fileName = fileName;
    // What was defined so far, so that each line is checked at once (a scan would make a large
    // classifier quadratic to read).
    absl::flat_hash_set<std::tuple<int, int, int>> objectKinds;
    absl::flat_hash_set<int> semanticCodes;
    std::string line;
    int lineNo = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF file in place, where it would become part
        // of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (ended) {
            // Blank lines may follow END, but any other text is refused, a second END included.
            if (!line.empty()) throw MapError("classifier line " + std::to_string(lineNo) + ": text after END");
            continue;
        }
        const auto f = splitTabs(line);
        // Builds the error without throwing it, so that each check reads as a throw. It captures
        // lineNo by reference and so names the current line.
        const auto wrong = [&](const char* what) {
            return MapError("classifier line " + std::to_string(lineNo) + ": " + what);
        };
        if (lineNo == 1) {
            if (f.size() != 2 || f[0] != kMagic || f[1] != "1") throw wrong("not a classifier of this program");
        } else if (f[0] == "NAME" && f.size() == 2) {
            rsc.name = f[1];
        } else if (f[0] == "OBJECT" && f.size() == 7) {
            RscObject o{integerField(f[1], lineNo), integerField(f[2], lineNo), integerField(f[3], lineNo),
                        integerField(f[4], lineNo), integerField(f[5], lineNo), f[6]};
            if (o.local < 0 || o.local >= kLocalCount) throw wrong("local out of range");
            // emplace reports false when the key is already there. Unique keys are what let
            // incode() stop at its first match.
            if (!objectKinds.emplace(o.excode, o.local, o.number).second) throw wrong("object defined twice");
            rsc.objects.push_back(std::move(o));
        } else if (f[0] == "SEMANTIC" && f.size() == 4) {
            RscSemantic s{integerField(f[1], lineNo), parseForm(f[2], lineNo), f[3]};
            if (!semanticCodes.insert(s.code).second) throw wrong("semantic defined twice");
            rsc.semantics.push_back(std::move(s));
        } else if (f[0] == "END" && f.size() == 3) {
            // The counts reveal a line lost from the middle of the file, which the presence of END
            // alone would not.
            if (integerField(f[1], lineNo) != int(rsc.objects.size()) || integerField(f[2], lineNo) != int(rsc.semantics.size()))
                throw wrong("the counts of END do not match the file");
            ended = true;
        } else {
            throw wrong("unknown or damaged line");
        }
    }
    // Empty text never enters the loop, so it is told apart here before the check for a missing
    // END would report truncation.
    if (lineNo == 0) throw MapError("the classifier \"" + fileName + "\" is empty");
    if (!ended) throw MapError("the classifier \"" + fileName + "\" is truncated (no END line)");
    if (rsc.name.empty()) throw MapError("the classifier \"" + fileName + "\" has no name");
    return rsc;
}

// The counts of END come from the vectors just written, which is what parseClassifier compares
// them with. The whole text is built in memory before the file is touched.
void writeClassifier(const Classifier& rsc, const std::string& fileName) {
    std::ostringstream out;
    out << kMagic << "\t1\n" << "NAME\t" << rsc.name << '\n';
    for (const auto& o : rsc.objects)
        out << "OBJECT\t" << o.excode << '\t' << o.local << '\t' << o.number << '\t' << o.function << '\t'
            << o.keySemantic << '\t' << o.name << '\n';
    for (const auto& s : rsc.semantics) out << "SEMANTIC\t" << s.code << '\t' << formName(s.form) << '\t' << s.name << '\n';
    out << "END\t" << rsc.objects.size() << '\t' << rsc.semantics.size() << '\n';
    writeFileAtomically(fileName, out.str());
}

} // namespace gev
