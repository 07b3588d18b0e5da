// Reads the pages a transcript's run wrote with a real RTF reader: read_rtf_pages FOLDER PAGE...
// converts every page to text in FOLDER and prints each non-blank line of each as
// "text <page file name> <line>", the pages in the order given. Exit code 1 when the reader fails.
#include "RtfReader.h"

#include <QCoreApplication>

#include <filesystem>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: read_rtf_pages FOLDER PAGE...\n";
        return 2;
    }
    const std::vector<std::string> pages(argv + 2, argv + argc);
    const aiptest::ReadBack read = aiptest::readPages(pages, argv[1]);
    if (!read.ok) {
        std::cerr << read.error << "\n";
        return 1;
    }
    for (const std::string& page : pages) {
        const std::string name = std::filesystem::path(page).filename().string();
        std::istringstream text(read.texts.at(name));
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos) std::cout << "text " << name << " " << line << "\n";
        }
    }
    return 0;
}
