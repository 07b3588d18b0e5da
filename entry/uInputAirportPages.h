#pragma once
// The contents of the aerodrome entry form's pages as tables: each panel is one table of the data
// module shown as a grid with its navigator and the editors of the current row, placed on a
// sub-page of one of the form's page controls.

#include <string>
#include <vector>

class TDM;
namespace db { class TDataSource; }

// Editor kinds: e edit, m memo, c combo on a code list, k lookup, d date, x check box, t read-only
// text, g packed coordinate with the hemisphere menu.
struct TAdhpEditor {
    const char* Field;
    char Kind;
    const char* Caption = "";
    const char* Name = "";   // the object name; empty: "_" + panel key + "_" + field
    const char* List = "";   // c: a CATALOG domain or "#slopes", "#channels", "#mode"; k: "source:list field"
};

struct TAdhpPanel {
    const char* Tabs;        // the page control holding the sub-page
    const char* SubPage;     // its caption
    const char* Box;         // object name of the panel's group box
    const char* Title;       // the group's caption
    const char* Key;         // grid "gr" + key, navigator "nav" + key
    db::TDataSource TDM::*Source;
    const char* Columns;     // "field=Title;field=Title"
    int NavigatorTag = 0;    // 100..103 refresh the dependants too
    bool EditInGrid = false;
    std::vector<TAdhpEditor> Editors = {};
};

// The nested page controls: name, the page control and sub-page that hold it.
struct TAdhpNestedTabs {
    const char* Name;
    const char* Tabs;
    const char* SubPage;
    std::vector<const char*> SubPages;
};

const std::vector<TAdhpNestedTabs>& AdhpNestedTabs();
// The sub-pages of the top page controls, in order.
const std::vector<std::pair<const char*, std::vector<const char*>>>& AdhpSubPages();
const std::vector<TAdhpPanel>& AdhpPanels();

// The list a combo gets by its column when its editor names none (the column-to-list constant):
// a CATALOG domain, empty when the column has none.
std::string AdhpColumnDomain(const std::string& column);
// The editor's object name.
std::string AdhpEditorName(const TAdhpPanel& panel, const TAdhpEditor& editor);
