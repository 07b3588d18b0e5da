/*
 * Loads the plugin library and calls its exported functions by name, comparing what they answer
 * for a null pointer, for a pointer to a plain local int, and for panel queries made while no task
 * exists. Two builder functions supply tables whose rows pair an export name with a callable that
 * looks the function up, passes it the pointer under test and reduces the outcome to one integer.
 * The first two tests run a whole table once for each of the two pointers, so a row has one
 * expected answer for both. Rows for calls that yield no value return a constant 0, which makes
 * coming back from the call the thing they check.
 */
#include "PluginLibrary.h"

#include "Codec.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// What each export answers for a null task; every call must also leave the process standing.
struct NullTaskCase {
    // Shown in the trace of a failed comparison. The callable spells the export name again for its
    // own lookup, so the two have to be kept alike by hand.
    const char* name;
    // One fixed signature lets generic lambdas for many function types share a table. Results of
    // other widths are converted to std::intptr_t to fit it.
    std::function<std::intptr_t(const PluginLibrary&, void*)> call;
    std::intptr_t expected;
};

std::vector<NullTaskCase> nullTaskCases() {
    using namespace taskexports;
    // The defaults are not all 0: utsIsMultiDocTask and utsTaskKeyDown have to answer 1, so the
    // expected value is given row by row. The word "template" before fn is required because the
    // type of p depends on the lambda's auto parameter.
    return {
        {"utsCallHelpByIdent", [](auto& p, void* t) { return p.template fn<CallHelpByIdent>("utsCallHelpByIdent")(t, 0x6A01); }, 0},
        {"utsGetAction", [](auto& p, void* t) { return p.template fn<GetAction>("utsGetAction")(t, 0x6A00, 1); }, 0},
        {"utsEnableAction", [](auto& p, void* t) { char name[261] = "x"; return std::intptr_t(p.template fn<EnableAction>("utsEnableAction")(t, 0x6A00, name) + (name[0] == 'x' ? 0 : 100)); }, 0},
        {"utsPrepareMessage", [](auto& p, void* t) { std::intptr_t r = 77; return p.template fn<PrepareMessage>("utsPrepareMessage")(t, 1, 2, 3, &r) + (r == 77 ? 0 : 100); }, 0},
        {"utsIsChangeObjectActive", [](auto& p, void* t) { return std::intptr_t(p.template fn<TaskQuery>("utsIsChangeObjectActive")(t)); }, 0},
        {"utsPanelIdent", [](auto& p, void* t) { return std::intptr_t(p.template fn<TaskQuery>("utsPanelIdent")(t)); }, 0},
        {"utsIsMultiDocTask", [](auto& p, void* t) { return std::intptr_t(p.template fn<TaskQuery>("utsIsMultiDocTask")(t)); }, 1},
        {"utsTaskKeyDown", [](auto& p, void* t) { return std::intptr_t(p.template fn<TaskKeyDown>("utsTaskKeyDown")(t, 1, 2, 3)); }, 1},
        {"utsPanelRightUp", [](auto& p, void* t) { std::int32_t pt[2] = {5, 5}; return std::intptr_t(p.template fn<PanelRightUp>("utsPanelRightUp")(t, 1, pt)); }, 0},
        {"utsPanelCanClose", [](auto& p, void* t) { return std::intptr_t(p.template fn<PanelQuery>("utsPanelCanClose")(t, 1)); }, 0},
        {"utsDeleteGevTask", [](auto& p, void* t) { p.template fn<DeleteGevTask>("utsDeleteGevTask")(t); return std::intptr_t(0); }, 0},
        {"utsSetFocus", [](auto& p, void* t) { p.template fn<SetFocus>("utsSetFocus")(t, 1); return std::intptr_t(0); }, 0},
        {"utsChangeData", [](auto& p, void* t) { p.template fn<TaskNoArgs>("utsChangeData")(t); return std::intptr_t(0); }, 0},
        {"utsAdjustData", [](auto& p, void* t) { p.template fn<TaskNoArgs>("utsAdjustData")(t); return std::intptr_t(0); }, 0},
        {"utsChangeObject", [](auto& p, void* t) { p.template fn<TaskValue>("utsChangeObject")(t, 1); return std::intptr_t(0); }, 0},
        {"utsPanelClosed", [](auto& p, void* t) { p.template fn<PanelNotify>("utsPanelClosed")(t, 1); return std::intptr_t(0); }, 0},
        {"utsChangeLanguage", [](auto& p, void* t) { p.template fn<ChangeLanguage>("utsChangeLanguage")(t, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr); return std::intptr_t(0); }, 0},
    };
}

// Same shape as NullTaskCase, but the pointer handed to the callable stands for an action and not
// for a task.
struct ActionCase {
    const char* name;
    std::function<std::intptr_t(const PluginLibrary&, void*)> call;
    std::intptr_t expected;
};

std::vector<ActionCase> actionCases() {
    using namespace taskexports;
    // Covers exports that take nothing but the action. The lambda keeps n by value; it points to a
    // string literal, so it stays valid after this builder has returned.
    auto query = [](const char* n, std::intptr_t expected) {
        return ActionCase{n, [n](auto& p, void* a) { return std::intptr_t(p.template fn<ActionQuery>(n)(a)); }, expected};
    };
    // Mouse-style exports all get the point 3, 4 and have to answer 0, so the expected value is
    // fixed here and not passed in.
    auto point = [](const char* n) {
        return ActionCase{n, [n](auto& p, void* a) { return std::intptr_t(p.template fn<ActionPoint>(n)(a, 3, 4)); }, 0};
    };
    // For exports called only for their effect: the row's 0 comes from the lambda itself, never
    // from the library.
    auto none = [](const char* n) {
        return ActionCase{n, [n](auto& p, void* a) { p.template fn<ActionNoArgs>(n)(a); return std::intptr_t(0); }, 0};
    };
    // Exports with a signature shared by few others are written out in full. utsDeleteAction
    // stands before the end of the table, so the rows after it receive the same pointer once more.
    return {
        query("utsGetSelectObjectType", 1), query("utsCanClose", 1), query("utsCanRestartByButton", 0),
        query("utsCanSelectObject", 1), query("utsCommit", 0), query("utsRevert", 0),
        {"utsCanSelectThisObject", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionObject>("utsCanSelectThisObject")(a, nullptr)); }, 1},
        {"utsSelectObject", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionObject>("utsSelectObject")(a, nullptr)); }, 0},
        {"utsCanUnionGroupData", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionValue>("utsCanUnionGroupData")(a, 1)); }, 1},
        {"utsCallPopupMenu", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionValue>("utsCallPopupMenu")(a, 1)); }, 0},
        {"utsKeyDown", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionKey>("utsKeyDown")(a, 27, 0, 0)); }, 0},
        {"utsPaint", [](auto& p, void* a) { return std::intptr_t(p.template fn<ActionPaint>("utsPaint")(a, 1, 2, 3)); }, 0},
        point("utsLeftDown"), point("utsLeftUp"), point("utsMove"), point("utsRightDown"), point("utsRightUp"),
        none("utsSetup"), none("utsDeleteAction"), none("utsSetTaskAction"), none("utsClearTaskAction"),
        none("utsCallHelp"), none("utsCancelNotify"), none("utsResetMessage"),
        {"utsIdleAction", [](auto& p, void* a) { p.template fn<ActionIdle>("utsIdleAction")(a, 1); return std::intptr_t(0); }, 0},
    };
}

TEST(Exports, NullAndForeignTasksGetTheDefaults) {
    const PluginLibrary plugin;
    // Fatal on purpose: without a loaded library no lookup below could succeed. The loader's own
    // error text is added to the failure message.
    ASSERT_TRUE(plugin.loaded()) << win::LastLibraryError();
    // The address is on the stack and also goes to utsDeleteGevTask, so that export must leave a
    // pointer it does not know alone; freeing it would be undefined behaviour.
    int notATask = 42;   // a pointer the task never handed out
    // The casts give both list elements the type void*; nullptr and an int* side by side would not
    // deduce one element type.
    for (void* task : {static_cast<void*>(nullptr), static_cast<void*>(&notATask)}) {
        for (const auto& c : nullTaskCases()) {
            SCOPED_TRACE(c.name);
            // Non-fatal, so one run reports every export with a wrong default, each under its
            // traced name.
            EXPECT_EQ(c.call(plugin, task), c.expected);
        }
    }
}

TEST(Exports, NullAndForeignActionsGetTheDefaults) {
    const PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << win::LastLibraryError();
    // Serves as the foreign action; utsDeleteAction and the calls after it in the table all get
    // this same address.
    int notAnAction = 7;
    for (void* action : {static_cast<void*>(nullptr), static_cast<void*>(&notAnAction)}) {
        for (const auto& c : actionCases()) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.call(plugin, action), c.expected);
        }
    }
}

// No task is created here, yet the library still reports one panel, with no buttons on it.
TEST(Exports, PanelQueriesBeforeAnyTaskAnswerAsForAnEmptyTable) {
    const PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded());
    using namespace taskexports;
    EXPECT_EQ(plugin.fn<GetInterfaceVersion>("GetInterfaceVersion")(), 0);
    EXPECT_EQ(plugin.fn<GetPanelCount>("userGetPanelCount")(), 1);
    EXPECT_EQ(plugin.fn<GetPanelButtonCount>("userGetPanelButtonCount")(0), 0);
    EXPECT_EQ(plugin.fn<GetPanelButtonResID>("userGetPanelButtonResID")(1, 0), 0);
    // EXPECT_STREQ treats a null pointer and "" as different, so these exports must return a real
    // empty string even when there is no button or name to give.
    EXPECT_STREQ(plugin.fn<GetPanelButtonName>("userGetPanelButtonName")(1, 0, 1), "");
    EXPECT_STREQ(plugin.fn<GetPanelName>("userGetPanelName")(0, 3), "");
    // The Russian title, formatted with the version, in code page 1251.
    const std::string title = win::fromCp1251(plugin.fn<GetTaskName>("userGetTaskName")(0));
    // The export returns code page 1251 bytes while the literal is Unicode text, so comparing them
    // without the conversion above would fail on the Cyrillic letters.
    EXPECT_EQ(title, "Подготовка документов КВЭ версия 6.8");
}

} // namespace
