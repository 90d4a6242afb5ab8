#pragma once
// Texts that depend on the user's locale.
#include <string>

namespace nalo {

// The system's name of a language identifier (LANGID); defaultValue when langId is
// negative or above 0xFFFF, or when the system knows no name.
std::wstring LanguageName(int langId, const std::wstring& defaultValue);

// A date (and time) text in the user's locale as an OLE date (days since 1899-12-30).
// False and value untouched when it does not parse. Suits CompareDateTexts.
[[nodiscard]] bool ParseLocaleDateText(const std::wstring& text, double& value);

}  // namespace nalo
