/*
 * Builds the demo tree from the kPlans table. Each plan gives a relative path, the judgement
 * expected for it and what its file contains. ImageOf turns the four version numbers, the
 * description and the bitness into an image with a version resource, or into plain text when all
 * four numbers are zero. WriteDemoTree creates the folders and writes the files in table order,
 * and DemoFiles lists the same paths and statuses in the same order.
 */
#include "demo_tree_win.h"

#include <windows.h>

#include <cstdint>

#include "platform/unique_resource.h"
#include "version_resource_builder.h"

namespace nalo::test {

namespace {

struct Plan {
  const wchar_t* path;
  int status;
  uint16_t version[4];  // all 0: no version resource at all
  bool x64;
  const char16_t* description;
};

constexpr Plan kPlans[] = {
    {L"Nalowerk\\CAN\\nwcan32.dll", 0, {5, 1, 0, 10}, false, u"Nalowerk CAN library"},
    {L"Nalowerk\\Tools\\CanoviMon.exe", -1, {6, 0, 1, 5}, false, u"CANovi Monitor"},
    {L"Nalowerk\\Tools\\LinoviCfg.exe", 1, {2, 2, 0, 1}, false, u"LINovi Configurator"},
    {L"Nalowerk\\Tools\\NwDiag.exe", -2, {0, 0, 0, 0}, false, nullptr},
    {L"Nalowerk\\NET\\Nalowerk.Bus.dll", -3, {3, 0, 0, 0}, false, u"Nalowerk bus library"},
    {L"Windows\\SysWOW64\\nwcan64.dll", -4, {5, 1, 0, 10}, true, u"Nalowerk CAN library (64-bit)"},
    {L"Windows\\System32\\NwLinApi.dll", 0, {3, 2, 1, 4}, true, u"Nalowerk LIN library (64-bit)"},
};

std::vector<uint8_t> ImageOf(const Plan& plan) {
  if (plan.version[0] == 0 && plan.version[1] == 0 && plan.version[2] == 0 && plan.version[3] == 0) {
    // Not an image at all: its version cannot be read.
    const char text[] = "diagnostics placeholder";
    // The string's closing NUL is left out of the bytes.
    return std::vector<uint8_t>(text, text + sizeof(text) - 1);
  }
  VersionInfoPlan info;
  for (int i = 0; i < 4; ++i) info.version[i] = plan.version[i];
  info.tables = {{u"040904B0",
                  {{u"CompanyName", u"Nalowerk GmbH"},
                   {u"FileDescription", plan.description},
                   {u"ProductName", u"Nalowerk Bus Tools"},
                   {u"LegalCopyright", u"(c) 2026 Nalowerk GmbH"}}}};
  info.translations = {{0x0409, 0x04B0}};
  return ImageWithVersion(VersionInfoBytes(info), plan.x64);
}

bool MakeFolders(const std::wstring& path) {
  // The search starts at index 3 so a drive root such as "C:\" is never created. The last segment
  // is the file name and is never made a folder. Errors are ignored because folders that already
  // exist also fail here.
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  return true;
}

}  // namespace

const std::vector<DemoFile>& DemoFiles() {
  // The list is built once, on the first call, and reused after that.
  static const std::vector<DemoFile> files = [] {
    std::vector<DemoFile> list;
    for (const Plan& plan : kPlans) list.push_back({plan.path, plan.status});
    return list;
  }();
  return files;
}

bool WriteDemoTree(const std::wstring& root) {
  std::wstring base = root;
  // A trailing backslash is added once, so a root given with or without one gives the same paths.
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  for (const Plan& plan : kPlans) {
    const std::wstring path = base + plan.path;
    MakeFolders(path);
    const std::vector<uint8_t> bytes = ImageOf(plan);
    // CREATE_ALWAYS replaces a file left by an earlier run.
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // A short write counts as a failure. Writing stops at the first failure, and files already
    // written stay.
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace nalo::test
