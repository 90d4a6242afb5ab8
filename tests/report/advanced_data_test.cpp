// The advanced data: device records, their layout before enciphering, the section text, and
// deciphering it again, also through a real analysis file; broken sections fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "crypto/digest.h"
#include "crypto/portable_crypto.h"
#include "report/analysis_reader.h"
#include "report/report_test_util.h"
#include "results/summary.h"
#include "support/path_text.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

// The pass phrase in UTF-8, the form that CryptStream and DecipherAdvancedData take.
const std::string kPassPhrase = WideToUtf8(kDefaultAdvancedDataKey);

// Enciphers plain record bytes as the writer does and encodes them.
std::string SectionOf(std::vector<uint8_t> plain, std::string_view passPhrase = kPassPhrase) {
  // Source and target are the same vector, so the bytes are enciphered in place. The Base64 line
  // length of 76 matches the check in SectionTextPerFormatVersionAndDeviceCount.
  portable::TRSA::CryptStream(&plain, &plain, true, passPhrase);
  return Base64Encode(plain.data(), plain.size(), 76);
}

// One raw record: marker 0xFE, big-endian 16-bit text length, text, big-endian 16-bit hash length,
// hash. The claimed lengths are written as given, keeping only their low 16 bits, so that broken
// records can be built.
std::vector<uint8_t> Record(std::string_view text, size_t claimedText, size_t claimedHash, std::string hash) {
  std::vector<uint8_t> r = {0xFE, static_cast<uint8_t>(claimedText >> 8), static_cast<uint8_t>(claimedText)};
  for (char c : text) r.push_back(static_cast<uint8_t>(c));
  r.push_back(static_cast<uint8_t>(claimedHash >> 8));
  r.push_back(static_cast<uint8_t>(claimedHash));
  r.insert(r.end(), hash.begin(), hash.end());
  return r;
}

// A well-formed record carries the true length and the 40-character SHA-1 hex of its text. For the
// 18-byte text in BrokenSections this is 1+2+18+2+40 = 63 bytes.
std::vector<uint8_t> GoodRecord(std::string_view text) { return Record(text, text.size(), 40, test::Sha1Hex(text)); }

std::vector<uint8_t> Joined(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(AdvancedDataTest, DevicesRoundTripThroughTheSectionText) {
  TAdvancedDataSummary data;
  const std::vector<std::wstring> first = test::SampleDeviceLines(1);
  // The text outside ASCII, including a character beyond the BMP, and the empty value after
  // "Hardware ID=" must survive the UTF-8 round trip.
  const std::vector<std::wstring> second = {L"Name=JLIN \u00d6l \u20ac \U0001F600", L"Device=2", L"Hardware ID="};
  data.AddDevice(first);
  data.AddDevice({L"Name=placeholder"});
  // AddDevice returns the new device, and AddValues appends the other two lines to it, so the
  // third record holds all of second.
  data.AddDevice({second[0]})->AddValues({second[1], second[2]});
  ASSERT_EQ(data.Devices().Count(), 3);

  const std::wstring section = data.GetDataAsString(TFileVersion(1.4), kPassPhrase);
  ASSERT_FALSE(section.empty());
  std::vector<TDeviceRecord> records;
  std::wstring error;
  ASSERT_TRUE(DecipherAdvancedData(WideToUtf8(section), kPassPhrase, records, error)) << WideToUtf8(error);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].lines, first);
  EXPECT_EQ(records[1].lines, std::vector<std::wstring>{L"Name=placeholder"});
  EXPECT_EQ(records[2].lines, second);
  std::string secondText;
  for (const std::wstring& line : second) secondText += WideToUtf8(line) + "\r\n";
  // The stored hash covers every line in UTF-8, each followed by CR LF, joined in order.
  EXPECT_EQ(records[2].storedHash, test::Sha1Hex(secondText));
  for (const TDeviceRecord& r : records) {
    EXPECT_TRUE(r.hashOk);
    EXPECT_EQ(r.storedHash, r.computedHash);
  }
  // Another pass phrase cannot read it.
  EXPECT_FALSE(DecipherAdvancedData(WideToUtf8(section), "{00000000-0000-0000-0000-000000000000}", records, error));
  // A failed decipher also fills error with a reason.
  EXPECT_FALSE(error.empty());
}

TEST(AdvancedDataTest, RecordLayoutBeforeEnciphering) {
  // 299 bytes of text: "Name=" + 292 letters + "\r\n", a two-byte letter among them, gives 300.
  std::wstring line = L"Name=\u00e4" + std::wstring(291, L'x');
  TAdvancedDataSummary data;
  data.AddDevice({line});
  data.AddDevice({L"Device=7"});
  const std::string text = WideToUtf8(line) + "\r\n";
  ASSERT_EQ(text.size(), 300u);

  const std::vector<uint8_t> buffer = data.GetDataBuffer();
  // Each record is marker 1 + length 2 + text + hash length 2 + hash 40. The second record's text
  // "Device=7\r\n" is 10 bytes.
  const size_t firstBytes = 1 + 2 + 300 + 2 + 40;
  ASSERT_EQ(buffer.size(), firstBytes + 1 + 2 + 10 + 2 + 40);
  EXPECT_EQ(buffer[0], 0xFE);
  // 300 is 0x012C, so the length uses both of its bytes, high byte first.
  EXPECT_EQ(buffer[1], 0x01) << "big-endian 300";
  EXPECT_EQ(buffer[2], 0x2C);
  EXPECT_EQ(std::string(buffer.begin() + 3, buffer.begin() + 303), text);
  EXPECT_EQ(buffer[303], 0x00);
  EXPECT_EQ(buffer[304], 40);
  EXPECT_EQ(std::string(buffer.begin() + 305, buffer.begin() + 345), test::Sha1Hex(text));
  EXPECT_EQ(buffer[firstBytes], 0xFE);
  EXPECT_EQ(std::string(buffer.begin() + firstBytes + 3, buffer.begin() + firstBytes + 13), "Device=7\r\n");

  // The section is exactly that buffer, enciphered as a whole, in Base64.
  std::vector<uint8_t> decoded;
  std::wstring error;
  // Decoding and deciphering the format 1.2 section must restore the exact buffer, which shows
  // that enciphering keeps the length unchanged.
  ASSERT_TRUE(Base64Decode(WideToUtf8(data.GetDataAsString(TFileVersion(1.2), kPassPhrase)), decoded, error));
  ASSERT_EQ(decoded.size(), buffer.size());
  portable::TRSA::CryptStream(&decoded, &decoded, false, kPassPhrase);
  EXPECT_EQ(decoded, buffer);
}

TEST(AdvancedDataTest, KnownCipherOfTheDefaultPassPhrase) {
  std::vector<uint8_t> zeros(16, 0);
  portable::TRSA::CryptStream(&zeros, &zeros, true, "{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}");
  // Pins the cipher output for a fixed input and pass phrase, so any change in CryptStream shows
  // up here.
  EXPECT_EQ(WideToUtf8(HashToText(zeros.data(), zeros.size())), "7fe9d729b4be40e584d6f07f80603eaa");
}

TEST(AdvancedDataTest, SectionTextPerFormatVersionAndDeviceCount) {
  struct Case {
    double format;
    int devices;
    bool empty;
  };
  // Formats 1.0 and 1.1 give no section text, and neither does format 1.4 when there are no
  // devices.
  for (const Case c : {Case{1.1, 2, true}, Case{1.0, 1, true}, Case{1.2, 1, false}, Case{1.4, 3, false},
                       Case{1.4, 0, true}}) {
    TAdvancedDataSummary data;
    for (int i = 0; i < c.devices; ++i) data.AddDevice(test::SampleDeviceLines(i));
    const std::wstring section = data.GetDataAsString(TFileVersion(c.format), kPassPhrase);
    EXPECT_EQ(section.empty(), c.empty) << c.format << " " << c.devices;
    // Only the alphabet, "=" and the line breaks; lines of 76 characters.
    EXPECT_EQ(section.find_first_not_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n"),
              std::wstring::npos);
    // This check applies only when the text spans more than one line: the first break must come
    // after exactly 76 characters.
    if (section.size() > 76) {
      EXPECT_EQ(section.find(L"\r\n"), 76u);
    }
  }
}

TEST(AdvancedDataTest, OverlongDeviceTextKeepsTheLinesThatFit) {
  TAdvancedDataSummary data;
  const std::wstring line(30000, L'a');  // 30002 bytes with CR LF: two fit, the third does not
  data.AddDevice({line, line, line, L"Tail=1"});
  data.AddDevice({L"Name=next"});
  std::vector<TDeviceRecord> records;
  std::wstring error;
  ASSERT_TRUE(DecipherAdvancedData(WideToUtf8(data.GetDataAsString(TFileVersion(1.4), kPassPhrase)), kPassPhrase,
                                   records, error))
      << WideToUtf8(error);
  // The 16-bit length takes two lines, 2 × 30002 = 60004 bytes, but not a third, which would make
  // 90006. From the first line that does not fit, the rest of that device is dropped, even the
  // short "Tail=1". The next device is kept whole.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].lines, (std::vector<std::wstring>{line, line}));
  EXPECT_TRUE(records[0].hashOk);
  EXPECT_EQ(records[1].lines, std::vector<std::wstring>{L"Name=next"});
}

TEST(AdvancedDataTest, BrokenSectionsFailWithTheRecordAndOffset) {
  const std::string good = "Name=A\r\nDevice=1\r\n";
  const size_t goodBytes = GoodRecord(good).size();
  struct Case {
    const char* what;
    std::string section;
    const wchar_t* expected;  // part of the error
  };
  // Offsets count bytes of the deciphered buffer, so record 2 starts at 63, right after one good
  // record. With a wrong pass phrase the first byte is garbage, so only the message prefix is
  // matched.
  const Case cases[] = {
      {"wrong marker", SectionOf(Joined({GoodRecord(good), {0xFD, 0, 0}})),
       L"record 2 at offset 63: marker 0xFD"},
      {"text length past the end", SectionOf(Record(good, 500, 40, test::Sha1Hex(good))),
       L"record 1 at offset 0: text length 500 runs past the end"},
      {"hash length not 40", SectionOf(Joined({GoodRecord(good), Record(good, good.size(), 20, test::Sha1Hex(good))})),
       L"record 2 at offset 63: hash length 20, not 40"},
      {"hash cut", SectionOf(Record(good, good.size(), 40, "abc")), L"record 1 at offset 0: hash runs past the end"},
      {"only a marker", SectionOf({0xFE}), L"record 1 at offset 0: ends inside the text length"},
      {"not Base64", "Zm9v#", L"not Base64: '#' at offset 4"},
      {"wrong pass phrase", SectionOf(GoodRecord(good), "another phrase"), L"record 1 at offset 0: marker "},
  };
  ASSERT_EQ(goodBytes, 63u);
  for (const Case& c : cases) {
    std::vector<TDeviceRecord> records;
    std::wstring error;
    EXPECT_FALSE(DecipherAdvancedData(c.section, kPassPhrase, records, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::wstring::npos) << c.what << ": " << WideToUtf8(error);
    // Error messages must stay on one line.
    EXPECT_EQ(error.find_first_of(L"\r\n"), std::wstring::npos) << c.what;
  }

  // A stored hash that does not match is no error: the record says so.
  std::vector<TDeviceRecord> records;
  std::wstring error;
  // Forty '0' characters have the right length but the wrong value, so the record reports the
  // mismatch through hashOk while decoding still succeeds.
  ASSERT_TRUE(DecipherAdvancedData(SectionOf(Record(good, good.size(), 40, std::string(40, '0'))), kPassPhrase,
                                   records, error));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].hashOk);
  EXPECT_EQ(records[0].computedHash, test::Sha1Hex(good));

  // Every cut of a good two-record buffer fails, except at the record boundaries.
  const std::vector<uint8_t> two = Joined({GoodRecord(good), GoodRecord("Name=B\r\n")});
  // Lengths 0, 63 and the full size end exactly after a record and succeed. Every other length
  // leaves a record unfinished and must fail.
  for (size_t length = 0; length <= two.size(); ++length) {
    const std::vector<uint8_t> cut(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(length));
    // records is reused across lengths, so the size check below relies on each call replacing the
    // earlier content.
    const bool ok = DecipherAdvancedData(SectionOf(cut), kPassPhrase, records, error);
    const bool boundary = length == 0 || length == goodBytes || length == two.size();
    ASSERT_EQ(ok, boundary) << "length " << length;
    if (ok) {
      EXPECT_EQ(records.size(), length == 0 ? 0u : length == goodBytes ? 1u : 2u);
    }
  }
}

TEST(AdvancedDataTest, ThroughARealAnalysisFile) {
  const fs::path folder = fs::temp_directory_path() / "nalo_advanced_data_file";
  // Starting from an empty folder keeps a file left by an earlier run from being read in place of
  // the new one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Case {
    double format;
    size_t records;
  };
  // Formats 1.4 and 1.2 carry the three sample devices. Format 1.1 still writes the advanced data
  // element, but with empty text.
  for (const Case c : {Case{1.4, 3}, Case{1.2, 3}, Case{1.1, 0}}) {
    TSummary summary;
    test::FillSampleSummary(summary, 1, 3);
    const fs::path file = folder / "analysis.xml";
    const std::wstring target = test::PathText(file);
    test::SampleWriter writer;
    ASSERT_TRUE(writer.Write(target, summary, test::Only({sfSystemInfo}), c.format));
    TAnalysisFileContent content;
    std::wstring error;
    ASSERT_TRUE(LoadAnalysisFile(target, content, error)) << WideToUtf8(error);
    EXPECT_TRUE(content.hasAdvancedData) << "present even when empty";
    EXPECT_EQ(content.advancedDataText.empty(), c.records == 0) << c.format;
    std::vector<TDeviceRecord> records;
    ASSERT_TRUE(DecipherAdvancedData(content.advancedDataText, kPassPhrase, records, error)) << WideToUtf8(error);
    ASSERT_EQ(records.size(), c.records) << c.format;
    for (size_t i = 0; i < records.size(); ++i) {
      // Sample devices here are numbered from 1, so record i matches SampleDeviceLines(i + 1).
      EXPECT_EQ(records[i].lines, test::SampleDeviceLines(static_cast<int>(i) + 1));
      EXPECT_TRUE(records[i].hashOk);
    }
  }
  std::error_code ignored;
  // The error_code overload keeps a failed cleanup from throwing and failing the test.
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace nalo
