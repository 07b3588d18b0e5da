/*
 * Joins the host, its scripted dialogs and its window watch to one transcript: each reports
 * through say(), which keeps the lines in order of arrival and passes them on.
 */
#include "ScriptedHost.h"

#include "HostScript.h"

#include <sstream>

namespace gevmap {

// The callbacks capture this, so the object must stay at the address where it was built.
ScriptedHost::ScriptedHost(HostOptions options, TranscriptSink print)
    : mPrint(std::move(print)), mScripted(mSeam), mHost(std::move(options), [this](const std::string& l) { say(l); }),
      mWindows([this](const std::string& l) { say(l); },
               [this](const QWidget* w) { return w == &mHost.window() || mSeam.runsModally(w); }) {
    mSeam.echo = [this](const std::string& l) { say(l); };
}

void ScriptedHost::say(const std::string& line) {
    mLines.push_back(line);
    if (mPrint) mPrint(line);
}

void ScriptedHost::run(const std::string& script) {
    std::istringstream in(script);
    runScript(mHost, mSeam, parseScript(in));
}

} // namespace gevmap
