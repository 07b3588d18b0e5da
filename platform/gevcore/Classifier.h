#pragma once
// A classifier: the object kinds (external code, local, number within the series, drawing
// function, key attribute, name) and the semantic codes a map may carry.
//
// File format ".rsc", UTF-8 text, fields separated by tabs:
//   QORVELL-RSC<tab>1
//   NAME<tab><classifier name>
//   OBJECT<tab><excode><tab><local><tab><number><tab><function><tab><key semantic><tab><name>
//   SEMANTIC<tab><code><tab><form><tab><name>
//   END<tab><object count><tab><semantic count>
// The END line with the right counts closes the file; a file without it is truncated.

#include <optional>
#include <string>
#include <vector>

namespace gev {

struct RscObject {
    int excode = 0;
    int local = 0;
    int number = 1;          // within the series of that code and local
    int function = 0;
    int keySemantic = 0;
    std::string name;
    friend bool operator==(const RscObject&, const RscObject&) = default;
};

enum class SemanticForm { Text, Integer, Number };

struct RscSemantic {
    int code = 0;
    SemanticForm form = SemanticForm::Text;
    std::string name;
    friend bool operator==(const RscSemantic&, const RscSemantic&) = default;
};

struct Classifier {
    std::string name;
    std::string fileName;    // where it was read from
    std::vector<RscObject> objects;     // incode = index + 1
    std::vector<RscSemantic> semantics;

    // The incode of the object of that code, local and number, 0 when absent.
    int incode(int excode, int local, int number) const;
    int seriesCount(int excode, int local) const;
    const RscObject* object(int incode) const;
    const RscSemantic* semantic(int code) const;
    friend bool operator==(const Classifier& a, const Classifier& b) {
        return a.name == b.name && a.objects == b.objects && a.semantics == b.semantics;
    }
};

// Throws MapError with the line that is wrong.
Classifier readClassifier(const std::string& fileName);
// The text of a classifier file; `fileName` is kept as where it came from.
Classifier parseClassifier(const std::string& text, const std::string& fileName);
// Writes through a temporary file, so that a failed write leaves an old file whole.
void writeClassifier(const Classifier& rsc, const std::string& fileName);

} // namespace gev
