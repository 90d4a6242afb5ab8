// The portable encipherment of the advanced data against CryptoAPI on the same bytes and key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "crypto/crypto_test_util.h"
#include "crypto/portable_crypto.h"
#include "crypto/rsa_win.h"
#include "report/report_test_util.h"
#include "results/summary.h"

namespace nalo {
namespace {

// The default advanced-data key is converted from wide text to UTF-8, the form both CryptStream
// implementations take as the pass phrase.
const std::string kPassPhrase = WideToUtf8(kDefaultAdvancedDataKey);

TEST(AdvancedDataWinTest, PortableCipherEqualsCryptoApi) {
  TAdvancedDataSummary data;
  for (int i = 1; i <= 3; ++i) data.AddDevice(test::SampleDeviceLines(i));
  // The inputs are an all-zero block, two seeded random buffers of different lengths, and the real
  // device buffer built from three sample devices.
  const std::vector<std::vector<uint8_t>> buffers = {
      std::vector<uint8_t>(16, 0), test::RandomBytes(1000, 7), test::RandomBytes(1537, 8), data.GetDataBuffer()};
  // The empty phrase is in the list, so the two implementations must also agree on it.
  for (const std::string& phrase : {kPassPhrase, std::string("another phrase"), std::string()}) {
    for (const std::vector<uint8_t>& plain : buffers) {
      std::vector<uint8_t> portableOut;
      std::vector<uint8_t> windowsOut;
      portable::TRSA::CryptStream(&plain, &portableOut, true, phrase);
      TRSA::CryptStream(&plain, &windowsOut, true, phrase);
      // Output as long as the input is taken as proof the CryptoAPI call worked, so a failed call
      // stops this case before the byte comparison.
      ASSERT_EQ(windowsOut.size(), plain.size()) << "CryptoAPI call failed";
      // Comparing hex text makes a mismatch print readable bytes, and the phrase and size name the
      // failing case.
      EXPECT_EQ(test::ToHex(portableOut), test::ToHex(windowsOut)) << phrase << " " << plain.size();
    }
  }
}

TEST(AdvancedDataWinTest, CryptoApiReadsTheWrittenSection) {
  TAdvancedDataSummary data;
  for (int i = 1; i <= 2; ++i) data.AddDevice(test::SampleDeviceLines(i));
  std::vector<uint8_t> cipher;
  std::wstring error;
  // The section is written as Base64 text for format 1.4, decoded, and then deciphered by
  // CryptoAPI, where false selects decryption; it must give back the plaintext buffer.
  ASSERT_TRUE(Base64Decode(WideToUtf8(data.GetDataAsString(TFileVersion(1.4), kPassPhrase)), cipher, error));
  std::vector<uint8_t> plain;
  TRSA::CryptStream(&cipher, &plain, false, kPassPhrase);
  EXPECT_EQ(plain, data.GetDataBuffer());
}

}  // namespace
}  // namespace nalo
