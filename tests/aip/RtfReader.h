#pragma once
// Pages read back by a real RTF reader: LibreOffice, headless, converting a batch of pages to
// plain text at once with a profile of its own.

#include <map>
#include <string>
#include <vector>

namespace aiptest {

struct ReadBack {
    bool ok = false;
    std::string error;                          // why the conversion failed
    std::map<std::string, std::string> texts;   // page file name -> its text (UTF-8)
};

// Converts every page into `outputFolder`; at most `timeoutSeconds` for the batch.
ReadBack readPages(const std::vector<std::string>& pages, const std::string& outputFolder, int timeoutSeconds = 180);

} // namespace aiptest
