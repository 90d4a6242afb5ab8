// The maker categories over recorded WMI rows, the CAN simulator in-process, a LIN library
// stand-in and recorded service and file facts.
#include "sysinfo/maker_collectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "bus/jcan_drv.h"
#include "bus/jcan_drv_helper.h"
#include "bus/jcan_utils.h"
#include "bus/jlin_api_helper.h"
#include "bus/jlin_utils.h"
#include "core/error.h"
#include "core/text.h"
#include "support/can_sim.h"
#include "support/jlin_fake.h"
#include "support/recorded_wmi.h"

namespace nalo {
namespace {

using test::T;
using test::U;
using test::MakerPnPEntity;
using Lines = std::vector<std::wstring>;

// The collector's two device queries; recorded rows are registered under these exact texts.
constexpr wchar_t kRegistered[] = L"Select * From Win32_PnPEntity WHERE Manufacturer='Nalowerk GmbH'";
constexpr wchar_t kProblems[] = L"Select * From Win32_PnPEntity WHERE ConfigManagerErrorCode <> 0";
// Three instances of one USB interface model that differ only in the last part of the ID.
constexpr wchar_t kUsbA[] = L"USB\\VID_1D5A&PID_0101\\5&1A&0&1";
constexpr wchar_t kUsbB[] = L"USB\\VID_1D5A&PID_0101\\5&1A&0&2";
constexpr wchar_t kUsbC[] = L"USB\\VID_1D5A&PID_0101\\5&1A&0&3";
constexpr wchar_t kPciCard[] = L"PCI\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E&REV_01\\4&1A2B&0&00E0";
constexpr wchar_t kLinUsb2[] = L"USB\\VID_1D5A&PID_0201&MI_00\\6&2&0&0000";

// Each test runs with the CAN driver routed to an in-process simulator and the LIN library to a
// fake, so the devices' driver lines come from the configuration set here.
class MakerDevicesCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TJcanDrv::UseSystem(&sim_);
    // Each load builds a fresh fake library from lin_.
    TJLinApiHelper::UseLoader([this]() -> std::unique_ptr<JLinLibrary> {
      return std::make_unique<test::LinFakeLibrary>(lin_);
    });
    // Three single-channel CAN-USB interfaces (list order 30, 20, 10; firmware as major.minor),
    // two two-channel PCIe cards (list order: the card at handles 3 and 4 first).
    sim_.config.Family(jcan_usb);
    // Handles 10, 20 and 30 share one hardware ID, so only the handle tells the three interfaces
    // apart.
    for (uint8_t handle : {10, 20, 30}) {
      cansim_hw& hw = sim_.config.Hardware(jcan_usb, handle, 0x41, handle);
      std::strcpy(hw.hardware_id, "USB\\VID_1D5A&PID_0101");
    }
    sim_.config.Family(jcan_pci);
    // Two cards with the same hardware ID, configured at handles 1 and 3.
    sim_.config.Interface(jcan_pci, 1, 2, 0x32, 900, "PCI\\VEN_1B7E&DEV_0032");
    sim_.config.Interface(jcan_pci, 3, 2, 0x32, 901, "PCI\\VEN_1B7E&DEV_0032");
    // A two-channel LIN-USB/2.
    lin_.devices.push_back({0x11, "LIN-USB/2", 4001, 1, 1, 0x2A01, {3, 2, 7}});
    // The entries differ only in their first and fourth values; the expected lines later show them
    // as channels 1 and 2 of one device.
    lin_.devices.push_back({0x12, "LIN-USB/2", 4001, 2, 1, 0x2A01, {3, 2, 7}});
  }
  // The helper layers are finalized before both hooks are cleared, so no hook outlives the
  // fixture.
  void TearDown() override {
    TJcanUtils::Finalize();
    TJcanDrvHelper::Finalize();
    TJLinUtils::Finalize();
    TJcanDrv::UseSystem(nullptr);
    TJLinApiHelper::UseLoader(nullptr);
  }
  // Returns the nth device, counting from 0, among those with this exact ID; nth counts down only
  // on matches, and too few matches give nullptr.
  const TNaloDevice* Find(const std::wstring& id, int nth = 0) const {
    for (int i = 0; i < devices_.Count(); ++i) {
      if (devices_.Items(i)->DeviceID() == id && nth-- == 0) return devices_.Items(i);
    }
    return nullptr;
  }

  // sim_ and lin_ are filled in SetUp; wmi_ starts with no recorded queries and devices_ empty.
  test::SimJcanSystem sim_;
  test::LinFakeLibrary lin_;
  test::RecordedWmi wmi_;
  TNaloDevices devices_;
};

TEST_F(MakerDevicesCollectorTest, RegisteredAndProblemDevicesWithTheDriversLines) {
  // Pass 1: two USB interfaces with codes 0 and 28, the PCIe card with 0 and the LIN device with
  // 40.
  wmi_.Add(kRegistered,
           {MakerPnPEntity(kUsbA, 0, L"CAN-USB", L"jcan_usb"), MakerPnPEntity(kUsbB, 28, L"CAN-USB", L"jcan_usb"),
            MakerPnPEntity(kPciCard, 0, L"CAN-PCIe/2", L"jcan_pci"), MakerPnPEntity(kLinUsb2, 40, L"LIN-USB/2")});
  // Backslashes in the device IDs are doubled inside the condition; kUsbB gets no such row, so its
  // version and location stay empty.
  wmi_.Add(L"Select * From Win32_PnPSignedDriver WHERE DeviceID = "
           L"'PCI\\\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E&REV_01\\\\4&1A2B&0&00E0'",
           {{{L"DriverVersion", T(L"4.2.0.11")}, {L"Location", T(L"PCI bus 3, device 0, function 0")}}});
  wmi_.Add(L"Select * From Win32_PnPSignedDriver WHERE DeviceID = 'USB\\\\VID_1D5A&PID_0101\\\\5&1A&0&1'",
           {{{L"DriverVersion", T(L"4.1.0.2")}, {L"Location", T(L"Port_#0001.Hub_#0002")}}});
  wmi_.Add(L"Select * From Win32_PnPSignedDriver WHERE DeviceID = 'PCI\\\\VEN_1B7E&DEV_0099\\\\4&77'",
           {{{L"DriverVersion", T(L"1.0")}, {L"Location", T(L"PCI bus 5")}}});
  // Of these nine rows, kUsbB is already listed and the ACPI port is not the maker's, so seven
  // join the four from pass 1: eleven devices.
  wmi_.Add(kProblems, {MakerPnPEntity(kUsbB, 28, L"CAN-USB"),  // already listed
                       MakerPnPEntity(L"ACPI\\PNP0501\\1", 22, L"Communications Port"),
                       MakerPnPEntity(L"PCI\\VEN_1B7E&DEV_0099\\4&77", 28, L"PCI Device"),
                       MakerPnPEntity(L"PCI\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E&REV_01\\4&1A2B&0&00E8", 10,
                                      L"PCI Device"),
                       MakerPnPEntity(L"PCMCIA\\NALOWERK-CAN_PCCARD\\1", 28, L"PC card"),
                       MakerPnPEntity(kUsbC, 10, L"USB device"),
                       MakerPnPEntity(L"USB\\VID_1D5A&PID_0999\\3", 28, L"Unknown USB device"),
                       MakerPnPEntity(L"USB\\VID_2C7F&PID_0A11\\9", 28, L"USB bridge"),
                       MakerPnPEntity(L"USB\\VID_2C7F&PID_0FFF\\9", 28, L"Other bridge")});
  CollectMakerDevices(wmi_, devices_);
  ASSERT_EQ(devices_.Count(), 11);

  // One expected device per row, in the order the collector adds them: pass 1 rows, then pass 2
  // rows in query order.
  struct Case {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* manufacturer;
    bool error;
    const wchar_t* errorText;
    const wchar_t* version;
    const wchar_t* location;
    Lines infos;
  } cases[] = {
      // Two identical interfaces below one key: the first and second driver device (handles 30, 20).
      {kUsbA, L"CAN-USB", L"Nalowerk GmbH", false, L"Device is working properly.", L"Driver version: 4.1.0.2", L"",
       {L"Firmware version: 2.5", L"Device ID: 11eh"}},
      {kUsbB, L"CAN-USB", L"Nalowerk GmbH", true, L"Device drivers are not installed. (Code 28)", L"", L"",
       {L"Firmware version: 2.5", L"Device ID: 114h"}},
      {kPciCard, L"CAN-PCIe/2", L"Nalowerk GmbH", false, L"Device is working properly.", L"Driver version: 4.2.0.11",
       L"PCI bus 3, device 0, function 0", {L"Firmware version: 2.5.17", L"Number of channels: 2", L"Device ID: 103h"}},
      {kLinUsb2, L"LIN-USB/2", L"Nalowerk GmbH", true, L"", L"", L"",
       {L"Firmware version: 3.2.7", L"Device ID: 2A01h (channel 1)", L"Device ID: 2A01h (channel 2)"}},
      // Pass 2: the model from the table or Windows' name; the driver's version as it is.
      {L"PCI\\VEN_1B7E&DEV_0099\\4&77", L"PCI Device", L"Nalowerk GmbH", true,
       L"Device drivers are not installed. (Code 28)", L"1.0", L"PCI bus 5", {}},
      // The second card of the model: the PCI list's second card.
      {L"PCI\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E&REV_01\\4&1A2B&0&00E8", L"CAN-PCIe/2", L"Nalowerk GmbH", true,
       L"Device cannot start. (Code 10)", L"", L"",
       {L"Firmware version: 2.5.17", L"Number of channels: 2", L"Device ID: 101h"}},
      {L"PCMCIA\\NALOWERK-CAN_PCCARD\\1", L"CAN-PCCard", L"Nalowerk GmbH", true,
       L"Device drivers are not installed. (Code 28)", L"", L"", {}},
      // The counter of its key goes on from pass 1: the third interface.
      {kUsbC, L"CAN-USB", L"Nalowerk GmbH", true, L"Device cannot start. (Code 10)", L"", L"",
       {L"Firmware version: 2.5", L"Device ID: 10ah"}},
      {L"USB\\VID_1D5A&PID_0999\\3", L"Unknown USB device", L"Nalowerk GmbH", true,
       L"Device drivers are not installed. (Code 28)", L"", L"", {}},
      {L"USB\\VID_2C7F&PID_0A11\\9", L"CAN-Bridge", L"Kessler Bridgeworks Ltd.", true,
       L"Device drivers are not installed. (Code 28)", L"", L"", {}},
      {L"USB\\VID_2C7F&PID_0FFF\\9", L"Other bridge", L"Kessler Bridgeworks Ltd.", true,
       L"Device drivers are not installed. (Code 28)", L"", L"", {}},
  };
  // The count is asserted above, so indexing cases cannot run past its end.
  for (int i = 0; i < devices_.Count(); ++i) {
    const Case& c = cases[i];
    const TNaloDevice& d = *devices_.Items(i);
    // Failure messages name the device by its ID, converted to UTF-8 for the test output.
    const std::string where = WideToUtf8(c.id);
    EXPECT_EQ(d.DeviceID(), c.id) << i;
    EXPECT_EQ(d.Name(), c.name) << where;
    EXPECT_EQ(d.Manufacturer(), c.manufacturer) << where;
    EXPECT_EQ(d.Error(), c.error) << where;
    EXPECT_EQ(d.ErrorText(), c.errorText) << where;
    EXPECT_EQ(d.Version(), c.version) << where;
    // kUsbA has a recorded location yet expects none, while both PCI devices show theirs.
    EXPECT_EQ(d.Location(), c.location) << where;
    EXPECT_EQ(d.Infos(), c.infos) << where;
  }
  // The bridge's Name comes from the model table while its Caption keeps the WMI row's name.
  EXPECT_EQ(Find(L"USB\\VID_2C7F&PID_0A11\\9")->Caption(), L"USB bridge");
  EXPECT_EQ(Find(L"ACPI\\PNP0501\\1"), nullptr) << "not the maker's";
}

TEST_F(MakerDevicesCollectorTest, WithoutDriversOrLibraryTheDevicesHaveNoLines) {
  // With an empty simulator and no LIN devices the three devices are still listed, two from pass 1
  // and one from pass 2, but none gets information lines.
  sim_.config = test::CanSimConfig();
  lin_.devices.clear();
  wmi_.Add(kRegistered, {MakerPnPEntity(kUsbA, 0, L"CAN-USB"), MakerPnPEntity(kLinUsb2, 0, L"LIN-USB/2")});
  wmi_.Add(kProblems, {MakerPnPEntity(kUsbC, 28, L"USB device")});
  CollectMakerDevices(wmi_, devices_);
  ASSERT_EQ(devices_.Count(), 3);
  for (int i = 0; i < devices_.Count(); ++i) EXPECT_EQ(devices_.Items(i)->InfoCount(), 0);
}

TEST_F(MakerDevicesCollectorTest, AFailedQueryRaisesAndKeepsTheDevicesFoundSoFar) {
  wmi_.Add(kRegistered, {MakerPnPEntity(kUsbA, 0, L"CAN-USB")});
  // failAfter 1 lets the problem query deliver one row and then fail, so kUsbC joins kUsbA and the
  // second row never arrives.
  wmi_.Add(kProblems,
           {MakerPnPEntity(kUsbC, 28, L"USB device"),
            MakerPnPEntity(L"USB\\VID_1D5A&PID_0101\\9", 28, L"USB device")},
           /*failAfter=*/1);
  // The try block checks both that the call throws and which message the error carries.
  try {
    CollectMakerDevices(wmi_, devices_);
    ADD_FAILURE() << "no error raised";
  } catch (const NaloError& e) {
    EXPECT_EQ(e.Message(), L"Generic failure");
  }
  ASSERT_EQ(devices_.Count(), 2);
  EXPECT_EQ(devices_.Items(1)->DeviceID(), kUsbC);

  // A failing signed-driver query ends the category as well.
  TNaloDevices again;
  test::RecordedWmi wmi;
  wmi.Add(kRegistered, {MakerPnPEntity(kUsbA, 0, L"CAN-USB")});
  // An empty row list with failAfter 0 makes this query fail at once.
  wmi.Add(L"Select * From Win32_PnPSignedDriver WHERE DeviceID = 'USB\\\\VID_1D5A&PID_0101\\\\5&1A&0&1'", {}, 0);
  EXPECT_THROW(CollectMakerDevices(wmi, again), NaloError);
  // The device from pass 1 stays listed although its driver query failed.
  EXPECT_EQ(again.Count(), 1);
  EXPECT_EQ(wmi.asked.size(), 2u) << "the second pass is not asked";
}

TEST_F(MakerDevicesCollectorTest, AQuoteInADeviceIdStaysInsideItsCondition) {
  // The device ID itself contains a single quote.
  wmi_.Add(kRegistered, {MakerPnPEntity(L"USB\\VID_1D5A&PID_0101\\5' OR DeviceID<>'", 0, L"CAN-USB")});
  CollectMakerDevices(wmi_, devices_);
  // Three queries: the registered devices, this device's signed driver, then the problem devices.
  ASSERT_EQ(wmi_.asked.size(), 3u);
  // The condition doubles each backslash and escapes the quote with a backslash, so the whole ID
  // remains one string value.
  EXPECT_EQ(wmi_.asked[1],
            L"Select * From Win32_PnPSignedDriver WHERE DeviceID = "
            L"'USB\\\\VID_1D5A&PID_0101\\\\5\\' OR DeviceID<>\\''");
}

// Service, file and PATH facts as recorded from a system.
class RecordedProducts : public IMakerProductPlatform {
 public:
  // false makes the collector return no services.
  bool managerOpens = true;
  std::map<std::wstring, TServiceFacts> services;
  std::map<std::wstring, TFileProductFacts> files;
  bool hasPath = true;
  std::wstring path;
  // Each QueryService and FileFacts call appends the flag it got, in call order.
  std::vector<bool> delayedAsked;
  std::vector<bool> redirectionAsked;
  bool closed = false;

  bool OpenServiceManager() override { return managerOpens; }
  bool QueryService(const std::wstring& name, bool withDelayedAutoStart, TServiceFacts& facts) override {
    delayedAsked.push_back(withDelayedAutoStart);
    const auto found = services.find(name);
    if (found == services.end()) return false;
    facts = found->second;
    // Without the delayed flag the recorded delayed start is hidden, so a test sees only what such
    // a query can report.
    if (!withDelayedAutoStart) facts.delayedAutoStart = false;
    return true;
  }
  void CloseServiceManager() override { closed = true; }
  // Files are looked up by exact path text, so a quoted path with an argument matches no entry.
  bool FileFacts(const std::wstring& file, bool redirectionOff, TFileProductFacts& facts) override {
    redirectionAsked.push_back(redirectionOff);
    const auto found = files.find(file);
    if (found == files.end()) return false;
    facts = found->second;
    return true;
  }
  // hasPath false stands for a missing PATH variable.
  bool PathVariable(std::wstring& value) override {
    value = path;
    return hasPath;
  }
};

// Builds facts with status and configuration both read.
TServiceFacts Service(uint32_t state, uint32_t startType, const wchar_t* binary, const wchar_t* display) {
  TServiceFacts facts;
  facts.statusRead = true;
  facts.currentState = state;
  facts.configRead = true;
  facts.startType = startType;
  facts.binaryPath = binary;
  facts.displayName = display;
  return facts;
}

TEST(MakerServicesCollectorTest, ServicesWithTheirTextsActionsAndBinaries) {
  RecordedProducts products;
  // State 4 and start type 2 with delayedAutoStart come out as running and Automatic (delayed).
  TServiceFacts jlin = Service(4, 2, L"C:\\Program Files\\Nalowerk\\JLinMgr.exe", L"JLIN Manager Service");
  jlin.delayedAutoStart = true;
  // Delays are shown in whole minutes, cut down: 60000 ms is 1 and 179999 ms is 2; the action 0
  // entry yields an empty line.
  jlin.failureActions = {{1, 60000}, {1, 179999}, {0, 0}};
  products.services[L"JLIN Manager"] = jlin;
  products.services[L"NaloLinkServer"] =
      Service(1, 3, L"\"C:\\Program Files\\Nalowerk\\NaloLink.exe\" -service", L"Nalo Link Server");
  products.files[L"C:\\Program Files\\Nalowerk\\JLinMgr.exe"] = {true, L"Nalowerk GmbH", L"2.1.0.004"};
  products.files[L"C:\\Program Files\\Nalowerk\\NaloLink.exe"] = {true, L"Nalowerk GmbH", L"1.0.0.000"};

  TNaloServices services;
  CollectMakerServices(products, true, true, services);
  ASSERT_EQ(services.size(), 2u);
  const TNaloService& a = services[0];
  EXPECT_EQ(a.sName, L"JLIN Manager");
  EXPECT_EQ(a.sCaption, L"JLIN Manager Service");
  EXPECT_EQ(a.sStatus, L"The service is running.");
  EXPECT_EQ(a.sStartType, L"Start Type: Automatic (delayed)");
  EXPECT_EQ(a.sPath, L"C:\\Program Files\\Nalowerk\\JLinMgr.exe");
  EXPECT_EQ(a.sManufacturer, L"Nalowerk GmbH");
  EXPECT_EQ(a.sVersion, L"Service version: 2.1.0.004");
  EXPECT_EQ(a.sRestorationActions,
            (Lines{L"Restoration on Error 1: Restart the service (after 1 minutes)",
                   L"Restoration on Error 2: Restart the service (after 2 minutes)", L""}));
  // A quoted path names no file: neither manufacturer nor version.
  const TNaloService& b = services[1];
  EXPECT_EQ(b.sStatus, L"The service is not running.");
  EXPECT_EQ(b.sStartType, L"Start Type: Demand");
  EXPECT_EQ(b.sManufacturer, L"");
  EXPECT_EQ(b.sVersion, L"");
  EXPECT_TRUE(b.sRestorationActions.empty());
  EXPECT_EQ(products.delayedAsked, (std::vector<bool>{true, true}));
  // The binaries of both services were looked up, yet the quoted path found nothing.
  EXPECT_EQ(products.redirectionAsked, (std::vector<bool>{true, true}));
  EXPECT_TRUE(products.closed);

  // Before Vista the delayed start is not asked; a missing service leaves no entry.
  products.services.erase(L"NaloLinkServer");
  products.delayedAsked.clear();
  services.clear();
  // With the delayed flag off the same service now shows plain Automatic, and both names are still
  // queried though only one exists.
  CollectMakerServices(products, false, false, services);
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(services[0].sStartType, L"Start Type: Automatic");
  EXPECT_EQ(products.delayedAsked, (std::vector<bool>{false, false}));
}

TEST(MakerServicesCollectorTest, PartsThatCannotBeReadStayEmpty) {
  RecordedProducts products;
  TServiceFacts unreadable;
  // Default facts have neither status nor configuration read, yet failure actions are still
  // listed: action 3 after 120000 ms reads as running a command after 2 minutes.
  unreadable.failureActions = {{3, 120000}};
  products.services[L"NaloLinkServer"] = unreadable;
  products.files[L""] = {true, L"Nobody", L"1.0.0.000"};  // an empty path must not be looked at
  TNaloServices services;
  CollectMakerServices(products, true, false, services);
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(services[0].sName, L"NaloLinkServer");
  EXPECT_EQ(services[0].sStatus, L"");
  EXPECT_EQ(services[0].sStartType, L"");
  EXPECT_EQ(services[0].sCaption, L"");
  EXPECT_EQ(services[0].sRestorationActions, (Lines{L"Restoration on Error 1: Run a command (after 2 minutes)"}));

  // When the service manager cannot be opened, nothing is collected.
  products.managerOpens = false;
  services.clear();
  CollectMakerServices(products, true, false, services);
  EXPECT_TRUE(services.empty());
}

TEST(MakerPathCollectorTest, FilesInThePathDirectoriesInOrder) {
  RecordedProducts products;
  // The PATH has a blank item, a trailing backslash, a repeated directory and an empty item.
  products.path = L"C:\\Tools; ;C:\\Nalo\\Bin\\;C:\\Tools;;C:\\Empty";
  products.files[L"C:\\Tools\\JLinApi.dll"] = {false, L"", L"4.0.1.020"};
  products.files[L"C:\\Nalo\\Bin\\NaloCmd.exe"] = {false, L"", L"---"};
  products.files[L"C:\\Nalo\\Bin\\JLinApi.dll"] = {false, L"", L"4.0.0.001"};
  products.files[L"\\NaloCmd.exe"] = {false, L"", L"1.0.0.000"};  // an empty item: the current drive's root
  TNaloPathFiles found;
  // Only the file-name part of each asked path is searched for, so D:\Elsewhere plays no part.
  CollectMakerPathFiles(products, {L"D:\\Elsewhere\\JLinApi.dll", L"NaloCmd.exe"}, found);
  std::vector<std::wstring> texts;
  for (const TNaloPathFile& f : found) texts.push_back(f.sFileName + L" | " + f.sVersion);
  EXPECT_EQ(texts, (Lines{L"C:\\Tools\\JLinApi.dll | Version: 4.0.1.020", L"\\NaloCmd.exe | Version: 1.0.0.000",
                          L"C:\\Nalo\\Bin\\JLinApi.dll | Version: 4.0.0.001",
                          L"C:\\Nalo\\Bin\\NaloCmd.exe | Version: ---", L"C:\\Tools\\JLinApi.dll | Version: 4.0.1.020",
                          L"\\NaloCmd.exe | Version: 1.0.0.000"}));

  found.clear();
  CollectMakerPathFiles(products, {}, found);
  EXPECT_TRUE(found.empty()) << "no files asked";
  // found is still empty here, so any result would come from this call.
  products.hasPath = false;
  CollectMakerPathFiles(products, {L"JLinApi.dll"}, found);
  EXPECT_TRUE(found.empty()) << "no PATH";
}

}  // namespace
}  // namespace nalo
