// The address of Data.xml from the configured update server.
#include <gtest/gtest.h>

#include "update/update_location.h"

namespace nalo {
namespace {

// An empty expected url means the server is rejected: leading and trailing spaces and extra
// trailing slashes are dropped, the scheme's case is kept, and the test flag adds a Test segment,
// while other schemes, a missing host, spaces and CR/LF are refused.
TEST(UpdateLocation, AddressTable) {
  const struct {
    const wchar_t* server;
    bool test;
    const wchar_t* url;
  } cases[] = {
      {L"http://updates.example.com", false, L"http://updates.example.com/software/ZerArez/2.0/Data.xml"},
      {L"http://updates.example.com", true, L"http://updates.example.com/software/ZerArez/2.0/Test/Data.xml"},
      {L"https://updates.example.com:8443/", false, L"https://updates.example.com:8443/software/ZerArez/2.0/Data.xml"},
      {L"  HTTP://127.0.0.1:8080//  ", false, L"HTTP://127.0.0.1:8080/software/ZerArez/2.0/Data.xml"},
      {L"", false, L""},
      {L"updates.example.com", false, L""},
      {L"ftp://updates.example.com", false, L""},
      {L"file:///C:/Data.xml", false, L""},
      {L"http://", false, L""},
      {L"http:///path", false, L""},
      {L"http://host name", false, L""},
      {L"http://host\r\nX-Injected: 1", false, L""},
  };
  for (const auto& c : cases) {
    // The index is found by pointer subtraction, so a failure names its row.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(DefinitionUpdateUrl(c.server, c.test), c.url);
    // Both functions must agree, so a server counts as usable exactly when its expected url is
    // non-empty.
    EXPECT_EQ(IsUsableUpdateServer(c.server), *c.url != 0);
  }
}

}  // namespace
}  // namespace nalo
