/*
 * Turns a filter text into a tree of nodes once, then tests that tree against a dataset's current
 * row as often as needed. The parser is a recursive descent: parseOr calls parseAnd, that calls
 * parseNot, and parseNot reads a parenthesised parseOr or a single comparison, so the depth of the
 * call sets the precedence. Fields are looked up by name at each test and not while parsing, so an
 * unknown field shows only once a row is tested. The nodes own their names and values and do not
 * need the text afterwards.
 */
#include "FilterExpression.h"

#include "DataSet.h"
#include "Number.h"
#include "SqlParams.h"

#include <cctype>
#include <vector>

namespace db {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, IsNull, IsNotNull };

struct Operand {
    bool isField = false;
    std::string field;
    Variant value;
    Variant read(const TDataSet& ds) const { return isField ? ds.FieldByName(field).Value() : value; }
};

class Comparison : public FilterExpression {
public:
    Comparison(Operand l, Op op, Operand r) : mLeft(std::move(l)), mRight(std::move(r)), mOp(op) {}
    bool accepts(const TDataSet& ds) const override {
        const Variant a = mLeft.read(ds);
        // The null tests read the left operand alone; the right one is the empty Operand that
        // parseComparison passes.
        if (mOp == Op::IsNull) return a.isNull();
        if (mOp == Op::IsNotNull) return !a.isNull();
        const Variant b = mRight.read(ds);
        if (mOp == Op::Eq) return a == b;
        if (mOp == Op::Ne) return !(a == b);
        // An ordering against a null is plain false, not unknown as in SQL: with x null, x<5 and
        // x>=5 both reject the row, while NOT x<5 accepts it.
        if (a.isNull() || b.isNull()) return false;
        const auto c = a <=> b;
        switch (mOp) {
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        // The other operators have returned above.
        default: return false;
        }
    }
private:
    Operand mLeft, mRight;
    Op mOp;
};

class Logical : public FilterExpression {
public:
    Logical(std::shared_ptr<FilterExpression> a, std::shared_ptr<FilterExpression> b, bool isAnd)
        : mA(std::move(a)), mB(std::move(b)), mAnd(isAnd) {}
    bool accepts(const TDataSet& ds) const override {
        // The right part is not read when the left part decides, so a missing field there raises
        // nothing for such a row.
        return mAnd ? (mA->accepts(ds) && mB->accepts(ds)) : (mA->accepts(ds) || mB->accepts(ds));
    }
private:
    std::shared_ptr<FilterExpression> mA, mB;
    bool mAnd;
};

class Negation : public FilterExpression {
public:
    explicit Negation(std::shared_ptr<FilterExpression> e) : mE(std::move(e)) {}
    bool accepts(const TDataSet& ds) const override { return !mE->accepts(ds); }
private:
    std::shared_ptr<FilterExpression> mE;
};

// A recursive descent over mText with mPos as its only state. A failed keyword or symbol moves
// mPos past blanks at most, so callers can try one alternative after another.
class Parser {
public:
    explicit Parser(std::string_view text) : mText(text) {}

    std::shared_ptr<FilterExpression> parseAll() {
        auto e = parseOr();
        skipBlanks();
        // Without this test "a=1 b=2" would be taken as a=1 and the rest silently dropped.
        if (mPos != mText.size()) fail("unexpected text");
        return e;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // The position is counted from 1: "border=" fails at position 8, just past its end.
        throw DatabaseError("Filter expression \"" + std::string(mText) + "\": " + what + " at position " +
                            std::to_string(mPos + 1));
    }
    void skipBlanks() { while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos; }
    bool keyword(std::string_view word) {
        skipBlanks();
        if (mPos + word.size() > mText.size() || !sameName(mText.substr(mPos, word.size()), word)) return false;
        const std::size_t end = mPos + word.size();
        // The word must end here, so that a field such as NULLABLE is not read as NULL followed by
        // ABLE.
        if (end < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[end])) || mText[end] == '_')) return false;
        mPos = end;
        return true;
    }
    bool symbol(std::string_view s) {
        skipBlanks();
        if (mText.substr(mPos, s.size()) != s) return false;
        mPos += s.size();
        return true;
    }

    std::shared_ptr<FilterExpression> parseOr() {
        // parseAnd takes in the whole AND chain before OR is looked for, so a=1 OR b=2 AND c=3
        // becomes a=1 OR (b=2 AND c=3).
        auto e = parseAnd();
        while (keyword("OR")) e = std::make_shared<Logical>(e, parseAnd(), false);
        return e;
    }
    std::shared_ptr<FilterExpression> parseAnd() {
        auto e = parseNot();
        while (keyword("AND")) e = std::make_shared<Logical>(e, parseNot(), true);
        return e;
    }
    std::shared_ptr<FilterExpression> parseNot() {
        // Calling itself allows repeated NOTs. It covers just the next comparison or parenthesis:
        // NOT a=1 AND b=2 negates a=1 alone.
        if (keyword("NOT")) return std::make_shared<Negation>(parseNot());
        if (symbol("(")) {
            auto e = parseOr();
            if (!symbol(")")) fail("missing )");
            return e;
        }
        return parseComparison();
    }
    std::shared_ptr<FilterExpression> parseComparison() {
        Operand left = parseOperand();
        if (keyword("IS")) {
            const bool negated = keyword("NOT");
            if (!keyword("NULL")) fail("NULL expected");
            return std::make_shared<Comparison>(std::move(left), negated ? Op::IsNotNull : Op::IsNull, Operand{});
        }
        Op op;
        // Two-character symbols must be tried before their first characters. With "<" first, a<=5
        // would leave "=5" and fail as an operand.
        if (symbol("<>") || symbol("!=")) op = Op::Ne;
        else if (symbol("<=")) op = Op::Le;
        else if (symbol(">=")) op = Op::Ge;
        else if (symbol("=")) op = Op::Eq;
        else if (symbol("<")) op = Op::Lt;
        else if (symbol(">")) op = Op::Gt;
        else fail("comparison expected");
        return std::make_shared<Comparison>(std::move(left), op, parseOperand());
    }
    Operand parseOperand() {
        skipBlanks();
        if (mPos >= mText.size()) fail("value expected");
        const char c = mText[mPos];
        Operand o;
        if (c == '\'') {
            std::string s;
            for (++mPos;; ++mPos) {
                if (mPos >= mText.size()) fail("unterminated text");
                if (mText[mPos] == '\'') {
                    // A doubled quote stands for one quote: 'O''K' gives O'K. The extra step here
                    // and the loop's own step pass both characters.
                    if (mPos + 1 < mText.size() && mText[mPos + 1] == '\'') { s += '\''; ++mPos; continue; }
                    ++mPos;
                    break;
                }
                s += mText[mPos];
            }
            o.value = Variant(s);
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            // A minus is taken only as the first character. Whether a point occurs in the text
            // then decides the kind: 12 becomes an integer, 12.0 a floating value.
            std::size_t end = mPos + 1;
            while (end < mText.size() && (std::isdigit(static_cast<unsigned char>(mText[end])) || mText[end] == '.')) ++end;
            const std::string number(mText.substr(mPos, end - mPos));
            const auto value = win::parseDouble(number);
            if (!value) fail("number expected");
            mPos = end;
            if (number.find('.') == std::string::npos) o.value = Variant(static_cast<long long>(*value));
            else o.value = Variant(*value);
        } else if (keyword("NULL")) {
            // Tested before bare field names, so a field called NULL has to be written [NULL].
            o.value = Variant();
        } else if (c == '[' || c == '"') {
            const char close = c == '[' ? ']' : '"';
            // The name runs to the first closing character and has no escape for it; blanks inside
            // are kept.
            const std::size_t end = mText.find(close, mPos + 1);
            if (end == std::string_view::npos) fail("unterminated field name");
            o.isField = true;
            o.field = std::string(mText.substr(mPos + 1, end - mPos - 1));
            mPos = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = mPos;
            while (end < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[end])) || mText[end] == '_')) ++end;
            o.isField = true;
            o.field = std::string(mText.substr(mPos, end - mPos));
            mPos = end;
        } else {
            fail("value expected");
        }
        return o;
    }

    std::string_view mText;
    std::size_t mPos = 0;
};

} // namespace

std::shared_ptr<FilterExpression> FilterExpression::parse(std::string_view text) { return Parser(text).parseAll(); }

} // namespace db
