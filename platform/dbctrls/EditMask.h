#pragma once
// Edit masks as the layouts write them ("000°00'00.00\">!L", "!9999/000;1;_") and the Qt input mask
// that makes a line editor take the same text, and the validator of plain number editors.

#include <string>
#include <string_view>

class QValidator;
class QObject;

namespace dbctrls {

// The layouts' mask characters: 0 digit, 9 optional digit, # optional digit or sign, L/l letter,
// A/a letter or digit, C/c any character (upper case required, lower case optional), > upper case,
// < lower case, <> no case change, \ the next character as it stands, _ a blank, / the date
// separator ("."), ! (blanks trimmed) nothing; any other character stands as it is. After the mask,
// ";1" or ";0" (whether literals are kept: our editors always hand the text with them) and ";c",
// the character shown for an empty place ("_" unless given). An empty mask gives an empty one.
std::string qtInputMask(std::string_view mask);

// A validator that takes a number with "." (or ",") as the decimal mark whatever the locale;
// `fraction` false takes whole numbers only.
QValidator* numberValidator(bool fraction, QObject* parent);

} // namespace dbctrls
