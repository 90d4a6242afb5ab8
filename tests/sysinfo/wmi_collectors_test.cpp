/*
 * Feeds recorded WMI answers to the Collect functions and checks the display texts they build into
 * each record. A RecordedWmi is primed with query strings and rows, and in these tests a third Add
 * argument makes that query fail after that many rows. Its asked list records every query a
 * collector issued, so tests can check that values read from rows are not pasted into new queries.
 * TWmiFacts chooses between the newer and the older Windows code path and can carry probes such as
 * filterResourceMethod.
 */
#include "sysinfo/wmi_collectors.h"

#include <gtest/gtest.h>

#include "support/recorded_wmi.h"

namespace nalo {
namespace {

using test::I;
using test::RecordedWmi;
using test::T;
using test::U;

// Facts for the newer path; all other fields keep their defaults.
TWmiFacts Vista() {
  TWmiFacts facts;
  facts.isVistaOrLater = true;
  return facts;
}

// Selects the older path. In these tests it drops disk firmware and serial, the L3 cache and the
// WinSAT query, and reads cards from Win32_DisplayConfiguration.
TWmiFacts Xp() {
  TWmiFacts facts;
  facts.isVistaOrLater = false;
  return facts;
}

TEST(WmiCollectors, OperatingSystemVersionFollowsTheWindowsGeneration) {
  RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_OperatingSystem",
          {{{L"Caption", T(L"Microsoft Windows 10 Pro")}, {L"Version", T(L"10.0.19045")},
            {L"CSDVersion", TWmiValue()}, {L"CSName", T(L"SUPPORT-PC")}}});
  // With isWindows10OrLater and a display version the version reads 'Version 22H2 (10.0.19045)'.
  // Plain Vista facts give 'Version: 10.0.19045' from the same row. A null CSDVersion leaves the
  // service pack empty rather than filling a default.
  TWmiFacts ten;
  ten.isWindows10OrLater = true;
  ten.windowsDisplayVersion = L"22H2";
  TOperatingSystem os;
  CollectOperatingSystem(wmi, ten, os);
  EXPECT_EQ(os.sName, L"Microsoft Windows 10 Pro");
  EXPECT_EQ(os.sVersion, L"Version 22H2 (10.0.19045)");
  EXPECT_EQ(os.sServicePack, L"");
  EXPECT_EQ(os.sComputerName, L"SUPPORT-PC");

  TOperatingSystem seven;
  CollectOperatingSystem(wmi, Vista(), seven);
  EXPECT_EQ(seven.sVersion, L"Version: 10.0.19045");
}

TEST(WmiCollectors, FailingQueriesFillTheEmptyFieldsWithTheirDefaults) {
  RecordedWmi wmi;
  // A third argument of 0 makes each query fail before any row. This is the case in which every
  // collector falls back to its 'Unknown ...' texts.
  wmi.Add(L"Select * From Win32_OperatingSystem", {}, 0)
      .Add(L"Select * From Win32_ComputerSystem", {}, 0)
      .Add(L"Select * From Win32_BIOS", {}, 0)
      .Add(L"Select * From Win32_Processor", {}, 0)
      .Add(L"Select * From Win32_LogicalDisk WHERE DeviceID='C:'", {}, 0)
      .Add(L"Select * From Win32_VideoController", {}, 0);
  TOperatingSystem os;
  // sSystemType is preset and must survive, so a failed query leaves it untouched.
  os.sSystemType = L"32-bit operating system";
  CollectOperatingSystem(wmi, Vista(), os);
  EXPECT_EQ(os.sName, L"Unknown system");
  EXPECT_EQ(os.sVersion, L"Version: Unknown");
  EXPECT_EQ(os.sSystemType, L"32-bit operating system");

  TComputerSystem computer;
  CollectComputerSystem(wmi, computer);
  EXPECT_EQ(computer.sDescription, L"Unknown description");
  EXPECT_EQ(computer.sDomainRole, L"Unknown domain role");
  EXPECT_EQ(computer.sSystemType, L"Unknown system type");
  EXPECT_EQ(computer.sTotalPhysicalMemory, L"Unknown main memory (RAM)");
  EXPECT_EQ(computer.sUserName, L"Unknown name");

  TBios bios;
  CollectBios(wmi, bios);
  EXPECT_EQ(bios.sName, L"Unknown name");
  EXPECT_EQ(bios.sManufacturer, L"Unknown manufacturer");

  TProcessor processor;
  CollectProcessor(wmi, Vista(), processor);
  EXPECT_EQ(processor.sName, L"Unknown name");
  EXPECT_EQ(processor.sArchitecture, L"Unknown architecture");
  EXPECT_EQ(processor.sCurrClock, L"Unknown MHz current clock speed");
  EXPECT_EQ(processor.sMaxClock, L"Unknown MHz maximum clock speed");

  TSystemDrive drive;
  // The drive letter line is built from the argument, so it is filled even though the query
  // failed.
  CollectSystemDrive(wmi, L"C", drive);
  EXPECT_EQ(drive.sDriveLetter, L"Assigned drive letter: C");
  EXPECT_EQ(drive.sSerialNumber, L"Serial number: Unknown");
  EXPECT_EQ(drive.sSize, L"Unknown storage");
  EXPECT_EQ(drive.sFreeSpace, L"Unknown free memory");

  TVideoCards cards;
  // A failed video query still yields exactly one card, holding the default texts.
  CollectVideoCards(wmi, Vista(), cards);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].sManufacturer, L"Unknown manufacturer");
  EXPECT_EQ(cards[0].sName, L"Unknown name");
}

TEST(WmiCollectors, AQueryFailingAfterTheFirstRowKeepsWhatWasFilled) {
  RecordedWmi wmi;
  // The query fails after delivering one row, so the first card is kept and the second row never
  // becomes a card.
  wmi.Add(L"Select * From Win32_VideoController",
          {{{L"AdapterCompatibility", T(L"Wine")}, {L"Caption", T(L"Wine Display")}}, {{L"Caption", T(L"second")}}}, 1);
  TVideoCards cards;
  CollectVideoCards(wmi, Vista(), cards);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].sName, L"Wine Display");
  EXPECT_EQ(cards[0].sManufacturer, L"Wine");
}

TEST(WmiCollectors, ComputerSystemTexts) {
  struct Case {
    TWmiValue role;
    const wchar_t* expected;
  } cases[] = {{U(0), L"Standalone Workstation"}, {I(1), L"Member Workstation"},
               {U(5), L"Primary Domain Controller"}, {U(6), L""}, {TWmiValue(), L""}, {T(L"3"), L"Member Server"}};
  for (const Case& c : cases) {
    RecordedWmi wmi;
    wmi.Add(L"Select * From Win32_ComputerSystem",
            {{{L"Description", T(L"AT/AT COMPATIBLE")}, {L"DomainRole", c.role},
              {L"TotalPhysicalMemory", T(L"8589934592")}, {L"SystemType", T(L"x64-based PC")}}});
    TComputerSystem computer;
    CollectComputerSystem(wmi, computer);
    EXPECT_EQ(computer.sDomainRole, c.expected);
    // 8589934592 bytes divided by 1024³ is exactly 8, printed with two decimals. A missing
    // UserName gives an empty text here, not the 'Unknown name' of a failed query.
    EXPECT_EQ(computer.sTotalPhysicalMemory, L"8.00 GB main memory (RAM)");
    EXPECT_EQ(computer.sDescription, L"AT/AT COMPATIBLE");
    EXPECT_EQ(computer.sUserName, L"");
  }
}

TEST(WmiCollectors, ProcessorWithCachesOnlyTheFirstOfTwo) {
  RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_Processor",
          {{{L"Name", T(L"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz ")}, {L"CurrentClockSpeed", U(2400)},
            {L"MaxClockSpeed", U(3300)}, {L"Architecture", U(9)}, {L"L2CacheSize", U(256)},
            {L"L3CacheSize", U(35840)}},
           {{L"Name", T(L"second")}}});
  TProcessor processor;
  CollectProcessor(wmi, Vista(), processor);
  EXPECT_EQ(processor.sName, L"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz");
  EXPECT_EQ(processor.sCurrClock, L"2400 MHz current clock speed");
  EXPECT_EQ(processor.sMaxClock, L"3300 MHz maximum clock speed");
  EXPECT_EQ(processor.sArchitecture, L"x64 architecture");
  EXPECT_EQ(processor.sL2Cache, L"256 KB Level 2 cache");
  EXPECT_EQ(processor.sL3Cache, L"35 MB Level 3 cache");

  TProcessor xp;
  // On the older path the L3 cache is not filled, while L2 still is.
  CollectProcessor(wmi, Xp(), xp);
  EXPECT_EQ(xp.sL2Cache, L"256 KB Level 2 cache");
  EXPECT_EQ(xp.sL3Cache, L"");
}

TEST(WmiCollectors, ProcessorWithoutCachesNorArchitecture) {
  // As Wine answers: no cache sizes.
  RecordedWmi wmi;
  // A null name falls back to 'Unknown name' and architecture 12 to 'Unknown architecture', but
  // missing clocks and caches stay empty.
  wmi.Add(L"Select * From Win32_Processor", {{{L"Name", TWmiValue()}, {L"Architecture", U(12)}}});
  TProcessor processor;
  CollectProcessor(wmi, Vista(), processor);
  EXPECT_EQ(processor.sName, L"Unknown name");
  EXPECT_EQ(processor.sArchitecture, L"Unknown architecture");
  EXPECT_EQ(processor.sCurrClock, L"");
  EXPECT_EQ(processor.sL2Cache, L"");
}

// Two disks. PHYSICALDRIVE1 maps through its one partition to E:. PHYSICALDRIVE0 has two
// partitions, and only partition 1 has a recorded mapping, to C:.
RecordedWmi DiskMachine() {
  RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_DiskDrive",
          {{{L"DeviceID", T(L"\\\\.\\PHYSICALDRIVE1")}, {L"Caption", T(L"USB Stick")}},
           {{L"DeviceID", T(L"\\\\.\\PHYSICALDRIVE0")}, {L"Caption", TWmiValue()}, {L"Model", T(L"ST1000DM003")},
            {L"Manufacturer", T(L"(Standard disk drives)")}, {L"FirmwareRevision", T(L"CC45")},
            {L"SerialNumber", T(L"  Z1D5K0XX")}, {L"Partitions", U(3)}, {L"Size", T(L"1000202273280")},
            {L"TotalCylinders", T(L"121601")}, {L"TotalHeads", U(255)}, {L"TotalSectors", T(L"1953520065")},
            {L"TotalTracks", T(L"31008255")}, {L"TracksPerCylinder", U(255)}}});
  wmi.Add(L"ASSOCIATORS OF {Win32_DiskDrive.DeviceID='\\\\.\\PHYSICALDRIVE1'} WHERE AssocClass = "
          L"Win32_DiskDriveToDiskPartition",
          {{{L"DeviceID", T(L"Disk #1, Partition #0")}}});
  wmi.Add(L"ASSOCIATORS OF {Win32_DiskPartition.DeviceID='Disk #1, Partition #0'} WHERE AssocClass = "
          L"Win32_LogicalDiskToPartition",
          {{{L"Caption", T(L"E:")}}});
  wmi.Add(L"ASSOCIATORS OF {Win32_DiskDrive.DeviceID='\\\\.\\PHYSICALDRIVE0'} WHERE AssocClass = "
          L"Win32_DiskDriveToDiskPartition",
          {{{L"DeviceID", T(L"Disk #0, Partition #0")}}, {{L"DeviceID", T(L"Disk #0, Partition #1")}}});
  // The recovery partition has no letter.
  wmi.Add(L"ASSOCIATORS OF {Win32_DiskPartition.DeviceID='Disk #0, Partition #1'} WHERE AssocClass = "
          L"Win32_LogicalDiskToPartition",
          {{{L"Caption", T(L"C:")}}});
  return wmi;
}

TEST(WmiCollectors, TheSystemDiskIsTheOneHoldingTheSystemDrive) {
  RecordedWmi wmi = DiskMachine();
  TSystemDisk disk;
  // The lower-case 'c' still finds C:. Caption is null on this disk, so the name comes from Model,
  // and the serial loses its leading spaces. The size is 1000202273280 / 1073741824 ≈ 931.51 GB.
  CollectSystemDisk(wmi, Vista(), L"c", disk);
  EXPECT_EQ(disk.sName, L"ST1000DM003");
  EXPECT_EQ(disk.sManufacturer, L"(Standard disk drives)");
  EXPECT_EQ(disk.sFirmware, L"Firmware revision: CC45");
  EXPECT_EQ(disk.sSerialNumber, L"Serial number: Z1D5K0XX");
  EXPECT_EQ(disk.sPartitions, L"3 partitions");
  EXPECT_EQ(disk.sDiskSize, L"931.51 GB storage");
  EXPECT_EQ(disk.sAdvInfoTotalCylinders, L"121601 total cylinders");
  EXPECT_EQ(disk.sAdvInfoTotalHeads, L"255 total heads");
  EXPECT_EQ(disk.sAdvInfoTotalSectors, L"1953520065 total sectors");
  EXPECT_EQ(disk.sAdvInfoTotalTracks, L"31008255 total tracks");
  EXPECT_EQ(disk.sAdvInfoTracksPerCylinder, L"255 tracks per cylinder");

  TSystemDisk xp;
  // The older path leaves firmware and serial empty.
  CollectSystemDisk(wmi, Xp(), L"C", xp);
  EXPECT_EQ(xp.sFirmware, L"");
  EXPECT_EQ(xp.sSerialNumber, L"");

  TSystemDisk usb;
  // For E: the USB disk is chosen, and its Caption is used as the name.
  CollectSystemDisk(wmi, Vista(), L"E", usb);
  EXPECT_EQ(usb.sName, L"USB Stick");
}

TEST(WmiCollectors, ASystemDriveOnADiskWithoutVisiblePartitionsLeavesTheDiskEmpty) {
  // As under Wine: the associations answer nothing.
  RecordedWmi wmi;
  // No partition association is recorded, so no partition leads to C: and the disk record stays
  // entirely empty, without defaults.
  wmi.Add(L"Select * From Win32_DiskDrive", {{{L"DeviceID", T(L"\\\\.\\PHYSICALDRIVE0")}, {L"Caption", T(L"Wine")}}});
  TSystemDisk disk;
  CollectSystemDisk(wmi, Vista(), L"C", disk);
  EXPECT_EQ(disk.sName, L"");
  EXPECT_EQ(disk.sDiskSize, L"");
}

TEST(WmiCollectors, AFailingPartitionLookupGivesTheErrorAsDiskSize) {
  RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_DiskDrive", {{{L"DeviceID", T(L"\\\\.\\PHYSICALDRIVE0")}}});
  // The partition lookup fails before any row. The name then falls back to 'Unknown name', and the
  // size field holds some non-empty text instead of a size.
  wmi.Add(L"ASSOCIATORS OF {Win32_DiskDrive.DeviceID='\\\\.\\PHYSICALDRIVE0'} WHERE AssocClass = "
          L"Win32_DiskDriveToDiskPartition",
          {}, 0);
  TSystemDisk disk;
  CollectSystemDisk(wmi, Vista(), L"C", disk);
  EXPECT_EQ(disk.sName, L"Unknown name");
  EXPECT_FALSE(disk.sDiskSize.empty());
}

TEST(WmiCollectors, ADeviceIdWithAQuoteIsNotPutIntoAQuery) {
  RecordedWmi wmi;
  // The DeviceID contains a quote. The disk list must be the only query asked, so no association
  // query is built from this value.
  wmi.Add(L"Select * From Win32_DiskDrive", {{{L"DeviceID", T(L"x' OR 1=1 OR '")}}});
  TSystemDisk disk;
  CollectSystemDisk(wmi, Vista(), L"C", disk);
  EXPECT_EQ(wmi.asked.size(), 1u);
}

TEST(WmiCollectors, SystemDriveTexts) {
  RecordedWmi wmi;
  // The size is 254721126400 / 1073741824 ≈ 237.23 GB. A free space of 0 gives an empty line.
  wmi.Add(L"Select * From Win32_LogicalDisk WHERE DeviceID='C:'",
          {{{L"VolumeSerialNumber", T(L"A2F3C1D0")}, {L"Size", T(L"254721126400")}, {L"FreeSpace", T(L"0")}}});
  TSystemDrive drive;
  CollectSystemDrive(wmi, L"C", drive);
  EXPECT_EQ(drive.sDriveLetter, L"Assigned drive letter: C");
  EXPECT_EQ(drive.sSerialNumber, L"Serial number: A2F3C1D0");
  EXPECT_EQ(drive.sSize, L"237.23 GB storage");
  EXPECT_EQ(drive.sFreeSpace, L"");
}

TEST(WmiCollectors, CDRomDrivesWithAndWithoutCaption) {
  RecordedWmi wmi;
  // Caption and drive give 'caption (drive)', and a missing drive gives '(Unassigned)'. A missing
  // caption gives an empty entry that is still kept, so three rows give three entries.
  wmi.Add(L"Select * From Win32_CDROMDrive", {{{L"Drive", T(L"D:")}, {L"Caption", T(L"HL-DT-ST DVDRAM GH24NSD1")}},
                                              {{L"Caption", T(L"Virtual DVD")}},
                                              {{L"Drive", T(L"F:")}}});
  TCDRomDrives drives;
  CollectCDRomDrives(wmi, drives);
  EXPECT_EQ(drives, (TCDRomDrives{L"HL-DT-ST DVDRAM GH24NSD1 (D:)", L"Virtual DVD (Unassigned)", L""}));
}

TEST(WmiCollectors, VideoControllersOnVistaAndDisplayConfigurationOnXp) {
  RecordedWmi wmi;
  // 4293918720 bytes is just under 4 GiB and rounds to 4.00 GB, while an AdapterRAM of -1 gives an
  // empty RAM line. Differing refresh rates form a range; equal ones give a single value.
  wmi.Add(L"Select * From Win32_VideoController",
          {{{L"AdapterCompatibility", T(L"NVIDIA")}, {L"Caption", T(L"NVIDIA GeForce GTX 1060 6GB")},
            {L"AdapterDACType", T(L"Integrated RAMDAC")}, {L"AdapterRAM", U(4293918720u)},
            {L"DriverVersion", T(L"31.0.15.3623")}, {L"MinRefreshRate", U(50)}, {L"MaxRefreshRate", U(144)}},
           {{L"Caption", T(L"Basic Display")}, {L"MinRefreshRate", U(60)}, {L"MaxRefreshRate", U(60)},
            {L"AdapterRAM", I(-1)}}});
  wmi.Add(L"Select * From Win32_DisplayConfiguration",
          {{{L"DeviceName", T(L"NVIDIA GeForce4 MX 440")}, {L"DriverVersion", T(L"6.14.10.9371")}}});
  TVideoCards cards;
  CollectVideoCards(wmi, Vista(), cards);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].sManufacturer, L"NVIDIA");
  EXPECT_EQ(cards[0].sDACType, L"Integrated RAMDAC");
  EXPECT_EQ(cards[0].sRAM, L"4.00 GB memory (RAM)");
  EXPECT_EQ(cards[0].sVersion, L"Driver version: 31.0.15.3623");
  EXPECT_EQ(cards[0].sRefreshRate, L"50 - 144 Hz supported refresh rate");
  EXPECT_EQ(cards[1].sRefreshRate, L"60 Hz supported refresh rate");
  EXPECT_EQ(cards[1].sRAM, L"");

  TVideoCards xp;
  // The older path reads Win32_DisplayConfiguration: DeviceName becomes the name, and no
  // manufacturer is filled.
  CollectVideoCards(wmi, Xp(), xp);
  ASSERT_EQ(xp.size(), 1u);
  EXPECT_EQ(xp[0].sName, L"NVIDIA GeForce4 MX 440");
  EXPECT_EQ(xp[0].sVersion, L"Driver version: 6.14.10.9371");
  EXPECT_EQ(xp[0].sManufacturer, L"");
}

// The first port has ProtocolSupported 17 and is kept; the second has 2 and is dropped. The
// Dependent path holds the first port's PnP id with doubled backslashes, under the machine name
// passed in.
RecordedWmi ParallelPortMachine(const wchar_t* dependentSystem) {
  RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_ParallelPort",
          {{{L"ProtocolSupported", U(17)}, {L"Caption", T(L"ECP Printer Port (LPT1)")}, {L"Name", T(L"LPT1")},
            {L"SystemName", T(L"SUPPORT-PC")}, {L"PNPDeviceID", T(L"ACPI\\PNP0401\\4&2F0C4C7&0")}},
           {{L"ProtocolSupported", U(2)}, {L"Caption", T(L"not a parallel protocol")}}});
  const std::wstring dependent = std::wstring(L"\\\\") + dependentSystem +
                                 L"\\root\\cimv2:Win32_PnPEntity.DeviceID=\"ACPI\\\\PNP0401\\\\4&2F0C4C7&0\"";
  // Four rows belong to the port: IRQ 7, two I/O ranges and DMA 3. The last three must lead to no
  // query: one names another device, one carries extra query text after StartingAddress, and one
  // path has no key.
  wmi.Add(L"Select * From Win32_PNPAllocatedResource",
          {{{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_IRQResource.IRQNumber=7")}, {L"Dependent", T(dependent.c_str())}},
           {{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_PortResource.StartingAddress=\"888\"")},
            {L"Dependent", T(dependent.c_str())}},
           {{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_PortResource.StartingAddress=\"1912\"")},
            {L"Dependent", T(dependent.c_str())}},
           {{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_DMAChannel.DMAChannel=3")},
            {L"Dependent", T(dependent.c_str())}},
           // Another device's resource, a path steering the query elsewhere and a broken path.
           {{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_IRQResource.IRQNumber=1")},
            {L"Dependent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_PnPEntity.DeviceID=\"ACPI\\\\PNP0303\\\\4&0\"")}},
           {{L"Antecedent", T(L"\\\\SUPPORT-PC\\root\\cimv2:Win32_PortResource.StartingAddress=1 OR 1=1")},
            {L"Dependent", T(dependent.c_str())}},
           {{L"Antecedent", T(L"Win32_DMAChannel")}, {L"Dependent", T(dependent.c_str())}}});
  wmi.Add(L"Select * From Win32_IRQResource WHERE IRQNumber = 7", {{{L"IRQNumber", U(7)}}});
  wmi.Add(L"Select * From Win32_PortResource WHERE StartingAddress = \"888\"",
          {{{L"Caption", T(L"0x00000378-0x0000037F")}}});
  // The second range has a null Caption, so its Name is used as the range text.
  wmi.Add(L"Select * From Win32_PortResource WHERE StartingAddress = \"1912\"",
          {{{L"Caption", TWmiValue()}, {L"Name", T(L"0x00000778-0x0000077B")}}});
  wmi.Add(L"Select * From Win32_DMAChannel WHERE DMAChannel = 3", {{{L"DMAChannel", U(3)}}});
  // The only connector query recorded has just the 'parallel' condition, which is the query asked
  // when the caption does not begin with LPT.
  wmi.Add(L"Select * From Win32_PortConnector WHERE (ExternalReferenceDesignator LIKE \"%parallel%\")",
          {{{L"PortType", U(5)}}});
  return wmi;
}

TEST(WmiCollectors, ParallelPortWithInterruptAddressRangesAndDma) {
  // The machine name is passed in lower case while SystemName is upper case, yet the Dependent
  // paths still match the port. The probe stores the PnP id it receives and answers 2.
  RecordedWmi wmi = ParallelPortMachine(L"support-pc");
  TWmiFacts facts = Vista();
  std::wstring askedFor;
  facts.filterResourceMethod = [&askedFor](const std::wstring& id) {
    askedFor = id;
    return 2u;
  };
  TParallelPorts ports;
  CollectParallelPorts(wmi, facts, ports);
  ASSERT_EQ(ports.size(), 1u);
  const TParallelPort& port = ports[0];
  EXPECT_EQ(port.sName, L"ECP Printer Port (LPT1)");
  EXPECT_EQ(port.sIRQ, L"IRQ: 7");
  EXPECT_EQ(port.sAddress,
            (std::vector<std::wstring>{L"I/O Range: 0x00000378-0x0000037F", L"I/O Range: 0x00000778-0x0000077B"}));
  EXPECT_EQ(port.sDMA, L"DMA: 3");
  // The caption does not begin with LPT: only the first condition.
  EXPECT_EQ(port.sPortType, L"Parallel Port ECP/EPP");
  EXPECT_EQ(port.sResourceMethod, L"Filter Resource Method: 2 (Use any interrupt assigned to the port)");
  EXPECT_EQ(askedFor, L"ACPI\\PNP0401\\4&2F0C4C7&0");
  // None of the asked queries may contain the text carried in through the StartingAddress row.
  for (const std::wstring& query : wmi.asked) EXPECT_EQ(query.find(L"1=1"), std::wstring::npos) << query;
}

TEST(WmiCollectors, ParallelPortNamedLptAsksForBothConnectorsAndDefaultsToNeverInterrupt) {
  RecordedWmi wmi;
  // Without a caption the name comes from Name. Because it begins with LPT, the connector query
  // gets a second condition. Without a filterResourceMethod probe, the method text shows 1.
  wmi.Add(L"Select * From Win32_ParallelPort", {{{L"ProtocolSupported", U(17)}, {L"Name", T(L"LPT1")}}});
  TParallelPorts ports;
  CollectParallelPorts(wmi, Vista(), ports);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].sName, L"LPT1");
  EXPECT_EQ(ports[0].sResourceMethod, L"Filter Resource Method: 1 (Never use an interrupt)");
  EXPECT_EQ(wmi.asked.back(),
            L"Select * From Win32_PortConnector WHERE (ExternalReferenceDesignator LIKE \"%parallel%\") OR "
            L"(ExternalReferenceDesignator LIKE \"%LPT%\")");
}

TEST(WmiCollectors, NoParallelPortLeavesOneEmptyElement) {
  // As under Wine, which lacks the class.
  RecordedWmi wmi;
  // With no recording for Win32_ParallelPort the result still holds one port, with an empty name
  // and no address ranges.
  TParallelPorts ports;
  CollectParallelPorts(wmi, Vista(), ports);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].sName, L"");
  EXPECT_TRUE(ports[0].sAddress.empty());
}

TEST(WmiCollectors, PerformanceStates) {
  struct Case {
    uint32_t state;
    bool supported, valid;
    const wchar_t* text;
  } cases[] = {{0, true, false, L"Unknown"},
               {1, true, true, L""},
               {2, true, false, L"Incoherent with Hardware"},
               {3, true, false, L"No Assessment available"},
               {4, true, false, L"Invalid"},
               {5, false, false, L""}};
  // States 0, 2, 3 and 4 are supported but invalid, each with a state text. State 1 is valid, with
  // an empty state text, and it alone fills scores. State 5 counts as unsupported. The real CPU
  // score 7.8 and the text level '5.9' both format with two decimals, and the missing D3D score
  // stays empty.
  for (const Case& c : cases) {
    RecordedWmi wmi;
    wmi.Add(L"Select * From Win32_WinSAT",
            {{{L"WinSATAssessmentState", U(c.state)}, {L"CPUScore", TWmiValue::Real(7.8)},
              {L"MemoryScore", TWmiValue::Real(7.9)}, {L"WinSPRLevel", T(L"5.9")}}});
    TPerformance performance;
    CollectPerformance(wmi, Vista(), performance);
    EXPECT_EQ(performance.fSupported, c.supported) << c.state;
    EXPECT_EQ(performance.fValid, c.valid) << c.state;
    EXPECT_EQ(performance.sWinSATAssessmentState, c.text) << c.state;
    EXPECT_EQ(performance.sCPUScore, c.valid ? L"7.80 (Processor)" : L"") << c.state;
    EXPECT_EQ(performance.sWinSPRLevel, c.valid ? L"5.90 (Windows performance index)" : L"");
    EXPECT_EQ(performance.sD3DScore, L"");
  }
  RecordedWmi wmi;
  TPerformance xp;
  // On the older path WinSAT is not queried at all, and the record stays unsupported.
  CollectPerformance(wmi, Xp(), xp);
  EXPECT_TRUE(wmi.asked.empty());
  EXPECT_FALSE(xp.fSupported);
}

TEST(WmiCollectors, ScoreTextUsesPointAndCommaSeparators) {
  // Scores always get two decimals plus comma thousands separators, so 1234.567 rounds to
  // '1,234.57'.
  EXPECT_EQ(ScoreText(7.8), L"7.80");
  EXPECT_EQ(ScoreText(1234.567), L"1,234.57");
  EXPECT_EQ(ScoreText(1234567.0), L"1,234,567.00");
}

TEST(WmiCollectors, BaseBoardAndBiosTexts) {
  RecordedWmi wmi;
  // A serial of one space trims to empty and gives an empty line. The BIOS row lacks Name, so only
  // that field falls back to its default.
  wmi.Add(L"Select * From Win32_BaseBoard", {{{L"Product", T(L"PRIME B450M-A")}, {L"Manufacturer", T(L"ASUSTeK")},
                                             {L"SerialNumber", T(L" ")}, {L"Version", T(L"Rev X.0x")}}});
  wmi.Add(L"Select * From Win32_BIOS", {{{L"Manufacturer", T(L"American Megatrends Inc.")}}});
  TBaseBoard board;
  CollectBaseBoard(wmi, board);
  EXPECT_EQ(board.sName, L"PRIME B450M-A");
  EXPECT_EQ(board.sSerialNumber, L"");
  EXPECT_EQ(board.sVersion, L"Version: Rev X.0x");
  TBios bios;
  CollectBios(wmi, bios);
  EXPECT_EQ(bios.sName, L"Unknown name");
  EXPECT_EQ(bios.sManufacturer, L"American Megatrends Inc.");
}

}  // namespace
}  // namespace nalo
