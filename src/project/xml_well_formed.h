#pragma once

#include <QByteArray>
#include <QString>

namespace lang {
class String_Table;
}

namespace project {

/// @brief Checks the rules of well-formed XML that the parser lets pass: an attribute given
/// twice in one element, "<" in an attribute value, "--" inside a comment, "]]>" in text, an
/// XML declaration anywhere but at the very start, a document type declaration after the root
/// element or a second one.
/// @p utf8 is text the parser has already accepted. Empty when it is sound, else
/// "line L, column C: reason" for the first fault.
[[nodiscard]] QString Check_Well_Formed(const QByteArray& utf8, const lang::String_Table& texts);

} // namespace project
