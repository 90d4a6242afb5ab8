#include "support/product_packages_win.h"

#include <windows.h>

#include "core/text.h"
#include "platform/unique_resource.h"
#include "support/test_paths.h"

namespace nalo::test {

namespace {

// msiexec with the arguments; its exit code, or -1 when it cannot run or takes over two minutes.
long RunMsiexec(const std::wstring& arguments) {
  std::wstring commandLine = L"msiexec.exe " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info)) {
    return -1;
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  if (::WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return -1;
  return static_cast<long>(code);
}

// The Program Files folder 32-bit packages install into.
std::wstring ProgramFiles32() {
  wchar_t buffer[MAX_PATH] = {};
  DWORD n = ::GetEnvironmentVariableW(L"ProgramFiles(x86)", buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) n = ::GetEnvironmentVariableW(L"ProgramFiles", buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n);
}

}  // namespace

std::wstring ProductPackageDir() { return Utf8ToWide(ExecutableDir()) + L"product_packages\\"; }

std::wstring InstalledFolder(const ProductPackage& package) {
  return ProgramFiles32() + L"\\" + package.folder + L"\\";
}

bool InstallPackage(const ProductPackage& package) {
  return RunMsiexec(L"/i \"" + ProductPackageDir() + package.file + L"\" /qn") == 0;
}

bool RemovePackage(const ProductPackage& package) {
  return RunMsiexec(std::wstring(L"/x ") + package.productCode + L" /qn") == 0;
}

InstalledProducts::InstalledProducts(std::vector<ProductPackage> packages) : packages_(std::move(packages)) {
  for (const ProductPackage& package : packages_) {
    // A package left behind by an aborted run would make the install a repair.
    RemovePackage(package);
    ok_ = InstallPackage(package) && ok_;
  }
}

InstalledProducts::~InstalledProducts() {
  for (auto it = packages_.rbegin(); it != packages_.rend(); ++it) RemovePackage(*it);
}

}  // namespace nalo::test
