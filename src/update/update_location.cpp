#include "update/update_location.h"

#include "core/text.h"

namespace nalo {

namespace {

// The address after the scheme, or npos when the scheme is neither http nor https.
size_t HostStart(std::wstring_view address) {
  for (std::wstring_view scheme : {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
    if (StartsWithText(address, scheme)) return scheme.size();
  }
  return std::wstring_view::npos;
}

}  // namespace

bool IsUsableUpdateServer(std::wstring_view serverAddress) {
  const std::wstring address = Trim(serverAddress);
  const size_t host = HostStart(address);
  if (host == std::wstring_view::npos || host >= address.size()) return false;
  const wchar_t first = address[host];
  // Blanks or control characters inside would change the request line.
  for (wchar_t c : address) {
    if (c <= L' ' || c == 0x7F) return false;
  }
  return first != L'/' && first != L'?' && first != L'#';
}

std::wstring DefinitionUpdateUrl(std::wstring_view serverAddress, bool testServer) {
  if (!IsUsableUpdateServer(serverAddress)) return {};
  std::wstring url = Trim(serverAddress);
  while (!url.empty() && url.back() == L'/') url.pop_back();
  url += testServer ? kUpdatePathTest : kUpdatePathNormal;
  return url;
}

}  // namespace nalo
