#include "update/definition_update_win.h"

#include <windows.h>
#include <process.h>

#include <atomic>
#include <memory>

#include "analysis/analyse_win.h"
#include "controls/timer.h"
#include "definitions/definition_file_win.h"
#include "platform/com_ptr.h"
#include "platform/registry_read.h"
#include "platform/thread_handover.h"
#include "platform/unique_resource.h"
#include "update/proxy_authentication_dialog_win.h"
#include "update/update_location.h"

#ifndef NALO_UPDATE_SERVER_DEFAULT
#define NALO_UPDATE_SERVER_DEFAULT ""
#endif

namespace nalo {

namespace {

// Where the update's work stands. Only a running update can be cancelled; once it commits
// (a newer file is about to be written) it runs to its end.
enum Phase : int { kRunning, kCommitting, kAbandoned, kDone };

// Shared by the GUI side and the thread: the thread keeps its own reference, so a cancelled
// update whose request is still waiting stays valid until the request ends.
struct UpdateWork {
  std::atomic<int> phase{kRunning};
  std::atomic<bool> finished{false};
  TDefinitionUpdateJob job;
  TDefinitionUpdateOptions options;
  TAnalyse* analysis = nullptr;
  TThreadHandover* handover = nullptr;  // to the GUI thread; none for the console tool
  bool result = false;
  std::wstring errorText;
};

// The hand-over to the GUI thread for the proxy dialog. Made by the first update on the GUI
// thread and kept for the whole process: a cancelled update's thread may still reach for it
// when its request ends.
TThreadHandover* GuiHandover() {
  static TThreadHandover* handover = new TThreadHandover();
  return handover;
}

// The prompt as the request calls it on the update thread: the dialog runs on the GUI thread,
// and never for an update that was cancelled meanwhile.
TProxyPrompt HandedOverPrompt(const std::shared_ptr<UpdateWork>& work) {
  if (!work->options.prompt) return {};
  std::weak_ptr<UpdateWork> weak = work;
  return [weak](std::wstring& userName, std::wstring& password) {
    const std::shared_ptr<UpdateWork> w = weak.lock();
    if (!w || w->phase.load() != kRunning) return false;
    if (!w->handover) return w->options.prompt(userName, password);
    bool confirmed = false;
    const bool ran = w->handover->Invoke([&] {
      if (w->phase.load() == kRunning) confirmed = w->options.prompt(userName, password);
    });
    return ran && confirmed && w->phase.load() == kRunning;
  };
}

void PrepareJob(const std::shared_ptr<UpdateWork>& work) {
  std::weak_ptr<UpdateWork> weak = work;
  TDefinitionUpdateJob& job = work->job;
  job.environment = work->options.environment;
  job.fetch = [weak](bool testServer) {
    TRequestOutcome outcome;
    const std::shared_ptr<UpdateWork> w = weak.lock();
    if (!w) return outcome;
    TXMLRequest request(DefinitionUpdateUrl(w->options.serverAddress, testServer), w->options.proxyRegPath,
                        HandedOverPrompt(w));
    return request.Execute();
  };
  job.mayWrite = [weak] {
    const std::shared_ptr<UpdateWork> w = weak.lock();
    int expected = kRunning;
    return w && w->phase.compare_exchange_strong(expected, kCommitting);
  };
  job.onReloaded = [weak](TDefinitionData* definition) {
    const std::shared_ptr<UpdateWork> w = weak.lock();
    if (w && w->analysis) w->analysis->UpdateDefinition(definition);
  };
}

// The thread's whole work. Nothing escapes.
void Execute(UpdateWork& work) {
  try {
    ScopedComInit com;
    if (!IsUsableUpdateServer(work.options.serverAddress)) {
      work.result = false;
      work.errorText = work.options.userRequested ? kUpdateNoServer : L"";
    } else {
      work.result = RunDefinitionUpdate(work.job, work.errorText);
    }
  } catch (...) {
    work.result = false;
  }
  int expected = kRunning;
  if (!work.phase.compare_exchange_strong(expected, kDone)) {
    expected = kCommitting;
    work.phase.compare_exchange_strong(expected, kDone);
  }
  work.finished = true;
}

unsigned __stdcall ThreadEntry(void* parameter) {
  // The thread's own reference to the work.
  std::unique_ptr<std::shared_ptr<UpdateWork>> work(static_cast<std::shared_ptr<UpdateWork>*>(parameter));
  Execute(**work);
  return 0;
}

}  // namespace

// The update's thread: created suspended and started at once; freeing it waits until its work
// is over, unless it was terminated while its request still waits.
class TUpdateThread {
 public:
  explicit TUpdateThread(std::shared_ptr<UpdateWork> work) : work_(std::move(work)) {
    auto* reference = new std::shared_ptr<UpdateWork>(work_);
    unsigned id = 0;
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &ThreadEntry, reference, CREATE_SUSPENDED, &id);
    if (handle == 0) {
      delete reference;
      work_->errorText = FormatUpdateText(kUpdateErrorFormat, L"The update thread could not be started.");
      work_->phase = kDone;
      work_->finished = true;
      return;
    }
    thread_.reset(reinterpret_cast<HANDLE>(handle));
    ::ResumeThread(thread_.get());
  }
  ~TUpdateThread() {
    if (!thread_ || work_->phase.load() == kAbandoned) return;  // the request ends on its own
    if (work_->handover) {
      (void)WaitForThreadPumping(thread_.get());
    } else {
      ::WaitForSingleObject(thread_.get(), INFINITE);
    }
  }
  TUpdateThread(const TUpdateThread&) = delete;
  TUpdateThread& operator=(const TUpdateThread&) = delete;

  bool Finished() const { return work_->finished.load(); }
  // Stops a running update from writing anything; no effect once it commits or is done.
  void Terminate() {
    int expected = kRunning;
    work_->phase.compare_exchange_strong(expected, kAbandoned);
  }
  // Waits up to waitMs for the work; false when it is still going on.
  bool WaitFor(unsigned long waitMs) const {
    return !thread_ || ::WaitForSingleObject(thread_.get(), waitMs) == WAIT_OBJECT_0 || Finished();
  }
  UpdateWork& Work() { return *work_; }

 private:
  std::shared_ptr<UpdateWork> work_;
  UniqueHandle thread_;
};

namespace {

// The process-wide update; GUI thread only.
std::unique_ptr<TUpdateThread> g_updateThread;

std::shared_ptr<UpdateWork> MakeWork(const TDefFileInfo& info, TDefinitionData* definition, TAnalyse* analysis,
                                     bool testServer, const TDefinitionUpdateOptions& options) {
  auto work = std::make_shared<UpdateWork>();
  work->options = options;
  work->analysis = analysis;
  work->job.info = info;
  work->job.definition = definition;
  work->job.testServer = testServer;
  PrepareJob(work);
  return work;
}

}  // namespace

std::wstring ConfiguredUpdateServer() {
  const std::wstring configured =
      RegReadText(HKEY_LOCAL_MACHINE, kUpdateServerKey, kUpdateServerValue, std::wstring(), false);
  return configured.empty() ? std::wstring(L"" NALO_UPDATE_SERVER_DEFAULT) : configured;
}

TDefinitionUpdateOptions SystemDefinitionUpdateOptions(bool userRequested) {
  TDefinitionUpdateOptions options;
  options.serverAddress = ConfiguredUpdateServer();
  options.userRequested = userRequested;
  options.environment = SystemDefinitionEnvironment();
  options.prompt = [](std::wstring& userName, std::wstring& password) {
    return ShowProxyAuthenticationDialog(::GetActiveWindow(), userName, password);
  };
  return options;
}

bool TestServerKeysHeld() { return ::GetAsyncKeyState(VK_CONTROL) < 0 && ::GetAsyncKeyState(VK_SHIFT) < 0; }

void StartDefinitionUpdate(const TDefFileInfo& FileInfo, TDefinitionData* Definition, TAnalyse* Analyse, Timer* timer,
                           bool userRequested) {
  if (g_updateThread || !timer) return;
  StartDefinitionUpdate(FileInfo, Definition, Analyse, timer, SystemDefinitionUpdateOptions(userRequested));
}

void StartDefinitionUpdate(const TDefFileInfo& FileInfo, TDefinitionData* Definition, TAnalyse* Analyse, Timer* timer,
                           const TDefinitionUpdateOptions& options) {
  if (g_updateThread || !timer) return;
  std::shared_ptr<UpdateWork> work = MakeWork(FileInfo, Definition, Analyse, TestServerKeysHeld(), options);
  work->handover = GuiHandover();
  g_updateThread = std::make_unique<TUpdateThread>(std::move(work));
  timer->SetEnabled(true);
}

bool IsDefinitionUpdateFinished() { return !g_updateThread || g_updateThread->Finished(); }

bool IsDefinitionUpdateRunning() { return static_cast<bool>(g_updateThread); }

bool FinishDefinitionUpdate(TDefFileInfo& FileInfo, TDefinitionData*& Definition, TAnalyse*& Analyse, Timer* timer,
                            std::wstring& Message) {
  if (!g_updateThread || !g_updateThread->Finished()) return false;
  if (timer) timer->SetEnabled(false);
  std::unique_ptr<TUpdateThread> thread = std::move(g_updateThread);
  UpdateWork& work = thread->Work();
  const bool result = work.result;
  Message = work.errorText;
  FileInfo = work.job.info;
  Definition = work.job.definition;
  Analyse = work.analysis;
  thread.reset();
  return result;
}

bool CancelDefinitionUpdate(Timer* timer) {
  if (g_updateThread) {
    g_updateThread->Terminate();
    g_updateThread.reset();
  }
  if (timer && timer->Enabled()) timer->SetEnabled(false);
  return true;
}

bool RunDefinitionUpdateAndWait(TDefFileInfo& info, TDefinitionData& definition, bool testServer,
                                const TDefinitionUpdateOptions& options, unsigned long waitMs,
                                std::wstring& errorText) {
  auto thread = std::make_unique<TUpdateThread>(MakeWork(info, &definition, nullptr, testServer, options));
  if (!thread->WaitFor(waitMs)) {
    thread->Terminate();
    if (thread->Work().phase.load() == kAbandoned) {
      errorText = FormatUpdateText(kUpdateErrorFormat, L"The update server did not answer in time.");
      return false;
    }
    thread->WaitFor(INFINITE);  // saving and loading the new file: short
  }
  UpdateWork& work = thread->Work();
  errorText = work.errorText;
  info = work.job.info;
  return work.result;
}

}  // namespace nalo
