// The own-classifier test against the program's classifier, a foreign one, and classifiers that
// each fail one of its checks, written as variants of qor.rsc.

#include "Codec.h"
#include "uOwnClassifier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kQorRsc = std::string(QORVELL_HOST_DIR) + "qor.rsc";

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using Edit = std::function<void(std::vector<std::string>& lines)>;

// Replaces the line that begins with `start`.
Edit replaceLine(const std::string& start, const std::string& with) {
    // Captured by copy because the edit runs after the parameters are gone. Every line with the
    // prefix is replaced whole, so the new text must carry all its fields; with no match the lines
    // stay as they were.
    return [=](std::vector<std::string>& lines) {
        for (auto& line : lines)
            if (line.rfind(start, 0) == 0) line = with;
    };
}

Edit dropLine(const std::string& start) {
    return [=](std::vector<std::string>& lines) {
        // Callers end the prefix with a tab, so a number such as 2000100 cannot match a longer one
        // that begins with the same digits.
        std::erase_if(lines, [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
}

Edit keep() {
    return [](std::vector<std::string>&) {};
}

// qor.rsc with one edit, its closing counts made right again so that the library reads it.
void writeVariant(const std::string& file, const Edit& edit) {
    std::vector<std::string> lines = linesOf(kQorRsc);
    // The old closing line goes before the edit runs, so an edit never sees it and the file gets
    // just one.
    std::erase_if(lines, [](const std::string& line) { return line.rfind("END\t", 0) == 0; });
    edit(lines);
    int objects = 0, semantics = 0;
    std::ofstream out(file, std::ios::trunc);
    for (const auto& line : lines) {
        // The comparison adds 1 or 0. Dropping one OBJECT line therefore lowers the first count by
        // one, while replacing one by another leaves it unchanged.
        objects += line.rfind("OBJECT\t", 0) == 0;
        semantics += line.rfind("SEMANTIC\t", 0) == 0;
        out << line << '\n';
    }
    out << "END\t" << objects << '\t' << semantics << '\n';
}

// One variant of the classifier: the change to make, and whether the result must still be accepted
// as own.
struct Case {
    const char* name;
    Edit edit;
    bool own;
};

TEST(OwnClassifier, TheProgramsClassifierFromTheHostFolderIsOwn) {
    HRSC rsc = mapOpenRsc(win::utf8ToCp1251(kQorRsc).c_str());
    ASSERT_NE(rsc, nullptr);
    EXPECT_TRUE(IsOwnClassifier(rsc));
    mapCloseRsc(rsc);
}

TEST(OwnClassifier, NoClassifierIsNotOwn) { EXPECT_FALSE(IsOwnClassifier(nullptr)); }

TEST(OwnClassifier, EachCheckRefusesItsOwnFault) {
    // The unchanged copy shows that rewriting the file does not itself cause a refusal. The name
    // check ignores letter case and outer blanks, so "  qor charts  " passes, but "AQOR" does not.
    // The last three rows keep the object's number and alter other fields of its line.
    const Case cases[] = {
        {"unchanged copy", keep(), true},
        {"name in small letters between blanks", replaceLine("NAME\t", "NAME\t  qor charts  "), true},
        {"foreign name", replaceLine("NAME\t", "NAME\tТопографическая карта"), false},
        {"QOR inside the name, not at its start", replaceLine("NAME\t", "NAME\tAQOR"), false},
        {"point series missing", dropLine("OBJECT\t2000100\t"), false},
        {"obstacle series missing", dropLine("OBJECT\t6000100\t"), false},
        {"aerodrome point registered as a line",
         replaceLine("OBJECT\t5000100\t2\t", "OBJECT\t5000100\t0\t1\t143\t500\taerodrome"), false},
        {"airspace border keyed by another attribute",
         replaceLine("OBJECT\t4000100\t1\t", "OBJECT\t4000100\t1\t1\t129\t401\tairspace border"), false},
        {"one-way segment drawn as a plain line",
         replaceLine("OBJECT\t3000200\t0\t", "OBJECT\t3000200\t0\t1\t128\t300\tone-way segment"), false},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index names the file, from 0.rsc to 8.rsc. It is worked out from the address
        // of c, so the loop must go by reference.
        const std::string file = folder.filePath(QString("%1.rsc").arg(&c - cases)).toStdString();
        writeVariant(file, c.edit);
        HRSC rsc = mapOpenRsc(win::utf8ToCp1251(file).c_str());
        // Each variant has to open, so that a false answer below comes from the classifier test
        // and not from a file the library could not read.
        ASSERT_NE(rsc, nullptr);
        EXPECT_EQ(IsOwnClassifier(rsc), c.own);
        mapCloseRsc(rsc);
    }
}

} // namespace
