#pragma once
// A host in this process whose dialogs go through a scripted seam, with its transcript kept in order:
// what the offscreen program runs, and what tests of a task plug-in use.
//   gevmap::ScriptedHost run(gevmap::hostOptionsIn(QORVELL_HOST_DIR));
//   run.host().loadPlugin();
//   run.host().startTask();
//   run.run("answer YES\npress 0x6A00\n");
//   EXPECT_THAT(run.transcript(), Contains("panel-removed 1"));

#include "GevMapHost.h"
#include "ScriptedSeam.h"
#include "WindowWatch.h"

#include <string>
#include <vector>

namespace gevmap {

class ScriptedHost {
public:
    // `print` hears of every transcript line as it comes, besides the kept transcript.
    explicit ScriptedHost(HostOptions options, TranscriptSink print = {});

    GevMapHost& host() { return mHost; }
    ui::ScriptedSeam& seam() { return mSeam; }
    const std::vector<std::string>& transcript() const { return mLines; }
    void clearTranscript() { mLines.clear(); }
    // Runs script lines as the offscreen program does; throws ScriptError for a mistake in them.
    void run(const std::string& script);

private:
    void say(const std::string& line);

    std::vector<std::string> mLines;
    TranscriptSink mPrint;
    ui::ScriptedSeam mSeam;   // outlives the host, whose end may still show boxes
    ui::SeamOverride mScripted;
    GevMapHost mHost;
    ui::WindowWatch mWindows;   // the task's modeless windows, as they come and go
};

} // namespace gevmap
