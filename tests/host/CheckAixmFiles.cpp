// Reads the AIXM files a transcript wrote and prints what XPath finds in them, for the transcript's
// expectations: "xml <file> well-formed" (or "not well-formed") at a file's first check, then per
// check "xpath <label> <count> <text>|<text>..." with the texts of the selected nodes.
//   check_aixm_files CHECKS
// CHECKS has one check a line, "<label> <file> <expression>" (prefixes message, aixm, gml, xlink);
// blank lines and lines starting with # are skipped. The files are found from the working folder.
#include "AixmLibrary.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

struct Check {
    std::string label;
    std::string file;
    std::string expression;
};

bool parseCheck(const std::string& line, Check& check) {
    std::istringstream in(line);
    if (!(in >> check.label >> check.file)) return false;
    std::getline(in >> std::ws, check.expression);
    return !check.expression.empty();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const std::string& text : texts) result += (result.empty() ? "" : "|") + text;
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_aixm_files CHECKS\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "check_aixm_files: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::map<std::string, std::unique_ptr<aixmtest::XmlFile>> files;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        Check check;
        if (!parseCheck(line, check)) {
            std::cerr << argv[1] << ":" << number << ": not \"<label> <file> <expression>\"\n";
            return 2;
        }
        auto& file = files[check.file];
        if (!file) {
            file = std::make_unique<aixmtest::XmlFile>(check.file);
            std::cout << "xml " << check.file << (file->doc() ? " well-formed" : " not well-formed") << "\n";
        }
        const std::vector<std::string> texts = file->texts(check.expression);
        std::cout << "xpath " << check.label << " " << texts.size() << " " << joined(texts) << "\n";
    }
    return 0;
}
