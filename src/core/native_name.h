#pragma once
// File names as Linux holds them (any bytes but NUL and '/'), as wide texts without loss.
//
// Most names are UTF-8, but a name may hold any byte sequence, and every command must still
// open the file it was given. Bytes that are not part of valid UTF-8 are kept as the code points
// U+DC80..U+DCFF (a lone low surrogate, which valid UTF-8 never yields), so the name converts
// back to exactly the bytes it came from; DisplayText (display_text.h) shows them as "\xNN".
// Windows names are wide already and need none of this. Portable; any thread.
#include <string>
#include <string_view>

namespace nalo {

// The bytes of a name as a wide text: UTF-8 decoded, every other byte as U+DC00 + byte.
std::wstring NativeNameToWide(std::string_view bytes);
// The inverse: U+DC80..U+DCFF back to their bytes, every other character as UTF-8.
std::string WideToNativeName(std::wstring_view name);

}  // namespace nalo
