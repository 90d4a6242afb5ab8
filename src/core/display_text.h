#pragma once
// THE RULE FOR SHOWING TEXT THAT CAME FROM OUTSIDE.
//
// Texts from an analysis file, a definition file, a PE's version resource, the registry, a file
// name or a command-line word may hold any character. Written raw, control characters let such
// a text drive the terminal (ESC/CSI/OSC sequences can move the cursor, retitle the window or
// set the clipboard) or make a row of a list or tree view unreadable. Every front end (the
// console tool on Linux and Windows consoles, the wizard's summary views) passes such texts
// through these routines before showing them; nothing else escapes on its own.
//
// What is replaced, by a visible escape that shows the character's code:
//   - C0 controls U+0000..U+001F and DEL U+007F as "\xNN" (TAB and LF stay where the layout
//     keeps them, see TLineBreaks);
//   - C1 controls U+0080..U+009F as "\xNN";
//   - a code unit that is no character: an unpaired surrogate and U+FFFE/U+FFFF as "\uNNNN",
//     a value above U+10FFFF as "\UNNNNNNNN".
// The result thus holds only characters that XML 1.0 allows, and can go into an XML document.
// A byte of a file name that was not UTF-8 (held as U+DC80..U+DCFF where wchar_t has 32 bits,
// see native_name.h) shows as "\xNN" of that byte. Everything else, the backslash too, stays
// as it is. Portable; any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace nalo {

enum class TLineBreaks {
  kKeep,    // TAB and LF kept (multi-line reports); CR and every other control escaped
  kEscape,  // TAB, CR and LF escaped as well: the result is one line
};

// text with every character the rule names replaced by its visible escape.
std::wstring DisplayText(std::wstring_view text, TLineBreaks breaks = TLineBreaks::kKeep);

// How many characters of outside text an error message quotes at most.
inline constexpr size_t kMaxQuotedChars = 100;
// The same for the file name an error is about: a Windows path may be 260 characters long and
// is shown whole up to there.
inline constexpr size_t kMaxQuotedNameChars = 260;

// An outside text for an error message: escaped as one line (TLineBreaks::kEscape) and cut
// after at most maxChars characters of the result (never inside an escape), with "..." at the
// end when it was cut. A 10 MB element name gives a line of about a hundred characters.
std::wstring QuotedText(std::wstring_view text, size_t maxChars = kMaxQuotedChars);

}  // namespace nalo
