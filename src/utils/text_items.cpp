/*
 * Helpers that pick items out of delimited or quoted text and shorten backslash paths.
 * GetDelimitedItem counts items from 1 and trims them, while GetToken counts from 0 and leaves
 * them as found. AbbreviatePath measures the volume with VolumeLength, then drops leading folders
 * until the rest fits behind "\...".
 */
#include "utils/text_items.h"

#include "core/text.h"

namespace nalo {

namespace {

constexpr wchar_t kPathDelimiter = L'\\';

bool IsDelimiter(wchar_t c, std::wstring_view delimiters) {
  return delimiters.find(c) != std::wstring_view::npos;
}

// "C:" or "\\server\share" (without a following delimiter); empty otherwise.
size_t VolumeLength(std::wstring_view path) {
  // Any ':' as second character counts as a drive. For "\\srv\sh\a.txt" the share ends at the
  // backslash before "a.txt", giving 8.
  if (path.size() >= 2 && path[1] == L':') return 2;
  if (path.size() >= 2 && path[0] == kPathDelimiter && path[1] == kPathDelimiter) {
    const size_t serverEnd = path.find(kPathDelimiter, 2);
    if (serverEnd == std::wstring_view::npos) return path.size();
    const size_t shareEnd = path.find(kPathDelimiter, serverEnd + 1);
    return shareEnd == std::wstring_view::npos ? path.size() : shareEnd;
  }
  return 0;
}

}  // namespace

std::wstring ExtractQuoted(std::wstring_view text, wchar_t quote, bool keep) {
  if (text.size() <= 2) return std::wstring(text);
  const size_t first = text.find(quote);
  if (first == std::wstring_view::npos) return {};
  const size_t second = text.find(quote, first + 1);
  std::wstring inner(second == std::wstring_view::npos ? text.substr(first + 1)
                                                        : text.substr(first + 1, second - first - 1));
  if (keep && !inner.empty()) return quote + inner + quote;
  return inner;
}

int CountDelimitedItems(std::wstring_view text, std::wstring_view delimiters) {
  if (text.empty()) return 0;
  int count = 1;
  for (const wchar_t c : text) {
    // Every delimiter adds an item, so empty items count too: "a,,b" gives 3 and "a," gives 2.
    if (IsDelimiter(c, delimiters)) ++count;
  }
  return count;
}

std::wstring GetDelimitedItem(std::wstring_view text, int index, std::wstring_view delimiters) {
  if (index < 1 || text.empty()) return {};
  int current = 1;
  size_t start = 0;
  // i runs up to size, so the end of the text closes the last item as a delimiter would.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsDelimiter(text[i], delimiters)) {
      if (current == index) return Trim(text.substr(start, i - start));
      ++current;
      start = i + 1;
    }
  }
  return {};
}

bool GetToken(std::wstring& part, std::wstring_view text, int index, wchar_t separator) {
  if (text.empty() || index < 0) return false;
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t next = text.find(separator, start);
    if (next == std::wstring_view::npos) return false;
    start = next + 1;
  }
  const size_t end = text.find(separator, start);
  // A trailing separator yields an empty part and true: "a;" with index 1 gives "".
  part.assign(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
  return true;
}

void AbbreviatePath(std::wstring& text, int maxLength, bool atLeastName) {
  // A negative maxLength fits nothing, so such a text always ends as the name or empty.
  const auto fits = [maxLength](size_t length) { return maxLength >= 0 && length <= static_cast<size_t>(maxLength); };
  if (fits(text.size())) return;

  const size_t nameStart = text.find_last_of(L"\\:");
  std::wstring name = nameStart == std::wstring::npos ? text : text.substr(nameStart + 1);
  if (!fits(name.size())) {
    text = atLeastName ? std::move(name) : std::wstring();
    return;
  }

  const size_t volumeLength = VolumeLength(text);
  // Five is the length of "\...\" between the volume and the name.
  if (!fits(volumeLength + name.size() + 5)) {
    text = std::move(name);
    return;
  }

  // Drop one leading folder at a time. The rest ends in "\name" when the name follows a
  // backslash, and "\...\name" fits (checked above), so the loop ends; texts without such a
  // rest (C:name, \\server\share) run out of delimiters and fall back to the name.
  std::wstring_view rest = std::wstring_view(text).substr(volumeLength);
  for (;;) {
    // Searching from 1 skips the backslash that begins rest, so each step drops exactly one
    // folder.
    const size_t next = rest.size() > 1 ? rest.find(kPathDelimiter, 1) : std::wstring_view::npos;
    if (next == std::wstring_view::npos) {
      text = std::move(name);
      return;
    }
    rest.remove_prefix(next);
    // Four is the length of "\...", since rest keeps its leading backslash. For "C:\a\bb\file.txt"
    // and maxLength 15, rest shrinks to "\bb\file.txt" (2+4+12=18, too long), then to "\file.txt"
    // (2+4+9=15), giving "C:\...\file.txt".
    if (fits(volumeLength + 4 + rest.size())) break;
  }
  text = text.substr(0, volumeLength) + L"\\..." + std::wstring(rest);
}

}  // namespace nalo
