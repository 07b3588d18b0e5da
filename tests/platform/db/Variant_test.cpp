// Values, their comparisons and conversions, and date-times as days since 30.12.1899.
#include "PgHandles.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

using db::Variant;

TEST(Variant, NullEqualsOnlyNull) {
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_NE(Variant(""), Variant());
    EXPECT_TRUE(Variant().isNull());
}

TEST(Variant, NumbersCompareByValueAcrossKinds) {
    EXPECT_EQ(Variant(5), Variant(5.0));
    EXPECT_EQ(Variant(5), Variant("5"));          // a key typed as text finds the integer
    EXPECT_NE(Variant(5), Variant("five"));
    EXPECT_NE(Variant("05"), Variant("5"));        // two texts compare as texts
    EXPECT_LT(Variant(2), Variant(10));
    EXPECT_LT(Variant(), Variant(-1));              // null sorts first
}

TEST(Variant, ConversionsRefuseWhatTheyCannotRead) {
    EXPECT_EQ(Variant("42").toInt64(), 42);
    EXPECT_EQ(Variant(2.5).toInt64(), 2);           // half to even
    EXPECT_EQ(Variant(3.5).toInt64(), 4);
    EXPECT_DOUBLE_EQ(Variant("1,5").toDouble(), 1.5);
    EXPECT_THROW(Variant("abc").toInt64(), db::ConversionError);
    EXPECT_THROW(Variant().toDouble(), db::ConversionError);
    EXPECT_THROW(Variant("x").convertedTo(db::ftInteger), db::ConversionError);
}

TEST(DateTime, DaysCountFromTheEndOf1899) {
    // 1 January 1900 is day 2 and 1 January 2000 is day 36526 in this convention.
    EXPECT_DOUBLE_EQ(db::encodeDate(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(db::encodeDate(2000, 1, 1), 36526);
    EXPECT_DOUBLE_EQ(*db::parseDateTime("2000-01-01 12:00:00"), 36526.5);
    EXPECT_DOUBLE_EQ(*db::parseDateTime("01.01.2000 06:00"), 36526.25);
    EXPECT_FALSE(db::parseDateTime("31.02.2000"));
    EXPECT_FALSE(db::parseDateTime("yesterday"));
    EXPECT_EQ(db::formatIsoDateTime(36526.5), "2000-01-01 12:00:00.000000");
    EXPECT_EQ(db::formatDisplayDate(36526.5), "01.01.2000");
    EXPECT_EQ(db::formatDisplayDateTime(36526), "01.01.2000");
}

} // namespace
