// The code-list loaders that read "CATALOG": whole domains, appended parts, single codes and the
// lists of a combo box.
#include "DemoDb.h"

#include "DomainLoader.h"

#include <gmock/gmock.h>

using namespace dmtest;

namespace {

using DomainLoaderTest = DemoDbTest;

TEST_F(DomainLoaderTest, DomainInNameOrderTrimmed) {
    // The list starts with a foreign entry; the last argument, true, must remove it before the
    // domain is loaded.
    TZevuDomain list{{1, 0, "OLD", "old"}};
    LoadDomain(dm().FQuery, "uom_dist_ver", list, true);
    std::vector<std::string> codes, names;
    for (const auto& e : list) {
        codes.push_back(e.txt_code);
        names.push_back(e.txt_name);
        EXPECT_EQ(e.spare, 0);
    }
    // The server's order by name, read independently.
    EXPECT_EQ(names.size(), 4u);
    // Only the first name is compared with the server, since the full order depends on its
    // collation. The codes are therefore checked without regard to order.
    EXPECT_EQ(names.front(), sql("SELECT trim(txt_name) FROM \"CATALOG\" WHERE trim(domain) = 'UOM_DIST_VER' AND "
                                 "valid <> 'N' ORDER BY txt_name LIMIT 1"));
    EXPECT_THAT(codes, ::testing::UnorderedElementsAre("FT", "M", "FL", "SM"));
    EXPECT_TRUE(dm().FQuery.SQL().empty());
}

TEST_F(DomainLoaderTest, PartsAppendedInTurn) {
    TZevuDomain list;
    LoadDomain(dm().FQuery, "code_psn_twy", list, true);
    // The sizes after each step mark where the parts meet, so that each can be counted by itself.
    const std::size_t twy = list.size();
    LoadDomain(dm().FQuery, "code_psn_tlof", list, false);
    const std::size_t tlof = list.size() - twy;
    LoadDomain(dm().FQuery, "code_psn_rwy", list, false);
    EXPECT_EQ(std::to_string(twy), sql("SELECT count(*) FROM \"CATALOG\" WHERE trim(domain) = 'CODE_PSN_TWY' AND valid <> 'N'"));
    EXPECT_EQ(std::to_string(tlof), sql("SELECT count(*) FROM \"CATALOG\" WHERE trim(domain) = 'CODE_PSN_TLOF' AND valid <> 'N'"));
    // The entry just after the first part must be the first of the second by name: each part is
    // sorted within itself, and appending does not sort the whole list again.
    EXPECT_EQ(list[twy].id, sqlInt("SELECT id FROM \"CATALOG\" WHERE trim(domain) = 'CODE_PSN_TLOF' AND valid <> 'N' "
                                   "ORDER BY txt_name LIMIT 1"));
    // A domain without valid rows leaves an appended list as it was.
    LoadDomain(dm().FQuery, "NO_SUCH_DOMAIN", list, false);
    EXPECT_EQ(list.size(), twy + tlof + std::size_t(sqlInt("SELECT count(*) FROM \"CATALOG\" WHERE trim(domain) = "
                                                           "'CODE_PSN_RWY' AND valid <> 'N'")));
}

TEST_F(DomainLoaderTest, OneCodeById) {
    // Domain and code are given in lower case, the code with blanks around it; both are brought to
    // the catalogue's form before the search.
    EXPECT_EQ(QueryDomainId(dm().FQuery, "uom_dist_ver", " fl "), db::Variant(catalogId("UOM_DIST_VER", "FL")));
    EXPECT_TRUE(QueryDomainId(dm().FQuery, "UOM_DIST_VER", "XX").isNull());
    // Marks the code as deleted without removing its row, so the lookups below must go by the
    // valid column.
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE trim(domain) = 'UOM_DIST_VER' AND trim(txt_code) = 'SM'");
    EXPECT_TRUE(QueryDomainId(dm().FQuery, "UOM_DIST_VER", "SM").isNull());   // deleted
    TZevuDomain list;
    LoadDomain(dm().FQuery, "UOM_DIST_VER", list, true);
    // The search in a loaded list reports an unknown code as -1, whereas the query on the server
    // above returns a null value.
    EXPECT_EQ(DomainId("SM", list), -1);
}

TEST_F(DomainLoaderTest, ComboListsWithAFilter) {
    TZevuDomain list;
    std::vector<std::string> names, ids;
    // The filter lists the wanted codes, each written as a colon, the code and a space. Other
    // codes of the domain are left out of the result.
    DomainToStrings(dm().FQuery, "CODE_LANG", list, ":RU :EN :UK ", names, ids);
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Русский", "Английский", "Украинский"));
    EXPECT_EQ(ids.size(), names.size());
    // Names and ids are parallel: position i in one belongs to position i in the other. The id is
    // text here, and the lookup must accept it in that form.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(DomainName(db::Variant(ids[i]), list), names[i]);
    std::vector<std::string> codes;
    // The ids vector still holds the three values of the first call. Expecting a single id below
    // shows that the output lists are replaced and not extended.
    DomainCodesToStrings(dm().FQuery, "CODE_LANG", list, ":EN ", codes, ids);
    EXPECT_EQ(codes, std::vector<std::string>{"EN"});
    EXPECT_EQ(ids, std::vector<std::string>{std::to_string(catalogId("CODE_LANG", "EN"))});
}

} // namespace
