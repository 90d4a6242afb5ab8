#pragma once
// The device records of the system analysis with three CAN-USB and two LIN-USB interfaces
// stood in for (cli_system_win_test), as verify prints them: one block per device, CAN
// interfaces by descending hardware handle, then the LIN library's order.
namespace nalo::test {

inline constexpr wchar_t kSystemDeviceRecords[] =
    L"Advanced data: 5 device records\n"
    L"Device 1: OK\n  Driver No=46h\n  Name=CAN FD-USB\n  Hardware Type=1 - FD-USB Rev. A\n  Device ID=107h\n"
    L"  Version=2.5.17\n  Part No=1.01.0007\n  Serial No=1003 (3ebh)\n  Hardware ID=USB\\VID_1D5A&PID_0106\n"
    L"  User Location Info=Bench 7\n"
    L"Device 2: OK\n  Driver No=45h\n  Name=CAN FD-USB/2\n  Hardware Type=2 - FD-USB/2 Rev. B\n  Device ID=106h\n"
    L"  Version=2.5.17\n  Part No=1.01.0006\n  Serial No=1002 (3eah)\n  Hardware ID=USB\\VID_1D5A&PID_0105\n"
    L"  User Location Info=\n"
    L"Device 3: OK\n  Driver No=41h\n  Name=CAN-USB\n  Device ID=105h\n  Version=2.5\n  Part No=1.01.0005\n"
    L"  Serial No=1001 (3e9h)\n  Hardware ID=USB\\VID_1D5A&PID_0101\n  User Location Info=\n"
    L"Device 4: OK\n  Name=LIN-USB #9\n  Version=1.0.4\n  Device=4009\n  Hardware ID=3B09h\n"
    L"Device 5: OK\n  Name=LIN-USB\n  Version=1.1.0\n  Device=4010\n  Hardware ID=3B0Ah\n";

}  // namespace nalo::test
