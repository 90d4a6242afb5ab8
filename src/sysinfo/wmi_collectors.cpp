/*
 * Fills the record of each category from WMI rows. Each Collect function runs WQL queries through
 * IWmiSource, turns the returned values into display texts and writes them into the record it is
 * passed. Differences between Windows versions come from TWmiFacts: Vista or later, Windows 10 or
 * later, the display version, and an optional filter-resource-method callback. A failed query
 * makes most collectors fill still-empty fields with "Unknown ..." texts, while an empty result
 * leaves them empty. Values taken from earlier rows are checked before they go into a query, so
 * none can leave its quotes.
 */
#include "sysinfo/wmi_collectors.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <optional>

#include "core/text.h"
#include "fileinfo/file_facts.h"

namespace nalo {

namespace {

// Default for conversions: an empty text means the fact is unknown.
const std::wstring kEmpty;

// Passes 1 where the list queries pass 0; the callers only read rows.front().
TWmiResult First(IWmiSource& wmi, const std::wstring& wql, const std::vector<std::wstring>& properties) {
  return wmi.Query(wql, properties, 1);
}

// Keeps any text the row gave; only an empty field takes the fallback.
void SetIfEmpty(std::wstring& field, const std::wstring& text) {
  if (field.empty()) field = text;
}

std::wstring Text(const TWmiValue& value) { return VariantToText(value, kEmpty); }

// The first of the values with a text.
std::wstring FirstText(std::initializer_list<const TWmiValue*> values) {
  // E.g. an empty Caption and a Name of "LPT1" give "LPT1"; when all are empty the result is
  // empty.
  for (const TWmiValue* value : values) {
    std::wstring text = Text(*value);
    if (!text.empty()) return text;
  }
  return {};
}

// Numbers convert directly. Text is trimmed and must parse in full: "3.5" gives 3.5, while "3.5x",
// blank text, infinity and NaN give nullopt, and so do other kinds such as null.
std::optional<double> ToReal(const TWmiValue& value) {
  switch (value.kind) {
    case TWmiValue::Kind::kReal: return value.real;
    case TWmiValue::Kind::kSigned: return static_cast<double>(value.sint);
    case TWmiValue::Kind::kUnsigned: return static_cast<double>(value.uint);
    case TWmiValue::Kind::kText: {
      const std::wstring text = Trim(value.text);
      if (text.empty()) return std::nullopt;
      wchar_t* end = nullptr;
      const double d = std::wcstod(text.c_str(), &end);
      if (end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
      return d;
    }
    default: return std::nullopt;
  }
}

// An identifier of a WMI class or property: letters, digits and '_'.
bool IsWqlIdentifier(std::wstring_view text) {
  // ASCII only: "IRQNumber" passes, while "Name)" or an empty text fails.
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_')) return false;
  }
  return true;
}

// A key value of an object path as WQL takes it: a number, or a string in double quotes
// without further quotes or backslashes, so that the value cannot reach past its condition.
bool IsWqlKeyValue(std::wstring_view text) {
  // A lone '"' fails the size check. '"COM1"' and '12' pass, and so does '""'. '"C:\x"', '-1' and
  // control characters fail.
  if (text.empty()) return false;
  if (text.front() == L'"') {
    if (text.size() < 2 || text.back() != L'"') return false;
    for (wchar_t c : text.substr(1, text.size() - 2)) {
      if (c == L'"' || c == L'\\' || c < 0x20) return false;
    }
    return true;
  }
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

// E.g. A\B becomes A\\B, so the built path can be compared with the Dependent references, whose
// key values carry backslashes doubled.
std::wstring DoubledBackslashes(std::wstring_view text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'\\') out += L'\\';
  }
  return out;
}

// The first drive letter of a disk, through its partitions; empty when none is found.
std::wstring DriveLetterOfDisk(IWmiSource& wmi, const std::wstring& deviceId, bool& failed) {
  // The identifier goes into the query between single quotes.
  if (deviceId.empty() || deviceId.find(L'\'') != std::wstring::npos) return {};
  // Two hops, disk to partitions and then partitions to logical disks; the result is the first
  // letter of the first non-empty caption, e.g. "C:" gives "C". failed only ever goes from false
  // to true, so the caller must start it at false.
  const TWmiResult partitions =
      wmi.Query(L"ASSOCIATORS OF {Win32_DiskDrive.DeviceID='" + deviceId +
                    L"'} WHERE AssocClass = Win32_DiskDriveToDiskPartition",
                {L"DeviceID"}, 0);
  failed = failed || partitions.failed;
  for (const TWmiRow& partition : partitions.rows) {
    const std::wstring partitionId = Text(partition[L"DeviceID"]);
    // A partition ID with a quote is skipped without counting as a failure.
    if (partitionId.empty() || partitionId.find(L'\'') != std::wstring::npos) continue;
    const TWmiResult disks = wmi.Query(L"ASSOCIATORS OF {Win32_DiskPartition.DeviceID='" + partitionId +
                                           L"'} WHERE AssocClass = Win32_LogicalDiskToPartition",
                                       {L"Caption"}, 0);
    failed = failed || disks.failed;
    for (const TWmiRow& logical : disks.rows) {
      const std::wstring caption = Text(logical[L"Caption"]);
      if (!caption.empty()) return caption.substr(0, 1);
    }
  }
  return {};
}

// The name comes from Caption, else Model, else "Unknown name". Before Vista, firmware and serial
// number keep whatever the disk record already held.
void FillDisk(const TWmiRow& row, const TWmiFacts& facts, TSystemDisk& disk) {
  disk.sName = Text(row[L"Caption"]);
  if (disk.sName.empty()) disk.sName = VariantToText(row[L"Model"], L"Unknown name");
  disk.sManufacturer = Text(row[L"Manufacturer"]);
  if (facts.isVistaOrLater) {
    disk.sFirmware = VariantToFormattedText(L"Firmware revision: %s", row[L"FirmwareRevision"], kEmpty);
    disk.sSerialNumber = VariantToFormattedText(L"Serial number: %s", row[L"SerialNumber"], kEmpty);
  }
  disk.sPartitions = FormatUInt32Value(L"%d partitions", row[L"Partitions"], 0);
  disk.sDiskSize = FormatSizeValue64(L"%s storage", row[L"Size"], 0);
  disk.sAdvInfoTotalCylinders = FormatUInt64Value(L"%d total cylinders", row[L"TotalCylinders"], 0);
  disk.sAdvInfoTotalHeads = FormatUInt32Value(L"%d total heads", row[L"TotalHeads"], 0);
  disk.sAdvInfoTotalSectors = FormatUInt64Value(L"%d total sectors", row[L"TotalSectors"], 0);
  disk.sAdvInfoTotalTracks = FormatUInt64Value(L"%d total tracks", row[L"TotalTracks"], 0);
  disk.sAdvInfoTracksPerCylinder = FormatUInt32Value(L"%d tracks per cylinder", row[L"TracksPerCylinder"], 0);
}

// The resources of one port from its allocated-resource associations.
void ReadPortResources(IWmiSource& wmi, const std::wstring& entityPath, TParallelPort& port) {
  // Reads every allocated-resource association on each call and filters on the client side, with
  // case ignored, for those whose Dependent is this port.
  const TWmiResult allocated = wmi.Query(L"Select * From Win32_PNPAllocatedResource", {L"Antecedent", L"Dependent"}, 0);
  for (const TWmiRow& row : allocated.rows) {
    if (!SameText(Text(row[L"Dependent"]), entityPath)) continue;
    const std::wstring antecedent = Text(row[L"Antecedent"]);
    // E.g. an Antecedent ending in Win32_IRQResource.IRQNumber=7 splits into the class
    // Win32_IRQResource, the property IRQNumber and the value 7. A key containing '.' or '=' gives
    // another part count, and its row is skipped.
    const size_t from = antecedent.find(L"Win32_");
    if (from == std::wstring::npos) continue;
    const std::vector<std::wstring> classAndKey = SplitText(std::wstring_view(antecedent).substr(from), L'.');
    if (classAndKey.size() != 2) continue;
    const std::vector<std::wstring> propertyAndValue = SplitText(classAndKey[1], L'=');
    if (propertyAndValue.size() != 2) continue;
    const std::wstring& className = classAndKey[0];
    const bool irq = SameText(className, L"Win32_IRQResource");
    const bool range = SameText(className, L"Win32_PortResource");
    const bool dma = SameText(className, L"Win32_DMAChannel");
    // Only the three resource classes are read, and only by a key that stays a key.
    if (!(irq || range || dma) || !IsWqlIdentifier(propertyAndValue[0]) || !IsWqlKeyValue(propertyAndValue[1])) {
      continue;
    }
    // For that example the query is: Select * From Win32_IRQResource WHERE IRQNumber = 7.
    const TWmiResult resource =
        First(wmi, L"Select * From " + className + L" WHERE " + propertyAndValue[0] + L" = " + propertyAndValue[1],
              {L"IRQNumber", L"Caption", L"Name", L"Description", L"DMAChannel"});
    if (resource.rows.empty()) continue;
    const TWmiRow& first = resource.rows.front();
    // A later IRQ or DMA resource overwrites an earlier one, while every range is appended, even
    // as an empty text when no name was found.
    if (irq) {
      port.sIRQ = FormatUInt32Value(L"IRQ: %d", first[L"IRQNumber"], 0);
    } else if (range) {
      const std::wstring text = FirstText({&first[L"Caption"], &first[L"Name"], &first[L"Description"]});
      port.sAddress.push_back(text.empty() ? std::wstring() : FormatOne(L"I/O Range: %s", text));
    } else {
      port.sDMA = FormatUInt32Value(L"DMA: %d", first[L"DMAChannel"], 0);
    }
  }
}

}  // namespace

// A null role gives empty text. Codes 0 to 5 map in order, e.g. 1 gives "Member Workstation". Any
// other value, including the 0xFFFF fallback, gives empty text.
std::wstring DomainRoleText(const TWmiValue& role) {
  if (role.IsNull()) return {};
  static const wchar_t* const kRoles[] = {L"Standalone Workstation",   L"Member Workstation",
                                          L"Standalone Server",        L"Member Server",
                                          L"Backup Domain Controller", L"Primary Domain Controller"};
  const uint16_t n = VariantToWord(role, 0xFFFF);
  return n < std::size(kRoles) ? kRoles[n] : std::wstring();
}

std::wstring ArchitectureName(const TWmiValue& architecture) {
  // Codes without a name, including the 0xFFFF fallback, give "Unknown".
  switch (VariantToWord(architecture, 0xFFFF)) {
    case 0: return L"x86";
    case 1: return L"MIPS";
    case 2: return L"Alpha";
    case 3: return L"PowerPC";
    case 6: return L"Itanium-based systems";
    case 9: return L"x64";
    default: return L"Unknown";
  }
}

std::wstring PortTypeText(uint16_t portType) {
  // Only codes 1 to 5 have a text; any other gives an empty one.
  switch (portType) {
    case 1: return L"Parallel Port XT/AT Compatible";
    case 2: return L"Parallel Port PS/2";
    case 3: return L"Parallel Port ECP";
    case 4: return L"Parallel Port EPP";
    case 5: return L"Parallel Port ECP/EPP";
    default: return {};
  }
}

std::wstring FilterResourceMethodText(uint32_t method) {
  // E.g. 1 gives "Filter Resource Method: 1 (Never use an interrupt)"; values above 2 give empty
  // text.
  const std::wstring n = std::to_wstring(method);
  switch (method) {
    case 0: return L"Filter Resource Method: " + n + L" (Try not to use an interrupt)";
    case 1: return L"Filter Resource Method: " + n + L" (Never use an interrupt)";
    case 2: return L"Filter Resource Method: " + n + L" (Use any interrupt assigned to the port)";
    default: return {};
  }
}

std::wstring ScoreText(double score) {
  // Formats the magnitude with two decimals and inserts a comma before each group of three digits
  // from the right. E.g. 1234.567 gives "1234.57", with whole part "1234", and that becomes
  // "1,234.57". The minus sign is added only when the rounded value is not zero, so -0.004 gives
  // "0.00" and -7.9 gives "-7.90".
  if (!std::isfinite(score)) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(score));
  std::string digits(buffer);
  const size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return Utf8ToWide((score < 0 && std::fabs(score) >= 0.005 ? "-" : "") + grouped + digits.substr(dot));
}

// From Windows 10 on, the version reads "Version D (V)" for display version D and WMI version V;
// before that it reads "Version: V".
void CollectOperatingSystem(IWmiSource& wmi, const TWmiFacts& facts, TOperatingSystem& os) {
  const TWmiResult result = First(wmi, L"Select * From Win32_OperatingSystem",
                                  {L"Caption", L"Version", L"CSDVersion", L"CSName"});
  if (!result.rows.empty()) {
    const TWmiRow& row = result.rows.front();
    os.sName = VariantToText(row[L"Caption"], L"Unknown system");
    const std::wstring version = Text(row[L"Version"]);
    if (facts.isWindows10OrLater) {
      os.sVersion = L"Version " + facts.windowsDisplayVersion + L" (" + version + L")";
    } else {
      os.sVersion = FormatOne(L"Version: %s", version);
    }
    os.sServicePack = Text(row[L"CSDVersion"]);
    os.sComputerName = Text(row[L"CSName"]);
  }
  // Fallbacks apply only when the query failed; a successful query without rows leaves the fields
  // empty.
  if (result.failed) {
    SetIfEmpty(os.sName, L"Unknown system");
    SetIfEmpty(os.sVersion, L"Version: Unknown");
  }
}

void CollectComputerSystem(IWmiSource& wmi, TComputerSystem& computer) {
  const TWmiResult result =
      First(wmi, L"Select * From Win32_ComputerSystem",
            {L"Description", L"DomainRole", L"SystemType", L"TotalPhysicalMemory", L"UserName"});
  if (!result.rows.empty()) {
    const TWmiRow& row = result.rows.front();
    computer.sDescription = Text(row[L"Description"]);
    computer.sDomainRole = DomainRoleText(row[L"DomainRole"]);
    computer.sSystemType = Text(row[L"SystemType"]);
    // The byte count of TotalPhysicalMemory is formatted as a size in front of " main memory
    // (RAM)".
    computer.sTotalPhysicalMemory = FormatSizeValue64(L"%s main memory (RAM)", row[L"TotalPhysicalMemory"], 0);
    computer.sUserName = Text(row[L"UserName"]);
  }
  if (result.failed) {
    SetIfEmpty(computer.sDescription, L"Unknown description");
    SetIfEmpty(computer.sDomainRole, L"Unknown domain role");
    SetIfEmpty(computer.sSystemType, L"Unknown system type");
    SetIfEmpty(computer.sTotalPhysicalMemory, L"Unknown main memory (RAM)");
    SetIfEmpty(computer.sUserName, L"Unknown name");
  }
}

void CollectBaseBoard(IWmiSource& wmi, TBaseBoard& board) {
  // The base board has no fallback texts, so after a failed query its fields stay empty.
  const TWmiResult result =
      First(wmi, L"Select * From Win32_BaseBoard", {L"Product", L"Manufacturer", L"SerialNumber", L"Version"});
  if (result.rows.empty()) return;
  const TWmiRow& row = result.rows.front();
  board.sName = Text(row[L"Product"]);
  board.sManufacturer = Text(row[L"Manufacturer"]);
  board.sSerialNumber = VariantToFormattedText(L"Serial number: %s", row[L"SerialNumber"], kEmpty);
  board.sVersion = VariantToFormattedText(L"Version: %s", row[L"Version"], kEmpty);
}

void CollectBios(IWmiSource& wmi, TBios& bios) {
  const TWmiResult result = First(wmi, L"Select * From Win32_BIOS", {L"Name", L"Manufacturer"});
  if (!result.rows.empty()) {
    const TWmiRow& row = result.rows.front();
    bios.sName = VariantToText(row[L"Name"], L"Unknown name");
    bios.sManufacturer = Text(row[L"Manufacturer"]);
  }
  if (result.failed) {
    SetIfEmpty(bios.sName, L"Unknown name");
    SetIfEmpty(bios.sManufacturer, L"Unknown manufacturer");
  }
}

void CollectProcessor(IWmiSource& wmi, const TWmiFacts& facts, TProcessor& processor) {
  const TWmiResult result = First(wmi, L"Select * From Win32_Processor",
                                  {L"Name", L"CurrentClockSpeed", L"MaxClockSpeed", L"Architecture",
                                   L"L2CacheSize", L"L3CacheSize"});
  if (!result.rows.empty()) {
    const TWmiRow& row = result.rows.front();
    processor.sName = VariantToText(row[L"Name"], L"Unknown name");
    processor.sCurrClock = VariantToFormattedText(L"%s MHz current clock speed", row[L"CurrentClockSpeed"], kEmpty);
    processor.sMaxClock = VariantToFormattedText(L"%s MHz maximum clock speed", row[L"MaxClockSpeed"], kEmpty);
    // Always yields text when there is a row, e.g. "x64 architecture", or "Unknown architecture"
    // for codes without a name.
    processor.sArchitecture = ArchitectureName(row[L"Architecture"]) + L" architecture";
    // The cache sizes count kilobytes.
    const uint64_t l2 = VariantToUInt32(row[L"L2CacheSize"], 0);
    if (l2 != 0) processor.sL2Cache = SizeToShortText(l2 * 1024) + L" Level 2 cache";
    if (facts.isVistaOrLater) {
      const uint64_t l3 = VariantToUInt32(row[L"L3CacheSize"], 0);
      if (l3 != 0) processor.sL3Cache = SizeToShortText(l3 * 1024) + L" Level 3 cache";
    }
  }
  if (result.failed) {
    SetIfEmpty(processor.sName, L"Unknown name");
    SetIfEmpty(processor.sArchitecture, L"Unknown architecture");
    SetIfEmpty(processor.sCurrClock, L"Unknown MHz current clock speed");
    SetIfEmpty(processor.sMaxClock, L"Unknown MHz maximum clock speed");
  }
}

void CollectSystemDisk(IWmiSource& wmi, const TWmiFacts& facts, const std::wstring& systemDriveLetter,
                       TSystemDisk& disk) {
  // Every disk is examined, and only the first drive letter found on each disk is compared with
  // the first character of the system drive's letter.
  const TWmiResult disks =
      wmi.Query(L"Select * From Win32_DiskDrive",
                {L"DeviceID", L"Caption", L"Model", L"Manufacturer", L"FirmwareRevision", L"SerialNumber",
                 L"Partitions", L"Size", L"TotalCylinders", L"TotalHeads", L"TotalSectors", L"TotalTracks",
                 L"TracksPerCylinder"},
                0);
  // error starts as the query's own message and may be replaced below only when it is empty.
  bool failed = disks.failed;
  std::wstring error = disks.error;
  for (const TWmiRow& row : disks.rows) {
    bool lookupFailed = false;
    const std::wstring letter = DriveLetterOfDisk(wmi, Text(row[L"DeviceID"]), lookupFailed);
    if (lookupFailed) {
      // The lookup's failure ends the category as a failing query would.
      failed = true;
      if (error.empty()) error = L"The partitions of a disk could not be read.";
      // Stops at the first failing lookup; later disks are not examined, and fields already filled
      // from an earlier match stay.
      break;
    }
    if (!letter.empty() && !systemDriveLetter.empty() && SameText(letter, systemDriveLetter.substr(0, 1))) {
      FillDisk(row, facts, disk);
    }
  }
  if (failed) {
    SetIfEmpty(disk.sName, L"Unknown name");
    // The size field carries the error text; when that text is empty, SetIfEmpty leaves the field
    // empty.
    SetIfEmpty(disk.sDiskSize, error);
  }
}

void CollectSystemDrive(IWmiSource& wmi, const std::wstring& systemDriveLetter, TSystemDrive& drive) {
  drive.sDriveLetter = FormatOne(L"Assigned drive letter: %s", systemDriveLetter);
  // The letter is the system's own, one character.
  const std::wstring letter = systemDriveLetter.substr(0, 1);
  // E.g. a system letter "C:\" gives the condition DeviceID='C:'. If there are several rows, the
  // last one wins.
  const TWmiResult result = wmi.Query(L"Select * From Win32_LogicalDisk WHERE DeviceID='" + letter + L":'",
                                      {L"VolumeSerialNumber", L"Size", L"FreeSpace"}, 0);
  for (const TWmiRow& row : result.rows) {
    drive.sSerialNumber = VariantToFormattedText(L"Serial number: %s", row[L"VolumeSerialNumber"], kEmpty);
    drive.sSize = FormatSizeValue64(L"%s storage", row[L"Size"], 0);
    drive.sFreeSpace = FormatSizeValue64(L"%s free memory", row[L"FreeSpace"], 0);
  }
  if (result.failed) {
    SetIfEmpty(drive.sDriveLetter, L"Assigned drive letter: Unknown");
    SetIfEmpty(drive.sSerialNumber, L"Serial number: Unknown");
    SetIfEmpty(drive.sSize, L"Unknown storage");
    SetIfEmpty(drive.sFreeSpace, L"Unknown free memory");
  }
}

void CollectCDRomDrives(IWmiSource& wmi, TCDRomDrives& drives) {
  // One entry per drive, e.g. caption X on drive E: gives "X (E:)". A drive without a caption
  // gives an empty entry, which is kept. Failure has no fallback.
  const TWmiResult result = wmi.Query(L"Select * From Win32_CDROMDrive", {L"Drive", L"Caption"}, 0);
  for (const TWmiRow& row : result.rows) {
    const std::wstring drive = VariantToText(row[L"Drive"], L"Unassigned");
    const std::wstring caption = Text(row[L"Caption"]);
    drives.push_back(caption.empty() ? std::wstring() : caption + L" (" + drive + L")");
  }
}

void CollectVideoCards(IWmiSource& wmi, const TWmiFacts& facts, TVideoCards& cards) {
  bool failed = false;
  // From Vista on, every video controller is read; before that, only the first display
  // configuration, which gives a name and a driver version.
  if (facts.isVistaOrLater) {
    const TWmiResult result = wmi.Query(L"Select * From Win32_VideoController",
                                        {L"AdapterCompatibility", L"Caption", L"AdapterDACType", L"AdapterRAM",
                                         L"DriverVersion", L"MinRefreshRate", L"MaxRefreshRate"},
                                        0);
    failed = result.failed;
    for (const TWmiRow& row : result.rows) {
      TVideoCard card;
      card.sManufacturer = Text(row[L"AdapterCompatibility"]);
      card.sName = Text(row[L"Caption"]);
      card.sDACType = Text(row[L"AdapterDACType"]);
      card.sRAM = FormatSizeValue64(L"%s memory (RAM)", row[L"AdapterRAM"], 0);
      // The 64-bit formatting is tried first; the 32-bit formatting is used only when that gave no
      // text.
      if (card.sRAM.empty()) card.sRAM = FormatSizeValue32(L"%s memory (RAM)", row[L"AdapterRAM"], 0);
      card.sVersion = VariantToFormattedText(L"Driver version: %s", row[L"DriverVersion"], kEmpty);
      const uint32_t minimum = VariantToUInt32(row[L"MinRefreshRate"], 0);
      const uint32_t maximum = VariantToUInt32(row[L"MaxRefreshRate"], 0);
      // E.g. 60 and 60 give "60 Hz supported refresh rate", while 60 and 144 give "60 - 144 Hz
      // supported refresh rate". A minimum of 0 leaves the text empty.
      if (minimum != 0) {
        card.sRefreshRate = minimum == maximum
                                ? std::to_wstring(minimum) + L" Hz supported refresh rate"
                                : std::to_wstring(minimum) + L" - " + std::to_wstring(maximum) +
                                      L" Hz supported refresh rate";
      }
      cards.push_back(std::move(card));
    }
  } else {
    const TWmiResult result =
        First(wmi, L"Select * From Win32_DisplayConfiguration", {L"DeviceName", L"DriverVersion"});
    failed = result.failed;
    if (!result.rows.empty()) {
      TVideoCard card;
      card.sName = Text(result.rows.front()[L"DeviceName"]);
      card.sVersion = VariantToFormattedText(L"Driver version: %s", result.rows.front()[L"DriverVersion"], kEmpty);
      cards.push_back(std::move(card));
    }
  }
  if (failed) {
    // After a failure there is always at least one card, and the last card gets the fallback
    // texts.
    if (cards.empty()) cards.emplace_back();
    SetIfEmpty(cards.back().sManufacturer, L"Unknown manufacturer");
    SetIfEmpty(cards.back().sName, L"Unknown name");
  }
}

void CollectParallelPorts(IWmiSource& wmi, const TWmiFacts& facts, TParallelPorts& ports) {
  // There is always exactly one port entry, even when no row matches. Every matching row writes
  // into that one entry, so a later port overwrites name, type and method, while address ranges
  // accumulate across ports.
  ports.assign(1, TParallelPort{});
  TParallelPort& port = ports.front();
  const TWmiResult result =
      wmi.Query(L"Select * From Win32_ParallelPort",
                {L"ProtocolSupported", L"Caption", L"Name", L"Description", L"SystemName", L"PNPDeviceID"}, 0);
  for (const TWmiRow& row : result.rows) {
    // Rows whose ProtocolSupported is not 17 are skipped.
    if (VariantToWord(row[L"ProtocolSupported"], 0) != 17) continue;
    const std::wstring name = FirstText({&row[L"Caption"], &row[L"Name"], &row[L"Description"]});
    const std::wstring pnpId = Text(row[L"PNPDeviceID"]);
    // E.g. system PC and PNP ID A\B give \\PC\root\cimv2:Win32_PnPEntity.DeviceID="A\\B".
    const std::wstring entityPath = L"\\\\" + Text(row[L"SystemName"]) +
                                    L"\\root\\cimv2:Win32_PnPEntity.DeviceID=\"" + DoubledBackslashes(pnpId) + L"\"";
    ReadPortResources(wmi, entityPath, port);
    port.sName = name;

    std::wstring condition = L"(ExternalReferenceDesignator LIKE \"%parallel%\")";
    // The LPT condition is added only for names longer than "LPT", e.g. "LPT1".
    if (StartsWithText(name, L"LPT") && name.size() > 3) {
      condition += L" OR (ExternalReferenceDesignator LIKE \"%LPT%\")";
    }
    // Only the first connector is used; the condition depends only on the name's prefix, not on
    // the particular port.
    const TWmiResult connector = First(wmi, L"Select * From Win32_PortConnector WHERE " + condition, {L"PortType"});
    if (!connector.rows.empty()) port.sPortType = PortTypeText(VariantToWord(connector.rows.front()[L"PortType"], 0));

    // Without a callback the method is taken as 1.
    const uint32_t method = facts.filterResourceMethod ? facts.filterResourceMethod(pnpId) : 1;
    port.sResourceMethod = FilterResourceMethodText(method);
  }
}

void CollectPerformance(IWmiSource& wmi, const TWmiFacts& facts, TPerformance& performance) {
  // Before Vista, or when no row comes back, the record keeps its reset state with fSupported
  // false, so nothing of it is reported.
  if (!facts.isVistaOrLater) return;
  const TWmiResult result = First(wmi, L"Select * From Win32_WinSAT",
                                  {L"WinSATAssessmentState", L"CPUScore", L"D3DScore", L"DiskScore",
                                   L"GraphicsScore", L"MemoryScore", L"WinSPRLevel"});
  if (result.rows.empty()) return;
  const TWmiRow& row = result.rows.front();
  // States 0 to 4 count as supported, and only 1 carries scores; a missing value falls back to
  // 0xFFFFFFFF and counts as unsupported.
  const uint32_t state = VariantToUInt32(row[L"WinSATAssessmentState"], 0xFFFFFFFFu);
  performance.fSupported = state < 5;
  performance.fValid = state == 1;
  switch (state) {
    case 0: performance.sWinSATAssessmentState = L"Unknown"; break;
    case 2: performance.sWinSATAssessmentState = L"Incoherent with Hardware"; break;
    case 3: performance.sWinSATAssessmentState = L"No Assessment available"; break;
    case 4: performance.sWinSATAssessmentState = L"Invalid"; break;
    case 1: {
      // E.g. a CPUScore of 7.9 gives "7.90 (Processor)"; a value that cannot be read as a number
      // gives empty text.
      const auto score = [&row](const wchar_t* property, const wchar_t* label) -> std::wstring {
        const std::optional<double> value = ToReal(row[property]);
        return value ? ScoreText(*value) + L" (" + label + L")" : std::wstring();
      };
      performance.sCPUScore = score(L"CPUScore", L"Processor");
      performance.sD3DScore = score(L"D3DScore", L"Graphic (Games)");
      performance.sDiscScore = score(L"DiskScore", L"Primary Disk");
      performance.sGraphicScore = score(L"GraphicsScore", L"Graphic");
      performance.sMemoryScore = score(L"MemoryScore", L"Main memory (RAM)");
      performance.sWinSPRLevel = score(L"WinSPRLevel", L"Windows performance index");
      break;
    }
    default: break;
  }
}

}  // namespace nalo
