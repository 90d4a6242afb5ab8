// The definition update of a 2.8 MB definition from a server on 127.0.0.1, from
// StartDefinitionUpdate until FinishDefinitionUpdate has handed back the reloaded definition,
// against a bare XMLHTTP GET of the same file plus a bare load of it. Goal: at most 1.5 times.
// Run under Wine by hand:
//   NALO_WINE_STATE=$PWD/build/win32/wine scripts/wine-run.sh build/win32/bench/definition_update_win_bench.exe
#include <windows.h>
#include <msxml2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_win.h"
#include "controls/timer.h"
#include "definitions/definition_file_win.h"
#include "platform/com_ptr.h"
#include "platform/unique_resource.h"
#include "support/loopback_http_server_win.h"
#include "support/scratch_dir.h"
#include "update/definition_update_win.h"

namespace {

using namespace nalo;

// Definition adds file entries until the text reaches this many bytes (2,867,200), so the last
// entry can push it slightly past the target.
constexpr size_t kTargetBytes = 2800 * 1024;
constexpr int kRuns = 7;

std::string Definition(const char* fileVersion) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NaloZerArez FormatVersion=\"1\" FileVersion=\"";
  xml += fileVersion;
  xml += "\">\n  <Files>\n";
  for (int i = 1; xml.size() < kTargetBytes; ++i) {
    xml += "    <File Id=\"" + std::to_string(i) + "\" Name=\"nalo_component_" + std::to_string(i) +
           ".dll\" Version=\"5.1.0." + std::to_string(i % 1000) +
           "\" OtherVersions=\"4.4.0.2, 4.3.0.9\" Platform=\"1\" Company=\"Nalowerk GmbH\">Component " +
           std::to_string(i) + "</File>\n";
  }
  xml += "  </Files>\n</NaloZerArez>\n";
  return xml;
}

// Replaces the file's content with the bytes and returns nothing, so a failed open or write only
// shows up later, when the file is loaded or updated.
void WriteFile(const std::wstring& name, const std::string& bytes) {
  UniqueFileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// One GET through XMLHTTP, the body copied out: the floor of any download.
size_t BareGet(const std::wstring& url) {
  constexpr CLSID kClsid = {0xF6D90F16, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
  constexpr IID kIid = {0xED8C108D, 0x4349, 0x11D2, {0x91, 0xA4, 0x00, 0xC0, 0x4F, 0x79, 0x69, 0xE8}};
  ComRef<IXMLHTTPRequest> request;
  if (FAILED(::CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIid, reinterpret_cast<void**>(request.put())))) {
    return 0;
  }
  BSTR method = ::SysAllocString(L"GET");
  BSTR address = ::SysAllocString(url.c_str());
  VARIANT async, empty, body;
  ::VariantInit(&async);
  ::VariantInit(&empty);
  ::VariantInit(&body);
  // A false async flag makes open synchronous, so send returns only after the whole body has
  // arrived and the timing covers the full download.
  async.vt = VT_BOOL;
  async.boolVal = VARIANT_FALSE;
  size_t size = 0;
  // Each call runs only if the one before it succeeded. A response body that is not a byte
  // SAFEARRAY leaves size at 0.
  if (SUCCEEDED(request->open(method, address, async, empty, empty)) && SUCCEEDED(request->send(empty)) &&
      SUCCEEDED(request->get_responseBody(&body)) && body.vt == (VT_ARRAY | VT_UI1)) {
    // If both bound queries fail, these defaults give a length of -1 - 0 + 1 = 0.
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(body.parray, 1, &lower);
    ::SafeArrayGetUBound(body.parray, 1, &upper);
    void* data = nullptr;
    if (SUCCEEDED(::SafeArrayAccessData(body.parray, &data))) {
      // The copy charges the body's move out of the array to this GET, as a real download would
      // have to do. Its size is what the caller checks against the served bytes.
      std::string copy(static_cast<const char*>(data), static_cast<size_t>(upper - lower + 1));
      size = copy.size();
      ::SafeArrayUnaccessData(body.parray);
    }
  }
  ::VariantClear(&body);
  ::SysFreeString(method);
  ::SysFreeString(address);
  return size;
}

// Sorts a copy and takes the element at size / 2: the middle value for kRuns = 7 (index 3), the
// upper middle value for an even count.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain() {
  // COM stays initialised on this thread for the whole of wmain, which the CoCreateInstance call
  // in BareGet needs.
  ScopedComInit com;
  const std::string served = Definition("2.0.0.6");
  const std::string local = Definition("2.0.0.5");
  // The handler ignores the request and answers every path with the served definition.
  test::LoopbackHttpServer server([&served](const test::HttpRequestSeen&) { return test::HttpAnswer::Ok(served); });
  test::ScratchDir scratch("nalo-update-bench");
  const std::wstring folder = scratch.Folder();
  const std::wstring url = server.BaseUrl() + L"/software/ZerArez/2.0/Data.xml";
  const std::wstring loadFile = folder + L"load.def";
  // The bare load reads the very bytes the server sends, so GET plus load is compared with the
  // same work the update does.
  WriteFile(loadFile, served);

  TDefinitionUpdateOptions options;
  options.serverAddress = server.BaseUrl();
  options.environment = SystemDefinitionEnvironment();
  options.proxyRegPath = L"Software\\NaloZerArezTest\\BenchMissing";

  std::vector<double> gets, loads, updates;
  for (int run = 0; run < kRuns; ++run) {
    double start = bench::Now();
    const size_t got = BareGet(url);
    gets.push_back(bench::Now() - start);
    // A size mismatch, including the 0 that any failed COM step leaves, ends the benchmark with
    // code 1.
    if (got != served.size()) {
      std::printf("bare GET failed (%zu bytes)\n", got);
      return 1;
    }

    TDefinitionData loaded;
    std::wstring message;
    start = bench::Now();
    const bool ok = LoadDefinitionFile(loadFile, loaded, message);
    loads.push_back(bench::Now() - start);
    if (!ok) return 1;

    // A fresh per-user folder each run: the update backs up, saves and reloads.
    const std::wstring user = folder + L"run" + std::to_wstring(run) + L"\\";
    ::CreateDirectoryW(user.c_str(), nullptr);
    // Each run's info points both the temporary and the final file name at Data.def in that run's
    // folder and marks the local file as existing.
    TDefFileInfo info;
    info.sLocalPath = user;
    info.sTmpFileName = user + L"Data.def";
    info.sFileName = info.sTmpFileName;
    info.fLocalFileExists = true;
    // The local copy carries build 5 and the served one build 6, so the check after the update can
    // tell whether the definition was reloaded.
    WriteFile(info.sFileName, local);
    TDefinitionData definition;
    if (!LoadDefinitionFile(info.sFileName, definition, message)) return 1;
    Timer timer;
    // FinishDefinitionUpdate fills back and analysis; the run passes only if back is the
    // definition handed to StartDefinitionUpdate.
    TDefinitionData* back = nullptr;
    TAnalyse* analysis = nullptr;
    bool result = false;
    start = bench::Now();
    StartDefinitionUpdate(info, &definition, nullptr, &timer, options);
    // Each turn waits at most 1 ms, dispatches every queued message and then asks whether the
    // update has finished. FinishDefinitionUpdate is called only once it has.
    for (;;) {
      // The window polls with its timer; here as often as a message wait allows.
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (IsDefinitionUpdateFinished()) {
        result = FinishDefinitionUpdate(info, back, analysis, &timer, message);
        break;
      }
    }
    updates.push_back(bench::Now() - start);
    // A run passes only with a true result, the same definition object back, and that object's
    // build now 6 from the served file.
    if (!result || back != &definition || definition.FileVersion.nBuild != 6) {
      std::printf("update failed: %ls\n", message.c_str());
      return 1;
    }
  }
  // The medians are in seconds and are shown in ms. The ratio divides the update's time by the sum
  // of the bare GET and the bare load.
  const double get = Median(gets) * 1000, load = Median(loads) * 1000, update = Median(updates) * 1000;
  std::printf("definition: %zu bytes, %d runs, medians\n", served.size(), kRuns);
  std::printf("bare XMLHTTP GET:          %8.1f ms\n", get);
  std::printf("bare definition load:      %8.1f ms\n", load);
  std::printf("GET + load:                %8.1f ms\n", get + load);
  std::printf("update Start..Finish:      %8.1f ms\n", update);
  std::printf("ratio update / (GET+load): %8.2f (goal <= 1.50)\n", update / (get + load));
  return 0;
}
