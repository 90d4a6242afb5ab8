/*
 * Tests Rc4 and DeriveRc4Key. Rc4 is built from a key pointer and length. Apply combines its key
 * stream with data in place, or from a source into a destination, and the stream continues across
 * calls on the same object. The tests compare against published key streams, show that cutting the
 * data into pieces changes nothing and that applying again restores the input, fix how keys of
 * zero or more than 256 bytes behave, and check that the derived key comes from the pass phrase's
 * SHA-1.
 */
#include "crypto/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/digest.h"
#include "crypto_test_util.h"

namespace nalo {
namespace {

using test::FromHex;
using test::ToHex;

// One key in hex with its expected key stream. blocks needs exactly one entry per kOffsets
// element, which the test checks before comparing.
struct KeyStreamCase {
  const char* key;
  std::vector<const char*> blocks;  // 16 bytes at each of kOffsets
};

// Offsets come in pairs 16 apart that straddle 16, 256, 512, 768, 1024, 1536, 2048, 3072 and 4096.
// The last block ends at 4096 + 16, which sets the stream length in the test.
constexpr size_t kOffsets[] = {0, 16, 240, 256, 496, 512, 752, 768, 1008, 1024, 1520, 1536, 2032, 2048, 3056, 3072, 4080, 4096};

// RFC 6229: the key stream (RC4 of zero bytes) for keys of 40, 56, 64, 80, 128, 192 and 256 bits,
// and one key of the second set.
const KeyStreamCase kRfc6229[] = {
    {"0102030405",
     {"b2396305f03dc027ccc3524a0a1118a8",
      "6982944f18fc82d589c403a47a0d0919",
      "28cb1132c96ce286421dcaadb8b69eae",
      "1cfcf62b03eddb641d77dfcf7f8d8c93",
      "42b7d0cdd918a8a33dd51781c81f4041",
      "6459844432a7da923cfb3eb4980661f6",
      "ec10327bde2beefd18f9277680457e22",
      "eb62638d4f0ba1fe9fca20e05bf8ff2b",
      "45129048e6a0ed0b56b490338f078da5",
      "30abbcc7c20b01609f23ee2d5f6bb7df",
      "3294f744d8f9790507e70f62e5bbceea",
      "d8729db41882259bee4f825325f5a130",
      "1eb14a0c13b3bf47fa2a0ba93ad45b8b",
      "cc582f8ba9f265e2b1be9112e975d2d7",
      "f2e30f9bd102ecbf75aaade9bc35c43c",
      "ec0e11c479dc329dc8da7968fe965681",
      "068326a2118416d21f9d04b2cd1ca050",
      "ff25b58995996707e51fbdf08b34d875"}},
    {"01020304050607",
     {"293f02d47f37c9b633f2af5285feb46b",
      "e620f1390d19bd84e2e0fd752031afc1",
      "914f02531c9218810df60f67e338154c",
      "d0fdb583073ce85ab83917740ec011d5",
      "75f81411e871cffa70b90c74c592e454",
      "0bb87202938dad609e87a5a1b079e5e4",
      "c2911246b612e7e7b903dfeda1dad866",
      "32828f91502b6291368de8081de36fc2",
      "f3b9a7e3b297bf9ad804512f9063eff1",
      "8ecb67a9ba1f55a5a067e2b026a3676f",
      "d2aa902bd42d0d7cfd340cd45810529f",
      "78b272c96e42eab4c60bd914e39d06e3",
      "f4332fd31a079396ee3cee3f2a4ff049",
      "05459781d41fda7f30c1be7e1246c623",
      "adfd3868b8e51485d5e610017e3dd609",
      "ad26581c0c5be45f4cea01db2f3805d5",
      "f3172ceffc3b3d997c85ccd5af1a950c",
      "e74b0b9731227fd37c0ec08a47ddd8b8"}},
    {"0102030405060708",
     {"97ab8a1bf0afb96132f2f67258da15a8",
      "8263efdb45c4a18684ef87e6b19e5b09",
      "9636ebc9841926f4f7d1f362bddf6e18",
      "d0a990ff2c05fef5b90373c9ff4b870a",
      "73239f1db7f41d80b643c0c52518ec63",
      "163b319923a6bdb4527c626126703c0f",
      "49d6c8af0f97144a87df21d91472f966",
      "44173a103b6616c5d5ad1cee40c863d0",
      "273c9c4b27f322e4e716ef53a47de7a4",
      "c6d0e7b226259fa9023490b26167ad1d",
      "1fe8986713f07c3d9ae1c163ff8cf9d3",
      "8369e1a965610be887fbd0c79162aafb",
      "0a0127abb44484b9fbef5abcae1b579f",
      "c2cdadc6402e8ee866e1f37bdb47e42c",
      "26b51ea37df8e1d6f76fc3b66a7429b3",
      "bc7683205d4f443dc1f29dda3315c87b",
      "d5fa5a3469d29aaaf83d23589db8c85b",
      "3fb46e2c8f0f068edce8cdcd7dfc5862"}},
    {"0102030405060708090a",
     {"ede3b04643e586cc907dc21851709902",
      "03516ba78f413beb223aa5d4d2df6711",
      "3cfd6cb58ee0fdde640176ad0000044d",
      "48532b21fb6079c9114c0ffd9c04a1ad",
      "3e8cea98017109979084b1ef92f99d86",
      "e20fb49bdb337ee48b8d8dc0f4afeffe",
      "5c2521eacd7966f15e056544bea0d315",
      "e067a7031931a246a6c3875d2f678acb",
      "a64f70af88ae56b6f87581c0e23e6b08",
      "f449031de312814ec6f319291f4a0516",
      "bdae85924b3cb1d0a2e33a30c6d79599",
      "8a0feddbac865a09bcd127fb562ed60a",
      "b55a0a5b51a12a8be34899c3e047511a",
      "d9a09cea3ce75fe39698070317a71339",
      "552225ed1177f44584ac8cfa6c4eb5fc",
      "7e82cbabfc95381b080998442129c2f8",
      "1f135ed14ce60a91369d2322bef25e3c",
      "08b6be45124a43e2eb77953f84dc8553"}},
    {"0102030405060708090a0b0c0d0e0f10",
     {"9ac7cc9a609d1ef7b2932899cde41b97",
      "5248c4959014126a6e8a84f11d1a9e1c",
      "065902e4b620f6cc36c8589f66432f2b",
      "d39d566bc6bce3010768151549f3873f",
      "b6d1e6c4a5e4771cad79538df295fb11",
      "c68c1d5c559a974123df1dbc52a43b89",
      "c5ecf88de897fd57fed301701b82a259",
      "eccbe13de1fcc91c11a0b26c0bc8fa4d",
      "e7a72574f8782ae26aabcf9ebcd66065",
      "bdf0324e6083dcc6d3cedd3ca8c53c16",
      "b40110c4190b5622a96116b0017ed297",
      "ffa0b514647ec04f6306b892ae661181",
      "d03d1bc03cd33d70dff9fa5d71963ebd",
      "8a44126411eaa78bd51e8d87a8879bf5",
      "fabeb76028ade2d0e48722e46c4615a3",
      "c05d88abd50357f935a63c59ee537623",
      "ff38265c1642c1abe8d3c2fe5e572bf8",
      "a36a4c301ae8ac13610ccbc12256cacc"}},
    {"0102030405060708090a0b0c0d0e0f101112131415161718",
     {"0595e57fe5f0bb3c706edac8a4b2db11",
      "dfde31344a1af769c74f070aee9e2326",
      "b06b9b1e195d13d8f4a7995c4553ac05",
      "6bd2378ec341c9a42f37ba79f88a32ff",
      "e70bce1df7645adb5d2c4130215c3522",
      "9a5730c7fcb4c9af51ffda89c7f1ad22",
      "0485055fd4f6f0d963ef5ab9a5476982",
      "591fc66bcda10e452b03d4551f6b62ac",
      "2753cc83988afa3e1688a1d3b42c9a02",
      "93610d523d1d3f0062b3c2a3bbc7c7f0",
      "96c248610aadedfeaf8978c03de8205a",
      "0e317b3d1c73b9e9a4688f296d133a19",
      "bdf0e6c3cca5b5b9d533b69c56ada120",
      "88a218b6e2ece1e6246d44c759d19b10",
      "6866397e95c140534f94263421006e40",
      "32cb0a1e9542c6b3b8b398abc3b0f1d5",
      "29a0b8aed54a132324c62e423f54b4c8",
      "3cb0f3b5020a98b82af9fe154484a168"}},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
     {"eaa6bd25880bf93d3f5d1e4ca2611d91",
      "cfa45c9f7e714b54bdfa80027cb14380",
      "114ae344ded71b35f2e60febad727fd8",
      "02e1e7056b0f623900496422943e97b6",
      "91cb93c787964e10d9527d999c6f936b",
      "49b18b42f8e8367cbeb5ef104ba1c7cd",
      "87084b3ba700bade955610672745b374",
      "e7a7b9e9ec540d5ff43bdb12792d1b35",
      "c799b596738f6b018c76c74b1759bd90",
      "7fec5bfd9f9b89ce6548309092d7e958",
      "40f250b26d1f096a4afd4c340a588815",
      "3e34135c79db010200767651cf263073",
      "f656abccf88dd827027b2ce917d464ec",
      "18b62503bfbc077fbabb98f20d98ab34",
      "8aed95ee5b0dcbfbef4eb21d3a3f52f9",
      "625a1ab00ee39a5327346bddb01a9c18",
      "a13a7c79c7e119b5ab0296ab28c300b9",
      "f3e4c0a2e02d1d01f7f0a74618af2b48"}},
    {"ebb46227c6cc8b37641910833222772a",
     {"720c94b63edf44e131d950ca211a5a30",
      "c366fdeacf9ca80436be7c358424d20b",
      "b3394a40aabf75cba42282ef25a0059f",
      "4847d81da4942dbc249defc48c922b9f",
      "08128c469f275342adda202b2b58da95",
      "970dacef40ad98723bac5d6955b81761",
      "3cb89993b07b0ced93de13d2a11013ac",
      "ef2d676f1545c2c13dc680a02f4adbfe",
      "b60595514f24bc9fe522a6cad7393644",
      "b515a8c5011754f59003058bdb81514e",
      "3c70047e8cbc038e3b9820db601da495",
      "1175da6ee756de46a53e2b075660b770",
      "00a542bba02111cc2c65b38ebdba587e",
      "5865fdbb5b48064104e830b380f2aede",
      "34b21ad2ad44e999db2d7f0863f0d9b6",
      "84a9218fc36e8a5f2ccfbeae53a27d25",
      "a2221a11b833ccb498a59540f0545f4a",
      "5bbeb4787d59e5373fdbea6c6f75c29b"}},
};

TEST(Rc4Test, Rfc6229KeyStreams) {
  for (const auto& c : kRfc6229) {
    // Keys in the table run from 5 to 32 bytes; FromHex reads two hex digits per byte.
    const auto key = FromHex(c.key);
    Rc4 cipher(key.data(), key.size());
    // Zero bytes, so after Apply the buffer holds the bare key stream, long enough to reach the
    // end of the block at the last offset.
    std::vector<uint8_t> stream(4096 + 16, 0);
    cipher.Apply(stream.data(), stream.size());
    // Guards the table: a missing or extra block would misalign every comparison after it.
    ASSERT_EQ(c.blocks.size(), std::size(kOffsets));
    for (size_t i = 0; i < std::size(kOffsets); ++i) {
      // Copies the 16 bytes at this offset for hex comparison.
      const std::vector<uint8_t> block(stream.begin() + kOffsets[i], stream.begin() + kOffsets[i] + 16);
      EXPECT_EQ(ToHex(block), c.blocks[i]) << "key " << c.key << ", offset " << kOffsets[i];
    }
  }
}

// The key stream runs on across calls, so cutting the data anywhere changes nothing.
TEST(Rc4Test, KeyStreamRunsOnAcrossCalls) {
  const auto key = FromHex("0102030405060708090a0b0c0d0e0f10");
  const auto plain = test::RandomBytes(2000, 3);
  std::vector<uint8_t> whole(plain.size());
  // The source-to-destination form of Apply, which leaves plain unchanged for the piecewise runs
  // below.
  Rc4(key.data(), key.size()).Apply(plain.data(), whole.data(), plain.size());
  // Sizes around 256 and 512, plus 1 and 7, move the cut points around. All but 1 leave a short
  // last piece of the 2000 bytes; for example 7 gives 285 full pieces and one of 5.
  for (size_t piece : {1u, 7u, 255u, 256u, 511u, 512u, 513u}) {
    // A fresh cipher for each run, because reusing one would continue the previous stream instead
    // of restarting it.
    Rc4 cipher(key.data(), key.size());
    std::vector<uint8_t> cut = plain;
    for (size_t offset = 0; offset < cut.size(); offset += piece) {
      // In-place Apply on each piece; min keeps the last piece inside the buffer.
      cipher.Apply(cut.data() + offset, std::min(piece, cut.size() - offset));
    }
    EXPECT_EQ(cut, whole) << "pieces of " << piece;
  }
  // Applying the same key stream again restores the plain bytes.
  Rc4(key.data(), key.size()).Apply(whole.data(), whole.size());
  EXPECT_EQ(whole, plain);
}

TEST(Rc4Test, KeysOutsideOneTo256Bytes) {
  const uint8_t zero = 0;
  std::vector<uint8_t> expected(32, 0), actual(32, 0);
  // Reference stream from a one-byte key of zero.
  Rc4(&zero, 1).Apply(expected.data(), expected.size());
  // A null pointer with length zero must produce exactly that reference stream.
  Rc4(nullptr, 0).Apply(actual.data(), actual.size());
  EXPECT_EQ(actual, expected);

  const auto longKey = test::RandomBytes(300, 11);
  std::vector<uint8_t> first256(32, 0), all300(32, 0);
  // Only the first 256 bytes of the 300-byte key are passed here.
  Rc4(longKey.data(), 256).Apply(first256.data(), first256.size());
  Rc4(longKey.data(), longKey.size()).Apply(all300.data(), all300.size());
  // Equal streams show that bytes beyond the 256th take no part in the key schedule.
  EXPECT_EQ(all300, first256);
}

// Measured through CryptoAPI's default PROV_RSA_FULL provider: 16 zero bytes enciphered in two
// 8-byte calls with this pass phrase.
TEST(Rc4KeyTest, DefaultProviderKeyEnciphersAsCryptoApi) {
  const std::string passPhrase = "{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}";
  // No kind argument: the default derivation, which gives 16 bytes.
  const auto key = DeriveRc4Key(passPhrase);
  ASSERT_EQ(key.size(), 16u);
  Rc4 cipher(key.data(), key.size());
  std::vector<uint8_t> data(16, 0);
  // Two 8-byte calls as in the measurement. The stream continues between them, so the result
  // equals one 16-byte call.
  cipher.Apply(data.data(), 8);
  cipher.Apply(data.data() + 8, 8);
  EXPECT_EQ(ToHex(data), "7fe9d729b4be40e584d6f07f80603eaa");
}

TEST(Rc4KeyTest, KeyBytesComeFromTheSha1OfThePassPhrase) {
  // An empty phrase, a plain word and three bytes with a NUL in the middle, whose explicit length
  // keeps every byte.
  for (const std::string& passPhrase : {std::string(), std::string("password"), std::string("\xff\x00\x80", 3)}) {
    const auto hash = Sha1(passPhrase.data(), passPhrase.size());
    // Default kind: the first 16 of SHA-1's 20 bytes.
    EXPECT_EQ(DeriveRc4Key(passPhrase), std::vector<uint8_t>(hash.begin(), hash.begin() + 16));
    std::vector<uint8_t> base(hash.begin(), hash.begin() + 5);
    base.resize(16, 0);
    // TRc4KeyKind::Base40 keeps only the first 5 hash bytes and fills the remaining 11 with zeros,
    // so the key stays 16 bytes long.
    EXPECT_EQ(DeriveRc4Key(passPhrase, TRc4KeyKind::Base40), base);
  }
}

}  // namespace
}  // namespace nalo
