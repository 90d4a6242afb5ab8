/*
 * Tests GetOriginalInfName in two ways: through a seam of two function pointers replaced by fakes
 * that replay a recorded setupapi answer, and against real files in the temporary folder. The
 * fakes read and write the Recording that g_recording points to, so each Run sets it first and
 * TearDown clears it. The recording both supplies the answers and captures the search flag,
 * buffer, size and index that the code passed in. The expected order is a size query with a null
 * buffer, then a fill call with a zeroed buffer of the reported size, then the original-name query
 * on that same buffer at index 0.
 */
#include "platform/setup_inf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

// Recorded answers of setupapi for one INF file, replayed through the seam.
struct Recording {
  DWORD requiredSize = 0;
  std::vector<BYTE> block;          // what the second call writes
  bool sizeCallSucceeds = true;
  bool fillCallSucceeds = true;
  bool querySucceeds = true;
  std::wstring originalName;        // at most 260 characters, or exactly 260 without terminator
  // What the code under test handed over.
  int infCalls = 0;
  // Set only when every byte of the buffer handed to the fill call was zero.
  bool blockWasZeroed = false;
  DWORD blockSizeGiven = 0;
  const void* blockGiven = nullptr;
  const void* blockQueried = nullptr;
  // 99 marks a field that the code never touched.
  UINT indexQueried = 99;
  DWORD searchControl = 99;
};

// Set by Run before each call; the fakes dereference it without a check.
Recording* g_recording = nullptr;

BOOL WINAPI FakeGetInfInformation(LPCVOID, DWORD search, PSP_INF_INFORMATION info, DWORD size, PDWORD required) {
  Recording& r = *g_recording;
  ++r.infCalls;
  r.searchControl = search;
  // A null buffer means the size query: it reports requiredSize even when it then fails.
  if (!info) {
    if (required) *required = r.requiredSize;
    if (!r.sizeCallSucceeds) return FALSE;
    return TRUE;
  }
  r.blockGiven = info;
  r.blockSizeGiven = size;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(info);
  r.blockWasZeroed = true;
  for (DWORD i = 0; i < size; ++i) r.blockWasZeroed = r.blockWasZeroed && bytes[i] == 0;
  // The fill call fails if told to, or if the buffer cannot hold the recorded block.
  if (!r.fillCallSucceeds || size < r.block.size()) return FALSE;
  std::memcpy(info, r.block.data(), r.block.size());
  if (required) *required = r.requiredSize;
  return TRUE;
}

BOOL WINAPI FakeQueryOriginal(PSP_INF_INFORMATION info, UINT index, PSP_ALTPLATFORM_INFO,
                              PSP_ORIGINAL_FILE_INFO_W original) {
  Recording& r = *g_recording;
  r.blockQueried = info;
  r.indexQueried = index;
  // Rejects a structure whose cbSize was not set to its own size.
  if (!r.querySucceeds || !original || original->cbSize != sizeof(*original)) return FALSE;
  const size_t capacity = sizeof(original->OriginalInfName) / sizeof(wchar_t);
  std::memset(original->OriginalInfName, 0, sizeof(original->OriginalInfName));
  // Copies at most the field's capacity, so a 260-character name fills the field with no
  // terminator left.
  std::memcpy(original->OriginalInfName, r.originalName.data(),
              std::min(r.originalName.size(), capacity) * sizeof(wchar_t));
  return TRUE;
}

// The block setupapi gives for C:\windows\inf\oem3.inf: style INF_STYLE_WIN4, one INF, and
// the version data (full path, then the [Version] lines).
Recording RecordedOem3() {
  Recording r;
  SP_INF_INFORMATION head{};
  head.InfStyle = INF_STYLE_WIN4;
  head.InfCount = 1;
  const std::wstring data = std::wstring(L"C:\\windows\\inf\\oem3.inf") + L'\0' + L"Signature" + L'\0' +
                            L"$Windows NT$" + L'\0' + L"Class" + L'\0' + L"CAN" + L'\0' + L'\0';
  // Block layout: the header bytes up to VersionData, then the data as wide characters, ending in
  // an empty string; the size is that offset plus two bytes per character.
  r.block.resize(offsetof(SP_INF_INFORMATION, VersionData) + data.size() * sizeof(wchar_t));
  std::memcpy(r.block.data(), &head, offsetof(SP_INF_INFORMATION, VersionData));
  std::memcpy(r.block.data() + offsetof(SP_INF_INFORMATION, VersionData), data.data(), data.size() * sizeof(wchar_t));
  // The required size equals the block size, so the fill call receives exactly as much room as it
  // needs.
  r.requiredSize = static_cast<DWORD>(r.block.size());
  r.originalName = L"nalocan.inf";
  return r;
}

class SetupInfLogicTest : public ::testing::Test {
 protected:
  void TearDown() override { g_recording = nullptr; }
  bool Run(Recording& r, std::wstring& name, const std::wstring& path = L"C:\\windows\\inf\\oem3.inf") {
    g_recording = &r;
    // The fakes enter through the SetupInfApi seam in place of the real setupapi entry points.
    const SetupInfApi api{&FakeGetInfInformation, &FakeQueryOriginal};
    return GetOriginalInfName(api, path, name);
  }
};

TEST_F(SetupInfLogicTest, OriginalNameFromTheFirstInf) {
  Recording r = RecordedOem3();
  std::wstring name = L"stale";
  ASSERT_TRUE(Run(r, name));
  EXPECT_EQ(L"nalocan.inf", name);
  // There are two calls to the information function: first for the size, then to fill the buffer.
  EXPECT_EQ(2, r.infCalls);
  EXPECT_EQ(static_cast<DWORD>(INFINFO_DEFAULT_SEARCH), r.searchControl);
  EXPECT_TRUE(r.blockWasZeroed);
  EXPECT_EQ(r.requiredSize, r.blockSizeGiven);
  // The name is queried from the very buffer that was filled.
  EXPECT_EQ(r.blockGiven, r.blockQueried);
  EXPECT_EQ(0u, r.indexQueried);
}

TEST_F(SetupInfLogicTest, EveryFailingStepGivesFalseAndAnEmptyName) {
  for (int step = 0; step < 4; ++step) {
    Recording r = RecordedOem3();
    if (step == 0) r.sizeCallSucceeds = false;
    if (step == 1) r.fillCallSucceeds = false;
    if (step == 2) r.querySucceeds = false;
    // Step 3 lets the query succeed with an empty name, which also counts as failure.
    if (step == 3) r.originalName.clear();
    std::wstring name = L"stale";
    EXPECT_FALSE(Run(r, name)) << step;
    EXPECT_EQ(L"", name) << step;
  }
  Recording tooSmall = RecordedOem3();
  tooSmall.requiredSize = 4;  // less than the block's head
  std::wstring name = L"stale";
  // With too small a size reported, the fill call cannot succeed, and the output is still cleared.
  EXPECT_FALSE(Run(tooSmall, name));
  EXPECT_EQ(L"", name);
  Recording r = RecordedOem3();
  EXPECT_FALSE(Run(r, name, L""));
  std::wstring missing;
  // A seam without function pointers gives false.
  EXPECT_FALSE(GetOriginalInfName(SetupInfApi{}, L"C:\\x.inf", missing));
}

TEST_F(SetupInfLogicTest, NameFillingTheWholeFieldStaysBounded) {
  Recording r = RecordedOem3();
  r.originalName = std::wstring(MAX_PATH, L'n');  // no terminator left in the field
  std::wstring name;
  ASSERT_TRUE(Run(r, name));
  // The result holds exactly 260 characters, read no further than the field.
  EXPECT_EQ(std::wstring(MAX_PATH, L'n'), name);
}

// A real INF in the temporary folder.
class TempInf {
 public:
  // Writes the content as raw bytes; the process id in the name keeps parallel runs from sharing a
  // file.
  explicit TempInf(const char* content) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    name_ = L"naloinf" + std::to_wstring(::GetCurrentProcessId()) + L".inf";
    path_ = std::wstring(temp) + name_;
    UniqueFileHandle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (file) ::WriteFile(file.get(), content, static_cast<DWORD>(std::strlen(content)), &written, nullptr);
  }
  // The destructor deletes the file, so each test leaves the temporary folder as it found it.
  ~TempInf() { ::DeleteFileW(path_.c_str()); }
  const std::wstring& path() const { return path_; }
  const std::wstring& name() const { return name_; }

 private:
  std::wstring path_, name_;
};

TEST(SetupInf, RealFile) {
  TempInf inf(
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=CAN\r\nProvider=%Maker%\r\nCatalogFile=nalocan.cat\r\n"
      "DriverVer=01/02/2024,2.0.0.1\r\n\r\n[Strings]\r\nMaker=\"Nalowerk\"\r\n");
  std::wstring name = L"stale";
  // This overload takes no seam and goes to the real setupapi.
  ASSERT_TRUE(GetOriginalInfName(inf.path(), name));
  std::printf("original name of %s: %s\n", WideToUtf8(inf.path()).c_str(), WideToUtf8(name).c_str());
  // A file that was never installed is its own original.
  EXPECT_TRUE(SameText(inf.name(), name)) << WideToUtf8(name);
}

TEST(SetupInf, MissingOrBrokenFiles) {
  std::wstring name = L"stale";
  EXPECT_FALSE(GetOriginalInfName(L"C:\\does\\not\\exist.inf", name));
  EXPECT_EQ(L"", name);
  name = L"stale";
  EXPECT_FALSE(GetOriginalInfName(L"", name));
  EXPECT_EQ(L"", name);
  // A 40000-character path also gives false.
  EXPECT_FALSE(GetOriginalInfName(std::wstring(40000, L'a'), name));
  // These bytes are not INF text, though setupapi may still accept the file.
  TempInf garbage("\x01\x02\xff\xfe not an inf at all");
  name = L"stale";
  // Whatever setupapi makes of it: no failure escapes, and a false answer has no name.
  if (!GetOriginalInfName(garbage.path(), name)) {
    EXPECT_EQ(L"", name);
  }
}

}  // namespace
}  // namespace nalo
